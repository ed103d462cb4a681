/*
 * Runs an MQTT connection on the Paho asynchronous library, one library handle per attempt.
 * start() creates the handle and a Relay whose number goes to the library as context; callbacks
 * arrive on library threads, look the number up and post the event to the connection's own thread,
 * where the on...() handlers change state and emit signals. An attempt ends through
 * destroyHandle(), which unlists the number before it frees anything. Subscriptions last as long
 * as the connection they were made on and are matched to the broker's answers by token.
 */
#include "gateway/MqttConnection.h"

#include "gateway/GatewayLog.h"
#include "gateway/PahoLibrary.h"

#include <QtCore/QHash>
#include <QtCore/QMetaObject>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

#include <cstring>
#include <utility>

namespace {

// The connections that library callbacks may still reach, by the number each
// attempt gives the library as its context. The library calls back from its
// own threads without holding its lock, so a callback can run while, or
// just after, the owner destroys the handle; a pointer to anything the owner
// frees would then be written through after it was freed. A number that is
// no longer listed finds nothing. Never freed: callbacks may run while the
// program exits.
struct Targets
{
    QMutex mutex;
    QHash<quintptr, MqttConnection*> byId;
    // Incremented before use, so the first number is 1 and a null context, which reads as 0,
    // matches no connection.
    quintptr lastId = 0;
};

Targets& targets()
{
    static Targets* const table = new Targets;
    return *table;
}

quintptr enlist(MqttConnection* connection)
{
    Targets& table = targets();
    QMutexLocker lock(&table.mutex);
    table.byId.insert(++table.lastId, connection);
    return table.lastId;
}

// Once this returns, no callback of that number reaches its connection.
void forget(quintptr id)
{
    Targets& table = targets();
    QMutexLocker lock(&table.mutex);
    table.byId.remove(id);
}

} // namespace

// One connection attempt: the number its callbacks carry, and what the
// library reads of it while the handle lives.
struct MqttConnection::Relay
{
    quintptr id = 0;
    // The library reads the handshake headers when the socket is up, long
    // after the connect call has returned.
    MQTTAsync_nameValue headers[2] = {{nullptr, nullptr}, {nullptr, nullptr}};

    // The number travels in the pointer's bits and is only cast back, not dereferenced, so it may
    // outlive the relay.
    static void* contextOf(const Relay* relay)
    {
        return relay ? reinterpret_cast<void*>(relay->id) : nullptr;
    }

    // Queued to the connection's thread, so that the call runs there; a
    // posted call to an object deleted before it runs is discarded by Qt.
    template <typename F> static void post(void* context, F&& f)
    {
        Targets& table = targets();
        // The lock is held until the call is posted, not just for the lookup. forget() waits for
        // it, so the connection cannot be destroyed between being found and being posted to.
        QMutexLocker lock(&table.mutex);
        if (MqttConnection* target = table.byId.value(reinterpret_cast<quintptr>(context)))
            QMetaObject::invokeMethod(
                target, [target, f = std::forward<F>(f)] { f(target); }, Qt::QueuedConnection);
    }

    static void connectionLost(void* context, char* /*cause*/)
    {
        post(context, [](MqttConnection* t) { t->onConnectionLost(); });
    }

    static int messageArrived(void* context, char* topicName, int topicLen,
                              MQTTAsync_message* message)
    {
        // The library passes length 0 for an ordinary null-terminated topic and a real length only
        // when the topic contains null characters.
        const QString topic = QString::fromUtf8(
            topicName, topicLen > 0 ? topicLen : qsizetype(std::strlen(topicName)));
        // Both topic and payload are deep copies, since the library's buffers are freed before the
        // posted call runs.
        const QByteArray payload(static_cast<const char*>(message->payload), message->payloadlen);
        PahoLibrary::get()->freeMessage(&message);
        PahoLibrary::get()->free(topicName);
        post(context,
             [payload, topic](MqttConnection* t) { emit t->messageReceived(payload, topic); });
        // Returning 1 tells the library the message was taken over, which is why it had to be
        // freed here; 0 would make the library deliver it again.
        return 1;
    }

