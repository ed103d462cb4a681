#include "tests/sim/NetworkDeviceSimulator.h"

#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QSocketNotifier>
#include <QtNetwork/QNetworkDatagram>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtNetwork/QUdpSocket>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr quint16 kStatusUnknownRead = 0x8001;
constexpr quint16 kStatusUnknownWrite = 0x8101;
constexpr quint16 kStatusReadOnly = 0x8102;
constexpr quint8 kFunction = 0x17;

quint16 be16(const QByteArray& b, int at)
{
    return at + 1 < b.size() ? quint16(quint8(b[at]) << 8 | quint8(b[at + 1])) : 0;
}

void putBe16(QByteArray* b, quint16 v)
{
    b->append(char(v >> 8));
    b->append(char(v));
}

} // namespace

NetworkDeviceSimulator::NetworkDeviceSimulator(const QByteArray& serial, QObject* parent)
    : QObject(parent), mSerial(serial), mDevice(std::make_unique<VuraviSimulator>())
{
    mDevice->setTextBlockInterval(0);
    mTxt.insert("tamselo", "1");
    mTxt.insert("serial", serial);
    mTxt.insert("prodid", "0xA042");
    mTxt.insert("appver", "1.63");
    mTxt.insert("bootver", "2.4");
    mTxt.insert("mode", "app");
    mTxt.insert("available", "1");
    mTxt.insert("updatable", "1");
}

NetworkDeviceSimulator::~NetworkDeviceSimulator()
{
    dropTcpClient();
    delete mPtyNotifier;
    if (mPtyFd >= 0)
        ::close(mPtyFd);
}

