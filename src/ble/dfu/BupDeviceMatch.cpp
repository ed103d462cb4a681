#include "ble/dfu/BupDeviceMatch.h"

#include "ble/KxService.h"
#include "firmware/formats/BupFile.h"
#include "transport/KxRegisterIds.h"

namespace ble::dfu {

namespace {

struct DeviceVersions
{
    BupVersion3 app, bootloader;
    BupVersion2 softdevice;
    quint16 prodId = KxReg::UnknownProductId;
    quint16 groupId = 0xFFFF;
};

DeviceVersions versionsOf(const KxService* device)
{
    DeviceVersions v;
    if (!device)
        return v;
    v.app = BupVersion3::fromDevice(device->appVersion);
    v.bootloader = BupVersion3::fromDevice(device->bootloaderVersion);
    v.softdevice = BupVersion2{device->sdVersion};
    v.prodId = device->prodId;
    v.groupId = device->groupId;
    return v;
}

// A bound that is set takes only a device value that is present and inside it.
template <typename V> bool withinBounds(V device, V minimum, V maximum)
{
    if (minimum.isSet() && (!device.isSet() || device < minimum))
        return false;
    if (maximum.isSet() && (!device.isSet() || !(device < maximum)))
        return false;
    return true;
}

bool idAccepted(const BupIds& ids, quint16 id)
{
    return ids.isEmpty() || (id != 0xFFFF && ids.contains(id));
}

} // namespace

bool BupDeviceMatch::fileApplies(const BupFile& file) const
{
    const DeviceVersions d = versionsOf(mDevice);
    return BupFile::matches(d.app, d.bootloader, d.softdevice, d.prodId, d.groupId,
                            file.minAppVersion, file.maxAppVersion, file.minBlVersion,
                            file.maxBlVersion, file.minSdVersion, file.maxSdVersion, file.prodIds,
                            file.groupIds);
}

bool BupDeviceMatch::blockApplies(const BupFileBlock& block) const
{
    const DeviceVersions d = versionsOf(mDevice);
    return withinBounds(d.bootloader, block.minBlVersion, block.maxBlVersion) &&
           withinBounds(d.app, block.minAppVersion, block.maxAppVersion) &&
           withinBounds(d.softdevice, block.minSdVersion, block.maxSdVersion) &&
           idAccepted(block.prodIds, d.prodId) && idAccepted(block.groupIds, d.groupId);
}

bool BupDeviceMatch::inBootloader() const
{
    return mDevice && (mDevice->flags & KxService::RunsBootloaderFlag);
}

} // namespace ble::dfu
