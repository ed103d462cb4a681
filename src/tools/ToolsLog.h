#pragma once

#include <QtCore/QLoggingCategory>

// Debug output of the gateway log converter.
Q_DECLARE_LOGGING_CATEGORY(lcKxTools)
