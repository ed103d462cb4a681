/*
 * Serves one client of the local broker, from its CONNECT to the closing of its socket. Bytes from
 * the socket pass through receive, which cuts them into packets, and handlePacket, which insists
 * on CONNECT first and then picks a handler by type. Handlers reply with send and reach the
 * installation through the upstream that the broker finds for the session's portal id. In the
 * other direction, deliver passes on messages that match a recorded filter. Once close has run,
 * mClosing stops further packets from being handled.
 */
#include "gateway/console/MqttSession.h"

#include "gateway/console/BrokerLog.h"
#include "gateway/console/LocalMqttBridge.h"
#include "gateway/console/MqttPacket.h"
#include "gateway/console/MqttUpstream.h"

#include <QtNetwork/QTcpSocket>

namespace {

constexpr char kSessionTag[] = "[MqttSession]";

} // namespace

MqttSession::MqttSession(QTcpSocket* socket, LocalMqttBridge* broker)
    : QObject(broker), mSocket(socket), mBroker(broker)
{
    // The session owns the socket from here on, and the broker is the session's parent, so
    // deleting either one takes its children along.
    mSocket->setParent(this);
    connect(mSocket, &QTcpSocket::readyRead, this, &MqttSession::onReadyRead);
    connect(mSocket, &QTcpSocket::disconnected, this, [this] { emit closed(this); });
}

void MqttSession::onReadyRead()
{
    receive(mSocket->readAll());
}

void MqttSession::receive(const QByteArray& bytes)
{
    // A packet may arrive in several pieces, or several in one piece; the buffer carries the
    // unfinished rest over to the next call.
    mReceiveBuffer.append(bytes);
    while (!mClosing) {
        const QByteArray packet = mqttpacket::takePacket(mReceiveBuffer);
        if (packet.isEmpty())
            break;
        handlePacket(packet);
    }
    // A handler closed the session: whatever the client sent after that packet is dropped unread.
    if (mClosing) {
        mReceiveBuffer.clear();
        return;
    }
    // Whole packets are out of the buffer by now, so the size limit applies to a single unfinished
    // packet. The codec alone would wait for up to 268435455 bytes.
    if (mqttpacket::lengthMalformed(mReceiveBuffer) || mReceiveBuffer.size() > kReceiveMaxBytes) {
        qCWarning(lcKxConsoleMqtt)
            << kSessionTag << "unreadable stream from client" << mClientId << ", closing";
        close();
    }
}

void MqttSession::handlePacket(const QByteArray& packet)
{
    const unsigned type = mqttpacket::typeOf(packet);
    if (!mConnected) {
        if (type == mqttpacket::Connect) {
            handleConnect(packet);
        } else {
            qCWarning(lcKxConsoleMqtt)
                << kSessionTag << "first packet was not a CONNECT, type" << type;
            close();
        }
        return;
    }
    switch (type) {
    case mqttpacket::Connect:
        qCWarning(lcKxConsoleMqtt) << kSessionTag << "second CONNECT on one session, closing";
        close();
        return;
    case mqttpacket::Publish:
        handlePublish(packet);
        return;
    case mqttpacket::Subscribe:
        handleSubscribe(packet);
        return;
    case mqttpacket::Unsubscribe:
        handleUnsubscribe(packet);
        return;
    case mqttpacket::Pingreq:
        send(mqttpacket::buildPingresp());
        return;
    case mqttpacket::Disconnect:
        close();
        return;
    // Other types are ignored without ending the session.
    default:
        return;
    }
}

void MqttSession::handleConnect(const QByteArray& packet)
{
    const mqttpacket::ConnectPacket connect = mqttpacket::parseConnect(packet);
    if (!connect.valid) {
        // The refusal is sent before close, since send writes nothing once the socket has left the
        // connected state.
        send(mqttpacket::buildConnack(false, false));
        close();
        return;
    }
    mClientId = connect.clientId;
    mConnected = true;
    qCInfo(lcKxConsoleMqtt) << kSessionTag << "client" << mClientId << "connected with"
                            << connect.protocolName << "level" << int(connect.protocolLevel);
    send(mqttpacket::buildConnack(true, false));
}

