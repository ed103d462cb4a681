#include "ble/dfu/DfuService.h"

#include "ble/BleUuids.h"
#include "ble/dfu/DfuLog.h"

#include <QtCore/QtEndian>

namespace ble::dfu {

const QBluetoothUuid& DfuService::ServiceUuid = BleUuids::dfuServiceUuid;
const QBluetoothUuid& DfuService::ControlUuid = BleUuids::dfuControlUuid;
const QBluetoothUuid& DfuService::DataUuid = BleUuids::dfuDataUuid;

DfuService::DfuService(BleService& wrapped, const char* tag) : DfuServiceBase(wrapped, tag)
{
    connect(&service, &BleService::stateChanged, this, &DfuService::serviceStateChanged,
            Qt::UniqueConnection);
    if (service.state() == QLowEnergyService::RemoteServiceDiscovered)
        getDfuCharacteristics();
}

DfuService::~DfuService() = default;

QByteArray DfuService::startRequest(quint32 imageSize)
{
    QByteArray bytes(6, '\0');
    bytes[0] = char(StartRequest);
    qToLittleEndian<quint32>(imageSize, bytes.data() + 2);
    return bytes;
}

QByteArray DfuService::validateRequest(quint16 crc)
{
    QByteArray bytes(3, '\0');
    bytes[0] = char(ValidateRequest);
    qToLittleEndian<quint16>(crc, bytes.data() + 1);
    return bytes;
}

QByteArray DfuService::activateRequest(quint32 firmwareVersion)
{
    QByteArray bytes(5, '\0');
    bytes[0] = char(ActivateRequest);
    qToLittleEndian<quint32>(firmwareVersion, bytes.data() + 1);
    return bytes;
}

QByteArray DfuService::runRequest()
{
    return QByteArray(1, char(RunRequest));
}

quint16 DfuService::crc16(const QByteArray& bytes, quint16 crc)
{
    for (const char byte : bytes) {
        crc ^= quint16(quint8(byte)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

void DfuService::serviceStateChanged(QLowEnergyService::ServiceState newState)
{
    if (newState == QLowEnergyService::RemoteServiceDiscovered)
        getDfuCharacteristics();
}

void DfuService::getDfuCharacteristics()
{
    setUpOnce(this, ControlUuid, DataUuid, data);
}

void DfuService::characteristicChanged(const BleCharacteristic& characteristic,
                                       const QByteArray& newValue)
{
    if (characteristic.uuid != control.uuid)
        return;
    logChanged(newValue);
    if (newValue.size() < 2) {
        emit error(Error::LengthError);
        return;
    }
    const auto opcode = quint8(newValue[0]);
    const auto status = Status(quint8(newValue[1]));
    switch (opcode) {
    case GeneralResponse:
        qCInfo(lcBleDfu) << logTag << "general status: " << status;
        emit general(status);
        return;
    case StartResponse:
        if (newValue.size() == 2) {
            emit error(Error::LengthError);
            return;
        }
        emit startNotify(status, quint8(newValue[2]),
                         newValue.size() == 3 ? DefaultBytesPerPacket : quint8(newValue[3]));
        return;
    case DataReceipt:
        if (newValue.size() < 6) {
            emit error(Error::LengthError);
            return;
        }
        emit dataNotify(status, qFromLittleEndian<quint32>(newValue.constData() + 2));
        return;
    case ValidateResponse:
        qCInfo(lcBleDfu) << logTag << "ValidateNotify. status: " << status;
        emit validateNotify(status);
        return;
    case ActivateResponse:
        qCInfo(lcBleDfu) << logTag << "ActivateNotify. status: " << status;
        emit activateNotify(status);
        return;
    case RunResponse:
        qCInfo(lcBleDfu) << logTag << "RunNotify. status: " << status;
        emit runNotify(status);
        return;
    case ResetResponse:
        qCInfo(lcBleDfu) << logTag << "ResetNotify. status: " << status;
        emit resetNotify(status);
        return;
    default:
        emit error(Error::Unknown);
        return;
    }
}

} // namespace ble::dfu
