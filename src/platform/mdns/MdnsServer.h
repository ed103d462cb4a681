#pragma once

#include "platform/mdns/MdnsMessage.h"

#include <QtCore/QObject>
#include <QtNetwork/QHostAddress>

class QTimer;
class QUdpSocket;

namespace QMdnsEngine {

// Where the server listens and sends: the mDNS port and groups unless a test
// chooses others (a private port, say, where multicast is not available).
struct Endpoint
{
    quint16 port = 5353;
    QHostAddress ipv4Group{QStringLiteral("224.0.0.251")};
    QHostAddress ipv6Group{QStringLiteral("ff02::fb")};
};

// One IPv4 and one IPv6 socket on the mDNS port, members of the mDNS group
// on every interface that can multicast. Every valid message that arrives is
// handed out with the sender's address and port.
//
// A flood of datagrams must not hold the event loop: one pass reads at most
// kMaxDatagramsPerPass and posts a zero-delay continuation for the rest. A
// read failure closes the socket and binds it again a second later.
class Server : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxDatagramsPerPass = 64;
    static constexpr int kRebindDelayMs = 1000;
    static constexpr int kReceiveBufferBytes = 1 << 20;

    explicit Server(QObject* parent = nullptr) : Server(Endpoint(), parent) {}
    explicit Server(const Endpoint& endpoint, QObject* parent = nullptr);
    ~Server() override;

    Endpoint endpoint() const { return mEndpoint; }
    // Whether each socket is bound now.
    bool ipv4Bound() const;
    bool ipv6Bound() const;

    // To the message's own address and port.
    void sendMessage(const Message& message);
    // To both groups on the endpoint's port.
    void sendMessageToAll(const Message& message);

signals:
    void messageReceived(const QMdnsEngine::Message& message);
    void error(const QString& message);

private:
    void bindSockets();
    void bindSocket(QUdpSocket* socket, const QHostAddress& any, const QHostAddress& group);
    void readDatagrams(QUdpSocket* socket);
    void continueReading(QUdpSocket* socket);
    void readFailed(QUdpSocket* socket);

    Endpoint mEndpoint;
    QUdpSocket* mIpv4Socket;
    QUdpSocket* mIpv6Socket;
    QTimer* mIpv4Continue = nullptr;
    QTimer* mIpv6Continue = nullptr;
};

} // namespace QMdnsEngine
