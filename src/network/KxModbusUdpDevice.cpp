#include "network/KxModbusUdpDevice.h"

#include "network/KxNetClock.h"
#include "network/KxNetworkLog.h"
#include "network/KxRegModbusCodec.h"

#include <QtCore/QTimer>
#include <QtNetwork/QUdpSocket>

namespace {
constexpr int kUdpLoopMs = 50;
constexpr int kUdpReceiveMs = 10;
constexpr int kLoggedDatagramBytes = 26;
} // namespace

KxModbusUdpDevice::KxModbusUdpDevice(const KxNetworkDevice& device, QObject* parent)
    : QObject(parent), KxNetworkDevice(device), socket(new QUdpSocket(this)),
      loopTimer(new QTimer(this)), receiveTimer(new QTimer(this))
{
    qRegisterMetaType<KxModbusUdpDevice::KxRegData>("KxModbusUdpDevice::KxRegData");
    loopTimer->setInterval(kUdpLoopMs);
    receiveTimer->setInterval(kUdpReceiveMs);
    connect(socket, &QUdpSocket::connected, this, &KxModbusUdpDevice::onConnected,
            Qt::QueuedConnection);
    connect(socket, &QUdpSocket::disconnected, this, &KxModbusUdpDevice::onDisconnected,
            Qt::QueuedConnection);
    connect(socket, &QUdpSocket::errorOccurred, this, &KxModbusUdpDevice::onSocketError,
            Qt::QueuedConnection);
    connect(this, &KxModbusUdpDevice::deleteThisObject, this, &QObject::deleteLater,
            Qt::QueuedConnection);
    // Replies are polled rather than taken on ready-read: a device answers
    // several polled registers at once and one pass handles them together.
    connect(loopTimer, &QTimer::timeout, this, &KxModbusUdpDevice::loopRequests,
            Qt::QueuedConnection);
    connect(receiveTimer, &QTimer::timeout, this, &KxModbusUdpDevice::receivedDataFromTheDevice,
            Qt::QueuedConnection);
}

KxModbusUdpDevice::~KxModbusUdpDevice()
{
    tcDebug(lcNetUdp) << "virtual KxModbusUdpDevice::~KxModbusUdpDevice()";
}

QAbstractSocket::SocketState KxModbusUdpDevice::socketState() const
{
    return socket->state();
}

void KxModbusUdpDevice::addKxRegToPeriodicRequest(quint16 kxReg)
{
    if (!periodicKxRegs.contains(kxReg))
        periodicKxRegs.insert(kxReg, KxRegData());
}

KxModbusUdpDevice::KxRegData KxModbusUdpDevice::getPeriodicKxRegValue(quint16 kxReg) const
{
    return periodicKxRegs.value(kxReg);
}

void KxModbusUdpDevice::destroyTheObject()
{
    tcDebug(lcNetUdp) << "void KxModbusUdpDevice::destroyTheObject()";
    disconnectFromTheDevice();
    destroyRequested = true;
    if (socket->state() == QAbstractSocket::UnconnectedState)
        emit deleteThisObject();
}

void KxModbusUdpDevice::connectToTheDevice()
{
    if (socket->state() == QAbstractSocket::ConnectedState)
        return;
    tcDebug(lcNetUdp) << "connectToTheDevice" << productId << serial << address << "Port" << port;
    socket->connectToHost(address, port, QIODevice::ReadWrite);
}

void KxModbusUdpDevice::onConnected()
{
    localPort = socket->localPort();
    loopTimer->start();
    receiveTimer->start();
    lastResponseTime = kxNetNowMs();
    tcDebug(lcNetUdp) << "onConnected" << productId << "|" << serial << "| Address" << address
                      << "Port" << port << "| On local port" << localPort;
    emit deviceConnected(serial);
}

void KxModbusUdpDevice::disconnectFromTheDevice()
{
    loopTimer->stop();
    receiveTimer->stop();
    periodicKxRegs.clear();
    if (socket->state() == QAbstractSocket::UnconnectedState ||
        socket->state() == QAbstractSocket::ClosingState)
        return;
    tcDebug(lcNetUdp) << "disconnectFromTheDevice" << productId << "|" << serial
                      << "Closing the socket";
    socket->abort();
}

