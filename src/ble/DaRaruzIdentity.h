#pragma once

#include "ble/DaRaruzLogicalDevice.h"

#include <QtCore/QByteArray>

class KxBleDevice;
class KxService;

// Who the peer is, as its device service reports it: the root's product id,
// group id, chip instance and the application and boot-loader versions, in
// the forms of their registers. Until the device service was read, the
// boot-loader version register only tells whether the peer advertises as a
// boot loader.
class DaRaruzIdentity
{
public:
    using Dev = DaRaruzLogicalDevice;

    explicit DaRaruzIdentity(KxBleDevice& peer);

    void setBootloader(bool bootloader);
    const QByteArray& udfVersion() const { return mUdfVersionValue; }

    // Takes the values of the device service for the root `root`.
    void take(const KxService& kx, Dev& root);
    // Every identity register of the root to the hub.
    void publish(const Dev& root) const;
    // An identity register of the root as the device service gave it; empty
    // for any other register.
    QByteArray value(quint16 reg, const Dev& root) const;
    // A register that the hub may read without a request: the product id of
    // any logical device, and the versions of the root.
    QByteArray readValue(quint16 reg, const Dev& dev, bool isRoot) const;

private:
    bool isAppVersion(quint16 reg) const;
    bool isUdfVersion(quint16 reg) const;

    KxBleDevice& mPeer;
    QByteArray mUdfVersionValue;
    quint16 mGroupIdValue = 0xFFFF;
    QByteArray mAppVersionValue;
    quint8 mChipInstance = 0;
};
