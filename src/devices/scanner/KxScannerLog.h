#pragma once

#include <QtCore/QLoggingCategory>

// The device scanner logs through this category, each line led by "[KXDSCN]".
Q_DECLARE_LOGGING_CATEGORY(lcKxScanner)
