#pragma once

#include <QtCore/QMap>
#include <QtCore/QtGlobal>

#include <bitset>

class KxBleDevice;

// The device ids of the Bluetooth transport: one for each logical device of
// every peer, 0 for the transport itself, and the device object that answers
// for each. A freed id is handed out again only after all others were, so a
// late message for a gone device never reaches its successor.
class KxBleDeviceIds
{
public:
    static constexpr quint16 AnyDeviceId = 0xFFFF;

    KxBleDeviceIds() { mUsed.set(0); }

    // Registers `device` under `requestedId` when free (AnyDeviceId: any
    // free one); the id given, AnyDeviceId when none is free.
    quint16 add(KxBleDevice* device, quint16 requestedId);
    void remove(quint16 deviceId);
    KxBleDevice* device(quint16 deviceId) const { return mDevices.value(deviceId); }
    const QMap<quint16, KxBleDevice*>& devices() const { return mDevices; }

private:
    std::bitset<65536> mUsed;
    int mLast = 0;
    QMap<quint16, KxBleDevice*> mDevices;
};