bool NetworkDeviceSimulator::start(bool mdns, const QMdnsEngine::Endpoint& endpoint)
{
    if (!mDevice->openPty()) {
        mError = mDevice->errorString();
        return false;
    }
    mPtyFd = ::open(mDevice->portPath().toLocal8Bit().constData(),
                    O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (mPtyFd < 0) {
        mError = QStringLiteral("pty: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    mPtyNotifier = new QSocketNotifier(mPtyFd, QSocketNotifier::Read, this);
    connect(mPtyNotifier, &QSocketNotifier::activated, this,
            &NetworkDeviceSimulator::onPtyReadable);

    mUdp = new QUdpSocket(this);
    if (!mUdp->bind(QHostAddress::LocalHost, 0)) {
        mError = mUdp->errorString();
        return false;
    }
    connect(mUdp, &QUdpSocket::readyRead, this, &NetworkDeviceSimulator::onUdpReadable);
    setTcpListening(true);
    if (!mTcpServer->isListening()) {
        mError = mTcpServer->errorString();
        return false;
    }
    if (mdns) {
        mMdns = new QMdnsEngine::Server(endpoint, this);
        connect(mMdns, &QMdnsEngine::Server::messageReceived, this,
                &NetworkDeviceSimulator::onMdnsMessage);
    }
    return true;
}

quint16 NetworkDeviceSimulator::udpPort() const
{
    return mUdp ? mUdp->localPort() : 0;
}

quint16 NetworkDeviceSimulator::tcpPort() const
{
    return mTcpPort;
}

void NetworkDeviceSimulator::setServices(bool udp, bool tcp)
{
    mAnnounceUdp = udp;
    mAnnounceTcp = tcp;
}

void NetworkDeviceSimulator::setReadOnly(quint16 id, bool readOnly)
{
    if (readOnly)
        mReadOnly.insert(id);
    else
        mReadOnly.remove(id);
}

void NetworkDeviceSimulator::setTcpListening(bool listening)
{
    if (!listening) {
        delete mTcpServer;
        mTcpServer = nullptr;
        return;
    }
    if (mTcpServer)
        return;
    mTcpServer = new QTcpServer(this);
    // The same port again, so the address the device announced stays right.
    mTcpServer->listen(QHostAddress::LocalHost, mTcpPort);
    mTcpPort = mTcpServer->serverPort();
    connect(mTcpServer, &QTcpServer::newConnection, this,
            &NetworkDeviceSimulator::onNewTcpConnection);
}

QMdnsEngine::Message NetworkDeviceSimulator::announcement(const QByteArray& serviceType) const
{
    const QByteArray instance = "sim-" + mSerial + '.' + serviceType;
    const QByteArray host = "sim-" + mSerial + ".local.";
    QMdnsEngine::Message message;
    message.setResponse(true);

    QMdnsEngine::Record ptr;
    ptr.setName(serviceType);
    ptr.setType(QMdnsEngine::PTR);
    ptr.setTarget(instance);
    message.addRecord(ptr);

    QMdnsEngine::Record srv;
    srv.setName(instance);
    srv.setType(QMdnsEngine::SRV);
    srv.setPort(serviceType.contains("_udp") ? udpPort() : tcpPort());
    srv.setTarget(host);
    message.addRecord(srv);

    QMdnsEngine::Record txt;
    txt.setName(instance);
    txt.setType(QMdnsEngine::TXT);
    txt.setAttributes(mTxt);
    message.addRecord(txt);

    QMdnsEngine::Record a;
    a.setName(host);
    a.setType(QMdnsEngine::A);
    a.setAddress(QHostAddress(QHostAddress::LocalHost));
    message.addRecord(a);
    return message;
}

void NetworkDeviceSimulator::onMdnsMessage(const QMdnsEngine::Message& message)
{
    if (mSilent || message.isResponse())
        return;
    const QList<QMdnsEngine::Query> queries = message.queries();
    for (const QMdnsEngine::Query& query : queries) {
        if (query.type() != QMdnsEngine::PTR)
            continue;
        const QByteArray name = query.name();
        if ((mAnnounceUdp && name == kUdpService) || (mAnnounceTcp && name == kTcpService))
            mMdns->sendMessageToAll(announcement(name));
    }
}

void NetworkDeviceSimulator::onUdpReadable()
{
    while (mUdp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = mUdp->receiveDatagram();
        const QByteArray request = datagram.data();
        ++mUdpRequests;
        mUdpBytesIn += request.size();
        if (mSilent || request.size() < 8)
            continue;
        const QByteArray pdu = answerPdu(request.mid(7));
        if (pdu.isEmpty())
            continue;
        QByteArray reply = request.left(2);
        putBe16(&reply, 0);
        putBe16(&reply, quint16(pdu.size() + 1));
        reply.append(char(1));
        reply.append(pdu);
        mUdp->writeDatagram(reply, datagram.senderAddress(), quint16(datagram.senderPort()));
        ++mUdpReplies;
        mLastUdpReply.start();
        mUdpBytesOut += reply.size();
    }
}

QByteArray NetworkDeviceSimulator::window(quint16 id, quint16 status, const QByteArray& value,
                                          int words) const
{
    QByteArray w;
    putBe16(&w, id);
    putBe16(&w, status);
    const QByteArray shown = value.left(qMax(0, (words - 3) * 2));
    putBe16(&w, quint16(shown.size()));
    w.append(shown);
    if (w.size() % 2)
        w.append('\0');
    QByteArray pdu(1, char(kFunction));
    pdu.append(char(w.size()));
    return pdu + w;
}

QByteArray NetworkDeviceSimulator::answerPdu(const QByteArray& pdu)
{
    if (quint8(pdu.isEmpty() ? 0 : pdu[0]) != kFunction) {
        QByteArray exception(1, char(quint8(pdu.isEmpty() ? 0 : pdu[0]) | 0x80));
        exception.append(char(1));
        return exception;
    }
    const int readWords = be16(pdu, 3);
    const int writeWords = be16(pdu, 7);
    const QByteArray data = pdu.mid(10, quint8(pdu.size() > 9 ? pdu[9] : 0));
    const quint16 id = be16(data, 0);
    if (writeWords <= 1) {
        if (!mDevice->hasRegister(id))
            return window(id, kStatusUnknownRead, {}, readWords);
        return window(id, 0, mDevice->registerValue(id), readWords);
    }
    const QByteArray value = data.mid(4, be16(data, 2));
    if (!mDevice->hasRegister(id))
        return window(id, kStatusUnknownWrite, {}, readWords);
    if (mReadOnly.contains(id))
        return window(id, kStatusReadOnly, {}, readWords);
    mDevice->setRegister(id, value);
    emit udpRegisterWritten(id, value);
    return window(id, 0, mDevice->registerValue(id), readWords);
}

void NetworkDeviceSimulator::onNewTcpConnection()
{
    while (QTcpSocket* client = mTcpServer->nextPendingConnection()) {
        if (mTcpClient) {
            client->abort();
            client->deleteLater();
            continue;
        }
        ++mTcpConnections;
        mTcpClient = client;
        connect(client, &QTcpSocket::readyRead, this, &NetworkDeviceSimulator::onTcpReadable);
        connect(client, &QTcpSocket::disconnected, this, &NetworkDeviceSimulator::dropTcpClient);
    }
}

void NetworkDeviceSimulator::dropTcpClient()
{
    if (!mTcpClient)
        return;
    mTcpClient->disconnect(this);
    mTcpClient->deleteLater();
    mTcpClient = nullptr;
}

void NetworkDeviceSimulator::onTcpReadable()
{
    const QByteArray bytes = mTcpClient->readAll();
    emit tcpBytesReceived(bytes);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(mPtyFd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
}

void NetworkDeviceSimulator::onPtyReadable()
{
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(mPtyFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        if (mTcpClient)
            mTcpClient->write(buffer, n);
    }
}
