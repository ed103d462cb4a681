/*
 * Receives and sends mDNS packets over two UDP sockets, one per address family. Incoming data
 * takes readyRead to readDatagrams, which parses each datagram, adds the sender and emits
 * messageReceived; after a full slice a zero-interval timer carries on through continueReading. A
 * failed read goes to readFailed, which closes that socket and schedules bindSockets, the same
 * routine the constructor runs. Sending shares these sockets, so it uses whatever binding they
 * have at that moment.
 */
#include "platform/mdns/MdnsServer.h"

#include "platform/mdns/MdnsLog.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QNetworkInterface>
#include <QtNetwork/QUdpSocket>

namespace QMdnsEngine {

Server::Server(const Endpoint& endpoint, QObject* parent)
    : QObject(parent), mEndpoint(endpoint), mIpv4Socket(new QUdpSocket(this)),
      mIpv6Socket(new QUdpSocket(this))
{
    // Registering the type lets messageReceived cross a queued connection, where the message has
    // to be copied into an event.
    qRegisterMetaType<QMdnsEngine::Message>();
    for (QUdpSocket* socket : {mIpv4Socket, mIpv6Socket}) {
        connect(socket, &QUdpSocket::readyRead, this, [this, socket] { readDatagrams(socket); });
        auto* next = new QTimer(this);
        next->setSingleShot(true);
        next->setInterval(0);
        connect(next, &QTimer::timeout, this, [this, socket] { continueReading(socket); });
        (socket == mIpv4Socket ? mIpv4Continue : mIpv6Continue) = next;
    }
    // Binding comes last because readDatagrams uses the continuation timers without a null check,
    // so both must exist before data can arrive.
    bindSockets();
}

Server::~Server() = default;

bool Server::ipv4Bound() const
{
    return mIpv4Socket->state() == QAbstractSocket::BoundState;
}

bool Server::ipv6Bound() const
{
    return mIpv6Socket->state() == QAbstractSocket::BoundState;
}

void Server::bindSockets()
{
    bindSocket(mIpv4Socket, QHostAddress(QHostAddress::AnyIPv4), mEndpoint.ipv4Group);
    bindSocket(mIpv6Socket, QHostAddress(QHostAddress::AnyIPv6), mEndpoint.ipv6Group);
}

void Server::bindSocket(QUdpSocket* socket, const QHostAddress& any, const QHostAddress& group)
{
    // A rebind runs for both sockets after either one fails. The one still bound skips the bind
    // and its options and goes straight to the group joins.
    if (socket->state() != QAbstractSocket::BoundState) {
        if (!socket->bind(any, mEndpoint.port,
                          QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
            qCDebug(lcMdnsEngine) << "bind" << any << mEndpoint.port << socket->errorString();
            return;
        }
        // Answers must reach other programs on this host too, and mDNS asks
        // for a hop limit of 255.
        socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 255);
        // Every device answers a question at once: room for a burst, so that
        // it is read in slices rather than dropped by the kernel.
        socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                                kReceiveBufferBytes);
    }
    // A group of another family, or a null address, is skipped: the socket stays bound and still
    // takes datagrams sent to it directly.
    if (group.protocol() != any.protocol())
        return;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (iface.flags() & QNetworkInterface::CanMulticast)
            socket->joinMulticastGroup(group, iface);
    }
}

void Server::readDatagrams(QUdpSocket* socket)
{
    for (int count = 0; socket->hasPendingDatagrams(); ++count) {
        // With a limit of 64, counts 0 to 63 each read one datagram; if a 65th is waiting, the
        // timer is started and the loop ends.
        if (count == kMaxDatagramsPerPass) {
            // A timer rather than a posted call: posted calls run before
            // timers and sockets get their turn, so a flood would still
            // hold everything else back.
            (socket == mIpv4Socket ? mIpv4Continue : mIpv6Continue)->start();
            return;
        }
        if (socket->pendingDatagramSize() < 0) {
            readFailed(socket);
            return;
        }
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid()) {
            readFailed(socket);
            return;
        }
        Message message;
        // A packet that does not parse is dropped without a signal, but it still counts towards
        // the slice, so a flood of junk is bounded too.
        if (!fromPacket(datagram.data(), &message))
            continue;
        message.setAddress(datagram.senderAddress());
        message.setPort(quint16(datagram.senderPort()));
        // A receiver may delete the server from here on (a scan stopped).
        QPointer<Server> alive(this);
        emit messageReceived(message);
        if (!alive)
            return;
    }
}

void Server::continueReading(QUdpSocket* socket)
{
    // The socket may have been closed between the timer's start and this call.
    if (socket->state() == QAbstractSocket::BoundState && socket->hasPendingDatagrams())
        readDatagrams(socket);
}

void Server::readFailed(QUdpSocket* socket)
{
    // The text is read before close(), which resets the socket's error string.
    emit error(socket->errorString());
    socket->close();
    // With this object as the context, the call is dropped if the server is destroyed during the
    // delay.
    QTimer::singleShot(kRebindDelayMs, this, &Server::bindSockets);
}

void Server::sendMessage(const Message& message)
{
    const QByteArray packet = toPacket(message);
    // Any address that is not IPv6 goes out through the IPv4 socket.
    QUdpSocket* socket =
        message.address().protocol() == QAbstractSocket::IPv6Protocol ? mIpv6Socket : mIpv4Socket;
    socket->writeDatagram(packet, message.address(), message.port());
}

void Server::sendMessageToAll(const Message& message)
{
    // The message is encoded once and its own address and port are ignored here.
    const QByteArray packet = toPacket(message);
    mIpv4Socket->writeDatagram(packet, mEndpoint.ipv4Group, mEndpoint.port);
    mIpv6Socket->writeDatagram(packet, mEndpoint.ipv6Group, mEndpoint.port);
}

} // namespace QMdnsEngine
