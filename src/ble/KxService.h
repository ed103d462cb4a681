#pragma once

#include "ble/BleServiceBase.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QByteArray>

// The device service of a current peer: its device-information record, the
// PIN change, the PUK reset (a challenge read, answered with a CRC of
// challenge and code) and the start of the boot loader for an update.
class KxService : public BleServiceBase
{
    Q_OBJECT
public:
    using SetPinResult = quint8;
    using PukResult = quint8;
    // The answer when the peer has no PUK characteristic.
    static constexpr PukResult NoPukCharacteristic = 126;
    static constexpr int DeviceInfoMinimum = 18;
    // Flags of the device information: the device runs its boot loader; its
    // boot loader has the firmware-update service.
    static constexpr quint32 RunsBootloaderFlag = 0x1;
    static constexpr quint32 HasDfuBootloaderFlag = 0x80000000;

    explicit KxService(BleService& service);
    ~KxService() override;

    // The device-information record; defaults until one is taken.
    quint32 bootloaderVersion = 0xFFFFFF;
    quint32 appVersion = 0xFFFFFF;
    quint16 sdVersion = 0xFFFF;
    quint16 prodId = KxReg::UnknownProductId;
    quint16 groupId = 0xFFFF;
    quint32 flags = 0;
    quint8 instance = 255;
    bool deviceInfoRead = false;

    void changePin(const QByteArray& bytes);
    // `code` is the PUK as hexadecimal text.
    void pukCode(const QByteArray& code);
    void startDfu(bool plain);
    // The start-DFU value on which the device restarts into its boot loader
    // (the dummy write is the single byte 0).
    static QByteArray startDfuCommand();

    // The CRC-32 of zlib and ISO-HDLC.
    static quint32 crc32(const QByteArray& bytes);

signals:
    void changePinResult(KxService::SetPinResult result);
    void pukResult(KxService::PukResult result);
    void startDfuWritten(bool dummy);

protected slots:
    void serviceError(QLowEnergyService::ServiceError error) override;

public slots:
    void serviceStateChanged(QLowEnergyService::ServiceState newState);
    void descriptorWritten(const BleDescriptor& descriptor, const QByteArray& value);
    void characteristicChanged(const BleCharacteristic& characteristic, const QByteArray& value);
    void characteristicRead(const BleCharacteristic& characteristic, const QByteArray& value);
    void characteristicWritten(const BleCharacteristic& characteristic, const QByteArray& value);

private:
    enum class Written { None, Pin, Puk, StartDfu };

    void getCharacteristics();
    void processDeviceInfo(const QByteArray& value);
    void writeNotify(const BleCharacteristic& characteristic, bool on, const char* what);

    BleCharacteristic deviceInfoCharacteristic;
    BleCharacteristic pinCodeCharacteristic;
    BleCharacteristic pukCodeCharacteristic;
    BleCharacteristic startDfuCharacteristic;
    QByteArray pendingPinChange;
    QByteArray pendingPukCode;
    QByteArray pukChallenge;
    Written lastWrittenCharacteristic = Written::None;
};
