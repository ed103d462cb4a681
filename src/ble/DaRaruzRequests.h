#pragma once

#include "ble/DaRaruzDeviceTree.h"
#include "ble/DaRaruzService.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPointer>

#include <functional>

class AdvertisedValues;
class DaRaruzAdvertising;
class DaRaruzIdentity;
class DaRaruzPinPuk;
class DaRaruzUpdates;
class KxBleDevice;
class KxService;

// The hub's register requests to the logical devices of one peer: answered
// from what is known of the peer where that holds, handed to the PIN, PUK
// and update handling for their registers, and otherwise carried to the peer
// and watched until it answers, or given up after the watchdog time so that
// the hub is never left waiting; and the peer's register values and answers
// taken back to the hub.
class DaRaruzRequests
{
public:
    using Dev = DaRaruzLogicalDevice;
    using DevPtr = DaRaruzDeviceTree::DevPtr;

    // The device object's other parts that the requests read from.
    struct Parts
    {
        DaRaruzDeviceTree& tree;
        AdvertisedValues& advertised;
        const DaRaruzAdvertising& advertising;
        const DaRaruzIdentity& identity;
        DaRaruzPinPuk& pinPuk;
        DaRaruzUpdates& updates;
    };
    // What the requests ask of the device object that owns them.
    struct Link
    {
        std::function<void()> startUpdate;
    };

    // `watchdogMs` is read at each request, so that its owner may change it.
    DaRaruzRequests(KxBleDevice& peer, const Parts& parts, const QPointer<KxService>& kxService,
                    const QPointer<DaRaruzService>& service, Link link, const int& watchdogMs);

    // KxIf::PublisherAbstract of the device object.
    bool publishRequest(const KxIf::Message& request);
    bool setRequest(const KxIf::Message& request);
    int read(KxIf::Message& message);

    // The request itself back to the hub with `result` and `payload`.
    void refuse(const KxIf::Message& request, qint32 result, const QByteArray& payload = {});
    // The same with the request's own result: the value it asked for.
    void answer(const KxIf::Message& request, const QByteArray& value);

    void watch(const KxIf::Message& request, bool write);
    // Asks the peer for the register, watched.
    void sendGet(const Dev& dev, const KxIf::Message& request);
    // The link is gone and the requests on it with it.
    void linkLost();

    // What the peer answers.
    void itemValue(quint16 instance, quint16 kxreg, const QByteArray& data);
    void valueResponse(quint16 instance, quint16 kxreg, int reason);

private:
    struct PendingRequest
    {
        quint64 serial = 0;
        quint16 deviceId = 0;
        quint16 registerId = 0;
        quint64 context = 0;
        quint8 flag = 0;
        bool write = false;
    };

    // Drops the oldest request for the register; whether it was a write.
    bool answered(quint16 deviceId, quint16 reg);
    void expired(quint64 serial);

    KxBleDevice& mPeer;
    DaRaruzDeviceTree& mTree;
    AdvertisedValues& mAdvertised;
    const DaRaruzAdvertising& mAdvertising;
    const DaRaruzIdentity& mIdentity;
    DaRaruzPinPuk& mPinPuk;
    DaRaruzUpdates& mUpdates;
    const QPointer<KxService>& mKxService;
    const QPointer<DaRaruzService>& mService;
    Link mLink;
    const int& mWatchdogMs;
    QList<PendingRequest> mPending;
    quint64 mNextSerial = 1;
};