    static void connectSuccess(void* context, MQTTAsync_successData* /*data*/)
    {
        post(context, [](MqttConnection* t) { t->onConnected(); });
    }

    static void connectFailure(void* context, MQTTAsync_failureData* data)
    {
        const int code = data ? data->code : MQTTASYNC_FAILURE;
        const QString message =
            data && data->message ? QString::fromUtf8(data->message) : QString();
        post(context, [code, message](MqttConnection* t) { t->onConnectFailed(code, message); });
    }

    static void subscribeSuccess(void* context, MQTTAsync_successData* data)
    {
        // A granted QoS of 0x80 is the broker's refusal.
        const int token = data ? data->token : 0;
        const bool ok = data && data->alt.qos != 0x80;
        post(context, [token, ok](MqttConnection* t) { t->onSubscribed(token, ok); });
    }

    static void subscribeFailure(void* context, MQTTAsync_failureData* data)
    {
        const int token = data ? data->token : 0;
        post(context, [token](MqttConnection* t) { t->onSubscribed(token, false); });
    }

    static void unsubscribeSuccess(void* context, MQTTAsync_successData* data)
    {
        const int token = data ? data->token : 0;
        post(context, [token](MqttConnection* t) { t->onUnsubscribed(token); });
    }

    // A failed unsubscribe is reported like a successful one: either way the subscription ends as
    // Unsubscribed instead of staying pending.
    static void unsubscribeFailure(void* context, MQTTAsync_failureData* data)
    {
        const int token = data ? data->token : 0;
        post(context, [token](MqttConnection* t) { t->onUnsubscribed(token); });
    }

    // Success and failure of a disconnect share one ending, because the handle is given up in both
    // cases.
    static void disconnectDone(void* context)
    {
        post(context, [](MqttConnection* t) { t->onDisconnected(); });
    }
    static void disconnectSuccess(void* context, MQTTAsync_successData*)
    {
        disconnectDone(context);
    }
    static void disconnectFailure(void* context, MQTTAsync_failureData*)
    {
        disconnectDone(context);
    }
};

MqttSubscription::MqttSubscription(MqttConnection* connection, const QString& topic)
    : QObject(connection), mConnection(connection), mTopic(topic)
{
}

// Works by topic, so other subscriptions of this connection to the same topic end too.
void MqttSubscription::unsubscribe()
{
    mConnection->unsubscribe(mTopic);
}

void MqttSubscription::setState(State state)
{
    if (mState == state)
        return;
    // Stored before the signal, so a handler that asks for the state gets the new one.
    mState = state;
    emit stateChanged(state);
}

MqttConnection::MqttConnection(QObject* parent) : QObject(parent) {}

MqttConnection::~MqttConnection()
{
    destroyHandle();
}

// Codes within the enum's range of broker refusals keep their number, so the enum values must
// equal the library's. Everything outside it, negative library codes included, becomes
// TransportInvalid.
MqttError::Code MqttConnection::errorFromLibraryCode(int code)
{
    if (code >= MqttError::InvalidProtocolVersion && code <= MqttError::NotAuthorized)
        return static_cast<MqttError::Code>(code);
    return MqttError::TransportInvalid;
}

void MqttConnection::destroyHandle()
{
    if (!mRelay)
        return;
    // The order matters. Unlisting comes first, so callbacks set off by the disconnect or destroy
    // below find no target; the relay is deleted last, because the library may read its headers
    // while the handle lives.
    forget(mRelay->id);
    MQTTAsync handle = mHandle;
    if (PahoLibrary::get()->isConnected(handle)) {
        MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer;
        // No time is granted for messages in flight, and no callbacks are set, as nobody waits for
        // this disconnect.
        options.timeout = 0;
        PahoLibrary::get()->disconnect(handle, &options);
    }
    PahoLibrary::get()->destroy(&handle);
    mHandle = nullptr;
    delete mRelay;
    mRelay = nullptr;
}

void MqttConnection::connectToHost()
{
    start(QStringLiteral("tcp://%1:%2").arg(mHost).arg(mPort), Trust::None, QString(),
          QByteArray());
}

void MqttConnection::connectToHostEncrypted(const QString& trustStore)
{
    start(QStringLiteral("ssl://%1:%2").arg(mHost).arg(mPort), Trust::Authorities, trustStore,
          QByteArray());
}