// Takes the portal id from the second topic level, and the first usable one stays for the life of
// the session. "N/abc/#" gives "abc"; "N/+/#" and a topic of one level give nothing.
void MqttSession::noteTopicPortal(const QByteArray& topic)
{
    if (!mPortalId.isEmpty())
        return;
    const QList<QByteArray> levels = topic.split('/');
    if (levels.size() < 2)
        return;
    const QByteArray& second = levels.at(1);
    if (!second.isEmpty() && second != "+" && second != "#")
        mPortalId = second;
}

void MqttSession::handleSubscribe(const QByteArray& packet)
{
    const mqttpacket::SubscribePacket subscribe = mqttpacket::parseSubscribe(packet);
    if (!subscribe.valid) {
        close();
        return;
    }
    QList<quint8> granted;
    for (const mqttpacket::Subscription& entry : subscribe.subscriptions) {
        // A repeated filter is stored once but still gets its own return code, as the SUBACK needs
        // one per entry.
        if (!mSubscriptions.contains(entry.topicFilter))
            mSubscriptions.append(entry.topicFilter);
        noteTopicPortal(entry.topicFilter);
        granted.append(0);
    }
    send(mqttpacket::buildSuback(subscribe.packetId, granted));
    // Looked up after the loop above, because one of the filters may just have supplied the portal
    // id.
    MqttUpstream* upstream = mBroker->upstreamFor(mPortalId);
    if (!upstream)
        return;
    for (const mqttpacket::Subscription& entry : subscribe.subscriptions) {
        upstream->subscribe(entry.topicFilter);
        const QByteArray portal = upstream->target().portalId;
        // A client that subscribes with a wildcard in place of the portal id gets the known id at
        // once. With portal "abc", the filters "N/+/system/0/Serial" and "N/+/#" both bring
        // N/abc/system/0/Serial with {"value":"abc"}.
        if (portal.isEmpty() || !entry.topicFilter.startsWith("N/+/"))
            continue;
        const QByteArray serialTopic = "N/" + portal + "/system/0/Serial";
        if (mqttpacket::topicMatches(entry.topicFilter, serialTopic))
            send(mqttpacket::buildPublish(serialTopic, R"({"value":")" + portal + R"("})"));
    }
}

// The upstream is not told; messages for a removed filter end in deliver, where wants no longer
// finds a match.
void MqttSession::handleUnsubscribe(const QByteArray& packet)
{
    const mqttpacket::UnsubscribePacket unsubscribe = mqttpacket::parseUnsubscribe(packet);
    if (!unsubscribe.valid) {
        close();
        return;
    }
    for (const QByteArray& filter : unsubscribe.topics)
        mSubscriptions.removeAll(filter);
    send(mqttpacket::buildUnsuback(unsubscribe.packetId));
}

void MqttSession::handlePublish(const QByteArray& packet)
{
    const mqttpacket::PublishPacket publish = mqttpacket::parsePublish(packet);
    // Unlike a bad SUBSCRIBE, a bad PUBLISH is skipped and the session goes on.
    if (!publish.valid || publish.topic.isEmpty())
        return;
    noteTopicPortal(publish.topic);
    if (publish.topic.startsWith("R/") && publish.topic.endsWith("/keepalive")) {
        answerKeepalive(publish.topic, publish.payload);
        return;
    }
    if (MqttUpstream* upstream = mBroker->upstreamFor(mPortalId))
        upstream->publish(publish.topic, publish.payload);
}

