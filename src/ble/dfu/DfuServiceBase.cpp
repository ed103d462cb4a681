#include "ble/dfu/DfuServiceBase.h"

#include "ble/dfu/DfuLog.h"

Q_LOGGING_CATEGORY(lcBleDfu, "kx.ble.dfu")
Q_LOGGING_CATEGORY(lcBleLegacyDfu, "kx.ble.dfu.legacy")
Q_LOGGING_CATEGORY(lcBleUpdater, "kx.ble.dfu.updater")
Q_LOGGING_CATEGORY(lcBleLegacyUpdater, "kx.ble.dfu.legacyupdater")

namespace ble::dfu {

namespace {
QString dfuHexUpper(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}
} // namespace

DfuServiceBase::~DfuServiceBase() = default;

const QBluetoothUuid& DfuServiceBase::cccdUuid()
{
    static const QBluetoothUuid uuid(
        QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
    return uuid;
}

bool DfuServiceBase::takeCharacteristics(const QBluetoothUuid& controlUuid,
                                         const QBluetoothUuid& imageUuid,
                                         BleCharacteristic& imageOut)
{
    qCDebug(lcBleDfu) << logTag << "get characteristics";
    control = service.characteristic(controlUuid);
    imageOut = service.characteristic(imageUuid);
    Error problem = Error::Unknown;
    if (!control.isValid() || !imageOut.isValid()) {
        qCCritical(lcBleDfu) << logTag
                             << "Control or data characteristic not valid:" << control.isValid()
                             << imageOut.isValid();
        problem = Error::CharacteristicInvalid;
    } else if (!(control.properties &
                 (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate))) {
        qCCritical(lcBleDfu) << logTag << "Wrong notification/indication type";
        problem = Error::NoNotify;
    } else if (!control.descriptor(cccdUuid()).isValid()) {
        qCCritical(lcBleDfu) << logTag << "CCC is not valid";
        problem = Error::NoNotify;
    } else {
        characteristicsTaken = true;
        return true;
    }
    emit error(problem);
    return false;
}

void DfuServiceBase::notificationsOn()
{
    connect(&service, &BleService::descriptorWritten, this, &DfuServiceBase::descriptorWritten,
            Qt::UniqueConnection);
    connect(&service, &BleService::characteristicWritten, this,
            &DfuServiceBase::characteristicWritten, Qt::UniqueConnection);
    qCInfo(lcBleDfu) << logTag << "Writing notification descriptor";
    service.writeDescriptor(control, control.descriptor(cccdUuid()), QByteArray("\x01\x00", 2));
}

void DfuServiceBase::descriptorWritten(const BleDescriptor& descriptor, const QByteArray& value)
{
    qCInfo(lcBleDfu) << logTag << "descriptor" << descriptor.uuid
                     << "written: " << dfuHexUpper(value);
    setState(Available);
}

void DfuServiceBase::characteristicWritten(const BleCharacteristic& characteristic,
                                           const QByteArray& value)
{
    qCDebug(lcBleDfu) << logTag << "characteristic " << characteristic.uuid
                      << "written: " << dfuHexUpper(value);
}

void DfuServiceBase::logChanged(const QByteArray& value) const
{
    qCDebug(lcBleDfu) << logTag << "char changed: " << dfuHexUpper(value);
}

} // namespace ble::dfu
