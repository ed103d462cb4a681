#pragma once

#include "devices/scanner/KxScanTransport.h"
#include "network/KxModbusUdpDevice.h"
#include "network/KxModbusUdpRouter.h"
#include "network/MdnsScanner.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <memory>

class KxDirectTcpDevice;
class KxNetworkDevice;

// The transport of the maker's devices on the local network. Every device its
// mDNS scanner reports becomes a device of this interface; under each device
// id it keeps a Modbus UDP connection (the normal path) and a hex-protocol
// TCP connection (for updates and the boot loader), tells the hub about the
// device with control messages and routes the hub's register requests to one
// of the two through its router.
class KxModbusUdpInterface : public QObject, public KxIf::Interface, public KxScanTransport
{
    Q_OBJECT
public:
    enum class DeviceState { Added, Connected, Disconnected, Removed };

    static const QByteArray mInterfaceName;   // "mbudp" and a zero byte
    static const QByteArray mInterfaceProdId; // 00 04 FE FE
    static constexpr int kUpdateWindowMs = 11000;
    static constexpr int kUpdateWindowShortenMs = 4000;
    static constexpr int kUdpCloseDelayMs = 50;

    KxModbusUdpInterface(quint8 interfaceId, const QList<QByteArray>& serviceTypes,
                         QObject* parent);
    ~KxModbusUdpInterface() override;

    // KxIf::PublisherAbstract.
    bool publishRequest(const KxIf::Message& msg) override;
    bool setRequest(const KxIf::Message& msg) override;
    int read(KxIf::Message& msg) override;

    // KxScanTransport.
    KxIf::Interface& hubInterface() override { return *this; }

    bool comesFromAnUpdate(const QByteArray& serial) const;
    MdnsScanner* mdnsScanner() const { return scanner.get(); }
    KxModbusUdpDevice* udpDevice(const QByteArray& serial) const
    {
        return udpDevices.value(serial);
    }
    KxDirectTcpDevice* tcpDevice(const QByteArray& serial) const
    {
        return tcpDevices.value(serial);
    }
    quint16 deviceId(const QByteArray& serial) const { return deviceIdsBySerial.value(serial); }

    // What the router reads and asks for.
    const QHash<quint16, QByteArray>& serials() const { return serialsByDeviceId; }
    bool udpConnected(const QByteArray& serial) const;
    bool tcpConnected(const QByteArray& serial) const;
    // Requests of the update's registers go over TCP for a while.
    void openUpdateWindow(const QByteArray& serial);
    void noteTcpActivity(const QByteArray& serial);
    void notifyValue(quint16 deviceId, quint16 kxReg, const QByteArray& payload, qint32 result);
    void notifyResult(quint16 deviceId, quint16 kxReg, qint32 result);

public slots:
    void stopScan() override;
    void startScan() override;
    void resumeScan() override;
    void closeAllConnections();
    void onDeviceDiscovered(MdnsScanner::DeviceData deviceData);
    void onDeviceRemoved(MdnsScanner::DeviceData deviceData);
    void onDeviceDisconnected(QByteArray serialNumber, QString connectionType = QString());
    void onUdpDeviceDisconnected(QByteArray serialNumber);
    void onTcpDeviceDisconnected(QByteArray serialNumber);
    void onDeviceConnected(QByteArray serialNumber, QString connectionType = QString());
    void onUdpDeviceConnected(QByteArray serialNumber);
    void onTcpDeviceConnected(QByteArray serialNumber);
    void onUdpDeviceKxRegResponse(QByteArray serialNumber, ushort kxReg,
                                  KxModbusUdpDevice::KxRegData kxRegData);
    void onTcpDeviceKxRegResponse(QByteArray serialNumber, ushort kxReg,
                                  KxModbusUdpDevice::KxRegData kxRegData);
    void onLoopTimerTimeout();

private:
    void clearAll();
    // Starts the loop timer, which stops once nothing is left to watch.
    void watch();
    bool isAnnounced(quint16 id) const;
    void sendControl(quint16 deviceId, KxIf::CtrlMessage::Opcode opcode);

    std::unique_ptr<MdnsScanner> scanner;
    QTimer loopTimer;
    quint16 nextDeviceId = 1;
    QHash<QByteArray, quint16> deviceIdsBySerial;
    QHash<quint16, QByteArray> serialsByDeviceId;
    QHash<quint16, DeviceState> deviceStates;
    QHash<QByteArray, KxModbusUdpDevice*> udpDevices;
    QHash<QByteArray, KxDirectTcpDevice*> tcpDevices;
    int tcpInactivityTimeout = 15;
    QHash<QByteArray, qint64> lastTcpActivity;
    QHash<QByteArray, qint64> updateDeadlines;
    QSet<QPair<QByteArray, QString>> connectionKinds;
    // Objects whose reply and disconnect signals are wired already.
    QSet<QObject*> wiredUdp;
    QSet<QObject*> wiredTcp;
    KxModbusUdpRouter router{*this};
};
