#pragma once

// The named translators of the record families (history and trends, batteries
// and distributors, gateway network settings, the DC distribution box,
// identity/unit/flag/list registers), keyed by the "translate_function" name a
// register definition gives. A name with only one direction carries an empty
// callable in the other.

#include "registers/support/KxregCodec.h"

#include <QtCore/QHash>
#include <QtCore/QString>

// Built once on first use and never changed afterwards, so it may be read from
// any thread without locks.
const QHash<QString, KxregTranslation>& kxregFamilyTranslators();
