#include "ble/DaRaruzLogicalDevice.h"

#include "ble/BleLog.h"
#include "ble/DaRaruzBytes.h"
#include "ble/DaRaruzPathItemProducer.h"
#include "ble/KxBleDevice.h"
#include "ble/KxBleInterface.h"

#include "platform/kxqitems/KxQItem.h"
#include "transport/KxRegisterIds.h"

DaRaruzLogicalDevice::DaRaruzLogicalDevice(KxBleDevice* device, quint16 wantedId)
    : owner(device), productIdValue(DaRaruzBytes::productIdBytes(KxReg::UnknownProductId))
{
    deviceId = owner->bleInterface.registerDevice(owner, wantedId);
    if (deviceId == AnyDeviceId)
        tcCritical(lcBleRaruzDevice) << "No more deviceIds while registering a device";
}

DaRaruzLogicalDevice::~DaRaruzLogicalDevice()
{
    if (deviceId != AnyDeviceId)
        owner->bleInterface.unregisterDeviceId(deviceId);
    if (pathItemProducer && pathItemProducer->dev == this) {
        pathItemProducer->dev = nullptr;
        pathItemProducer->paths = nullptr;
    }
}

const char* DaRaruzLogicalDevice::stateName(int state)
{
    static const char* const names[] = {
        "Unknown",       "Added",     "DisconnectTimer", "Connecting",   "EnablingKxregs",
        "EnablingPaths", "Connected", "Disconnecting",   "Disconnected", "Removed"};
    return state >= 0 && state <= Removed ? names[state] : "?";
}

quint16 DaRaruzLogicalDevice::productId() const
{
    return quint16(quint8(productIdValue[1]) | (quint8(productIdValue[2]) << 8));
}

int DaRaruzLogicalDevice::pathIndex(const QString& path) const
{
    return pathIndexes ? pathIndexes->value(path, -1) : -1;
}

QString DaRaruzLogicalDevice::pathOf(const KxQItem* item) const
{
    return item->getRelId(pathsRootItem).mid(1);
}