void MqttConnection::connectToWebSocket(const QString& url, const QByteArray& cookie,
                                        const QByteArray& pinnedPem)
{
    // The library of an earlier attempt may still read the old file.
    destroyHandle();
    mPinFile.reset();
    if (!pinnedPem.isEmpty()) {
        // QTemporaryFile creates its file readable by this user alone.
        auto file = std::make_unique<QTemporaryFile>();
        // The library opens the file by name, so the certificate must be written completely and
        // flushed first. A short write leaves mPinFile null and the connection is refused below.
        if (file->open() && file->write(pinnedPem) == pinnedPem.size() && file->flush())
            mPinFile = std::move(file);
    }
    if (!mPinFile) {
        qCWarning(lcKxGateway) << "No certificate is pinned for" << url << ", not connecting";
        // Passing through Connecting lets the queued fail() produce a real change to Disconnected.
        // Queuing it means the caller hears of the error only after this call has returned, as
        // with a failure on the network.
        setState(Connecting);
        QMetaObject::invokeMethod(
            this, [this] { fail(MqttError::TransportInvalid); }, Qt::QueuedConnection);
        return;
    }
    start(url, Trust::PinnedOnly, mPinFile->fileName(), cookie);
}

void MqttConnection::start(const QString& uri, Trust trust, const QString& trustStore,
                           const QByteArray& cookie)
{
    destroyHandle();
    dropSubscriptions();
    mError = MqttError::NoError;

    mRelay = new Relay;
    mRelay->id = enlist(this);
    MQTTAsync handle = nullptr;
    const QByteArray uriUtf8 = uri.toUtf8();
    const QByteArray id = mClientId.toUtf8();
    const PahoLibrary* paho = PahoLibrary::get();
    // The library itself may be unavailable, which is handled like a handle that could not be
    // created.
    if (!paho || paho->create(&handle, uriUtf8.constData(), id.constData(),
                              MQTTCLIENT_PERSISTENCE_NONE, nullptr) != MQTTASYNC_SUCCESS) {
        qCWarning(lcKxGateway) << "MQTT client could not be created for" << uri;
        // No relay may stay behind without a handle: destroyHandle() takes a relay as the sign
        // that there is a handle and a loaded library.
        forget(mRelay->id);
        delete mRelay;
        mRelay = nullptr;
        setState(Connecting);
        QMetaObject::invokeMethod(
            this, [this] { fail(MqttError::TransportInvalid); }, Qt::QueuedConnection);
        return;
    }
    mHandle = handle;
    paho->setCallbacks(handle, Relay::contextOf(mRelay), &Relay::connectionLost,
                       &Relay::messageArrived, nullptr);

    // The options below take bare pointers into these byte arrays. As members they outlast this
    // call, and they are replaced only after the previous handle is destroyed.
    mUserUtf8 = mUser.toUtf8();
    mPasswordUtf8 = mPassword.toUtf8();
    mTrustStore = trustStore.toUtf8();
    mCookie = cookie;

    MQTTAsync_connectOptions options = MQTTAsync_connectOptions_initializer;
    options.keepAliveInterval = mKeepAliveSeconds;
    // A clean session keeps no subscriptions at the broker, which matches dropping the local ones
    // above. With automatic reconnect off, a lost connection ends in fail() and a new attempt
    // needs another connect call.
    options.cleansession = 1;
    options.MQTTVersion = MQTTVERSION_3_1_1;
    options.automaticReconnect = 0;
    options.onSuccess = &Relay::connectSuccess;
    options.onFailure = &Relay::connectFailure;
    options.context = Relay::contextOf(mRelay);
    if (!mUser.isEmpty())
        options.username = mUserUtf8.constData();
    if (!mPassword.isEmpty())
        options.password = mPasswordUtf8.constData();

    // Declared outside the condition because options.ssl points to it until the connect call.
    MQTTAsync_SSLOptions ssl = MQTTAsync_SSLOptions_initializer;
    if (trust != Trust::None) {
        ssl.trustStore = mTrustStore.isEmpty() ? nullptr : mTrustStore.constData();
        ssl.enableServerCertAuth = 1;
        // Both modes demand a certificate that the trust store vouches for. Authorities also
        // checks the host name and keeps the default trust store; PinnedOnly switches that store
        // off, so just the pinned file counts, and does not compare the host name.
        ssl.verify = trust == Trust::Authorities ? 1 : 0;
        ssl.disableDefaultTrustStore = trust == Trust::PinnedOnly ? 1 : 0;
        options.ssl = &ssl;
    }
    if (!mCookie.isEmpty()) {
        // The second entry stays null and marks the end of the list for the library.
        mRelay->headers[0] = {"Cookie", mCookie.constData()};
        options.httpHeaders = mRelay->headers;
    }

    setState(Connecting);
    const int rc = paho->connect(handle, &options);
    // No callback follows a refused call, so the failure is posted by hand; the handle stays until
    // fail() destroys it.
    if (rc != MQTTASYNC_SUCCESS) {
        qCWarning(lcKxGateway) << "MQTT connect to" << uri << "not started:" << rc;
        QMetaObject::invokeMethod(
            this, [this] { fail(MqttError::TransportInvalid); }, Qt::QueuedConnection);
    }
}