void KxModbusUdpDevice::onDisconnected()
{
    tcDebug(lcNetUdp) << "onDisconnected" << productId << "|" << serial;
    loopTimer->stop();
    receiveTimer->stop();
    if (destroyRequested)
        emit deleteThisObject();
    else
        emit deviceDisconnected(serial);
}

void KxModbusUdpDevice::onSocketError(QAbstractSocket::SocketError socketError)
{
    tcWarning(lcNetUdp) << "onSocketError" << productId << "|" << serial
                        << "| Socket error:" << socketError << "|" << socket->errorString();
    disconnectFromTheDevice();
}

void KxModbusUdpDevice::requestKxRegToTheDevice(ushort kxReg)
{
    requestedKxRegs.append(kxReg);
}

quint16 KxModbusUdpDevice::readWords(quint16 kxReg)
{
    const int size = KxRegModbusCodec::getByteSizeOfKxReg(kxReg);
    if (size == 0)
        return kMaxReadWords;
    return quint16(qMin<int>((size + 1) / 2 + 3, kMaxReadWords));
}

QByteArray KxModbusUdpDevice::readRequestPdu(quint16 kxReg)
{
    QByteArray pdu(1, char(kFunction));
    pdu += KxRegModbusCodec::encodeValue<quint16>(kWindowAddress);
    pdu += KxRegModbusCodec::encodeValue<quint16>(readWords(kxReg));
    pdu += KxRegModbusCodec::encodeValue<quint16>(kWindowAddress);
    pdu += KxRegModbusCodec::encodeValue<quint16>(1);
    pdu += char(2);
    pdu += KxRegModbusCodec::encodeValue<quint16>(kxReg);
    return pdu;
}

QByteArray KxModbusUdpDevice::writeRequestPdu(quint16 kxReg, const QByteArray& data)
{
    QByteArray value = data;
    if (value.size() % 2)
        value.append('\0');
    const quint8 byteCount = quint8(value.size() + 4);
    QByteArray pdu(1, char(kFunction));
    pdu += KxRegModbusCodec::encodeValue<quint16>(kWindowAddress);
    pdu += KxRegModbusCodec::encodeValue<quint16>(readWords(kxReg));
    pdu += KxRegModbusCodec::encodeValue<quint16>(kWindowAddress);
    pdu += KxRegModbusCodec::encodeValue<quint16>(byteCount / 2);
    pdu += char(byteCount);
    pdu += KxRegModbusCodec::encodeValue<quint16>(kxReg);
    pdu += KxRegModbusCodec::encodeValue<quint16>(quint16(data.size()));
    pdu += value;
    return pdu;
}

void KxModbusUdpDevice::sendReadRequestToTheDevice(ushort kxReg)
{
    sendRequestToTheDevice(readRequestPdu(kxReg));
}

bool KxModbusUdpDevice::sendWriteRequestToTheDevice(ushort kxReg, QByteArray data)
{
    tcDebug(lcNetUdp).noquote() << "sendWriteRequestToTheDevice" << productId << "|" << serial
                                << kxNetRegText(kxReg) << "| Data" << kxNetHexBytes(data);
    if (data.size() + data.size() % 2 > kMaxWritePayload) {
        tcWarning(lcNetUdp) << "sendWriteRequestToTheDevice" << productId << "|" << serial
                            << "| Value too long:" << data.size() << "bytes";
        return false;
    }
    KxRegData entry = periodicKxRegs.value(kxReg);
    entry.writeTransactionId = sendRequestToTheDevice(writeRequestPdu(kxReg, data));
    periodicKxRegs.insert(kxReg, entry);
    return true;
}

