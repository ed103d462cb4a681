#pragma once

#include <QtCore/QLoggingCategory>

// Debug output of the gateway and portal clients.
Q_DECLARE_LOGGING_CATEGORY(lcKxGateway)
