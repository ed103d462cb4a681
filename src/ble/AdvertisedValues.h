#pragma once

#include "ble/AdvertisementRecord.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <array>

class KxBleDevice;

// The values a peer advertises, without a connection: each record of its
// product block is checked against the peer's advertisement key, decrypted,
// decoded and published to the hub as if the peer had reported the registers
// over a link. What was published is cached, so unchanged values cause no
// traffic and register requests can be answered from it; the cache ages out
// 10 s after the last accepted record and is reported unavailable then.
//
// It is the one keeper of the peer's MAC address and advertisement key: read
// from the product store when the device object is made, and stored there
// again when a connected peer reports them.
//
// Records are unauthenticated and the address they come from is spoofable,
// so a record whose key-check byte does not match only stops the key's use
// for this session: the stored key stays, and a connection that reports the
// key again brings it back.
class AdvertisedValues : public QObject
{
    Q_OBJECT
public:
    using Key = AdvertisementRecord::Key;
    using Mac = std::array<quint8, 6>;

    static constexpr int AgeOutMs = 10000;

    // Publishes through `device`'s data subscriber and interface id, and
    // only while `device`'s GATT controller is not connecting or connected.
    // The MAC address and key come from the product store of `device`'s
    // transport, when it holds them for `device`'s address.
    explicit AdvertisedValues(KxBleDevice& device, QObject* parent = nullptr);

    // What a connected peer reports: known from now on, and kept in the
    // product store when it is new.
    void setMacAddress(const Mac& mac);
    void setAdvertisementKey(const Key& key);
    bool macKnown() const { return mMacKnown; }
    bool keyKnown() const { return mKeyKnown; }
    // The logical device the values belong to.
    void setDeviceId(quint16 deviceId) { mDeviceId = deviceId; }

    // One advertisement's product block (kind, flags, product id, record).
    void update(const QByteArray& productBlock);
    // Reports every cached register unavailable and empties the cache.
    void invalidate();
    // Empties the cache without a word: a connection or a removal takes over.
    void clear();

    const QMap<quint16, QByteArray>& cache() const { return mCache; }
    quint16 lastRecordType() const { return mLastRecordType; }
    bool ageOutPending() const { return mAgeOut.isActive(); }

private slots:
    void ageOut();

private:
    void publish(const AdvertisementRecord::Value& value);

    KxBleDevice& mDevice;
    Key mKey{};
    bool mKeyKnown = false;
    Mac mMac{};
    bool mMacKnown = false;
    quint16 mDeviceId = 0xFFFF;
    quint16 mLastRecordType = 0;
    QMap<quint16, QByteArray> mCache;
    QTimer mAgeOut;
};
