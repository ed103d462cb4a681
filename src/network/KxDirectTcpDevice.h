#pragma once

#include "network/KxModbusUdpDevice.h"
#include "network/KxNetworkDevice.h"
#include "network/KxNetworkRegisters.h"
#include "transport/KxDirectHex.h"

#include <QtCore/QList>
#include <QtCore/QMultiMap>
#include <QtCore/QObject>
#include <QtNetwork/QAbstractSocket>

class QTcpSocket;
class QTimer;

// The connection to one network device that speaks the serial hex protocol
// over a TCP stream: used while a device is updated or runs its boot loader,
// and while its UDP path is down. The serial framer builds and parses the
// frames; this class carries the bytes, feeds queued reads and writes to the
// framer one at a time (writes first, lowest register first) and keeps the
// connection alive, renewing it after a silence or a socket error.
class KxDirectTcpDevice : public QObject, public KxDirectHex, public KxNetworkDevice
{
    Q_OBJECT
public:
    using KxRegData = KxModbusUdpDevice::KxRegData;

    // The framer's length field is one byte.
    static constexpr int kMaxWritePayload = 255;

    KxDirectTcpDevice(const KxNetworkDevice& device, QObject* parent);
    ~KxDirectTcpDevice() override;

    bool isDeviceConnecting() const;
    void destroyTheObject();
    QAbstractSocket::SocketState socketState() const;

    // Queues a write; false (nothing queued) for a value the framer cannot
    // carry.
    bool queueWrite(quint16 kxReg, const QByteArray& payload);
    // Queues a read unless the register is queued already.
    void queueRead(quint16 kxReg);
    void clearQueues();
    bool hasPendingWrites() const { return !pendingWrites.isEmpty(); }
    bool isReadPending(quint16 kxReg) const { return pendingReads.contains(kxReg); }
    QMultiMap<quint16, QByteArray> queuedWrites() const { return pendingWrites; }
    QList<quint16> queuedReads() const { return pendingReads; }

    // How long a connect attempt may take and how often the connection is
    // tried again before it is given up.
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kRefusedRetryStartMs = 100;
    static constexpr int kRefusedRetryMaxMs = 3000;
    static constexpr int kRefusedAttemptLimit = 8;

signals:
    void deviceConnected(QByteArray serialNumber);
    void deviceDisconnected(QByteArray serialNumber);
    void kxRegReadResponse(QByteArray serialNumber, ushort kxReg,
                           KxModbusUdpDevice::KxRegData kxRegData);
    void kxRegWriteResponse(QByteArray serialNumber, ushort kxReg,
                            KxModbusUdpDevice::KxRegData kxRegData);
    void deleteThisObject();

public slots:
    void connectToTheDevice(bool isReconnection = false);
    void disconnectFromTheDevice(bool isReconnection = false);

private slots:
    void onConnected();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError socketError);
    void loopRequests();
    void receivedDataFromTheDevice();

protected:
    bool txData(const unsigned char* data, unsigned char length, unsigned char attempt) override;
    void hexErrorNotify(HexError error) override;
    int requestNotify(Notify request) override;
    void hexItemUpdate(const HexMessage* message) override;
    void hexReady() override;
    void hexRequestFailed(unsigned char command, quint16 registerId, Failure reason) override;
    int hexResendLimit() const override { return 0; }
    void textRxEvent(const char* label, const char* value) override;
    void frameEndEvent(bool valid) override;

private:
    void giveUp();
    void startAttempt();

    QTimer* tickTimer;
    QTcpSocket* socket;
    quint16 localPort = 0;
    qint64 lastActivityTime = -1;
    bool destroyRequested = false;
    bool connectRequested = false;
    qint64 connectStartTime = -1;
    quint8 reconnectAttemptsLeft = 0;
    quint8 reconnectAttemptLimit = 3;
    int inactivityTimeout = 5000;
    quint8 inactivityReconnectLimit = 10;
    quint8 inactivityReconnectsLeft = 0;
    bool isReconnection = false;
    // Attempts that failed at once (refused, no route) back off instead of
    // being repeated on every pass; after the limit the connection is given
    // up like one that timed out.
    int refusedAttempts = 0;
    qint64 nextAttemptTime = -1;
    QTimer* loopTimer;
    QList<quint16> pendingReads;
    QMultiMap<quint16, QByteArray> pendingWrites;
};
