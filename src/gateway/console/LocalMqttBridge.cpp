/*
 * Accepts MQTT clients on the loopback address, wraps each in a session and links the sessions to
 * shared upstream connections. Installations are only remembered at first; upstreamFor picks or
 * opens the upstream for a portal id, and what it publishes goes to the sessions with that id or
 * with none. A lost upstream closes its sessions. Sessions and upstreams are always taken out of
 * their container and cut off from this object's slots before they are deleted on a normal stop,
 * so no late signal finds a half-removed entry.
 */
#include "gateway/console/LocalMqttBridge.h"

#include "gateway/console/BrokerLog.h"
#include "gateway/console/MqttSession.h"
#include "gateway/console/MqttUpstream.h"

#include <QtCore/QDir>
#include <QtNetwork/QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

constexpr char kBrokerTag[] = "[LocalMqttBridge]";

// The address and port of one end of a socket of this process, from
// getsockname() or getpeername().
bool socketEnd(int fd, bool peer, QHostAddress& address, quint16& port)
{
    // Large enough for either address family; ss_family then tells which one the kernel filled in.
    // A descriptor that is no socket, or has no peer, makes the call fail, and the outputs stay as
    // they were.
    sockaddr_storage storage = {};
    socklen_t length = sizeof(storage);
    auto* raw = reinterpret_cast<sockaddr*>(&storage);
    if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0)
        return false;
    if (storage.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in*>(raw)->sin_port);
    else if (storage.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6*>(raw)->sin6_port);
    else
        return false;
    address.setAddress(raw);
    return true;
}

} // namespace

LocalMqttBridge::LocalMqttBridge(QObject* parent) : QObject(parent)
{
    connect(&mServer, &QTcpServer::newConnection, this, &LocalMqttBridge::onNewConnection);
}

LocalMqttBridge::~LocalMqttBridge()
{
    stop();
}

// While listening, the call changes nothing and returns the current port, whatever port was asked
// for. Otherwise a port of 0, or one already taken, leads to any free port, and 0 comes back only
// when that fails too.
quint16 LocalMqttBridge::start(quint16 port)
{
    if (mServer.isListening())
        return mServer.serverPort();
    if (port != 0 && mServer.listen(QHostAddress::LocalHost, port))
        return port;
    if (!mServer.listen(QHostAddress::LocalHost, 0))
        return 0;
    qCInfo(lcKxConsoleMqtt) << kBrokerTag << "listening on" << mServer.serverPort();
    return mServer.serverPort();
}

quint16 LocalMqttBridge::restart()
{
    // Read before the close, after which port() gives 0. Asking for the same port again lets
    // clients that know it come back; if it is taken meanwhile, the returned port differs.
    const quint16 previous = port();
    dropSessions();
    mServer.close();
    const quint16 listening = start(previous);
    qCInfo(lcKxConsoleMqtt) << kBrokerTag << "listening again on" << listening;
    // Unlike stop, a restart keeps the upstreams and installations and only has the upstreams
    // connect anew.
    for (MqttUpstream* upstream : std::as_const(mUpstreams))
        upstream->reconnectNow();
    return listening;
}

void LocalMqttBridge::stop()
{
    // The listener goes first, so no new session can appear while the others are dropped.
    if (mServer.isListening())
        mServer.close();
    dropSessions();
    const QList<MqttUpstream*> upstreams = mUpstreams.values();
    mUpstreams.clear();
    for (MqttUpstream* upstream : upstreams) {
        upstream->disconnect(this);
        upstream->deleteLater();
    }
    mInstallations.clear();
}

void LocalMqttBridge::dropSessions()
{
    // The member is emptied before the sessions are touched. Since they are disconnected from this
    // object, onSessionClosed does not run for them and clientDisconnected is not emitted.
    const QList<MqttSession*> sessions = mSessions;
    mSessions.clear();
    for (MqttSession* session : sessions) {
        session->disconnect(this);
        session->deleteLater();
    }
}

void LocalMqttBridge::addInstallation(const MqttBrokerTarget& target)
{
    const QByteArray key =
        target.portalId.isEmpty() ? QByteArray(kAnyInstallation) : target.portalId;
    // A target with the same key replaces the former one; an upstream already open under that key
    // is not reopened here.
    mInstallations.insert(key, target);
}

// Returns null when no upstream fits or the choice is ambiguous. Suppose only the wildcard is
// installed: asking for "A" opens it, and once its target carries "A", asking for "B" gives null.
MqttUpstream* LocalMqttBridge::upstreamFor(const QByteArray& portal)
{
    const QByteArray any(kAnyInstallation);
    // Without a portal id the answer must be the only candidate: the single open upstream, or else
    // the single installation. With two of them, guessing could reach the wrong gateway.
    if (portal.isEmpty()) {
        if (!mUpstreams.isEmpty())
            return mUpstreams.size() == 1 ? mUpstreams.cbegin().value() : nullptr;
        return mInstallations.size() == 1 ? openUpstream(mInstallations.cbegin().key()) : nullptr;
    }
    if (MqttUpstream* own = mUpstreams.value(portal))
        return own;
    MqttUpstream* wildcard = mUpstreams.value(any);
    if (wildcard &&
        (wildcard->target().portalId.isEmpty() || wildcard->target().portalId == portal))
        return wildcard;
    if (mInstallations.contains(portal))
        return openUpstream(portal);
    // The wildcard's one upstream serves one installation once bound; a
    // second portal id through it would mix two gateways' topics.
    if (mInstallations.contains(any) && !wildcard)
        return openUpstream(any);
    return nullptr;
}

