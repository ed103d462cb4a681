#include "ble/BleServiceBase.h"

#include "ble/BleLog.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QTimer>

BleServiceBase::BleServiceBase(BleService& wrapped, const char* tag)
    : QObject(&wrapped), service(wrapped), logTag(tag)
{
    connect(this, &BleServiceBase::doPerformQueuedWrite, this, &BleServiceBase::performQueuedWrite,
            Qt::QueuedConnection);
    connect(&service, &BleService::errorOccurred, this, &BleServiceBase::serviceError);
    connect(&service, &BleService::characteristicWritten, this,
            &BleServiceBase::serviceCharacteristicWritten);
    if (service.state() == QLowEnergyService::RemoteService) {
        tcInfo(lcBleServiceBase) << logTag << "start detailed discover";
        service.discoverDetails();
    } else if (service.state() == QLowEnergyService::RemoteServiceDiscovering) {
        tcInfo(lcBleServiceBase) << logTag << "Waiting for service to be discovered";
    }
}

BleServiceBase::~BleServiceBase() = default;

void BleServiceBase::setState(State state)
{
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
}

void BleServiceBase::kick()
{
    ++writeCount;
    if (writeCount % 4 != 0)
        emit doPerformQueuedWrite();
    else
        QTimer::singleShot(PacedWriteDelayMs, Qt::PreciseTimer, this,
                           &BleServiceBase::performQueuedWrite);
}

void BleServiceBase::writeCharacteristic(const BleCharacteristic& characteristic,
                                         const QByteArray& value)
{
    writeQueue.append(WriteAction{characteristic, value});
    if (writeQueue.size() == 1 && writesInFlight == 0)
        kick();
}

void BleServiceBase::performQueuedWrite()
{
    if (service.state() == QLowEnergyService::InvalidService) {
        tcWarning(lcBleServiceBase)
            << logTag << "Flushing write queue because service state is already invalid";
        writeQueue.clear();
        return;
    }
    if (writeQueue.isEmpty())
        return;
    const WriteAction action = writeQueue.takeFirst();
    if (action.characteristic.properties & QLowEnergyCharacteristic::WriteNoResponse) {
        service.writeCharacteristic(action.characteristic, action.value,
                                    QLowEnergyService::WriteWithoutResponse);
        if (!writeQueue.isEmpty())
            kick();
        return;
    }
    service.writeCharacteristic(action.characteristic, action.value,
                                QLowEnergyService::WriteWithResponse);
    ++writesInFlight;
}

void BleServiceBase::serviceCharacteristicWritten(const BleCharacteristic& info,
                                                  const QByteArray& value)
{
    Q_UNUSED(info)
    Q_UNUSED(value)
    // A confirmation nobody waits for must not open a second write at once.
    if (writesInFlight == 0)
        return;
    --writesInFlight;
    if (writesInFlight == 0 && !writeQueue.isEmpty())
        kick();
}

void BleServiceBase::serviceError(QLowEnergyService::ServiceError error)
{
    tcCritical(lcBleServiceBase)
        << logTag << "service error: "
        << QMetaEnum::fromType<QLowEnergyService::ServiceError>().valueToKey(int(error));
    if (error == QLowEnergyService::NoError)
        return;
    setState(NotAvailable);
}
