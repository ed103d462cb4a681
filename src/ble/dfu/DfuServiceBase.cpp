#include "DfuServiceBase.h"

#include "DfuLog.h"

Q_LOGGING_CATEGORY(lcBleDfu, "kx.ble.dfu")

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

DfuServiceBase::SetupProblem DfuServiceBase::takeCharacteristics(const QBluetoothUuid& controlUuid,
                                                                 const QBluetoothUuid& imageUuid,
                                                                 BleCharacteristic& controlOut,
                                                                 BleCharacteristic& imageOut)
{
    qCDebug(lcBleDfu) << logTag << "get characteristics";
    controlOut = service.characteristic(controlUuid);
    imageOut = service.characteristic(imageUuid);
    if (!controlOut.isValid() || !imageOut.isValid()) {
        qCCritical(lcBleDfu) << logTag
                             << "Control or data characteristic not valid:" << controlOut.isValid()
                             << imageOut.isValid();
        return SetupProblem::CharacteristicInvalid;
    }
    if (!(controlOut.properties &
          (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate))) {
        qCCritical(lcBleDfu) << logTag << "Wrong notification/indication type";
        return SetupProblem::NoNotify;
    }
    if (!controlOut.descriptor(cccdUuid()).isValid()) {
        qCCritical(lcBleDfu) << logTag << "CCC is not valid";
        return SetupProblem::NoNotify;
    }
    return SetupProblem::None;
}

void DfuServiceBase::notificationsOn(const BleDescriptor& descriptor, const QByteArray& value)
{
    qCInfo(lcBleDfu) << logTag << "descriptor" << descriptor.uuid
                     << "written: " << dfuHexUpper(value);
    setState(Available);
}

void DfuServiceBase::logWritten(const BleCharacteristic& characteristic,
                                const QByteArray& value) const
{
    qCDebug(lcBleDfu) << logTag << "characteristic " << characteristic.uuid
                      << "written: " << dfuHexUpper(value);
}

void DfuServiceBase::logChanged(const QByteArray& value) const
{
    qCDebug(lcBleDfu) << logTag << "char changed: " << dfuHexUpper(value);
}