void MqttConnection::disconnectFromHost()
{
    // Without an established connection there is nothing to end at the broker, so everything is
    // torn down at once. disconnected() is then emitted only if an attempt was under way.
    if (mState != Connected || !mHandle) {
        const bool wasDisconnected = mState == Disconnected;
        destroyHandle();
        setState(Disconnected);
        dropSubscriptions();
        if (!wasDisconnected)
            emit disconnected();
        return;
    }
    MQTTAsync_disconnectOptions options = MQTTAsync_disconnectOptions_initializer;
    // Gives messages in flight up to a second to finish. The state stays Connected until
    // onDisconnected() runs.
    options.timeout = 1000;
    options.onSuccess = &Relay::disconnectSuccess;
    options.onFailure = &Relay::disconnectFailure;
    options.context = Relay::contextOf(mRelay);
    if (PahoLibrary::get()->disconnect(mHandle, &options) != MQTTASYNC_SUCCESS)
        QMetaObject::invokeMethod(
            this, [this] { onDisconnected(); }, Qt::QueuedConnection);
}

// Returns null when not connected or when the library refuses the request. The result belongs to
// the connection and is deleted after the connection ends, so a caller that keeps it needs a
// guarded pointer.
MqttSubscription* MqttConnection::subscribe(const QString& topic, int qos)
{
    if (mState != Connected)
        return nullptr;
    MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
    options.onSuccess = &Relay::subscribeSuccess;
    options.onFailure = &Relay::subscribeFailure;
    options.context = Relay::contextOf(mRelay);
    const QByteArray filter = topic.toUtf8();
    if (PahoLibrary::get()->subscribe(mHandle, filter.constData(), qos, &options) !=
        MQTTASYNC_SUCCESS)
        return nullptr;
    auto* subscription = new MqttSubscription(this, topic);
    subscription->mState = MqttSubscription::SubscriptionPending;
    mSubscriptions.append(subscription);
    // The library fills in the token during the call. Its answer may already have arrived on
    // another thread, but it is queued to this one and so finds the token stored.
    mSubscribeTokens.insert(options.token, subscription);
    return subscription;
}

void MqttConnection::unsubscribe(const QString& topic)
{
    // Gathered before any state changes, because setState() emits and a handler could alter
    // mSubscriptions during the loop.
    QList<MqttSubscription*> matching;
    for (MqttSubscription* s : std::as_const(mSubscriptions)) {
        // Ended subscriptions stay listed until the connection ends, hence the test for
        // Unsubscribed.
        if (s->topic() == topic && s->state() != MqttSubscription::Unsubscribed)
            matching.append(s);
    }
    if (matching.isEmpty())
        return;
    if (mState != Connected) {
        for (MqttSubscription* s : std::as_const(matching))
            s->setState(MqttSubscription::Unsubscribed);
        return;
    }
    MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
    options.onSuccess = &Relay::unsubscribeSuccess;
    options.onFailure = &Relay::unsubscribeFailure;
    options.context = Relay::contextOf(mRelay);
    const QByteArray filter = topic.toUtf8();
    if (PahoLibrary::get()->unsubscribe(mHandle, filter.constData(), &options) !=
        MQTTASYNC_SUCCESS) {
        for (MqttSubscription* s : std::as_const(matching))
            s->setState(MqttSubscription::Unsubscribed);
        return;
    }
    mUnsubscribeTokens.insert(options.token, topic);
    for (MqttSubscription* s : std::as_const(matching))
        s->setState(MqttSubscription::UnsubscriptionPending);
}

