/*
 * Keeps one MQTT session to an installation's broker alive over TCP, TLS or a websocket, and
 * passes its messages on through published. connectTransport opens the transport, onTransportReady
 * sends CONNECT, and the accepting CONNACK marks the session as up, subscribes and sends what was
 * queued. Failures lead to teardown, which drops the transport and schedules the next attempt with
 * a growing delay. Until the session is up, publish and subscribe fill a queue. Values from "N/"
 * topics are cached so that a client's request for a full publish can be answered from here.
 */
#include "gateway/console/MqttUpstream.h"

#include "gateway/console/BrokerLog.h"
#include "gateway/console/MqttPacket.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrl>
#include <QtNetwork/QNetworkRequest>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketHandshakeOptions>

// Sessions log to this category too, so it stays outside the unnamed namespace.
Q_LOGGING_CATEGORY(lcKxConsoleMqtt, "kx.gateway.console.mqtt")

namespace {

constexpr char kUpstreamTag[] = "[MqttUpstream]";
constexpr char kVersionSuffix[] = "/platform/0/Firmware/Installed/Version";
constexpr char kFullPublishCompleted[] = "/full_publish_completed";

} // namespace

MqttUpstream::MqttUpstream(const MqttBrokerTarget& target, QObject* parent)
    : QObject(parent), mTarget(target)
{
    mClock.start();
    mKeepAliveTimer.setInterval(kKeepAliveMs);
    connect(&mKeepAliveTimer, &QTimer::timeout, this, &MqttUpstream::sendKeepAlive);
    mReconnectTimer.setSingleShot(true);
    connect(&mReconnectTimer, &QTimer::timeout, this, [this] {
        qCInfo(lcKxConsoleMqtt) << kUpstreamTag << "reconnecting to" << mTarget.host;
        connectTransport();
    });
    // Covers the whole way from opening the transport to the CONNACK, so a server that accepts the
    // connection but stays silent also ends in teardown.
    mConnectTimer.setSingleShot(true);
    connect(&mConnectTimer, &QTimer::timeout, this, [this] {
        qCWarning(lcKxConsoleMqtt)
            << kUpstreamTag << "no answer from" << mTarget.host << "while connecting";
        teardown();
    });
    connect(&mAliveTimer, &QTimer::timeout, this, &MqttUpstream::checkAlive);
    // Must precede connectTransport, which starts mConnectTimer with the interval set here.
    setResponseTimeoutMs(kResponseTimeoutMs);
    connectTransport();
}

// Goes without teardown, so that neither lost nor another attempt follows from an object on its
// way out.
MqttUpstream::~MqttUpstream()
{
    mKeepAliveTimer.stop();
    mReconnectTimer.stop();
    mConnectTimer.stop();
    mAliveTimer.stop();
    resetTransport();
}

// The alive check runs twice per timeout, since it takes one round to send a ping and another to
// find it unanswered.
void MqttUpstream::setResponseTimeoutMs(int ms)
{
    mConnectTimer.setInterval(ms);
    mAliveTimer.setInterval(ms / 2);
}

