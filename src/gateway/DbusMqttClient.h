#pragma once

#include "gateway/MqttRpcClientQt.h"

#include <QtCore/QTimer>

// The data channel of a gateway: value notifications arrive on "N/" topics,
// read and write requests go out on "R/" and "W/", and a keep-alive every
// 30 s keeps the gateway publishing. On the local network the same
// connection also carries the remote-procedure protocol of its base.
class DbusMqttClient : public MqttRpcClientQt
{
    Q_OBJECT

public:
    // Local network, MQTT inside a secure websocket to the gateway that shows
    // `pinnedCertificate` (PEM); also carries RPC.
    DbusMqttClient(const QHostAddress& address, const QString& portalId, quint16 port,
                   const QString& cookie, const QByteArray& pinnedCertificate,
                   const QString& clientIdPrefix);
    // Local network, plain MQTT; also carries RPC.
    DbusMqttClient(const QHostAddress& address, quint16 port, const QString& portalId);
    // Portal data broker named for the installation; data only.
    DbusMqttClient(const QString& hostName, const QString& userName, const QString& password,
                   const QString& portalId);
    ~DbusMqttClient() override;

    void read(const QString& topic, const QString& payload);
    void write(const QString& topic, const QString& payload);
    void subscribe(const QString& topic) override;
    void unsubscribe(const QString& topic) override;

    int getKeepAliveMode() const { return keepAliveMode; }
    void setKeepAliveMode(int mode) { keepAliveMode = mode; }
    bool isRpcEnabled() const { return rpcEnabled; }
    bool isKeepAliveRunning() const { return keepAliveTimer.isActive(); }
    int keepAliveInterval() const { return keepAliveTimer.interval(); }

    static constexpr int kKeepAliveIntervalMs = 30000;
    // The keep-alive that asks the gateway not to publish everything again.
    static constexpr const char* kKeepAliveSuppressRepublish =
        R"({ "keepalive-options" : ["suppress-republish"]})";

signals:
    void received(const QByteArray& message, const QString& topic);

public slots:
    void on_connect() override;
    void on_message(const QByteArray& message, const QString& topic) override;
    void onDbusMqttKeepAliveTimeout();

private:
    void publishIfPrefixed(const QString& topic, const QString& payload, QLatin1String prefix);

    QTimer keepAliveTimer;
    bool rpcEnabled;
    int keepAliveMode = 1;
};
