#pragma once

class BupFile;
class BupFileBlock;
class KxService;

namespace ble::dfu {

// Whether a .bup file, and each of its blocks, is for the device as its
// Tamselo service describes it at this moment. Without the service no
// version is known, and only windows without bounds take the device.
class BupDeviceMatch
{
public:
    explicit BupDeviceMatch(const KxService* device) : mDevice(device) {}

    bool fileApplies(const BupFile& file) const;
    bool blockApplies(const BupFileBlock& block) const;
    bool inBootloader() const;

private:
    const KxService* mDevice;
};

} // namespace ble::dfu