// Expects that no transport exists: the callers come from the constructor, after teardown, or from
// the reconnect timer that teardown started. Signals are connected before the socket is opened, so
// that none is missed.
void MqttUpstream::connectTransport()
{
    mConnectTimer.start();
    if (mTarget.kind == MqttBrokerTarget::Ws || mTarget.kind == MqttBrokerTarget::Wss) {
        if (mTarget.kind == MqttBrokerTarget::Wss && mTarget.pinnedCertificate.isEmpty()) {
            // The cookie opens the gateway: it never goes to a server that
            // was not confirmed as this gateway.
            qCWarning(lcKxConsoleMqtt)
                << kUpstreamTag << "no certificate is pinned for" << mTarget.host;
            teardown();
            return;
        }
        mWebSocket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        if (mTarget.kind == MqttBrokerTarget::Wss) {
            // No authority is trusted, so every certificate comes to
            // sslErrors, where the pinned one alone passes; the handshake,
            // and the cookie in it, follow only then.
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setCaCertificates({});
            tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
            mWebSocket->setSslConfiguration(tls);
            connect(mWebSocket, &QWebSocket::sslErrors, this,
                    [this](const QList<QSslError>& errors) {
                        // The configuration may not hold the peer's certificate yet at this point;
                        // the first error then supplies it.
                        QSslCertificate shown = mWebSocket->sslConfiguration().peerCertificate();
                        if (shown.isNull() && !errors.isEmpty())
                            shown = errors.constFirst().certificate();
                        const QString digest =
                            QString::fromLatin1(shown.digest(QCryptographicHash::Sha256).toHex());
                        // A match replaces the authority check and passes every TLS error of this
                        // connection, name and expiry included. Without a match nothing is ignored
                        // and the handshake fails. toHex writes small letters, while the pinned
                        // text may use capitals.
                        if (!shown.isNull() &&
                            digest.compare(mTarget.pinnedCertificate, Qt::CaseInsensitive) == 0) {
                            mWebSocket->ignoreSslErrors();
                            return;
                        }
                        qCWarning(lcKxConsoleMqtt) << kUpstreamTag << "the certificate of"
                                                   << mTarget.host << "is not the pinned one";
                    });
        }
        connect(mWebSocket, &QWebSocket::connected, this, &MqttUpstream::onTransportReady);
        connect(mWebSocket, &QWebSocket::binaryMessageReceived, this, &MqttUpstream::onBytes);
        connect(mWebSocket, &QWebSocket::disconnected, this, &MqttUpstream::teardown);
        // Either this signal or disconnected may come first; teardown detaches the transport, so
        // one failure raises the delay once.
        connect(mWebSocket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                [this](QAbstractSocket::SocketError error) {
                    qCWarning(lcKxConsoleMqtt)
                        << kUpstreamTag << "websocket error" << error << mWebSocket->errorString();
                    teardown();
                });
        QUrl url;
        url.setScheme(mTarget.kind == MqttBrokerTarget::Wss ? QStringLiteral("wss")
                                                            : QStringLiteral("ws"));
        url.setHost(mTarget.host, QUrl::DecodedMode);
        url.setPort(mTarget.port);
        url.setPath(mTarget.path, QUrl::DecodedMode);
        QNetworkRequest request(url);
        if (!mTarget.cookie.isEmpty())
            request.setRawHeader("Cookie", mTarget.cookie);
        QWebSocketHandshakeOptions options;
        // MQTT over websockets requires this subprotocol name in the handshake.
        options.setSubprotocols({QStringLiteral("mqtt")});
        qCInfo(lcKxConsoleMqtt) << kUpstreamTag << "connecting to" << url.toString();
        mWebSocket->open(request, options);
        return;
    }
    if (mTarget.kind == MqttBrokerTarget::Tls) {
        auto* tls = new QSslSocket(this);
        if (!mTarget.caCertificate.isEmpty()) {
            QSslConfiguration config = tls->sslConfiguration();
            // Replaces the system's authorities for this socket instead of adding to them.
            config.setCaCertificates(QSslCertificate::fromData(mTarget.caCertificate, QSsl::Pem));
            tls->setSslConfiguration(config);
        }
        // Waits for encrypted rather than connected, because onTransportReady sends the user and
        // password at once. No handler takes sslErrors here, so a certificate that fails
        // verification ends the connection.
        connect(tls, &QSslSocket::encrypted, this, &MqttUpstream::onTransportReady);
        mSocket = tls;
    } else {
        mSocket = new QTcpSocket(this);
        connect(mSocket, &QTcpSocket::connected, this, &MqttUpstream::onTransportReady);
    }
    connect(mSocket, &QTcpSocket::readyRead, this, [this] { onBytes(mSocket->readAll()); });
    connect(mSocket, &QTcpSocket::disconnected, this, &MqttUpstream::teardown);
    connect(mSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        qCWarning(lcKxConsoleMqtt)
            << kUpstreamTag << "socket error" << error << mSocket->errorString();
        teardown();
    });
    if (auto* tls = qobject_cast<QSslSocket*>(mSocket)) {
        qCInfo(lcKxConsoleMqtt) << kUpstreamTag << "connecting (tls) to" << mTarget.host
                                << mTarget.port;
        tls->connectToHostEncrypted(mTarget.host, mTarget.port);
    } else {
        qCInfo(lcKxConsoleMqtt) << kUpstreamTag << "connecting (tcp) to" << mTarget.host
                                << mTarget.port;
        mSocket->connectToHost(mTarget.host, mTarget.port);
    }
}

void MqttUpstream::onTransportReady()
{
    // A random suffix keeps client ids apart: a broker drops an existing session when another one
    // connects with the same id.
    const QByteArray clientId =
        "tc-app-" + QByteArray::number(QRandomGenerator::global()->generate(), 16);
    // Written directly, as sendPacket would queue it until a session that cannot start without it.
    // Keep-alive 0 turns off the broker's own timeout; checkAlive watches the connection instead.
    writeTransport(mqttpacket::buildConnect(clientId, mTarget.user, mTarget.password, 0));
}