// Expects that no upstream is open under the key, as upstreamFor makes sure before each call: the
// insert would replace the entry, and stop would no longer find the former one.
MqttUpstream* LocalMqttBridge::openUpstream(const QByteArray& key)
{
    const auto installation = mInstallations.constFind(key);
    if (installation == mInstallations.cend())
        return nullptr;
    auto* upstream = new MqttUpstream(installation.value(), this);
    mUpstreams.insert(key, upstream);
    connect(upstream, &MqttUpstream::published, this,
            [this, upstream](const QByteArray& topic, const QByteArray& payload) {
                // The portal id is read at each message, not when connecting, so an id that the
                // target gains later is used for delivery.
                deliverToSessions(upstream->target().portalId, topic, payload);
            });
    connect(upstream, &MqttUpstream::lost, this, [this, upstream] { onUpstreamLost(upstream); });
    qCInfo(lcKxConsoleMqtt) << kBrokerTag << "opening the connection for" << key;
    return upstream;
}

void LocalMqttBridge::onUpstreamLost(MqttUpstream* upstream)
{
    const QByteArray portal = upstream->target().portalId;
    // Walks a copy, because closing a session can bring onSessionClosed, which removes it from
    // mSessions.
    const QList<MqttSession*> sessions = mSessions;
    for (MqttSession* session : sessions) {
        // Losing the upstream of "A" closes the sessions of "A" and those without an id, but not
        // those of "B". An upstream without an id closes all sessions.
        if (portal.isEmpty() || session->portalId().isEmpty() || session->portalId() == portal)
            session->close();
    }
}

void LocalMqttBridge::deliverToSessions(const QByteArray& portal, const QByteArray& topic,
                                        const QByteArray& payload)
{
    for (MqttSession* session : std::as_const(mSessions)) {
        if (session->portalId().isEmpty() || session->portalId() == portal)
            session->deliver(topic, payload);
    }
}

void LocalMqttBridge::onNewConnection()
{
    while (QTcpSocket* socket = mServer.nextPendingConnection()) {
        // Checked before a session exists, so a refused client causes neither clientConnected nor
        // clientDisconnected. The port is logged before abort, which resets it.
        if (!mOpenToOtherProcesses && !peerIsThisProcess(*socket)) {
            qCWarning(lcKxConsoleMqtt)
                << kBrokerTag << "refused a client of another process from port"
                << socket->peerPort();
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* session = new MqttSession(socket, this);
        mSessions.append(session);
        connect(session, &MqttSession::closed, this, &LocalMqttBridge::onSessionClosed);
        emit clientConnected();
    }
}

void LocalMqttBridge::onSessionClosed(MqttSession* session)
{
    // Only the first report for a session counts; a repeated one, or one for a session already
    // dropped, neither deletes nor signals again.
    if (!mSessions.removeOne(session))
        return;
    session->deleteLater();
    emit clientDisconnected();
}

// If the accepted socket runs from port 5000 to peer port 40000, the client's own socket must show
// 40000 as its local and 5000 as its remote port, with matching addresses. The accepted socket
// itself is in the list too, but its ends are the wrong way round.
bool LocalMqttBridge::peerIsThisProcess(const QTcpSocket& socket)
{
    if (!socket.peerAddress().isLoopback())
        return false;
    // The peer is ours when one of this process's sockets has its ends the
    // other way round. Asked of each socket itself, not looked up in the
    // kernel's table of all TCP sockets: that table is read in pieces while
    // the machine's other connections come and go, and an entry could be
    // passed over, which refused the program's own client.
    const auto same = [](const QHostAddress& a, const QHostAddress& b) {
        return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
    };
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The entries of sockets are links whose targets do not exist as files, and QDir lists such
    // links only with the System filter.
    const QStringList entries = fds.entryList(QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const int fd = entry.toInt(&number);
        QHostAddress local, remote;
        quint16 localPort = 0, remotePort = 0;
        // A descriptor closed since the listing makes socketEnd fail and is passed over.
        if (number && socketEnd(fd, false, local, localPort) &&
            socketEnd(fd, true, remote, remotePort) && localPort == socket.peerPort() &&
            remotePort == socket.localPort() && same(local, socket.peerAddress()) &&
            same(remote, socket.localAddress()))
            return true;
    }
    return false;
}
