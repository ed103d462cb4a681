#include "ble/DaRaruzIdentity.h"

#include "ble/DaRaruzBytes.h"
#include "ble/KxBleDevice.h"
#include "ble/KxService.h"
#include "transport/KxRegisterIds.h"

using DaRaruzBytes::le16;
using DaRaruzBytes::le24;

DaRaruzIdentity::DaRaruzIdentity(KxBleDevice& peer)
    : mPeer(peer), mUdfVersionValue(QByteArray::fromHex("FFFFFFFE")),
      mAppVersionValue(QByteArray::fromHex("00FFFFFF"))
{
}

void DaRaruzIdentity::setBootloader(bool bootloader)
{
    mUdfVersionValue[3] = char(bootloader ? 0xFF : 0xFE);
}

void DaRaruzIdentity::take(const KxService& kx, Dev& root)
{
    root.productIdValue = DaRaruzBytes::productIdBytes(kx.prodId);
    mGroupIdValue = kx.groupId;
    mChipInstance = kx.instance;
    mAppVersionValue = QByteArray(1, char(mChipInstance)) + le24(kx.appVersion);
    mUdfVersionValue = le24(kx.bootloaderVersion) + QByteArray(1, char(0xFE | (kx.flags & 1)));
}

void DaRaruzIdentity::publish(const Dev& root) const
{
    mPeer.notifyValue(root.deviceId, KxReg::ProductId, root.productIdValue);
    mPeer.notifyValue(root.deviceId, DaRaruzBytes::RegGroupId, le16(mGroupIdValue));
    mPeer.notifyValue(root.deviceId, KxReg::AppVersionInstance0 + mChipInstance, mAppVersionValue);
    mPeer.notifyValue(root.deviceId, KxReg::UdfVersionInstance0 + mChipInstance, mUdfVersionValue);
    if (mChipInstance == 0) {
        mPeer.notifyValue(root.deviceId, KxReg::AppVersion, mAppVersionValue);
        mPeer.notifyValue(root.deviceId, KxReg::UdfVersion, mUdfVersionValue);
    }
}

bool DaRaruzIdentity::isAppVersion(quint16 reg) const
{
    return (reg == KxReg::AppVersion && mChipInstance == 0) ||
           reg == KxReg::AppVersionInstance0 + mChipInstance;
}

bool DaRaruzIdentity::isUdfVersion(quint16 reg) const
{
    return (reg == KxReg::UdfVersion && mChipInstance == 0) ||
           reg == KxReg::UdfVersionInstance0 + mChipInstance;
}

QByteArray DaRaruzIdentity::value(quint16 reg, const Dev& root) const
{
    if (reg == KxReg::ProductId)
        return root.productIdValue;
    if (reg == DaRaruzBytes::RegGroupId)
        return le16(mGroupIdValue);
    if (isAppVersion(reg))
        return mAppVersionValue;
    if (isUdfVersion(reg))
        return mUdfVersionValue;
    return {};
}

QByteArray DaRaruzIdentity::readValue(quint16 reg, const Dev& dev, bool isRoot) const
{
    if (reg == KxReg::ProductId && dev.productId() != KxReg::UnknownProductId)
        return dev.productIdValue;
    if (isRoot && isUdfVersion(reg))
        return mUdfVersionValue;
    if (isRoot && isAppVersion(reg))
        return mAppVersionValue;
    return {};
}
