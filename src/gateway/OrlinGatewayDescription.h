#pragma once

#include "platform/net/TcPorts.h"
#include <QtCore/QString>
#include <QtCore/QtGlobal>

class QHostAddress;
class QUrl;

// What a gateway's UPnP description says of it, and how the description is
// read and where it may be fetched from.
struct OrlinGatewayDescription
{
    QString friendlyName;
    QString modelName;
    QString identifier;
    // The MAC address text at the end of the UDN, colons kept.
    QString macText;
    // -1 while the description names none.
    qint64 productId = -1;
    QString portalId;
    QString firmwareVersion;
    bool mqttWssOnLan = false;
    quint16 httpPort = 80;
    quint16 httpsPort = TcPorts::kHttps;

    static OrlinGatewayDescription parse(const QString& xml);
    // The trimmed text as a port; `fallback` unless it is 1 to 65535.
    static quint16 parsePort(const QString& text, quint16 fallback);
    // The product id of a gateway by the model name it announces.
    static quint16 productIdOf(const QString& name);
    // Whether `location` may be fetched for a gateway at `host`: http or
    // https on that very address.
    static bool isOwnLocation(const QUrl& location, const QHostAddress& host);
};
