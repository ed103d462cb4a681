#pragma once

#include "network/KxNetworkDevice.h"
#include "network/KxNetworkRegisters.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtNetwork/QAbstractSocket>

class QTimer;
class QUdpSocket;

// The connection to one network device that serves its registers in Modbus
// frames over UDP: every access is one Read/Write Multiple Registers request
// on the register window at 0x4000. Keeps a table of registers it re-reads
// every second, reports changed values and every write reply, and drops the
// connection after 4 s without a datagram.
class KxModbusUdpDevice : public QObject, public KxNetworkDevice
{
    Q_OBJECT
public:
    // The reply record of both network connection classes.
    struct KxRegData
    {
        QString value;           // decoded text; empty unless status is 0
        QByteArray rawData;      // value bytes as sent; empty unless status is 0
        quint16 status = 0xFFFF; // 0 success, 0xFFFF no reply yet, else a refusal
        quint16 writeTransactionId = 0;
        qint64 lastUpdate = -1; // monotonic ms; -1 never
    };

    static constexpr quint16 kWindowAddress = 0x4000;
    static constexpr quint8 kFunction = 0x17;
    static constexpr quint16 kMaxReadWords = 121;
    // The write byte count is one byte and holds the value plus 4: longer
    // values cannot be expressed and are refused.
    static constexpr int kMaxWritePayload = 250;

    KxModbusUdpDevice(const KxNetworkDevice& device, QObject* parent);
    ~KxModbusUdpDevice() override;

    void addKxRegToPeriodicRequest(quint16 kxReg);
    KxRegData getPeriodicKxRegValue(quint16 kxReg) const;
    bool hasPeriodicKxReg(quint16 kxReg) const { return periodicKxRegs.contains(kxReg); }
    void destroyTheObject();
    QAbstractSocket::SocketState socketState() const;
    quint16 lastTransactionId() const { return transactionId; }

    // Request bodies, for the device and for tests of the wire format.
    static QByteArray readRequestPdu(quint16 kxReg);
    static QByteArray writeRequestPdu(quint16 kxReg, const QByteArray& data);

signals:
    void deviceConnected(QByteArray serialNumber);
    void deviceDisconnected(QByteArray serialNumber);
    void kxRegReadResponse(QByteArray serialNumber, ushort kxReg,
                           KxModbusUdpDevice::KxRegData kxRegData);
    void kxRegWriteResponse(QByteArray serialNumber, ushort kxReg,
                            KxModbusUdpDevice::KxRegData kxRegData);
    void deleteThisObject();

public slots:
    void connectToTheDevice();
    void disconnectFromTheDevice();
    void requestKxRegToTheDevice(ushort kxReg);
    void sendReadRequestToTheDevice(ushort kxReg);
    // False (and nothing sent) for a value too long for the frame.
    bool sendWriteRequestToTheDevice(ushort kxReg, QByteArray data);

private slots:
    void onConnected();
    void onDisconnected();
    void onSocketError(QAbstractSocket::SocketError socketError);
    void loopRequests();
    ushort sendRequestToTheDevice(QByteArray requestPdu);
    void receivedDataFromTheDevice();

private:
    static quint16 readWords(quint16 kxReg);
    void handleRecord(const QByteArray& datagram, quint16 tid, const QByteArray& words);

    QUdpSocket* socket;
    quint16 localPort = 0;
    QTimer* loopTimer;
    QTimer* receiveTimer;
    qint64 lastResponseTime = -1;
    quint16 transactionId = 0;
    int maxTimeWithoutResponse = 4;
    bool destroyRequested = false;
    int periodicInterval = 1000;
    QList<quint16> requestedKxRegs;
    QHash<quint16, KxRegData> periodicKxRegs;
};

Q_DECLARE_METATYPE(KxModbusUdpDevice::KxRegData)