// True means that the library accepted the message for sending, not that it was delivered.
bool MqttConnection::publish(const QString& topic, const QByteArray& payload, int qos, bool retain)
{
    if (mState != Connected)
        return false;
    const QByteArray name = topic.toUtf8();
    MQTTAsync_responseOptions options = MQTTAsync_responseOptions_initializer;
    return PahoLibrary::get()->send(mHandle, name.constData(), int(payload.size()),
                                    payload.constData(), qos, retain ? 1 : 0,
                                    &options) == MQTTASYNC_SUCCESS;
}

void MqttConnection::setState(State state)
{
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
}

void MqttConnection::fail(MqttError::Code code)
{
    // Read before the state changes: disconnected() is emitted only for a connection that had been
    // up, while a failed attempt reports just errorChanged(). mError is set ahead of setState() so
    // that handlers of stateChanged() can already read the reason.
    const bool wasConnected = mState == Connected;
    destroyHandle();
    mError = code;
    setState(Disconnected);
    dropSubscriptions();
    emit errorChanged(code);
    if (wasConnected)
        emit disconnected();
}

void MqttConnection::onConnected()
{
    setState(Connected);
    emit connected();
}

void MqttConnection::onConnectFailed(int code, const QString& message)
{
    const MqttError::Code error = errorFromLibraryCode(code);
    // A broker's refusal keeps its own code; anything else says only that
    // the transport failed, so the library's reason is the one trace of it.
    if (error == MqttError::TransportInvalid)
        qCWarning(lcKxGateway) << "MQTT connect failed, library code" << code << message;
    fail(error);
}

void MqttConnection::onConnectionLost()
{
    fail(MqttError::TransportInvalid);
}

void MqttConnection::onDisconnected()
{
    destroyHandle();
    setState(Disconnected);
    dropSubscriptions();
    emit disconnected();
}

void MqttConnection::onSubscribed(int token, bool ok)
{
    const QPointer<MqttSubscription> subscription = mSubscribeTokens.take(token);
    // An unsubscribe() made before the answer came has moved the state on, and the late answer
    // must not turn it back to Subscribed.
    if (subscription && subscription->state() == MqttSubscription::SubscriptionPending)
        subscription->setState(ok ? MqttSubscription::Subscribed : MqttSubscription::Error);
}

void MqttConnection::onUnsubscribed(int token)
{
    const QString topic = mUnsubscribeTokens.take(token);
    // Copy first: a handler of stateChanged may delete this connection's owner.
    const QList<MqttSubscription*> subscriptions = mSubscriptions;
    QList<QPointer<MqttSubscription>> ended;
    for (MqttSubscription* s : subscriptions) {
        // A new subscription to the same topic, made while the unsubscribe was under way, is in
        // another state and is left alone.
        if (s->topic() == topic && s->state() == MqttSubscription::UnsubscriptionPending)
            ended.append(s);
    }
    for (const QPointer<MqttSubscription>& s : std::as_const(ended)) {
        if (s)
            s->setState(MqttSubscription::Unsubscribed);
    }
}

void MqttConnection::dropSubscriptions()
{
    mSubscribeTokens.clear();
    mUnsubscribeTokens.clear();
    // The list is emptied before any signal goes out, so a handler that calls back into the
    // connection does not meet subscriptions that are ending.
    const QList<MqttSubscription*> subscriptions = std::exchange(mSubscriptions, {});
    for (MqttSubscription* s : subscriptions) {
        s->setState(MqttSubscription::Unsubscribed);
        // Deferred, because the deletion may be requested from within a handler of one of the
        // subscription's own signals.
        s->deleteLater();
    }
}
