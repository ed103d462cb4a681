#pragma once

#include <QtCore/QObject>

// Error numbers of the MQTT connections. The values are those the gateway
// sessions' retry rule is written against (3, 256 and 258 are retried; error
// e maps to socket error e-1), so they must not be renumbered. A broker's
// CONNACK refusal keeps its return code (1-5); every failure below MQTT
// (TCP, TLS, name resolution, a dropped connection) is TransportInvalid.
namespace MqttError {
Q_NAMESPACE

enum Code {
    NoError = 0,
    InvalidProtocolVersion = 1,
    IdRejected = 2,
    ServerUnavailable = 3,
    BadUsernameOrPassword = 4,
    NotAuthorized = 5,
    TransportInvalid = 256,
    ProtocolViolation = 257,
    UnknownError = 258,
    Mqtt5SpecificError = 259,
};
Q_ENUM_NS(Code)

} // namespace MqttError
