#include "LegacyDfuService.h"

#include "BleUuids.h"

namespace Legacy {

const QBluetoothUuid& DfuService::ServiceUuid = BleUuids::legacyDfuUuid;

DfuService::DfuService(BleService& wrapped, const char* tag) : BleServiceBase(wrapped, tag)
{
    connect(&service, &BleService::stateChanged, this, &DfuService::serviceStateChanged);
    serviceStateChanged(service.state());
}

DfuService::~DfuService() = default;

void DfuService::serviceStateChanged(QLowEnergyService::ServiceState state)
{
    if (state != QLowEnergyService::RemoteServiceDiscovered)
        return;
    const bool complete = service.characteristic(BleUuids::legacyDfuControlUuid).isValid() &&
                          service.characteristic(BleUuids::legacyDfuPacketUuid).isValid();
    setState(complete ? Available : NotAvailable);
}

} // namespace Legacy
