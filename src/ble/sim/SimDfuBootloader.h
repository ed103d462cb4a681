#pragma once

#include "ble/KxService.h"
#include "ble/sim/SimBleService.h"

#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class SimBlePeer;

// What the simulated boot loaders of both generations share: the link that
// their restarts drop, the image they take in packets with receipts, and the
// faults a test injects.
class SimDfuBootloaderBase : public QObject
{
    Q_OBJECT
public:
    struct Faults
    {
        // Answer the request of this opcode with `failStatus` instead.
        int failOpcode = -1;
        quint8 failStatus = 0;
        // Never answer the request of this opcode.
        int silentOpcode = -1;
        // Receipts (counted from 1 for each image) that never go out.
        QList<int> lostReceipts;
        // The link drops once this many image bytes have arrived.
        int dropLinkAfterBytes = -1;
        // A received image byte that the flash gets wrong, so its CRC fails.
        int corruptByteAt = -1;
    };

    using QObject::QObject;
    ~SimDfuBootloaderBase() override;

    Faults faults;

    // The peer of the simulated adapter that this boot loader runs in: a
    // connection to it finds this boot loader's services, and the restarts
    // drop its link.
    void attach(SimBlePeer* peer);

    // The services a connection finds now, and one of them for a connection;
    // null for one it lacks.
    virtual QList<QBluetoothUuid> serviceUuids() const = 0;
    virtual SimBleService* createService(const QBluetoothUuid& uuid, QObject* parent) = 0;
    // Whether the device's application runs, so that the peer's own services
    // are there beside those of the boot loader.
    virtual bool applicationRuns() const { return true; }
    // The image that the last restart started.
    QByteArray flash() const { return mFlash; }
    // Every image started, in order.
    QList<QByteArray> installed() const { return mInstalled; }
    int linkDrops() const { return mLinkDrops; }
    // The link drops (the device restarts, or a fault): the services of this
    // connection become invalid; a new connection gets new ones.
    void dropLink();

signals:
    void linkDropped();

protected:
    // A new service of this connection; its writes reach onWritten().
    SimBleService* makeService(const QBluetoothUuid& uuid, const QJsonObject& table,
                               QObject* parent);
    virtual void onWritten(SimBleService* service, const QBluetoothUuid& characteristic,
                           const QByteArray& value) = 0;
    // Notifies `value` on `characteristic` unless the request `opcode` is
    // to go unanswered.
    void answer(SimBleService* service, const QBluetoothUuid& characteristic, int opcode,
                const QByteArray& value);
    quint8 statusFor(int opcode, quint8 success) const;
    // Runs `f` after everything already queued, so a write's confirmation
    // goes out before the restart it causes.
    template <typename F> void afterQueued(F f)
    {
        QMetaObject::invokeMethod(
            this, [this, f] { QMetaObject::invokeMethod(this, f, Qt::QueuedConnection); },
            Qt::QueuedConnection);
    }
    void beginImage(quint32 size, int packetsPerReceipt);
    // Takes one packet; true when a receipt is due (and not lost).
    bool takePacket(const QByteArray& packet);
    // The image as the flash holds it.
    QByteArray received() const;
    quint32 receivedSize() const { return quint32(mReceived.size()); }
    bool imageComplete() const { return quint32(mReceived.size()) >= mExpected; }
    void restartWith(const QByteArray& image);

    QList<QPointer<SimBleService>> mServices;

private:
    QPointer<SimBlePeer> mPeer;
    QByteArray mReceived;
    quint32 mExpected = 0;
    int mPacketsPerReceipt = 1;
    int mPacketsSinceReceipt = 0;
    int mReceipts = 0;
    QByteArray mFlash;
    QList<QByteArray> mInstalled;
    int mLinkDrops = 0;
};

// A current device with its firmware-update boot loader. It offers the device
// service and the firmware-update service; in the application the latter
// takes no requests, and the start-DFU command restarts the device into the
// boot loader (device-information flag bit 0 set), where it takes them:
// start, data bursts with receipts, validate (CRC checked), activate, run. Run restarts it into the
// new image with the activated version in its device information.
class SimDfuBootloader : public SimDfuBootloaderBase
{
    Q_OBJECT
public:
    static constexpr quint32 BootloaderFlag = KxService::RunsBootloaderFlag;
    static constexpr quint32 HasDfuBootloaderFlag = KxService::HasDfuBootloaderFlag;

    struct DeviceInfo
    {
        quint32 bootloaderVersion = 0x010000;
        quint32 appVersion = 0x010000;
        quint16 sdVersion = 0x0100;
        quint16 prodId = 0xA389;
        quint16 groupId = 0x0004;
        quint32 flags = HasDfuBootloaderFlag;
    };

    struct DfuFaults
    {
        quint8 packetsPerReceipt = 4;
        // 0: the start response leaves the packet size out (20 then).
        quint8 bytesPerPacket = 20;
        // The start-DFU command changes nothing: no restart.
        bool ignoreStartDfu = false;
        // The device restarts but comes back in its application.
        bool restartsIntoApplication = false;
        // After run the device comes back in its boot loader.
        bool staysInBootloader = false;
        // The boot loader's control characteristic cannot notify.
        bool controlWithoutNotify = false;
    };

    explicit SimDfuBootloader(const DeviceInfo& info, QObject* parent = nullptr);
    ~SimDfuBootloader() override;

    DfuFaults dfuFaults;

    DeviceInfo info() const { return mInfo; }
    bool inBootloader() const { return mInfo.flags & BootloaderFlag; }
    // The device-information record as the device service reads it.
    static QByteArray deviceInfoRecord(const DeviceInfo& info);

    QList<QBluetoothUuid> serviceUuids() const override;
    SimBleService* createService(const QBluetoothUuid& uuid, QObject* parent) override;
    bool applicationRuns() const override { return !inBootloader(); }

protected:
    void onWritten(SimBleService* service, const QBluetoothUuid& characteristic,
                   const QByteArray& value) override;

private:
    void onControl(SimBleService* service, const QByteArray& value);

    DeviceInfo mInfo;
    quint32 mActivatedVersion = 0;
    bool mValidated = false;
    bool mActivated = false;
};
