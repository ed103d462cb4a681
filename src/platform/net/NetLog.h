#pragma once

#include <QtCore/QLoggingCategory>

// Debug output of the shared network helpers.
Q_DECLARE_LOGGING_CATEGORY(lcKxNet)
