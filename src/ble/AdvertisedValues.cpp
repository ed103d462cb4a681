#include "AdvertisedValues.h"

#include "BleLog.h"
#include "KxBleDevice.h"

namespace {
constexpr int RecordOffset = 4;
} // namespace

AdvertisedValues::AdvertisedValues(KxBleDevice& device, QObject* parent)
    : QObject(parent), mDevice(device)
{
    mAgeOut.setSingleShot(true);
    connect(&mAgeOut, &QTimer::timeout, this, &AdvertisedValues::ageOut);
}

void AdvertisedValues::setMacAddress(const Mac& mac)
{
    mMac = mac;
    mMacKnown = true;
}

void AdvertisedValues::setAdvertisementKey(const Key& key)
{
    mKey = key;
    mKeyKnown = true;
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
        qCWarning(lcBleDevice) << "[KXSMTD]"
                               << "Advertisement key no longer matches; not used until a "
                                  "connection reports it again";
        mKeyKnown = false;
        invalidate();
        return;
    case AdvertisementRecord::Status::Decoded:
        qCDebug(lcBleDevice) << "[KXSMTD]"
                             << "Received a new" << AdvertisementRecord::typeName(type)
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
    if (KxIf::SubscriberAbstract* hub = mDevice.subscriber()) {
        KxIf::Message m;
        m.interfaceId = mDevice.interfaceId;
        m.deviceId = mDeviceId;
        m.registerId = value.registerId;
        m.data = value.bytes.data();
        m.length = value.size;
        hub->notify(m);
    }
    mCache.insert(value.registerId, bytes);
}

void AdvertisedValues::invalidate()
{
    if (KxIf::SubscriberAbstract* hub = mDevice.subscriber()) {
        for (auto it = mCache.cbegin(); it != mCache.cend(); ++it) {
            KxIf::Message m;
            m.interfaceId = mDevice.interfaceId;
            m.deviceId = mDeviceId;
            m.registerId = it.key();
            m.result = KxIf::Message::UnknownRegister;
            hub->notify(m);
        }
    }
    clear();
}

void AdvertisedValues::clear()
{
    mCache.clear();
    mAgeOut.stop();
}

void AdvertisedValues::ageOut()
{
    qCDebug(lcBleDevice) << "[KXSMTD]"
                         << "AdvDataInvalideTimer";
    invalidate();
}
