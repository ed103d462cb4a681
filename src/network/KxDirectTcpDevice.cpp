#include "network/KxDirectTcpDevice.h"

#include "network/KxNetClock.h"
#include "network/KxNetworkLog.h"

#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

namespace {
constexpr int kTcpTickMs = 100;
constexpr int kTcpLoopMs = 10;
} // namespace

KxDirectTcpDevice::KxDirectTcpDevice(const KxNetworkDevice& device, QObject* parent)
    : QObject(parent), KxNetworkDevice(device), tickTimer(new QTimer(this)),
      socket(new QTcpSocket(this)), loopTimer(new QTimer(this))
{
    qRegisterMetaType<KxModbusUdpDevice::KxRegData>("KxModbusUdpDevice::KxRegData");
    setStopped(true);
    tickTimer->setInterval(kTcpTickMs);
    loopTimer->setInterval(kTcpLoopMs);
    connect(socket, &QTcpSocket::connected, this, &KxDirectTcpDevice::onConnected,
            Qt::QueuedConnection);
    connect(socket, &QTcpSocket::disconnected, this, &KxDirectTcpDevice::onDisconnected,
            Qt::QueuedConnection);
    connect(socket, &QTcpSocket::readyRead, this, &KxDirectTcpDevice::receivedDataFromTheDevice,
            Qt::QueuedConnection);
    connect(socket, &QTcpSocket::errorOccurred, this, &KxDirectTcpDevice::onSocketError,
            Qt::QueuedConnection);
    connect(loopTimer, &QTimer::timeout, this, &KxDirectTcpDevice::loopRequests,
            Qt::QueuedConnection);
    connect(
        tickTimer, &QTimer::timeout, this, [this] { tick(); }, Qt::QueuedConnection);
    connect(this, &KxDirectTcpDevice::deleteThisObject, this, &QObject::deleteLater,
            Qt::QueuedConnection);
}

KxDirectTcpDevice::~KxDirectTcpDevice()
{
    tcDebug(lcNetTcp) << "virtual KxDirectTcpDevice::~KxDirectTcpDevice()";
}

QAbstractSocket::SocketState KxDirectTcpDevice::socketState() const
{
    return socket->state();
}

bool KxDirectTcpDevice::isDeviceConnecting() const
{
    return socket->state() == QAbstractSocket::HostLookupState ||
           socket->state() == QAbstractSocket::ConnectingState;
}

bool KxDirectTcpDevice::queueWrite(quint16 kxReg, const QByteArray& payload)
{
    if (payload.size() > kMaxWritePayload) {
        tcWarning(lcNetTcp) << "queueWrite" << productId << "|" << serial << kxNetRegText(kxReg)
                            << "| Value too long:" << payload.size();
        return false;
    }
    // Entries of one register keep their order: insert() puts a new one
    // before the older ones, so go through the end of the range.
    pendingWrites.insert(pendingWrites.upperBound(kxReg), kxReg, payload);
    return true;
}

void KxDirectTcpDevice::queueRead(quint16 kxReg)
{
    if (!pendingReads.contains(kxReg))
        pendingReads.append(kxReg);
}

void KxDirectTcpDevice::clearQueues()
{
    pendingWrites.clear();
    pendingReads.clear();
}

void KxDirectTcpDevice::destroyTheObject()
{
    destroyRequested = true;
    clearQueues();
    disconnectFromTheDevice(false);
    if (socket->state() == QAbstractSocket::UnconnectedState)
        emit deleteThisObject();
}

void KxDirectTcpDevice::connectToTheDevice(bool reconnection)
{
    if (!reconnection) {
        reconnectAttemptsLeft = reconnectAttemptLimit;
        refusedAttempts = 0;
        nextAttemptTime = -1;
    }
    connectRequested = true;
    isReconnection = reconnection;
    startAttempt();
}

void KxDirectTcpDevice::startAttempt()
{
    const QAbstractSocket::SocketState state = socket->state();
    if (state != QAbstractSocket::ConnectedState && state != QAbstractSocket::HostLookupState &&
        state != QAbstractSocket::ConnectingState) {
        tcDebug(lcNetTcp).noquote()
            << "connectToTheDevice" << productId << "|" << serial << "|" << address.toString()
            << "Port" << port << "|"
            << QStringLiteral("isReconnection(%1)").arg(int(isReconnection));
        socket->connectToHost(address, port, QIODevice::ReadWrite);
        lastActivityTime = connectStartTime = kxNetNowMs();
    }
    if (!loopTimer->isActive())
        loopTimer->start();
}

