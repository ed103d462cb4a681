#pragma once

#include "ble/dfu/DfuServiceBase.h"

#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QByteArray>

namespace ble::dfu {

// The firmware-update service of the current devices' boot loader: finds its
// control and data characteristics, switches the control notifications on
// and turns each notification into a typed signal. The requests are composed
// and written by the updater; their layouts are the constants below, so the
// protocol stands in one place for the updater and the simulated boot loader.
class DfuService : public DfuServiceBase
{
    Q_OBJECT
public:
    using State = BleServiceBase::State;

    // The status byte of a response. A device may send 8 to 11 as well; they
    // pass through as numbers.
    enum class Status : quint8 {
        Succes = 0,
        OpcodeNotSupported = 1,
        RequestedEncryptionNotSupported = 2,
        DataSizeExceedsLimit = 3,
        FlashError = 4,
        CrcError = 5,
        DataLengthError = 6,
        NotAllowed = 7,
    };
    Q_ENUM(Status)

    using Error = DfuServiceBase::Error;

    // Request opcodes, written on the control characteristic.
    enum Request : quint8 {
        StartRequest = 0x01,
        ValidateRequest = 0x02,
        ActivateRequest = 0x03,
        RunRequest = 0x04,
    };
    // Notification opcodes of the control characteristic.
    enum Response : quint8 {
        GeneralResponse = 0x00,
        StartResponse = 0x10,
        DataReceipt = 0x11,
        ValidateResponse = 0x12,
        ActivateResponse = 0x13,
        RunResponse = 0x14,
        ResetResponse = 0x15,
    };
    // The packet size of a start response that does not name one.
    static constexpr quint8 DefaultBytesPerPacket = 20;

    static const QBluetoothUuid& ServiceUuid;
    static const QBluetoothUuid& ControlUuid;
    static const QBluetoothUuid& DataUuid;

    DfuService(BleService& service, const char* logTag = "[DFUSRV]");
    ~DfuService() override;

    // The request bytes; multi-byte fields are little-endian.
    static QByteArray startRequest(quint32 imageSize);
    static QByteArray validateRequest(quint16 crc);
    static QByteArray activateRequest(quint32 firmwareVersion);
    static QByteArray runRequest();

    // CRC-16/CCITT-FALSE (polynomial 0x1021, no reflection, no final XOR)
    // continued from `crc`; 0xFFFF starts a new one.
    static quint16 crc16(const QByteArray& bytes, quint16 crc = 0xFFFF);

    void getDfuCharacteristics();

    BleCharacteristic data;

signals:
    void general(DfuService::Status stat);
    void startNotify(DfuService::Status status, quint8 numberOfPackets, quint8 bytesPerPacket);
    void dataNotify(DfuService::Status status, quint32 bytesReceived);
    void validateNotify(DfuService::Status stat);
    void activateNotify(DfuService::Status stat);
    void runNotify(DfuService::Status stat);
    void resetNotify(DfuService::Status stat);

public slots:
    void serviceStateChanged(QLowEnergyService::ServiceState newState);
    void characteristicChanged(const BleCharacteristic& characteristic, const QByteArray& newValue);
};

} // namespace ble::dfu
