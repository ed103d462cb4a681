#include "ble/KxService.h"

#include "ble/BleLog.h"
#include "ble/BleUuids.h"

#include <QtCore/QtEndian>

namespace {
const QBluetoothUuid kxCccd(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);

QString kxHexUpper(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString kxField(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper();
}

bool kxNotifies(const BleCharacteristic& c)
{
    return c.properties & (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate);
}
} // namespace

KxService::KxService(BleService& wrapped) : BleServiceBase(wrapped, "[KXSRV ]")
{
    connect(&service, &BleService::stateChanged, this, &KxService::serviceStateChanged);
    if (service.state() == QLowEnergyService::RemoteServiceDiscovered)
        getCharacteristics();
}

KxService::~KxService() = default;

quint32 KxService::crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFF;
}

void KxService::serviceStateChanged(QLowEnergyService::ServiceState newState)
{
    if (newState == QLowEnergyService::RemoteServiceDiscovered)
        getCharacteristics();
}

void KxService::getCharacteristics()
{
    tcInfo(lcBleService) << "get characteristics";
    deviceInfoCharacteristic = service.characteristic(BleUuids::kxDeviceInfoUuid);
    pinCodeCharacteristic = service.characteristic(BleUuids::kxPinCodeUuid);
    pukCodeCharacteristic = service.characteristic(BleUuids::kxPukCode24Uuid);
    startDfuCharacteristic = service.characteristic(BleUuids::kxStartDfuUuid);
    const char* problem = nullptr;
    if (!deviceInfoCharacteristic.isValid() || !pinCodeCharacteristic.isValid() ||
        !startDfuCharacteristic.isValid()) {
        tcCritical(lcBleService) << "One of the characteristics is not valid:"
                                 << deviceInfoCharacteristic.isValid()
                                 << pinCodeCharacteristic.isValid()
                                 << startDfuCharacteristic.isValid();
        setState(NotAvailable);
        return;
    }
    if (!kxNotifies(pinCodeCharacteristic))
        problem = "Pin code characteristic is does not have notification or indication";
    else if (pukCodeCharacteristic.isValid() && !kxNotifies(pukCodeCharacteristic))
        problem = "Puk code 24 characteristic is does not have notification or indication";
    else if (!pinCodeCharacteristic.descriptor(kxCccd).isValid())
        problem = "Pin code descriptor is not valid";
    else if (pukCodeCharacteristic.isValid() && !pukCodeCharacteristic.descriptor(kxCccd).isValid())
        problem = "Puk code 24 descriptor is not valid";
    if (problem) {
        tcCritical(lcBleService) << problem;
        setState(NotAvailable);
        return;
    }
    connect(&service, &BleService::descriptorWritten, this, &KxService::descriptorWritten,
            Qt::UniqueConnection);
    connect(&service, &BleService::characteristicChanged, this, &KxService::characteristicChanged,
            Qt::UniqueConnection);
    connect(&service, &BleService::characteristicRead, this, &KxService::characteristicRead,
            Qt::UniqueConnection);
    connect(&service, &BleService::characteristicWritten, this, &KxService::characteristicWritten,
            Qt::UniqueConnection);
    processDeviceInfo(deviceInfoCharacteristic.value);
    BleDescriptor pinDescriptor = pinCodeCharacteristic.descriptor(kxCccd);
    descriptorWritten(pinDescriptor, QByteArray(2, '\0'));
}

void KxService::processDeviceInfo(const QByteArray& value)
{
    tcInfo(lcBleService) << "processing device info:" << kxHexUpper(value);
    bootloaderVersion = 0xFFFFFF;
    appVersion = 0xFFFFFF;
    sdVersion = prodId = groupId = 0xFFFF;
    flags = 0;
    instance = 255;
    deviceInfoRead = false;
    if (value.size() < DeviceInfoMinimum)
        return;
    const char* d = value.constData();
    bootloaderVersion = qFromLittleEndian<quint32>(d);
    if (bootloaderVersion == 0xFFFFFFFF)
        bootloaderVersion = 0xFFFFFF;
    appVersion = qFromLittleEndian<quint32>(d + 4);
    if (appVersion == 0xFFFFFFFF)
        appVersion = 0xFFFFFF;
    sdVersion = qFromLittleEndian<quint16>(d + 8);
    prodId = qFromLittleEndian<quint16>(d + 10);
    groupId = qFromLittleEndian<quint16>(d + 12);
    flags = qFromLittleEndian<quint32>(d + 14);
    instance = value.size() > 18 && quint8(value[18]) != 0xFF ? quint8(value[18]) : 0;
    tcInfo(lcBleService) << "   bootloaderVersion:" << kxField(bootloaderVersion);
    tcInfo(lcBleService) << "   appVersion:" << kxField(appVersion);
    tcInfo(lcBleService) << "   sdVersion:" << kxField(sdVersion);
    tcInfo(lcBleService) << "   prodId:" << kxField(prodId);
    tcInfo(lcBleService) << "   groupId:" << kxField(groupId);
    tcInfo(lcBleService) << "   flags:" << kxField(flags);
    tcInfo(lcBleService) << "   instance:" << kxField(instance);
    deviceInfoRead = true;
}

void KxService::writeNotify(const BleCharacteristic& characteristic, bool on, const char* what)
{
    const BleDescriptor d = service.characteristic(characteristic.uuid).descriptor(kxCccd);
    tcInfo(lcBleService) << what << "Current value is" << bleHex(d.value);
    service.writeDescriptor(characteristic, d,
                            on ? QByteArray("\x01\x00", 2) : QByteArray(2, '\0'));
}

