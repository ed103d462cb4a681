#pragma once

// A peer whose advertisements carry records of live values, on the
// transport: the advertised values alone, without the rest of a smart
// device. The transport makes one for every advertiser.

#include "ble/AdvertisedValues.h"
#include "ble/BleAdapter.h"
#include "ble/DaRaruzAdvertisement.h"
#include "ble/KxBleDevice.h"
#include "ble/KxBleInterface.h"
#include "ble/QtKxBleStack.h"

namespace bletest {

// A peer whose advertisements carry records: what a smart device does with
// its product block, with the MAC address and key the store holds for it.
class AdvertiserDevice : public KxBleDevice
{
public:
    AdvertiserDevice(const QBluetoothDeviceInfo& info, KxBleInterface& transport)
        : KxBleDevice(info, transport.adapter().address(), transport, transport.subscriber(),
                      transport.ctrlSubscriber()),
          values(*this)
    {
        values.setDeviceId(transport.registerDevice(this, KxBleInterface::AnyDeviceId));
        advertisementUpdate(info);
    }

    bool isUpdating() const override { return false; }
    int updateProgress() const override { return 0; }
    void reportRemoved() override {}
    void reDiscovered() override {}
    bool isReDiscovered(const QBluetoothDeviceInfo&) override { return true; }
    void advertisementUpdate(const QBluetoothDeviceInfo& info) override
    {
        deviceInfo.setDeviceInfo(info);
        rssi = qint16(info.rssi());
        values.update(DaRaruzAdvertisement::productBlock(info));
    }
    void connectToDevice(unsigned short) override { controller->connectToDevice(); }
    void disconnectFromDevice(unsigned short) override {}
    void setUpdateContent(const QByteArray&) override {}
    void setRootItem(unsigned short, KxQItem*) override {}
    bool publishRequest(const KxIf::Message&) override { return false; }
    bool setRequest(const KxIf::Message&) override { return false; }
    int read(KxIf::Message&) override { return 0; }

    AdvertisedValues values;
};

class AdvertiserStack : public QtKxBleStack
{
public:
    using KxBleInterface::parseDeviceInfo;

    AdvertiserStack(BleAdapter& adapter, KxBleStorageInterface& store)
        : QtKxBleStack(adapter, store, nullptr, 2, nullptr)
    {
    }

protected:
    KxBleDevice* createDevice(const QBluetoothDeviceInfo& info) override
    {
        return new AdvertiserDevice(info, *this);
    }
};

} // namespace bletest