void MqttUpstream::onBytes(const QByteArray& bytes)
{
    // Any bytes prove that the broker is there, not just a PINGRESP, which handlePacket ignores.
    mReceivedSinceCheck = true;
    mPingOutstanding = false;
    mReceiveBuffer.append(bytes);
    // If a packet leads to teardown, the buffer is emptied there and the loop ends by itself.
    for (QByteArray packet = mqttpacket::takePacket(mReceiveBuffer); !packet.isEmpty();
         packet = mqttpacket::takePacket(mReceiveBuffer))
        handlePacket(packet);
    if (mqttpacket::lengthMalformed(mReceiveBuffer) || mReceiveBuffer.size() > kReceiveMaxBytes) {
        qCWarning(lcKxConsoleMqtt) << kUpstreamTag << "unreadable stream from" << mTarget.host
                                   << ", dropping the connection";
        teardown();
    }
}

void MqttUpstream::handlePacket(const QByteArray& packet)
{
    switch (mqttpacket::typeOf(packet)) {
    case mqttpacket::Connack: {
        // A CONNACK is 20 02, a flags byte and the return code at offset 3. One that is too short
        // counts as refused, with 255 as its code.
        const int code = packet.size() < 4 ? 255 : static_cast<quint8>(packet.at(3));
        if (code != 0) {
            qCWarning(lcKxConsoleMqtt)
                << kUpstreamTag << "broker refused the connection, code" << code;
            teardown();
            return;
        }
        // Set before anything is sent below, or sendPacket would queue it again. The delay falls
        // back to zero only here and in reconnectNow, so a broker that accepts connections but
        // refuses CONNECT is still retried more and more slowly.
        mSessionUp = true;
        mReconnectDelayMs = 0;
        mConnectTimer.stop();
        // The CONNACK itself does not count as traffic: the first check sends a ping unless more
        // has arrived by then.
        mReceivedSinceCheck = false;
        mPingOutstanding = false;
        mAliveTimer.start();
        qCInfo(lcKxConsoleMqtt) << kUpstreamTag << "session up for" << portalLabel();
        const QByteArray filter =
            mTarget.portalId.isEmpty() ? QByteArray("N/#") : "N/" + mTarget.portalId + "/#";
        // The subscription goes out before the queue and the full-publish request, so that their
        // answers find it in place. Without a known portal id it covers every installation on the
        // broker.
        sendPacket(mqttpacket::buildSubscribe(mNextPacketId++, filter), false);
        flushPending();
        if (mCacheEnabled)
            requestFullPublish();
        mKeepAliveTimer.start();
        emit ready();
        return;
    }
    case mqttpacket::Publish:
        handlePublish(packet);
        return;
    default:
        return;
    }
}

void MqttUpstream::handlePublish(const QByteArray& packet)
{
    const mqttpacket::PublishPacket publish = mqttpacket::parsePublish(packet);
    if (!publish.valid)
        return;
    const QByteArray& topic = publish.topic;
    const QByteArray& payload = publish.payload;
    const bool notification = topic.startsWith("N/");
    // Restarted by each "N/" message; canAnswerFullPublish measures the age of the cache from
    // here.
    if (notification)
        mLastDataTimer.start();
    if (topic.endsWith(kVersionSuffix))
        mFirmwareVersion = parseFirmwareVersion(payload);
    const bool completed = topic.endsWith(kFullPublishCompleted);
    if (notification) {
        // The first "N/" topic names the installation when nobody else has:
        // "N/abc/system/0/Serial" gives "abc".
        if (mTarget.portalId.isEmpty()) {
            const QList<QByteArray> levels = topic.split('/');
            if (levels.size() > 1 && !levels.at(1).isEmpty())
                setPortalId(levels.at(1));
        }
        // Completions, heartbeats and keep-alives are events rather than values, and replaying
        // them would mislead a client.
        if (!completed && mCacheEnabled && !topic.endsWith("/heartbeat") &&
            !topic.endsWith("/keepalive")) {
            // An empty payload means that the value is gone, so a replay must not bring it back.
            if (payload.isEmpty())
                mCache.remove(topic);
            else
                mCache.insert(topic, payload);
        }
    }
    // Counts only after our own request; before that, the cache may lack values published earlier.
    if (completed && mFullPublishRequested && !mFullPublishComplete) {
        mFullPublishComplete = true;
        qCInfo(lcKxConsoleMqtt) << kUpstreamTag << "full publish complete for" << mTarget.portalId
                                << "with" << mCache.size() << "values";
    }
    // Emitted last, so that a listener finds the cache and the portal id already up to date.
    emit published(topic, payload);
}

