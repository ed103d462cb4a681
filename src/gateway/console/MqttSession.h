#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>

class LocalMqttBridge;
class MqttUpstream;
class QTcpSocket;

// One client connection of the loopback broker, in practice the web
// console's MQTT client behind its websocket bridge. Keeps the client's
// subscriptions and portal id, forwards its publishes and filters to the
// installation's upstream, and answers CONNECT, SUBSCRIBE, UNSUBSCRIBE,
// PINGREQ, the serial wildcard and a full-publish keep-alive itself.
class MqttSession : public QObject
{
    Q_OBJECT

public:
    // Past this without a whole packet the client is not a console.
    static constexpr int kReceiveMaxBytes = 16 * 1024 * 1024;
    // Cache replays are written in pieces of about this size.
    static constexpr int kReplayBatchBytes = 65535;

    MqttSession(QTcpSocket* socket, LocalMqttBridge* broker);

    QByteArray portalId() const { return mPortalId; }
    QByteArray clientId() const { return mClientId; }
    const QList<QByteArray>& subscriptions() const { return mSubscriptions; }
    bool isConnected() const { return mConnected; }

    void deliver(const QByteArray& topic, const QByteArray& payload);
    bool wants(const QByteArray& topic) const;
    void close();
    void send(const QByteArray& bytes);
    // Bytes from the client, framed into packets and handled in order.
    void receive(const QByteArray& bytes);

    // The token of "full-publish-completed-echo" in a keep-alive payload; a
    // byte search, since the console writes it in one known form.
    static QByteArray keepaliveEcho(const QByteArray& payload);

signals:
    void closed(MqttSession* self);

private:
    void onReadyRead();
    void handlePacket(const QByteArray& packet);
    void handleConnect(const QByteArray& packet);
    void handlePublish(const QByteArray& packet);
    void handleSubscribe(const QByteArray& packet);
    void handleUnsubscribe(const QByteArray& packet);
    void answerKeepalive(const QByteArray& topic, const QByteArray& payload);
    void deliverCached(MqttUpstream* upstream);
    void noteTopicPortal(const QByteArray& topic);

    QTcpSocket* mSocket;
    LocalMqttBridge* mBroker;
    QByteArray mReceiveBuffer;
    QByteArray mClientId;
    QByteArray mPortalId;
    QList<QByteArray> mSubscriptions;
    bool mConnected = false;
    bool mClosing = false;
    QList<QByteArray> mAnsweredEchoes;
};
