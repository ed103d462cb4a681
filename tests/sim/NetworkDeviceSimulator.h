#pragma once

#include "platform/mdns/MdnsServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QSet>

#include <memory>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class VuraviSimulator;

// A device on the local network, for tests and benchmarks: it answers mDNS
// questions for its service types, serves its registers in the Modbus UDP
// register window, and takes the hex protocol over TCP. The TCP stream is
// piped through a pty to a serial device simulator, so the same register
// table and boot loader answer on both paths.
//
// Failure modes: silence (mDNS and UDP stop answering), read-only registers
// (refused with 0x8102 on write) and a TCP endpoint that is closed (connects
// refused).
class NetworkDeviceSimulator : public QObject
{
    Q_OBJECT
public:
    static constexpr const char* kUdpService = "_tamselo-energy-meter._udp.local.";
    static constexpr const char* kTcpService = "_kxdirect._tcp.local.";

    explicit NetworkDeviceSimulator(const QByteArray& serial, QObject* parent = nullptr);
    ~NetworkDeviceSimulator() override;

    // Binds the UDP window and the TCP endpoint on 127.0.0.1 and, when
    // `mdns` is true, starts answering mDNS questions on that endpoint.
    bool start(bool mdns = true, const QMdnsEngine::Endpoint& endpoint = {});
    QString errorString() const { return mError; }

    VuraviSimulator& device() { return *mDevice; }
    QByteArray serial() const { return mSerial; }
    quint16 udpPort() const;
    quint16 tcpPort() const;

    // What the TXT record says.
    void setProductId(const QByteArray& hex) { mTxt.insert("prodid", hex); }
    void setMode(const QByteArray& mode) { mTxt.insert("mode", mode); }
    void setTxt(const QByteArray& key, const QByteArray& value) { mTxt.insert(key, value); }
    // Which services it answers for.
    void setServices(bool udp, bool tcp);

    void setSilent(bool silent) { mSilent = silent; }
    void setTcpListening(bool listening);
    void setReadOnly(quint16 id, bool readOnly);

    // The TXT, SRV, PTR and A records of one service type, as a response.
    QMdnsEngine::Message announcement(const QByteArray& serviceType) const;

    int udpRequests() const { return mUdpRequests; }
    int udpReplies() const { return mUdpReplies; }
    // Started at each UDP reply sent: silence as the program meets it begins
    // there, not when setSilent() is called.
    const QElapsedTimer& lastUdpReply() const { return mLastUdpReply; }
    qint64 udpBytesIn() const { return mUdpBytesIn; }
    qint64 udpBytesOut() const { return mUdpBytesOut; }
    int tcpConnections() const { return mTcpConnections; }
    bool tcpConnected() const { return mTcpClient != nullptr; }

signals:
    void udpRegisterWritten(quint16 id, const QByteArray& value);
    void tcpBytesReceived(const QByteArray& bytes);

private:
    void onMdnsMessage(const QMdnsEngine::Message& message);
    void onUdpReadable();
    QByteArray answerPdu(const QByteArray& pdu);
    QByteArray window(quint16 id, quint16 status, const QByteArray& value, int words) const;
    void onNewTcpConnection();
    void onTcpReadable();
    void onPtyReadable();
    void dropTcpClient();

    QByteArray mSerial;
    QMap<QByteArray, QByteArray> mTxt;
    bool mAnnounceUdp = true;
    bool mAnnounceTcp = true;
    bool mSilent = false;
    QSet<quint16> mReadOnly;
    std::unique_ptr<VuraviSimulator> mDevice;
    QMdnsEngine::Server* mMdns = nullptr;
    QUdpSocket* mUdp = nullptr;
    QTcpServer* mTcpServer = nullptr;
    QTcpSocket* mTcpClient = nullptr;
    quint16 mTcpPort = 0;
    int mPtyFd = -1;
    QSocketNotifier* mPtyNotifier = nullptr;
    QString mError;
    int mUdpRequests = 0;
    int mUdpReplies = 0;
    QElapsedTimer mLastUdpReply;
    qint64 mUdpBytesIn = 0;
    qint64 mUdpBytesOut = 0;
    int mTcpConnections = 0;
};