void MqttUpstream::sendKeepAlive()
{
    if (!mSessionUp || mTarget.portalId.isEmpty())
        return;
    const QByteArray prefix = "R/" + mTarget.portalId;
    // Versions are major * 100 + minor. Up to 2.79 a read of the serial number serves as the
    // keep-alive, and from 3.50 on the payload asks not to repeat all values. An unknown version
    // (0) gets the plain keep-alive, as do those in between.
    if (mFirmwareVersion >= 1 && mFirmwareVersion <= 279)
        publish(prefix + "/system/0/Serial", {});
    else if (mFirmwareVersion >= 350)
        publish(prefix + "/keepalive", R"({"keepalive-options":["suppress-republish"]})");
    else
        publish(prefix + "/keepalive", {});
}

// Reached from the CONNACK and from setPortalId; the flag lets whichever comes first with a known
// id send the request. The payload is empty, as suppress-republish would hold back the values
// wanted here.
void MqttUpstream::requestFullPublish()
{
    if (mTarget.portalId.isEmpty() || mFullPublishRequested)
        return;
    mFullPublishRequested = true;
    publish("R/" + mTarget.portalId + "/keepalive", {});
}

// Ignores an empty or unchanged id, so repeated calls cost nothing. Before the session is up the
// id is just stored, and the CONNACK then uses it for the subscription.
void MqttUpstream::setPortalId(const QByteArray& portalId)
{
    if (portalId.isEmpty() || portalId == mTarget.portalId)
        return;
    qCInfo(lcKxConsoleMqtt) << kUpstreamTag << "installation is" << portalId;
    mTarget.portalId = portalId;
    if (mSessionUp && mCacheEnabled)
        requestFullPublish();
}

// A complete cache alone is not enough: without a recent "N/" message its values may be out of
// date.
bool MqttUpstream::canAnswerFullPublish() const
{
    return mCacheEnabled && mFullPublishComplete && mLastDataTimer.isValid() &&
           mLastDataTimer.elapsed() <= mCacheMaxAgeMs;
}

void MqttUpstream::publish(const QByteArray& topic, const QByteArray& payload)
{
    sendPacket(mqttpacket::buildPublish(topic, payload), true);
}

void MqttUpstream::subscribe(const QByteArray& filter)
{
    // Filters under "N/" are covered by the subscription made at the CONNACK. Others are sent once
    // per session, however many clients ask for them.
    if (filter.startsWith("N/") || mSubscribedFilters.contains(filter))
        return;
    mSubscribedFilters.insert(filter);
    sendPacket(mqttpacket::buildSubscribe(mNextPacketId++, filter), false);
}

// With a timeout of 10 s this runs every 5 s. After a last byte at second 1, the check at 5 clears
// the flag, the one at 10 sends a ping and the one at 15 drops the connection. Silence is thus
// tolerated for between one and one and a half timeouts.
void MqttUpstream::checkAlive()
{
    if (mPingOutstanding) {
        qCWarning(lcKxConsoleMqtt)
            << kUpstreamTag << "no answer from" << mTarget.host << ", dropping the connection";
        teardown();
        return;
    }
    if (!mReceivedSinceCheck) {
        writeTransport(mqttpacket::buildPingreq());
        mPingOutstanding = true;
    }
    mReceivedSinceCheck = false;
}

// Common end of failed attempts and lost sessions; the next attempt is already scheduled when it
// returns.
void MqttUpstream::teardown()
{
    const bool wasUp = mSessionUp;
    mSessionUp = false;
    mKeepAliveTimer.stop();
    mConnectTimer.stop();
    mAliveTimer.stop();
    // Half a packet from the old stream would garble the start of the next one.
    mReceiveBuffer.clear();
    // A failed attempt keeps the queue and the recorded filters together: clearing only the
    // filters would send subscriptions twice, clearing only the queue would lose them. After a
    // real session both go before lost is emitted, so that what a listener subscribes or publishes
    // in answer is queued and survives.
    if (wasUp) {
        mPendingOutput.clear();
        mPendingBytes = 0;
        mSubscribedFilters.clear();
        mCacheEnabled = false;
        mFullPublishComplete = false;
        mCache.clear();
        qCInfo(lcKxConsoleMqtt) << kUpstreamTag << "lost the session for" << mTarget.portalId;
        emit lost();
    }
    resetTransport();
    // Delays run 1000, 2000, 4000 and so on up to kReconnectMaxMs.
    mReconnectDelayMs =
        mReconnectDelayMs == 0 ? 1000 : qMin(mReconnectDelayMs * 2, kReconnectMaxMs);
    if (!mReconnectTimer.isActive()) {
        mReconnectTimer.start(mReconnectDelayMs);
        emit reconnectScheduled(mReconnectDelayMs);
    }
}

