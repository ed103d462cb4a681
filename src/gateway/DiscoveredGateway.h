#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

// What a gateway session tells the portal controller about its gateway once
// the gateway's own service exists. A portal gateway's facts come from its
// installation record; a gateway on the local network has no installation.
struct GatewayFacts
{
    QString installationId;
    QString portalId;
    QString mqttHost;
    QHostAddress localAddress;
    QString localSessionCookie;
    bool qpnDevice = false;
    bool mqttEnabled = false;
    bool mqttWssOnLan = false;
    bool alarm = false;
    bool online = false;
    bool admin = false;
};

// A gateway session as the controller's registry sees it. The registry does
// not own it and forgets it when it is destroyed.
class DiscoveredGateway : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual GatewayFacts facts() const = 0;
};
