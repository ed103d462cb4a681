#pragma once

#include "platform/net/TcPorts.h"
#include <QtCore/QByteArray>
#include <QtCore/QString>

// How to reach the MQTT broker behind one installation: the gateway's own
// broker on the local network (plain TCP, or a secure websocket through the
// gateway's web server) or the portal's broker over TLS. A plain value: no
// field is validated here.
struct MqttBrokerTarget
{
    enum Kind : qint32 {
        Tcp = 0,
        Tls = 1,
        Ws = 2,
        // The gateway presents a certificate of its own making: only the one
        // pinned for it passes.
        Wss = 3,
    };

    Kind kind = Tcp;
    QString host;
    quint16 port = TcPorts::kMqtt;
    QByteArray user;
    QByteArray password;
    // PEM; trusted instead of the system's authorities when not empty (Tls).
    QByteArray caCertificate;
    QString path = QStringLiteral("/websocket-mqtt");
    // Value of the handshake's Cookie header; none when empty.
    QByteArray cookie;
    // SHA-256 (hexadecimal) of the certificate pinned for the gateway (Wss);
    // without it a Wss target is not connected.
    QString pinnedCertificate;
    // The topic level after "N/" or "R/"; empty until somebody learns it.
    QByteArray portalId;
};
