#include "ble/KxBleDeviceIds.h"

quint16 KxBleDeviceIds::add(KxBleDevice* device, quint16 requestedId)
{
    int id = -1;
    if (requestedId != AnyDeviceId && !mUsed.test(requestedId)) {
        id = requestedId;
    } else {
        // Freed ids come back only after the search has passed 0xFFFF.
        // 0xFFFF itself is the "none" answer and is never handed out.
        int candidate = (mLast + 1) & 0xFFFF;
        while (candidate != mLast) {
            if (candidate != AnyDeviceId && !mUsed.test(size_t(candidate))) {
                id = candidate;
                break;
            }
            candidate = (candidate + 1) & 0xFFFF;
        }
        if (id < 0)
            return AnyDeviceId;
    }
    mDevices.insert(quint16(id), device);
    mUsed.set(size_t(id));
    mLast = id;
    return quint16(id);
}

void KxBleDeviceIds::remove(quint16 deviceId)
{
    mDevices.remove(deviceId);
    if (deviceId != 0)
        mUsed.reset(deviceId);
}
