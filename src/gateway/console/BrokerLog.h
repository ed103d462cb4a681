#pragma once

#include <QtCore/QLoggingCategory>

// The remote console's MQTT path: upstream, loopback broker, sessions, bridge.
Q_DECLARE_LOGGING_CATEGORY(lcKxConsoleMqtt)
