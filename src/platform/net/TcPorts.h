#pragma once

#include <QtCore/QtGlobal>

// The well-known ports the program speaks to when nothing names another one.
namespace TcPorts {

// HTTPS: the portal, its MQTT broker over TLS and a gateway's web server.
inline constexpr quint16 kHttps = 443;
// Plain MQTT: a gateway's broker on the local network.
inline constexpr quint16 kMqtt = 1883;

} // namespace TcPorts
