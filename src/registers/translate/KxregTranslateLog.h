#pragma once

#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

// The dictionary loader and the device translators log under one category,
// so one filter rule silences or opens both.
Q_DECLARE_LOGGING_CATEGORY(lcKxregTranslate)

// A register id as the translator's log lines print it: "0x" and four
// upper-case digits.
QString kxregHexId(uint id);
