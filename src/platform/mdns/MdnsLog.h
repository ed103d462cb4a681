#pragma once

#include <QtCore/QLoggingCategory>

// The mDNS engine logs through this category.
Q_DECLARE_LOGGING_CATEGORY(lcMdnsEngine)
