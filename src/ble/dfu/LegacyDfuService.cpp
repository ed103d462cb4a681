#include "ble/dfu/LegacyDfuService.h"

#include "ble/BleUuids.h"
#include "ble/dfu/DfuLog.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QtEndian>

namespace ble::dfu::Legacy {

const QBluetoothUuid& DfuService::ServiceUuid = BleUuids::legacyDfuUuid;
const QBluetoothUuid& DfuService::ControlUuid = BleUuids::legacyDfuControlUuid;
const QBluetoothUuid& DfuService::PacketUuid = BleUuids::legacyDfuPacketUuid;

DfuService::DfuService(BleService& wrapped, const char* tag) : DfuServiceBase(wrapped, tag)
{
    connect(&service, &BleService::stateChanged, this, &DfuService::serviceStateChanged,
            Qt::UniqueConnection);
    serviceStateChanged(service.state());
}

DfuService::~DfuService() = default;

QByteArray DfuService::startRequest(ImageType type)
{
    return dfuBytes({quint8(StartDfu), quint8(type)});
}

QByteArray DfuService::imageSizes(quint32 softdevice, quint32 bootloader, quint32 application)
{
    QByteArray bytes(12, '\0');
    qToLittleEndian<quint32>(softdevice, bytes.data());
    qToLittleEndian<quint32>(bootloader, bytes.data() + 4);
    qToLittleEndian<quint32>(application, bytes.data() + 8);
    return bytes;
}

QByteArray DfuService::initParams(bool complete)
{
    return dfuBytes({quint8(InitParams), quint8(complete ? 0x01 : 0x00)});
}

QByteArray DfuService::initPacket(quint16 imageCrc)
{
    // Any device type and revision, any application version, one softdevice
    // id, then the image's CRC.
    QByteArray bytes(InitPacketSize, '\0');
    char* d = bytes.data();
    qToLittleEndian<quint16>(0xFFFF, d);
    qToLittleEndian<quint16>(0xFFFF, d + 2);
    qToLittleEndian<quint32>(0xFFFFFFFF, d + 4);
    qToLittleEndian<quint16>(1, d + 8);
    qToLittleEndian<quint16>(0x005A, d + 10);
    qToLittleEndian<quint16>(imageCrc, d + 12);
    return bytes;
}

QByteArray DfuService::receiptRequest(quint16 packets)
{
    QByteArray bytes(3, '\0');
    bytes[0] = char(ReceiptRequest);
    qToLittleEndian<quint16>(packets, bytes.data() + 1);
    return bytes;
}

void DfuService::serviceStateChanged(QLowEnergyService::ServiceState newState)
{
    qCInfo(lcBleDfu) << logTag << "serviceStateChanged:"
                     << QMetaEnum::fromType<QLowEnergyService::ServiceState>().valueToKey(
                            int(newState));
    if (newState == QLowEnergyService::RemoteServiceDiscovered)
        setUpOnce(this, ControlUuid, PacketUuid, packet);
}

void DfuService::characteristicChanged(const BleCharacteristic& characteristic,
                                       const QByteArray& newValue)
{
    if (characteristic.uuid != control.uuid)
        return;
    logChanged(newValue);
    if (newValue.size() < 3) {
        emit error(Error::LengthError);
        return;
    }
    switch (quint8(newValue[0])) {
    case PacketReceipt:
        // The count is four bytes: a shorter receipt is not read past its end.
        if (newValue.size() < 5) {
            emit error(Error::LengthError);
            return;
        }
        emit packetNotify(qFromLittleEndian<quint32>(newValue.constData() + 1));
        return;
    case Response: {
        const auto status = Status(quint8(newValue[2]));
        switch (quint8(newValue[1])) {
        case StartDfu:
            emit startDfuNotify(status);
            return;
        case InitParams:
            emit initPacketNotify(status);
            return;
        case ReceiveImage:
            emit imageSendNotify(status);
            return;
        case Validate:
            emit validateNotify(status);
            return;
        default:
            return;
        }
    }
    default:
        emit error(Error::Unknown);
        return;
    }
}

} // namespace ble::dfu::Legacy
