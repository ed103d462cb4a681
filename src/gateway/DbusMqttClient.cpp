#include "gateway/DbusMqttClient.h"

#include "gateway/GatewayLog.h"
#include "platform/net/TcPorts.h"

namespace {
constexpr quint16 kPortalDataPort = TcPorts::kHttps;
constexpr const char* kTag = "[DBUSMQTTCLIENT]";
} // namespace

DbusMqttClient::DbusMqttClient(const QHostAddress& address_, const QString& portalId_,
                               quint16 port_, const QString& cookie,
                               const QByteArray& pinnedCertificate, const QString& clientIdPrefix_)
    : MqttRpcClientQt(address_, portalId_, port_, cookie, pinnedCertificate, clientIdPrefix_),
      rpcEnabled(true)
{
}

DbusMqttClient::DbusMqttClient(const QHostAddress& address_, quint16 port_,
                               const QString& portalId_)
    : MqttRpcClientQt(address_, port_, portalId_, QStringLiteral("dbus")), rpcEnabled(true)
{
}

DbusMqttClient::DbusMqttClient(const QString& hostName_, const QString& userName_,
                               const QString& password_, const QString& portalId_)
    : MqttRpcClientQt(hostName_, kPortalDataPort, userName_, password_, portalId_,
                      QStringLiteral("dbus")),
      rpcEnabled(false)
{
}

DbusMqttClient::~DbusMqttClient()
{
    keepAliveTimer.stop();
}

void DbusMqttClient::publishIfPrefixed(const QString& topic, const QString& payload,
                                       QLatin1String prefix)
{
    if (topic.startsWith(prefix))
        publish(topic, payload.toUtf8());
}

void DbusMqttClient::read(const QString& topic, const QString& payload)
{
    publishIfPrefixed(topic, payload, QLatin1String("R/"));
}

void DbusMqttClient::write(const QString& topic, const QString& payload)
{
    publishIfPrefixed(topic, payload, QLatin1String("W/"));
}

void DbusMqttClient::subscribe(const QString& topic)
{
    if (!rpcEnabled && !topic.startsWith(QLatin1String("N/")))
        return;
    MqttRpcClientQt::subscribe(topic);
}

void DbusMqttClient::unsubscribe(const QString& topic)
{
    qCDebug(lcKxGateway) << kTag << "Usubscribing" << topic;
    MqttRpcClientQt::unsubscribe(topic);
}

void DbusMqttClient::on_connect()
{
    // A reconnection of the same object must not stack a second connection.
    connect(&keepAliveTimer, &QTimer::timeout, this, &DbusMqttClient::onDbusMqttKeepAliveTimeout,
            Qt::UniqueConnection);
    keepAliveTimer.setSingleShot(false);
    keepAliveTimer.start(kKeepAliveIntervalMs);
    MqttRpcClientQt::on_connect();
}

void DbusMqttClient::onDbusMqttKeepAliveTimeout()
{
    qCDebug(lcKxGateway) << kTag << "Keep alive" << portalId;
    switch (keepAliveMode) {
    case 0:
    case 1:
        publish(QStringLiteral("R/%1/keepalive").arg(portalId),
                QByteArray(kKeepAliveSuppressRepublish));
        break;
    case 2:
        publish(QStringLiteral("R/%1/keepalive").arg(portalId), QByteArray());
        break;
    case 3:
        publish(QStringLiteral("R/%1/system/0/Serial").arg(portalId), QByteArray());
        break;
    default:
        break;
    }
}

void DbusMqttClient::on_message(const QByteArray& message, const QString& topic)
{
    qCDebug(lcKxGateway) << kTag << "New message:" << topic << message.size() << "bytes";
    if (topic.size() > 1 && topic.startsWith(QLatin1String("N/"))) {
        emit received(message, topic);
        return;
    }
    if (rpcEnabled)
        MqttRpcClientQt::on_message(message, topic);
}