void KxDirectTcpDevice::onConnected()
{
    localPort = socket->localPort();
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    lastActivityTime = kxNetNowMs();
    setStopped(false);
    refusedAttempts = 0;
    nextAttemptTime = -1;
    tcDebug(lcNetTcp).noquote() << "onConnected" << productId << "|" << serial << "| Address"
                                << address.toString() << "Port" << port << "| On local port"
                                << localPort
                                << QStringLiteral("reconnectInProgress(%1)").arg(isReconnection);
    if (!isReconnection) {
        reconnectAttemptsLeft = reconnectAttemptLimit;
        inactivityReconnectsLeft = inactivityReconnectLimit;
        emit deviceConnected(serial);
    }
    if (!tickTimer->isActive())
        tickTimer->start();
    isReconnection = false;
}

void KxDirectTcpDevice::disconnectFromTheDevice(bool reconnection)
{
    if (!reconnection)
        inactivityReconnectsLeft = 0;
    isReconnection = reconnection;
    connectRequested = reconnection;
    const QAbstractSocket::SocketState state = socket->state();
    if (state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ClosingState)
        return;
    tcDebug(lcNetTcp).noquote() << "disconnectFromTheDevice" << productId << "|" << serial
                                << "Closing the socket."
                                << QStringLiteral("isReconnection(%1)").arg(int(reconnection));
    const bool wasConnected = state == QAbstractSocket::ConnectedState;
    socket->abort();
    // An attempt that never connected closes without a disconnected
    // signal; a plain end of it is the end of the connection all the same.
    if (!wasConnected && !reconnection)
        giveUp();
}

void KxDirectTcpDevice::giveUp()
{
    connectRequested = false;
    isReconnection = false;
    clearQueues();
    loopTimer->stop();
    tickTimer->stop();
    clearOutstanding();
    setStopped(true);
    if (destroyRequested)
        emit deleteThisObject();
    else
        emit deviceDisconnected(serial);
}

void KxDirectTcpDevice::onDisconnected()
{
    tcDebug(lcNetTcp).noquote() << "onDisconnected" << productId << "|" << serial
                                << QStringLiteral("shouldBeConnected(%1)").arg(connectRequested);
    setStopped(true);
    tickTimer->stop();
    if (connectRequested)
        return;
    giveUp();
}

void KxDirectTcpDevice::onSocketError(QAbstractSocket::SocketError socketError)
{
    tcWarning(lcNetTcp) << "onSocketError" << productId << "|" << serial
                        << "| Socket error:" << socketError << "|" << socket->errorString();
    if (connectRequested && socket->state() == QAbstractSocket::UnconnectedState &&
        tickTimer->isActive() == false && socketError != QAbstractSocket::RemoteHostClosedError) {
        // The attempt failed before it connected (refused, no route): try
        // again after a growing pause, and give up after a few.
        ++refusedAttempts;
        if (refusedAttempts > kRefusedAttemptLimit) {
            tcDebug(lcNetTcp) << "onSocketError" << productId << "|" << serial
                              << "| Connection refused" << refusedAttempts - 1
                              << "times. Giving up";
            giveUp();
            return;
        }
        const int pause = qMin(kRefusedRetryStartMs << (refusedAttempts - 1), kRefusedRetryMaxMs);
        nextAttemptTime = kxNetNowMs() + pause;
        return;
    }
    disconnectFromTheDevice(connectRequested);
}