void KxService::descriptorWritten(const BleDescriptor& descriptor, const QByteArray& value)
{
    tcDebug(lcBleService) << "descriptor" << descriptor.uuid << "written with" << kxHexUpper(value);
    if (descriptor.uuid != kxCccd)
        return;
    if (descriptor.characteristicUuid == pinCodeCharacteristic.uuid) {
        if (!pendingPinChange.isEmpty()) {
            tcInfo(lcBleService) << "Writing pin code:";
            lastWrittenCharacteristic = Written::Pin;
            writeCharacteristic(pinCodeCharacteristic, pendingPinChange);
            pendingPinChange.clear();
        } else if (state() != Available) {
            if (deviceInfoRead)
                setState(Available);
            else
                service.readCharacteristic(deviceInfoCharacteristic);
        }
    } else if (pukCodeCharacteristic.isValid() &&
               descriptor.characteristicUuid == pukCodeCharacteristic.uuid &&
               !pendingPukCode.isEmpty()) {
        const QByteArray answer = pukChallenge + QByteArray::fromHex(pendingPukCode);
        pukChallenge.clear();
        pendingPukCode.clear();
        const quint32 crc = crc32(answer) & 0xFFFFFF;
        QByteArray bytes(4, '\0');
        qToLittleEndian<quint32>(crc, bytes.data());
        tcInfo(lcBleService) << "Writing puk crc:";
        lastWrittenCharacteristic = Written::Puk;
        writeCharacteristic(pukCodeCharacteristic, bytes);
    }
}

void KxService::characteristicRead(const BleCharacteristic& characteristic, const QByteArray& value)
{
    tcDebug(lcBleService) << "chararacteristic" << characteristic.uuid
                          << "read:" << kxHexUpper(value);
    if (characteristic.uuid == deviceInfoCharacteristic.uuid) {
        processDeviceInfo(value);
        if (deviceInfoRead)
            setState(Available);
    } else if (pukCodeCharacteristic.isValid() &&
               characteristic.uuid == pukCodeCharacteristic.uuid) {
        pukChallenge = value;
        writeNotify(pukCodeCharacteristic, true, "Enabling puk notification descriptor.");
    } else {
        setState(NotAvailable);
    }
}

void KxService::characteristicChanged(const BleCharacteristic& characteristic,
                                      const QByteArray& value)
{
    if (characteristic.uuid == pinCodeCharacteristic.uuid) {
        writeNotify(pinCodeCharacteristic, false, "Disabling pin notification descriptor.");
        if (value.isEmpty())
            setState(NotAvailable);
        else
            emit changePinResult(SetPinResult(value[0]));
        return;
    }
    tcDebug(lcBleService) << "chararacteristic" << characteristic.uuid << "changed to value"
                          << kxHexUpper(value);
    if (pukCodeCharacteristic.isValid() && characteristic.uuid == pukCodeCharacteristic.uuid) {
        if (value.size() == 8) {
            tcInfo(lcBleService) << "Received a changed because the attribute was read";
            return;
        }
        writeNotify(pukCodeCharacteristic, false, "Disabling puk notification descriptor.");
        if (value.isEmpty())
            setState(NotAvailable);
        else
            emit pukResult(PukResult(value[0]));
        return;
    }
    setState(NotAvailable);
}

void KxService::characteristicWritten(const BleCharacteristic& characteristic,
                                      const QByteArray& value)
{
    const QBluetoothUuid& u = characteristic.uuid;
    if (u == pinCodeCharacteristic.uuid ||
        (pukCodeCharacteristic.isValid() && u == pukCodeCharacteristic.uuid))
        return;
    tcDebug(lcBleService) << "chararacteristic" << u << "written" << bleHex(value);
    if (u == startDfuCharacteristic.uuid) {
        emit startDfuWritten(value == QByteArray(1, '\0'));
        return;
    }
    setState(NotAvailable);
}

void KxService::changePin(const QByteArray& bytes)
{
    pendingPinChange = bytes;
    writeNotify(pinCodeCharacteristic, true, "Enabling pin notification descriptor.");
}

void KxService::pukCode(const QByteArray& code)
{
    pendingPukCode = code;
    if (pukCodeCharacteristic.isValid())
        service.readCharacteristic(pukCodeCharacteristic);
    else
        emit pukResult(NoPukCharacteristic);
}

void KxService::startDfu(bool plain)
{
    tcInfo(lcBleService) << "Writing startDfu:" << (plain ? "true" : "false");
    lastWrittenCharacteristic = Written::StartDfu;
    writeCharacteristic(startDfuCharacteristic, plain ? QByteArray(1, '\0') : startDfuCommand());
}

QByteArray KxService::startDfuCommand()
{
    static const QByteArray command =
        QUuid(QStringLiteral("{510a4053-f95d-31c4-25a5-83473a4bced0}")).toRfc4122();
    return command;
}

void KxService::serviceError(QLowEnergyService::ServiceError error)
{
    if (error == QLowEnergyService::CharacteristicWriteError &&
        lastWrittenCharacteristic == Written::StartDfu) {
        tcInfo(lcBleService) << "Ignoring startDfu write error";
        return;
    }
    BleServiceBase::serviceError(error);
}
