#include "DfuService.h"

#include "BleUuids.h"

const QBluetoothUuid DfuService::ServiceUuid = BleUuids::dfuServiceUuid;

DfuService::DfuService(BleService& bleService) : BleServiceBase(bleService, "[DFUSRV]") {}

DfuService::~DfuService() = default;
