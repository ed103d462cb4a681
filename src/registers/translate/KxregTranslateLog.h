#pragma once

#include "platform/logcore/TaggedCategory.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

// The dictionary loader and the device translators log under one category,
// so one filter rule silences or opens both.
TC_DECLARE_TAGGED_CATEGORY(lcKxregTranslate, "[KXGTLR]")

// A register id as the translator's log lines print it: "0x" and four
// upper-case digits.
QString kxregHexId(uint id);
