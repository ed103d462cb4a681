#pragma once

#include "gateway/MqttConnection.h"
#include "gateway/MqttError.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtNetwork/QHostAddress>

#include <functional>

class OpCommand;

// One MQTT connection to a gateway's broker, directly on the local network
// (plain TCP or a secure websocket behind the gateway's web server) or
// through the portal's broker (TLS with user name and password), carrying
// the gateway's remote-procedure protocol: commands go out on "P/<id>/in",
// replies come back on "P/<id>/out", matched by command id. Connecting starts
// in the constructor; the owner reconnects by closing this client and
// creating a new one.
class MqttRpcClientQt : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;

    // Local network, plain MQTT.
    MqttRpcClientQt(const QHostAddress& address, quint16 port, const QString& portalId,
                    const QString& clientIdPrefix);
    // Portal broker on its default host, port 443.
    MqttRpcClientQt(const QString& userName, const QString& password, const QString& portalId,
                    const QString& clientIdPrefix);
    // Portal broker on a given host (empty: the default host) and port (0: 443).
    MqttRpcClientQt(const QString& hostName, quint16 port, const QString& userName,
                    const QString& password, const QString& portalId,
                    const QString& clientIdPrefix);
    // Local network, MQTT inside a secure websocket to the gateway's web
    // server, which must show `pinnedCertificate` (PEM), the certificate
    // pinned for this gateway; the cookie goes to it alone.
    MqttRpcClientQt(const QHostAddress& address, const QString& portalId, quint16 port,
                    const QString& cookie, const QByteArray& pinnedCertificate,
                    const QString& clientIdPrefix);
    ~MqttRpcClientQt() override;

    // Takes ownership; returns the id the command was filed under.
    QString send_command(OpCommand* command);
    virtual void send_message(const QByteArray& message);
    virtual void subscribe(const QString& topic);
    virtual void unsubscribe(const QString& topic);
    // Ends the subscriptions, disconnects and deletes this object later.
    virtual void closeAndDelete();

    QString clientId() const { return client.clientId(); }
    QString portalIdentifier() const { return portalId; }
    MqttConnection::State state() const { return client.state(); }
    // The broker URL of the local websocket variant.
    static QString webSocketUrl(const QHostAddress& address, quint16 port);

    // Seconds since the epoch; tests put their own clock in.
    void setClock(Clock clock);
    qint64 now() const { return mClock(); }
    bool isExpiryArmed() const { return expiryTimer.isActive(); }
    int expiryIntervalMs() const { return expiryTimer.interval(); }
    qsizetype pendingCount() const;

    static constexpr const char* kRequestDirection = "in";
    static constexpr const char* kReplyDirection = "out";
    static QString rpcTopic(const QString& portalId, const char* direction);
    // Control bytes inside JSON strings become "0"; the rest is left alone.
    static QByteArray cleanPayload(const QByteArray& payload);

signals:
    void mqtt_error(int errorCode);
    void command_result(const OpCommand& command, const QString& payload = QString());
    void connected();

public slots:
    virtual void on_connect();
    virtual void on_message(const QByteArray& message, const QString& topic);
    virtual void on_error(MqttError::Code error);
    virtual void on_message_timeout();

protected:
    void publish(const QString& topic, const QByteArray& payload);
    QString brokerText() const;

    MqttConnection client;
    QHostAddress address;
    QString hostName;
    quint16 port = 0;
    QString userName;
    QString password;
    QString portalId;
    QString clientIdPrefix;
    QTimer expiryTimer;
    int pendingUnsubscribes = 0;
    mutable QMutex pendingMutex;
    QHash<QString, OpCommand*> pendingCommands;
    QList<QPointer<MqttSubscription>> subscriptions;

private:
    // `text` with the command's attached file as the Base64 text of its
    // parameter; false when the file cannot be read whole.
    static bool withAttachedFile(QByteArray& text, const OpCommand& command);
    void init_mqtt_client();
    void connectClientSignals();
    void set_message_expiration_timer();
    void cleanupCompleted();
    QString drawCommandId() const;
    void storeArguments(const QString& prefix);

    bool mWebSocket = false;
    QString mCookie;
    QByteArray mPinnedCertificate;
    bool mClosing = false;
    Clock mClock;
};