void MqttUpstream::reconnectNow()
{
    mReconnectTimer.stop();
    mReconnectDelayMs = 0;
    teardown();
    // teardown has just scheduled an attempt; left running, it would open a second transport
    // beside the one below. The delay now stands at 1000, so if this attempt fails the next one
    // waits 2000.
    mReconnectTimer.stop();
    connectTransport();
}

// Droppable packets may be lost while there is no session, either to the size limit here or to
// their age in flushPending.
void MqttUpstream::sendPacket(const QByteArray& packet, bool droppable)
{
    if (mSessionUp) {
        writeTransport(packet);
        return;
    }
    mPendingOutput.append({packet, mClock.elapsed(), droppable});
    mPendingBytes += packet.size();
    // Subscriptions are few and small; only publishes give way.
    for (qsizetype i = 0; mPendingBytes > kPendingMaxBytes && i < mPendingOutput.size();) {
        // The oldest publishes go first. With a limit of 100, a queue of a 40-byte subscription
        // and publishes of 50 and 30 bytes loses the 50 and stops at 70. After a removal the next
        // entry moves to the same index, so i stays.
        if (mPendingOutput.at(i).droppable) {
            mPendingBytes -= mPendingOutput.at(i).packet.size();
            mPendingOutput.removeAt(i);
        } else {
            ++i;
        }
    }
}

// Sends the queue as one write in its original order. Publishes that waited longer than
// mPendingStaleMs are left out, so an old command does not take effect long after it was given;
// subscriptions do not age.
void MqttUpstream::flushPending()
{
    const qint64 now = mClock.elapsed();
    QByteArray out;
    for (const Pending& pending : std::as_const(mPendingOutput)) {
        if (!pending.droppable || now - pending.queuedAtMs <= mPendingStaleMs)
            out.append(pending.packet);
    }
    mPendingOutput.clear();
    mPendingBytes = 0;
    if (!out.isEmpty())
        writeTransport(out);
}

// Does not look at mSessionUp, because CONNECT has to pass before the session is up. Without a
// transport the bytes are dropped.
void MqttUpstream::writeTransport(const QByteArray& bytes)
{
    if (mWebSocket)
        mWebSocket->sendBinaryMessage(bytes);
    else if (mSocket)
        mSocket->write(bytes);
}

void MqttUpstream::resetTransport()
{
    if (mWebSocket) {
        // Detached first, because abort can emit disconnected, which would lead back into
        // teardown. deleteLater is needed since this often runs inside one of the transport's own
        // signals.
        mWebSocket->disconnect(this);
        mWebSocket->abort();
        mWebSocket->deleteLater();
        mWebSocket = nullptr;
    }
    if (mSocket) {
        mSocket->disconnect(this);
        mSocket->abort();
        mSocket->deleteLater();
        mSocket = nullptr;
    }
}

QByteArray MqttUpstream::portalLabel() const
{
    return mTarget.portalId.isEmpty() ? QByteArray("an unnamed installation") : mTarget.portalId;
}

// Turns {"value":"v3.50~12"} into 3 * 100 + 50 = 350. Broken JSON, a missing "v" or dot, or a part
// that is not a number gives 0, which sendKeepAlive takes as unknown.
int MqttUpstream::parseFirmwareVersion(const QByteArray& payload)
{
    const QString text = QJsonDocument::fromJson(payload).object().value(u"value").toString();
    const qsizetype v = text.indexOf(u'v');
    if (v < 0)
        return 0;
    const qsizetype dot = text.indexOf(u'.', v + 1);
    if (dot < 0)
        return 0;
    bool majorOk = false;
    const int major = text.mid(v + 1, dot - v - 1).toInt(&majorOk);
    qsizetype end = dot + 1;
    // isDigit also accepts digits of other scripts; the second test keeps to ASCII. The scan stops
    // at a suffix such as "~12".
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 128)
        ++end;
    bool minorOk = false;
    const int minor = text.mid(dot + 1, end - dot - 1).toInt(&minorOk);
    return majorOk && minorOk ? major * 100 + minor : 0;
}
