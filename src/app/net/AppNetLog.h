#pragma once

#include <QtCore/QLoggingCategory>

// Debug output of the network shell services.
Q_DECLARE_LOGGING_CATEGORY(lcKxAppNet)