void KxDirectTcpDevice::loopRequests()
{
    const qint64 now = kxNetNowMs();
    const QAbstractSocket::SocketState state = socket->state();
    if (!connectRequested) {
        if (state != QAbstractSocket::UnconnectedState) {
            tcDebug(lcNetTcp) << "loopRequests" << productId << "|" << serial << "|" << address
                              << "| Socket State:" << state
                              << "| Should be disconnected. Disconnect(false)";
            disconnectFromTheDevice(false);
        }
        return;
    }
    if (state != QAbstractSocket::ConnectedState) {
        if (isDeviceConnecting() && now - connectStartTime > kConnectTimeoutMs) {
            if (reconnectAttemptsLeft > 0) {
                tcDebug(lcNetTcp) << "loopRequests" << productId << "|" << serial << "|" << address
                                  << "| Socket State:" << state
                                  << "| Reconnecting timeout. Disconnect for reconnection. "
                                     "Remaining"
                                  << reconnectAttemptsLeft;
                --reconnectAttemptsLeft;
                disconnectFromTheDevice(true);
            } else {
                tcDebug(lcNetTcp) << "loopRequests" << productId << "|" << serial << "|" << address
                                  << "| Socket State:" << state
                                  << "| Reconnecting timeout. Disconnect(false). Remaining"
                                  << reconnectAttemptsLeft;
                disconnectFromTheDevice(false);
            }
        } else if (state == QAbstractSocket::UnconnectedState && now >= nextAttemptTime) {
            // Another attempt of the same connection: its budgets run on.
            startAttempt();
        }
        return;
    }
    if (inactivityTimeout > 0 && now - lastActivityTime > inactivityTimeout) {
        if (inactivityReconnectsLeft > 0) {
            tcDebug(lcNetTcp) << "loopRequests" << productId << "|" << serial << "|" << address
                              << "| Socket State:" << state
                              << "| Inactivity timeout. Disconnect for reconnection. Remaining"
                              << inactivityReconnectsLeft;
            --inactivityReconnectsLeft;
            disconnectFromTheDevice(true);
        } else {
            tcDebug(lcNetTcp) << "loopRequests" << productId << "|" << serial << "|" << address
                              << "| Socket State:" << state
                              << "| Inactivity timeout. Disconnect(false). Remaining"
                              << inactivityReconnectsLeft;
            disconnectFromTheDevice(false);
        }
        return;
    }
    if (!socket->isValid()) {
        tcDebug(lcNetTcp) << "sendData" << productId << "|" << serial << "|"
                          << "socket is not valid!"
                          << "| Socket State:" << state;
        return;
    }
    if (!pendingWrites.isEmpty()) {
        const quint16 kxReg = pendingWrites.firstKey();
        const QByteArray payload = pendingWrites.first();
        if (set(kxReg, reinterpret_cast<const quint8*>(payload.constData()), int(payload.size()))) {
            tcDebug(lcNetTcp).noquote()
                << "sendData" << productId << "|" << serial << "|"
                << "Setting" << kxNetRegText(kxReg) << "| Data" << kxNetHexBytes(payload);
            pendingWrites.remove(kxReg, payload);
        } else if (outstanding() == 0 && !lastTxFailed()) {
            // No frame can hold it; it would block every write behind it.
            tcWarning(lcNetTcp) << "sendData" << productId << "|" << serial << kxNetRegText(kxReg)
                                << "| Dropped: no frame can hold it";
            pendingWrites.remove(kxReg, payload);
        }
    } else if (!pendingReads.isEmpty()) {
        if (get(pendingReads.first()))
            pendingReads.removeFirst();
    }
    socket->flush();
}

void KxDirectTcpDevice::receivedDataFromTheDevice()
{
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() > 0) {
        lastActivityTime = kxNetNowMs();
        const QByteArray bytes = socket->readAll();
        rxData(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    }
}

bool KxDirectTcpDevice::txData(const unsigned char* data, unsigned char length, unsigned char)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return false;
    socket->write(reinterpret_cast<const char*>(data), length);
    return socket->state() == QAbstractSocket::ConnectedState;
}

void KxDirectTcpDevice::hexItemUpdate(const HexMessage* message)
{
    quint16 status = 0;
    if (message->flags & 0x01) {
        status = KxNetStatus::UnknownRegister;
        tcDebug(lcNetTcp).noquote() << "hexItemUpdate"
                                    << "unknown id failure:" << kxNetRegText(message->registerId);
    } else if (message->flags & 0x04) {
        status = KxNetStatus::BadParameter;
        tcDebug(lcNetTcp).noquote() << "hexItemUpdate"
                                    << "param failure:" << kxNetRegText(message->registerId);
    } else if (message->flags & 0x02) {
        status = KxNetStatus::ReadOnly;
        tcDebug(lcNetTcp).noquote() << "hexItemUpdate"
                                    << "readonly failure:" << kxNetRegText(message->registerId);
    }
    KxRegData record;
    record.status = status;
    record.rawData = QByteArray(reinterpret_cast<const char*>(message->data), message->length);
    if (message->command == '7')
        emit kxRegReadResponse(serial, message->registerId, record);
    else if (message->command == '8')
        emit kxRegWriteResponse(serial, message->registerId, record);
}

void KxDirectTcpDevice::hexReady() {}

void KxDirectTcpDevice::hexErrorNotify(HexError) {}

int KxDirectTcpDevice::requestNotify(Notify)
{
    return -1;
}

void KxDirectTcpDevice::hexRequestFailed(unsigned char, quint16, Failure) {}

void KxDirectTcpDevice::textRxEvent(const char*, const char*) {}

void KxDirectTcpDevice::frameEndEvent(bool) {}
