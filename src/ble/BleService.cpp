#include "ble/BleService.h"

BleService::~BleService() = default;

BleCharacteristic BleService::characteristic(const QBluetoothUuid& uuid) const
{
    const QList<BleCharacteristic> all = characteristics();
    for (const BleCharacteristic& c : all) {
        if (c.uuid == uuid)
            return c;
    }
    return {};
}
