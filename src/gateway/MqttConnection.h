#pragma once

#include "gateway/MqttError.h"
#include "platform/net/TcPorts.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTemporaryFile>

#include <memory>

class MqttConnection;

// One topic filter subscribed on an MqttConnection. Belongs to the connection.
class MqttSubscription : public QObject
{
    Q_OBJECT

public:
    enum State { Unsubscribed, SubscriptionPending, Subscribed, UnsubscriptionPending, Error };
    Q_ENUM(State)

    State state() const { return mState; }
    QString topic() const { return mTopic; }
    // Asks the broker to end the subscription; stateChanged reports the end.
    void unsubscribe();

signals:
    void stateChanged(MqttSubscription::State state);

private:
    friend class MqttConnection;
    MqttSubscription(MqttConnection* connection, const QString& topic);
    void setState(State state);

    MqttConnection* mConnection;
    QString mTopic;
    State mState = Unsubscribed;
};

// An MQTT 3.1.1 client connection (clean session, no automatic reconnection)
// over TCP, TLS or a secure websocket, on top of the C client library. The
// library calls back on threads of its own: every callback is handed to this
// object's thread as a queued call, so all signals arrive on the owner's
// thread and the object may be deleted from any of its slots.
class MqttConnection : public QObject
{
    Q_OBJECT

public:
    enum State { Disconnected, Connecting, Connected };
    Q_ENUM(State)

    explicit MqttConnection(QObject* parent = nullptr);
    ~MqttConnection() override;

    void setHostname(const QString& host) { mHost = host; }
    QString hostname() const { return mHost; }
    void setPort(quint16 port) { mPort = port; }
    quint16 port() const { return mPort; }
    void setUsername(const QString& user) { mUser = user; }
    void setPassword(const QString& password) { mPassword = password; }
    void setClientId(const QString& id) { mClientId = id; }
    QString clientId() const { return mClientId; }
    void setKeepAlive(int seconds) { mKeepAliveSeconds = seconds; }
    int keepAlive() const { return mKeepAliveSeconds; }

    // Plain MQTT over TCP to hostname:port.
    void connectToHost();
    // MQTT over TLS; only the authorities in the PEM file trustStore are
    // trusted and the host name must match the broker's certificate.
    void connectToHostEncrypted(const QString& trustStore);
    // MQTT inside a websocket over TLS (sub-protocol "mqtt") to a gateway;
    // cookie, when not empty, goes out as the handshake's Cookie header.
    // The gateway must show the certificate pinned for it (PEM, self-signed
    // or the authority of its own making): nothing else is trusted, no
    // system authority, and the name is not checked, since a gateway's own
    // certificate never names the address it is reached at. Without a pin
    // nothing is sent and the attempt fails.
    void connectToWebSocket(const QString& url, const QByteArray& cookie,
                            const QByteArray& pinnedPem);
    void disconnectFromHost();

    // Returns nullptr when the request cannot be queued.
    MqttSubscription* subscribe(const QString& topic, int qos = 0);
    void unsubscribe(const QString& topic);
    bool publish(const QString& topic, const QByteArray& payload, int qos = 0, bool retain = false);

    State state() const { return mState; }
    MqttError::Code error() const { return mError; }

    // A refused CONNACK keeps its code; anything below MQTT is a transport failure.
    static MqttError::Code errorFromLibraryCode(int code);

signals:
    void connected();
    void disconnected();
    void stateChanged(MqttConnection::State state);
    void errorChanged(MqttError::Code error);
    void messageReceived(const QByteArray& message, const QString& topic);

private:
    struct Relay;
    friend struct Relay;

    enum class Trust { None, Authorities, PinnedOnly };
    void start(const QString& uri, Trust trust, const QString& trustStore,
               const QByteArray& cookie);
    void destroyHandle();
    void setState(State state);
    void fail(MqttError::Code code);

    void onConnected();
    void onConnectFailed(int code, const QString& message);
    void onConnectionLost();
    void onDisconnected();
    void onSubscribed(int token, bool ok);
    void onUnsubscribed(int token);
    void dropSubscriptions();

    QString mHost;
    quint16 mPort = TcPorts::kMqtt;
    QString mUser;
    QString mPassword;
    QString mClientId;
    int mKeepAliveSeconds = 60;
    State mState = Disconnected;
    MqttError::Code mError = MqttError::NoError;

    // One library handle and one relay per connection attempt: callbacks of
    // an earlier attempt find their number no longer listed and are dropped.
    void* mHandle = nullptr;
    Relay* mRelay = nullptr;

    // Strings the library may read while the connection lives.
    QByteArray mUserUtf8;
    QByteArray mPasswordUtf8;
    QByteArray mTrustStore;
    QByteArray mCookie;
    // The pinned certificate as a file for the library; private to this user.
    std::unique_ptr<QTemporaryFile> mPinFile;

    QList<MqttSubscription*> mSubscriptions;
    QHash<int, QPointer<MqttSubscription>> mSubscribeTokens;
    QHash<int, QString> mUnsubscribeTokens;
};
