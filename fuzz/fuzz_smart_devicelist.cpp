// The device lists of a smart peer, one after the other: each a count byte
// and that many (instance, parent) pairs, an instance taken from one byte
// (or two, when the count's top bit is set). Whatever the peer reports, the
// logical devices stay one tree under the root, with consistent links and
// instance map, and never more of them than the cap.
#include "ble/BleUuids.h"
#include "ble/DaRaruzDevice.h"
#include "ble/QtKxBleStack.h"
#include "ble/sim/SimBleAdapter.h"
#include "devices/store/KxBleStorageInterface.h"
#include "fuzz/FuzzKit.h"

#include <cstdint>

namespace {

class NoStore : public KxBleStorageInterface
{
public:
    bool getStoredMacAddress(const QString&, Mac&) override { return false; }
    void storeMacAddress(const QString&, const Mac&) override {}
    void deleteMacAddress(const QString&) override {}
    bool getStoredAdvertisementKey(Mac&, Key&) override { return false; }
    void storeAdvertisementKey(const Mac&, const Key&) override {}
    void deleteAdvertisementKey(const Mac&) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::app();
    SimBleAdapter adapter;
    NoStore store;
    QtKxBleStack stack(adapter, store, nullptr, 2, nullptr);
    // A gateway, so that records from the advertisement wait for instances.
    const QBluetoothDeviceInfo info =
        SimBleAdapter::makeInfo(QStringLiteral("C0:00:00:00:00:01"), QStringLiteral("gw"), -50,
                                {{BleUuids::companyId, QByteArray::fromHex("100389a3")}}, {});
    auto* device = new DaRaruzDevice(info, adapter.address(), nullptr, stack, nullptr, nullptr);
    fuzzkit::check(device->checkTree());

    size_t at = 0;
    while (at < size) {
        const quint8 head = data[at++];
        const bool wide = head & 0x80;
        const int count = head & 0x7F;
        QList<DaRaruzService::DeviceListItem> list;
        for (int i = 0; i < count; ++i) {
            quint16 v[2] = {0, 0};
            for (quint16& value : v) {
                if (at >= size)
                    break;
                value = data[at++];
                if (wide && at < size)
                    value = quint16(value | (data[at++] << 8));
            }
            list.append({v[0], v[1]});
        }
        device->handleDeviceList(list);
        fuzzkit::check(device->checkTree());
        fuzzkit::check(device->logicalDevices().size() <= DaRaruzDevice::MaxLogicalDevices + 3);
        // An instance first listed below the root has a device.
        QSet<quint16> seen;
        for (const auto& item : list) {
            if (item.instance == item.parent || item.instance == 0 || seen.contains(item.instance))
                continue;
            seen.insert(item.instance);
            if (item.parent == 0 && item.instance != DaRaruzDevice::NoInstance)
                fuzzkit::check(device->instances().contains(item.instance));
        }
    }
    delete device;
    fuzzkit::check(stack.device(1) == nullptr);
    QCoreApplication::processEvents();
    return 0;
}