ushort KxModbusUdpDevice::sendRequestToTheDevice(QByteArray requestPdu)
{
    transactionId = transactionId == 0xFFFF ? 1 : quint16(transactionId + 1);
    QByteArray frame = KxRegModbusCodec::encodeValue<quint16>(transactionId);
    frame += KxRegModbusCodec::encodeValue<quint16>(0);
    frame += KxRegModbusCodec::encodeValue<quint16>(quint16(requestPdu.size() + 1));
    frame += char(1);
    frame += requestPdu;
    socket->write(frame);
    return transactionId;
}

void KxModbusUdpDevice::loopRequests()
{
    const qint64 now = kxNetNowMs();
    if (now - lastResponseTime > qint64(maxTimeWithoutResponse) * 1000) {
        tcDebug(lcNetUdp) << "Max time without response reached! Last response" << lastResponseTime
                          << "vs" << now << "| Device will be disconnected.";
        disconnectFromTheDevice();
        return;
    }
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    while (!requestedKxRegs.isEmpty())
        sendReadRequestToTheDevice(requestedKxRegs.takeFirst());
    for (auto it = periodicKxRegs.cbegin(); it != periodicKxRegs.cend(); ++it) {
        const KxRegData& d = it.value();
        const bool stale = now - d.lastUpdate > periodicInterval &&
                           d.status != KxNetStatus::UnknownRegister &&
                           d.status != KxNetStatus::NotReadable;
        if (d.status == 0xFFFF || stale)
            sendReadRequestToTheDevice(it.key());
    }
}

void KxModbusUdpDevice::receivedDataFromTheDevice()
{
    while (socket->state() == QAbstractSocket::ConnectedState &&
           socket->pendingDatagramSize() > 0) {
        const QByteArray datagram = socket->read(socket->pendingDatagramSize());
        const QList<KxRegModbusCodec::ModbusUdpResponse> records =
            KxRegModbusCodec::decodeMultiResponse(datagram);
        for (const KxRegModbusCodec::ModbusUdpResponse& r : records) {
            if (r.exceptionCode == 0)
                handleRecord(datagram, r.transactionId, r.data);
        }
        lastResponseTime = kxNetNowMs();
    }
}

void KxModbusUdpDevice::handleRecord(const QByteArray& datagram, quint16 tid,
                                     const QByteArray& words)
{
    const auto word = [&words](int index) {
        const int at = 2 * index;
        if (at >= words.size())
            return quint16(0);
        if (at + 1 >= words.size())
            return quint16(quint8(words[at]));
        return quint16(quint8(words[at]) << 8 | quint8(words[at + 1]));
    };
    const quint16 kxReg = word(0);
    const KxRegData stored = periodicKxRegs.value(kxReg);
    KxRegData fresh = stored;
    fresh.status = word(1);
    fresh.value.clear();
    fresh.rawData.clear();
    if (fresh.status == 0) {
        fresh.rawData = words.mid(6, word(2));
        bool handled = false;
        fresh.value = KxRegModbusCodec::decodeValue(KxRegModbusCodec::typeOfKxReg(kxReg),
                                                    fresh.rawData, &handled);
    }
    const bool changed = fresh.status != stored.status || fresh.value != stored.value ||
                         fresh.rawData != stored.rawData;
    fresh.lastUpdate = kxNetNowMs();

    if (stored.writeTransactionId != 0 && stored.writeTransactionId == tid) {
        fresh.writeTransactionId = 0;
        if (periodicKxRegs.contains(kxReg))
            periodicKxRegs.insert(kxReg, fresh);
        QString logged = kxNetHexBytes(datagram.left(kLoggedDatagramBytes));
        if (datagram.size() > kLoggedDatagramBytes)
            logged += QLatin1String("'[...]");
        tcDebug(lcNetUdp).noquote() << "Write Response" << productId << serial << "|"
                                    << kxNetRegText(kxReg) << "| Data:" << logged;
        emit kxRegWriteResponse(serial, kxReg, fresh);
        return;
    }
    if (periodicKxRegs.contains(kxReg))
        periodicKxRegs.insert(kxReg, fresh);
    if (changed)
        emit kxRegReadResponse(serial, kxReg, fresh);
}
