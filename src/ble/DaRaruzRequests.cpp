#include "ble/DaRaruzRequests.h"

#include "ble/AdvertisedValues.h"
#include "ble/BleLog.h"
#include "ble/DaRaruzAdvertising.h"
#include "ble/DaRaruzBytes.h"
#include "ble/DaRaruzIdentity.h"
#include "ble/DaRaruzPinPuk.h"
#include "ble/DaRaruzUpdates.h"
#include "ble/KxBleDevice.h"
#include "platform/logcore/LogSecret.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QTimer>

#include <cstring>
#include <utility>

using DaRaruzBytes::hexReg;
using DaRaruzBytes::le16;
using DaRaruzBytes::RegMacAddress;
using DaRaruzBytes::RegRssi;

DaRaruzRequests::DaRaruzRequests(KxBleDevice& peer, const Parts& parts,
                                 const QPointer<KxService>& kxService,
                                 const QPointer<DaRaruzService>& service, Link link,
                                 const int& watchdogMs)
    : mPeer(peer), mTree(parts.tree), mAdvertised(parts.advertised),
      mAdvertising(parts.advertising), mIdentity(parts.identity), mPinPuk(parts.pinPuk),
      mUpdates(parts.updates), mKxService(kxService), mService(service), mLink(std::move(link)),
      mWatchdogMs(watchdogMs)
{
}

void DaRaruzRequests::refuse(const KxIf::Message& request, qint32 result, const QByteArray& payload)
{
    if (!mPeer.subscriber())
        return;
    KxIf::Message m = request;
    m.data = payload.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(payload.constData());
    m.length = quint16(payload.size());
    m.result = result;
    mPeer.subscriber()->notify(m);
}

void DaRaruzRequests::answer(const KxIf::Message& request, const QByteArray& value)
{
    refuse(request, request.result, value);
}

void DaRaruzRequests::watch(const KxIf::Message& request, bool write)
{
    PendingRequest p;
    p.write = write;
    p.serial = mNextSerial++;
    p.deviceId = request.deviceId;
    p.registerId = request.registerId;
    p.context = request.context;
    p.flag = request.flag;
    mPending.append(p);
    const quint64 serial = p.serial;
    QTimer::singleShot(mWatchdogMs, &mPeer, [this, serial] { expired(serial); });
}

bool DaRaruzRequests::answered(quint16 deviceId, quint16 reg)
{
    for (qsizetype i = 0; i < mPending.size(); ++i) {
        if (mPending[i].deviceId == deviceId && mPending[i].registerId == reg)
            return mPending.takeAt(i).write;
    }
    return false;
}

void DaRaruzRequests::expired(quint64 serial)
{
    for (qsizetype i = 0; i < mPending.size(); ++i) {
        if (mPending[i].serial != serial)
            continue;
        const PendingRequest p = mPending.takeAt(i);
        tcWarning(lcBleRaruzDevice)
            << "No answer for register" << hexReg(p.registerId) << "of deviceId" << p.deviceId
            << "within" << mWatchdogMs << "ms";
        KxIf::Message m;
        m.context = p.context;
        m.interfaceId = mPeer.interfaceId;
        m.deviceId = p.deviceId;
        m.registerId = p.registerId;
        m.flag = p.flag;
        refuse(m, KxIf::Message::NotCarried);
        return;
    }
}

void DaRaruzRequests::sendGet(const Dev& dev, const KxIf::Message& request)
{
    watch(request, false);
    mService->getValues(dev.instance, {request.registerId});
}

void DaRaruzRequests::itemValue(quint16 instance, quint16 kxreg, const QByteArray& data)
{
    if (instance == 0 && kxreg == KxReg::BleAdvertisementKey && data.size() == 16) {
        AdvertisedValues::Key key;
        std::memcpy(key.data(), data.constData(), 16);
        mAdvertised.setAdvertisementKey(key);
    }
    if (instance == 0 && kxreg == RegMacAddress && data.size() == 6) {
        AdvertisedValues::Mac mac;
        std::memcpy(mac.data(), data.constData(), 6);
        mAdvertised.setMacAddress(mac);
    }
    const quint16 id = mTree.deviceIdOf(instance);
    if (id == Dev::AnyDeviceId) {
        tcCritical(lcBleRaruzDevice)
            << "item value for kxreg" << hexReg(kxreg) << "with data" << DaRaruzService::dump(data)
            << "from unknown instance" << instance;
        return;
    }
    tcInfo(lcBleRaruzDevice) << "item value for kxreg" << hexReg(kxreg) << "with data"
                             << kxlog::payloadForLog(kxreg, data) << "from deviceId" << id;
    answered(id, kxreg);
    mPeer.notifyValue(id, kxreg, data);
}