// Forwards the keep-alive in any case, then answers it from the cache if it carries a token and
// the upstream's cache is complete and recent. Otherwise the upstream's own messages are the
// answer.
void MqttSession::answerKeepalive(const QByteArray& topic, const QByteArray& payload)
{
    MqttUpstream* upstream = mBroker->upstreamFor(mPortalId);
    if (!upstream)
        return;
    upstream->setPortalId(mPortalId);
    upstream->publish(topic, payload);
    const QByteArray token = keepaliveEcho(payload);
    if (token.isEmpty() || !upstream->canAnswerFullPublish())
        return;
    deliverCached(upstream);
    // The forwarded keep-alive may bring a completion with the same token later; deliver uses this
    // entry to hold it back, so that the client sees one completion.
    mAnsweredEchoes.append(token);
    // Sent after the cached values, because it tells the client that they are complete.
    send(mqttpacket::buildPublish("N/" + mPortalId + "/full_publish_completed",
                                  R"({"full-publish-completed-echo":")" + token + R"("})"));
}

QByteArray MqttSession::keepaliveEcho(const QByteArray& payload)
{
    const qsizetype key = payload.indexOf("full-publish-completed-echo");
    if (key < 0)
        return {};
    // The search for the opening quote starts at the colon; from the key itself it would find the
    // quote that closes the key. {"full-publish-completed-echo":"t1"} gives t1.
    const qsizetype colon = payload.indexOf(':', key);
    if (colon < 0)
        return {};
    const qsizetype open = payload.indexOf('"', colon);
    if (open < 0)
        return {};
    const qsizetype end = payload.indexOf('"', open + 1);
    if (end < 0)
        return {};
    return payload.mid(open + 1, end - open - 1);
}

// Replays the cached messages that match this client's filters, with the "/system/" topics first
// within each batch. The cache is read by reference, so nothing in the loop may change it.
void MqttSession::deliverCached(MqttUpstream* upstream)
{
    QByteArray system;
    QByteArray other;
    const auto flush = [&] {
        send(system + other);
        system.clear();
        other.clear();
    };
    const QHash<QByteArray, QByteArray>& cache = upstream->cache();
    for (auto it = cache.cbegin(); it != cache.cend(); ++it) {
        if (!wants(it.key()))
            continue;
        QByteArray& batch = it.key().contains("/system/") ? system : other;
        batch.append(mqttpacket::buildPublish(it.key(), it.value()));
        // Checked after appending, so a batch can exceed the limit by part of its last packet:
        // 65000 bytes plus 900 go out as 65900.
        if (system.size() + other.size() > kReplayBatchBytes)
            flush();
    }
    if (!system.isEmpty() || !other.isEmpty())
        flush();
}

void MqttSession::deliver(const QByteArray& topic, const QByteArray& payload)
{
    if (!mConnected || !wants(topic))
        return;
    if (topic.endsWith("/full_publish_completed") && !mAnsweredEchoes.isEmpty()) {
        const qsizetype answered = mAnsweredEchoes.indexOf(keepaliveEcho(payload));
        if (answered >= 0) {
            // One entry holds back one completion. Empty tokens are not recorded, so a completion
            // without a token passes through.
            mAnsweredEchoes.removeAt(answered);
            return;
        }
    }
    send(mqttpacket::buildPublish(topic, payload));
}

bool MqttSession::wants(const QByteArray& topic) const
{
    for (const QByteArray& filter : mSubscriptions) {
        if (mqttpacket::topicMatches(filter, topic))
            return true;
    }
    return false;
}

void MqttSession::close()
{
    mClosing = true;
    // The broker deletes a closed session on the next turn of the event loop,
    // which would drop a refusing CONNACK still in the socket's buffer.
    mSocket->flush();
    mSocket->disconnectFromHost();
    // The socket's disconnected signal emits closed as well, so a listener must cope with hearing
    // it twice for one session.
    emit closed(this);
}

// Bytes for a socket that is not connected are dropped without notice.
void MqttSession::send(const QByteArray& bytes)
{
    if (mSocket->state() == QAbstractSocket::ConnectedState)
        mSocket->write(bytes);
}
