#include "ble/AdvertisedValues.h"

#include "ble/BleLog.h"
#include "ble/KxBleDevice.h"
#include "ble/KxBleInterface.h"

namespace {
constexpr int RecordOffset = 4;
} // namespace

AdvertisedValues::AdvertisedValues(KxBleDevice& device, QObject* parent)
    : QObject(parent), mDevice(device)
{
    mAgeOut.setSingleShot(true);
    connect(&mAgeOut, &QTimer::timeout, this, &AdvertisedValues::ageOut);
    KxBleInterface& store = mDevice.bleInterface;
    mMacKnown = store.getStoredMacAddress(mDevice.addressText(), mMac);
    mKeyKnown = mMacKnown && store.getStoredAdvertisementKey(mMac, mKey);
}

void AdvertisedValues::setMacAddress(const Mac& mac)
{
    const bool changed = !mMacKnown || mMac != mac;
    mMac = mac;
    mMacKnown = true;
    if (!changed)
        return;
    mDevice.bleInterface.storeMacAddress(mDevice.addressText(), mac);
    if (mKeyKnown)
        mDevice.bleInterface.storeAdvertisementKey(mac, mKey);
}

void AdvertisedValues::setAdvertisementKey(const Key& key)
{
    const bool changed = !mKeyKnown || mKey != key;
    mKey = key;
    mKeyKnown = true;
    if (changed && mMacKnown)
        mDevice.bleInterface.storeAdvertisementKey(mMac, key);
}

void AdvertisedValues::update(const QByteArray& productBlock)
{
    if (productBlock.size() <= RecordOffset)
        return;
    const auto* record = reinterpret_cast<const quint8*>(productBlock.constData()) + RecordOffset;
    const int size = int(productBlock.size()) - RecordOffset;
    const quint16 type = AdvertisementRecord::typeNumber(record, size);
    if (AdvertisementRecord::isEncrypted(type) && !(mKeyKnown && mMacKnown))
        return;
    if (type != mLastRecordType) {
        invalidate();
        mLastRecordType = type;
    }
    mAgeOut.start(AgeOutMs);

    const AdvertisementRecord::Decoded decoded =
        AdvertisementRecord::decode(record, size, mKeyKnown ? &mKey : nullptr);
    switch (decoded.status) {
    case AdvertisementRecord::Status::KeyMismatch:
        tcWarning(lcBleRaruzDevice) << "Advertisement key of" << mDevice.addressText()
                                    << "no longer matches; not used until a connection reports it "
                                       "again";
        mKeyKnown = false;
        invalidate();
        return;
    case AdvertisementRecord::Status::Decoded:
        tcDebug(lcBleRaruzDevice) << "Received a new" << AdvertisementRecord::typeName(type)
                                  << "record from the advertisement";
        for (const AdvertisementRecord::Value& value : decoded.values)
            publish(value);
        return;
    default:
        return;
    }
}

void AdvertisedValues::publish(const AdvertisementRecord::Value& value)
{
    const auto state = mDevice.controller->state();
    if (state >= QLowEnergyController::ConnectingState &&
        state <= QLowEnergyController::DiscoveredState)
        return;
    const QByteArray bytes = value.data();
    auto cached = mCache.find(value.registerId);
    if (cached != mCache.end() && cached.value() == bytes)
        return;
    mDevice.notifyValue(mDeviceId, value.registerId, bytes);
    mCache.insert(value.registerId, bytes);
}

void AdvertisedValues::invalidate()
{
    for (auto it = mCache.cbegin(); it != mCache.cend(); ++it)
        mDevice.notifyValue(mDeviceId, it.key(), {}, KxIf::Message::UnknownRegister);
    clear();
}

void AdvertisedValues::clear()
{
    mCache.clear();
    mAgeOut.stop();
}

void AdvertisedValues::ageOut()
{
    tcDebug(lcBleRaruzDevice) << "AdvDataInvalideTimer";
    invalidate();
}