void DaRaruzRequests::valueResponse(quint16 instance, quint16 kxreg, int reason)
{
    const quint16 id = mTree.deviceIdOf(instance);
    if (id == Dev::AnyDeviceId) {
        tcCritical(lcBleRaruzDevice)
            << "daRaruzServiceValueResponse for kxreg" << hexReg(kxreg) << "with reason" << reason
            << "for unknown deviceId" << instance;
        return;
    }
    tcInfo(lcBleRaruzDevice) << "daRaruzServiceValueResponse for kxreg" << hexReg(kxreg)
                             << "with reason" << reason << "for deviceId" << id;
    const bool wrote = answered(id, kxreg);
    if (reason != 0) {
        mPeer.notifyValue(id, kxreg, {}, reason);
        return;
    }
    // A taken write carries no value: an empty success would read as a value
    // of nothing, so the register is read back as the serial devices echo it.
    DevPtr dev = mTree.devFor(id);
    if (wrote && dev && mService) {
        KxIf::Message readBack;
        readBack.interfaceId = mPeer.interfaceId;
        readBack.deviceId = id;
        readBack.registerId = kxreg;
        sendGet(*dev, readBack);
    }
}

void DaRaruzRequests::linkLost()
{
    const QList<PendingRequest> lost = std::exchange(mPending, {});
    for (const PendingRequest& p : lost)
        mPeer.notifyValue(p.deviceId, p.registerId, {}, KxIf::Message::NotCarried);
}

bool DaRaruzRequests::publishRequest(const KxIf::Message& request)
{
    DevPtr dev = mTree.devFor(request.deviceId);
    if (!dev) {
        refuse(request, KxIf::Message::NoDevice);
        return true;
    }
    switch (request.registerId) {
    case KxReg::Connectable:
        mPeer.notifyValue(dev->deviceId, request.registerId,
                          QByteArray(1, char(mAdvertising.connectable() ? 1 : 0)));
        return true;
    case KxReg::PinCode:
    case KxReg::Puk:
        mPeer.notifyValue(dev->deviceId, request.registerId, {}, KxIf::Message::ReadOnly);
        return true;
    case RegRssi:
        mPeer.notifyValue(dev->deviceId, request.registerId, le16(quint16(mPeer.rssi)));
        return true;
    default:
        break;
    }
    const DevPtr root = mTree.root();
    if (dev == root) {
        QByteArray value;
        const quint16 reg = request.registerId;
        if (reg == KxReg::UpdateAvailable) {
            value = mUpdates.availableValue();
        } else if (mKxService && mKxService->state() == BleServiceBase::Available) {
            value = mIdentity.value(reg, *root);
        } else if (reg == KxReg::UdfVersion) {
            value = mIdentity.udfVersion();
        } else {
            value = mAdvertised.cache().value(reg);
        }
        if (!value.isEmpty() || request.result != 0) {
            answer(request, value);
            return true;
        }
    }
    const bool rootWaiting = root && root->state >= Dev::Added && root->state <= Dev::EnablingPaths;
    if (mService) {
        if (rootWaiting)
            return false;
        sendGet(*dev, request);
        return true;
    }
    if (request.registerId == KxReg::Description) {
        mPeer.notifyValue(dev->deviceId, request.registerId, mAdvertising.name());
        return true;
    }
    if (request.registerId == KxReg::Description2) {
        mPeer.notifyValue(dev->deviceId, request.registerId, mAdvertising.description2());
        return true;
    }
    if (request.registerId == KxReg::ProductId && dev->productId() != KxReg::UnknownProductId) {
        mPeer.notifyValue(dev->deviceId, request.registerId, dev->productIdValue);
        return true;
    }
    if (rootWaiting)
        return false;
    refuse(request, KxIf::Message::NotCarried);
    return true;
}

bool DaRaruzRequests::setRequest(const KxIf::Message& request)
{
    DevPtr dev = mTree.devFor(request.deviceId);
    if (!dev) {
        refuse(request, KxIf::Message::NoDevice);
        return true;
    }
    const QByteArray payload =
        request.data ? QByteArray(reinterpret_cast<const char*>(request.data), request.length)
                     : QByteArray();
    const DevPtr root = mTree.root();
    if (dev == root && request.registerId == KxReg::PinCode)
        return mPinPuk.setPin(request, payload);
    if (request.registerId == KxReg::Puk && (dev == root || mAdvertising.gateway())) {
        mPinPuk.setPuk(dev, request, payload);
        return true;
    }
    if (dev == root && request.registerId == KxReg::UpdateStart) {
        if (mUpdates.prepareStart()) {
            mLink.startUpdate();
            return true;
        }
        refuse(request, KxIf::Message::NotCarried, payload);
        return true;
    }
    if (mUpdates.isUpdating()) {
        refuse(request, KxIf::Message::NotCarried);
        return true;
    }
    if (dev->state == Dev::Connected && mService) {
        watch(request, true);
        // A value longer than the peer's chunks never leaves: the write
        // fails now instead of looking sent until the watchdog gives up.
        if (!mService->setValue(dev->instance, request.registerId, payload)) {
            mPending.removeLast(); // the one watch() just added
            refuse(request, KxIf::Message::NotCarried);
        }
        return true;
    }
    return false;
}

int DaRaruzRequests::read(KxIf::Message& message)
{
    DevPtr dev = mTree.devFor(message.deviceId);
    if (!dev || !message.data)
        return 0;
    const QByteArray value = mIdentity.readValue(message.registerId, *dev, dev == mTree.root());
    const int count = qMin<int>(message.length, value.size());
    if (count > 0)
        std::memcpy(const_cast<quint8*>(message.data), value.constData(), size_t(count));
    return count;
}
