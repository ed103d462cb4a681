#pragma once

#include "ble/dfu/DfuServiceBase.h"

#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QByteArray>

namespace ble::dfu::Legacy {

// The firmware-update service of the older dongles' boot loader: a control
// point whose notifications carry responses and packet receipts, and a
// packet characteristic for sizes, init packet and image. The request
// layouts are the constants below, shared by the updater and the simulated
// boot loader.
class DfuService : public DfuServiceBase
{
    Q_OBJECT
public:
    using State = BleServiceBase::State;

    enum class Status : quint8 {
        Reserved = 0,
        Succes = 1,
        InvalidState = 2,
        NotSupported = 3,
        SizeExceeds = 4,
        CrcError = 5,
        OperationFailed = 6,
    };
    Q_ENUM(Status)

    using Error = DfuServiceBase::Error;

    // Control point opcodes.
    enum Opcode : quint8 {
        StartDfu = 0x01,
        InitParams = 0x02,
        ReceiveImage = 0x03,
        Validate = 0x04,
        ActivateAndReset = 0x05,
        ReceiptRequest = 0x08,
        Response = 0x10,
        PacketReceipt = 0x11,
    };
    enum ImageType : quint8 { NoImage = 0x00, BootloaderImage = 0x02 };
    static constexpr int InitPacketSize = 14;

    static const QBluetoothUuid& ServiceUuid;
    static const QBluetoothUuid& ControlUuid;
    static const QBluetoothUuid& PacketUuid;

    // Follows the service's state at once.
    DfuService(BleService& service, const char* logTag = "[LEGDSV]");
    ~DfuService() override;

    static QByteArray startRequest(ImageType type);
    // Softdevice, boot loader and application sizes.
    static QByteArray imageSizes(quint32 softdevice, quint32 bootloader, quint32 application);
    static QByteArray initParams(bool complete);
    static QByteArray initPacket(quint16 imageCrc);
    static QByteArray receiptRequest(quint16 packets);

    BleCharacteristic packet;

signals:
    void startDfuNotify(Legacy::DfuService::Status stat);
    void initPacketNotify(Legacy::DfuService::Status stat);
    void imageSendNotify(Legacy::DfuService::Status stat);
    void validateNotify(Legacy::DfuService::Status stat);
    void packetNotify(quint32 stat);

public slots:
    void serviceStateChanged(QLowEnergyService::ServiceState newState);
    void characteristicChanged(const BleCharacteristic& characteristic, const QByteArray& newValue);
};

} // namespace ble::dfu::Legacy
