#include "gateway/console/LocalMqttBridge.h"

#include "gateway/console/BrokerLog.h"
#include "gateway/console/MqttSession.h"
#include "gateway/console/MqttUpstream.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtNetwork/QTcpSocket>

#include <unistd.h>

namespace {

constexpr char kBrokerTag[] = "[LocalMqttBridge]";

// The inode of the socket whose local port is `localPort` and remote port
// `remotePort`, from the kernel's table of TCP sockets; 0 when not found.
QByteArray socketInode(const QString& table, quint16 localPort, quint16 remotePort)
{
    QFile file(table);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.readLine(); // header
    const QByteArray local =
        ':' + QByteArray::number(localPort, 16).toUpper().rightJustified(4, '0');
    const QByteArray remote =
        ':' + QByteArray::number(remotePort, 16).toUpper().rightJustified(4, '0');
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() > 9 && fields.at(1).endsWith(local) && fields.at(2).endsWith(remote))
            return fields.at(9);
    }
    return {};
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
    const quint16 previous = port();
    dropSessions();
    mServer.close();
    const quint16 listening = start(previous);
    qCInfo(lcKxConsoleMqtt) << kBrokerTag << "listening again on" << listening;
    for (MqttUpstream* upstream : std::as_const(mUpstreams))
        upstream->reconnectNow();
    return listening;
}

void LocalMqttBridge::stop()
{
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
    mInstallations.insert(key, target);
}

MqttUpstream* LocalMqttBridge::upstreamFor(const QByteArray& portal)
{
    const QByteArray any(kAnyInstallation);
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

MqttUpstream* LocalMqttBridge::openUpstream(const QByteArray& key)
{
    const auto installation = mInstallations.constFind(key);
    if (installation == mInstallations.cend())
        return nullptr;
    auto* upstream = new MqttUpstream(installation.value(), this);
    mUpstreams.insert(key, upstream);
    connect(upstream, &MqttUpstream::published, this,
            [this, upstream](const QByteArray& topic, const QByteArray& payload) {
                deliverToSessions(upstream->target().portalId, topic, payload);
            });
    connect(upstream, &MqttUpstream::lost, this, [this, upstream] { onUpstreamLost(upstream); });
    qCInfo(lcKxConsoleMqtt) << kBrokerTag << "opening the connection for" << key;
    return upstream;
}

void LocalMqttBridge::onUpstreamLost(MqttUpstream* upstream)
{
    const QByteArray portal = upstream->target().portalId;
    const QList<MqttSession*> sessions = mSessions;
    for (MqttSession* session : sessions) {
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
    if (!mSessions.removeOne(session))
        return;
    session->deleteLater();
    emit clientDisconnected();
}

bool LocalMqttBridge::peerIsThisProcess(const QTcpSocket& socket)
{
    if (!socket.peerAddress().isLoopback())
        return false;
    QByteArray inode =
        socketInode(QStringLiteral("/proc/net/tcp"), socket.peerPort(), socket.localPort());
    if (inode.isEmpty())
        inode =
            socketInode(QStringLiteral("/proc/net/tcp6"), socket.peerPort(), socket.localPort());
    if (inode.isEmpty() || inode == "0")
        return false;
    const QByteArray wanted = "socket:[" + inode + ']';
    const QDir fds(QStringLiteral("/proc/self/fd"));
    const QStringList entries = fds.entryList(QDir::System | QDir::NoDotAndDotDot);
    char target[64];
    for (const QString& entry : entries) {
        const QByteArray path = QFile::encodeName(fds.filePath(entry));
        const ssize_t length = ::readlink(path.constData(), target, sizeof(target));
        if (length > 0 && QByteArray(target, int(length)) == wanted)
            return true;
    }
    return false;
}
