#pragma once

#include <QtCore/QLoggingCategory>

// Warnings of the record-family translators (payloads of an unexpected form).
Q_DECLARE_LOGGING_CATEGORY(lcKxRegFamilies)
