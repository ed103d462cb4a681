#include "ble/DaRaruzDeviceTree.h"

#include "ble/AdvertisedValues.h"
#include "ble/BleLog.h"
#include "ble/DaRaruzBytes.h"
#include "ble/KxBleDevice.h"
#include "transport/KxRegisterIds.h"

#include <algorithm>
#include <utility>

using DaRaruzBytes::hexReg;

DaRaruzDeviceTree::DaRaruzDeviceTree(KxBleDevice& peer, AdvertisedValues& advertised, Link link)
    : mPeer(peer), mAdvertised(advertised), mLink(std::move(link))
{
}

DaRaruzDeviceTree::DevPtr DaRaruzDeviceTree::createDev(quint16 wantedId)
{
    DevPtr dev(new Dev(&mPeer, wantedId));
    mDevices.insert(dev->deviceId, dev);
    return dev;
}

DaRaruzDeviceTree::DevPtr DaRaruzDeviceTree::firstChild(const DevPtr& dev)
{
    if (!dev->children.isEmpty()) {
        if (DevPtr child = devFor(dev->children.first()))
            return child;
    }
    DevPtr child = createDev(Dev::AnyDeviceId);
    child->parent = dev;
    dev->children.append(child->deviceId);
    return child;
}

void DaRaruzDeviceTree::sendCtrl(const Dev& dev, KxIf::CtrlMessage::Opcode op, quint16 value)
{
    if (!mPeer.ctrlSubscriber())
        return;
    KxIf::CtrlMessage m;
    m.interfaceId = mPeer.interfaceId;
    m.deviceId = dev.deviceId;
    m.opcode = op;
    if (op == KxIf::CtrlMessage::Added) {
        m.payload[0] = quint8(value & 0xFF);
        m.payload[1] = quint8(value >> 8);
        m.tag = KxIf::CtrlMessage::TagDevice;
    } else if (op == KxIf::CtrlMessage::Connecting) {
        m.payload[0] = quint8(value);
        m.tag = 3;
    }
    mPeer.ctrlSubscriber()->notify(m);
}

void DaRaruzDeviceTree::publishToAll(const KxIf::Message& message)
{
    if (!mPeer.subscriber())
        return;
    for (const DevPtr& dev : std::as_const(mDevices)) {
        if (dev->state != Dev::Added && dev->state != Dev::Connected &&
            dev->state != Dev::Disconnected) {
            tcWarning(lcBleRaruzDevice)
                << "Skipping publish of" << hexReg(message.registerId).mid(2) << "for device"
                << dev->deviceId << "because state is" << Dev::stateName(dev->state);
            continue;
        }
        KxIf::Message m = message;
        m.context = 0;
        m.interfaceId = mPeer.interfaceId;
        m.deviceId = dev->deviceId;
        mPeer.subscriber()->notify(m);
    }
}

// ---------------------------------------------------------------------------
// States of the logical mDevices

template <typename Visit>
void DaRaruzDeviceTree::visitTree(const DevPtr& dev, bool childrenFirst, Visit visit)
{
    if (!dev)
        return;
    if (!childrenFirst)
        visit(*dev);
    const QList<quint16> children = dev->children;
    for (quint16 id : children)
        visitTree(devFor(id), childrenFirst, visit);
    if (childrenFirst)
        visit(*dev);
}

void DaRaruzDeviceTree::setDeviceAdded(const DevPtr& dev)
{
    visitTree(dev, false, [this](Dev& d) {
        if (d.state != Dev::Unknown && d.state != Dev::Removed)
            return;
        d.state = Dev::Added;
        sendCtrl(d, KxIf::CtrlMessage::Added, d.parent ? d.parent->deviceId : 0);
    });
}

void DaRaruzDeviceTree::setDeviceWaitingTimeout(const DevPtr& dev)
{
    visitTree(dev, false, [this](Dev& d) {
        if (d.state != Dev::Added && d.state != Dev::Disconnected)
            return;
        d.state = Dev::DisconnectTimer;
        sendCtrl(d, KxIf::CtrlMessage::Connecting, 1);
    });
}

void DaRaruzDeviceTree::setDeviceConnecting(const DevPtr& dev)
{
    visitTree(dev, false, [this](Dev& d) {
        if (mProductDevice.data() == &d)
            mAdvertised.clear();
        d.state = Dev::Connecting;
        sendCtrl(d, KxIf::CtrlMessage::Connecting, 20);
    });
}

void DaRaruzDeviceTree::setDeviceEnablingKxregs(const DevPtr& dev)
{
    visitTree(dev, false, [this](Dev& d) {
        d.state = Dev::EnablingKxregs;
        sendCtrl(d, KxIf::CtrlMessage::Connecting, 40);
    });
}

void DaRaruzDeviceTree::setDeviceConnected(const DevPtr& dev)
{
    if (!dev)
        return;
    tcInfo(lcBleRaruzDevice) << "Device connected" << mPeer.addressText() << dev->deviceId
                             << dev->instance << Dev::stateName(dev->state);
    if (dev->state != Dev::Connecting && dev->state != Dev::EnablingKxregs &&
        dev->state != Dev::EnablingPaths)
        return;
    dev->state = Dev::Connected;
    if (dev == mRoot)
        mLink.rootConnected();
    sendCtrl(*dev, KxIf::CtrlMessage::Connecting, 100);
    sendCtrl(*dev, KxIf::CtrlMessage::Connected);
}

void DaRaruzDeviceTree::setDeviceDisconnecting(const DevPtr& dev)
{
    visitTree(dev, true, [](Dev& d) {
        if (d.state >= Dev::Added && d.state <= Dev::Connected)
            d.state = Dev::Disconnecting;
    });
}

void DaRaruzDeviceTree::setDeviceDisconnected(const DevPtr& dev)
{
    visitTree(dev, true, [this](Dev& d) {
        if (d.state < Dev::Added || d.state > Dev::Disconnecting)
            return;
        d.state = Dev::Disconnected;
        sendCtrl(d, KxIf::CtrlMessage::Disconnected);
    });
}

void DaRaruzDeviceTree::setDeviceRemoved(const DevPtr& dev)
{
    mAdvertised.clear();
    visitTree(dev, true, [this](Dev& d) {
        if (d.state != Dev::Added && d.state != Dev::Disconnecting && d.state != Dev::Disconnected)
            return;
        d.state = Dev::Removed;
        sendCtrl(d, KxIf::CtrlMessage::Removed);
    });
}

void DaRaruzDeviceTree::publishConnecting(quint8 percent)
{
    for (const DevPtr& dev : std::as_const(mDevices)) {
        if (dev->state != Dev::Removed)
            sendCtrl(*dev, KxIf::CtrlMessage::Connecting, percent);
    }
}

void DaRaruzDeviceTree::merge(const QList<DaRaruzService::DeviceListItem>& received)
{
    QList<DaRaruzService::DeviceListItem> list = received.mid(0, MaxLogicalDevices);
    if (received.size() > MaxLogicalDevices)
        tcCritical(lcBleRaruzDevice)
            << "Device list longer than" << MaxLogicalDevices << "ignored past it";
    const bool hasRoot = std::any_of(
        list.cbegin(), list.cend(), [](const auto& i) { return i.instance == 0 && i.parent == 0; });
    if (!hasRoot) {
        if (list.isEmpty())
            tcCritical(lcBleRaruzDevice) << "Got a device list of length 0";
        else
            tcCritical(lcBleRaruzDevice)
                << "Received device list does not contain a {0, 0} root instance";
        list.append({0, 0});
    }
    // Each instance hangs below the first parent the list gives it; the root
    // below none. A peer's list that says otherwise cannot make one logical
    // device appear twice in the tree.
    QList<DaRaruzService::DeviceListItem> accepted;
    QSet<quint16> hasParent;
    for (const auto& item : std::as_const(list)) {
        if (item.instance == item.parent) {
            if (item.instance != 0)
                tcCritical(lcBleRaruzDevice)
                    << "Instance" << item.instance << "has itself as parent";
            continue;
        }
        if (item.instance == 0 || hasParent.contains(item.instance)) {
            tcCritical(lcBleRaruzDevice)
                << "Instance" << item.parent << "has a child" << item.instance
                << "which is already added meaning a no tree like dependancy";
            continue;
        }
        hasParent.insert(item.instance);
        accepted.append(item);
    }
    QMultiHash<quint16, quint16> map;
    // Inserted in reverse so that values() gives the children in list order.
    for (qsizetype i = accepted.size() - 1; i >= 0; --i)
        map.insert(accepted[i].parent, accepted[i].instance);
    determineInstanceIds(mRoot, map);
    compareAndRemove(mRoot, map);
    QSet<quint16> placed{0};
    compareAndAdd(mRoot, map, placed);
}

void DaRaruzDeviceTree::determineInstanceIds(const DevPtr& dev,
                                             const QMultiHash<quint16, quint16>& map)
{
    const QList<quint16> c = map.values(dev->instance);
    const QList<quint16> children = dev->children;
    for (quint16 id : children) {
        DevPtr r = devFor(id);
        if (!r)
            continue;
        if (r->instance != Dev::NoInstance) {
            determineInstanceIds(r, map);
        } else if (const auto free =
                       std::find_if(c.cbegin(), c.cend(),
                                    [&dev](quint16 i) { return !dev->childInstances.contains(i); });
                   free != c.cend()) {
            // The first listed child that no other record of this parent holds.
            r->instance = *free;
            dev->childInstances.insert(r->instance);
            mInstanceMap.insert(r->instance, r->deviceId);
            determineInstanceIds(r, map);
        } else {
            tcCritical(lcBleRaruzDevice)
                << "Device was added based on advertisement (gateway) but there "
                   "is no child in the deviceMap for instance"
                << dev->instance;
        }
    }
}

void DaRaruzDeviceTree::compareAndRemove(const DevPtr& dev, const QMultiHash<quint16, quint16>& map)
{
    const QList<quint16> c = map.values(dev->instance);
    const QList<quint16> children = dev->children;
    for (quint16 id : children) {
        DevPtr r = devFor(id);
        if (!r)
            continue;
        if (r->instance != Dev::NoInstance && c.contains(r->instance)) {
            compareAndRemove(r, map);
            continue;
        }
        setDeviceDisconnected(r);
        setDeviceRemoved(r);
        removeDeviceTree(r);
    }
}

void DaRaruzDeviceTree::compareAndAdd(const DevPtr& dev, const QMultiHash<quint16, quint16>& map,
                                      QSet<quint16>& placed)
{
    const QList<quint16> c = map.values(dev->instance);
    for (quint16 instance : c) {
        // The list is the peer's: an instance it names twice, or one that
        // leads back up, gets one place in the tree and no more.
        if (placed.contains(instance)) {
            tcCritical(lcBleRaruzDevice)
                << "Instance" << dev->instance << "has a child" << instance
                << "which is already added meaning a no tree like dependancy";
            continue;
        }
        placed.insert(instance);
        if (!dev->childInstances.contains(instance)) {
            if (mDevices.size() >= MaxLogicalDevices)
                return;
            DevPtr r = createDev(mInstanceMap.value(instance, Dev::AnyDeviceId));
            r->parent = dev;
            r->instance = instance;
            dev->children.append(r->deviceId);
            dev->childInstances.insert(instance);
            mInstanceMap.insert(instance, r->deviceId);
            setDeviceAdded(r);
            if (dev->state == Dev::EnablingKxregs || dev->state == Dev::EnablingPaths ||
                dev->state == Dev::Connected)
                r->state = Dev::EnablingKxregs;
        }
        if (DevPtr next = devFor(mInstanceMap.value(instance, Dev::AnyDeviceId)))
            compareAndAdd(next, map, placed);
    }
}

bool DaRaruzDeviceTree::checkTree(QString* why) const
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!mRoot)
        return mDevices.isEmpty() || fail(QStringLiteral("mDevices without a mRoot"));
    if (mRoot->parent)
        return fail(QStringLiteral("the mRoot has a parent"));
    for (auto it = mDevices.cbegin(); it != mDevices.cend(); ++it) {
        const DevPtr& d = it.value();
        if (!d || d->deviceId != it.key())
            return fail(QStringLiteral("device %1 filed under another id").arg(it.key()));
        if (d != mRoot) {
            if (!d->parent || !mDevices.contains(d->parent->deviceId))
                return fail(QStringLiteral("device %1 without a parent in the tree").arg(it.key()));
            if (d->parent->children.count(d->deviceId) != 1)
                return fail(
                    QStringLiteral("device %1 not listed once by its parent").arg(it.key()));
            if (d->instance != Dev::NoInstance && !d->parent->childInstances.contains(d->instance))
                return fail(QStringLiteral("instance of %1 not known to its parent").arg(it.key()));
        }
        for (quint16 child : d->children) {
            const DevPtr c = mDevices.value(child);
            if (!c || c->parent != d)
                return fail(QStringLiteral("child %1 of %2 is not its").arg(child).arg(it.key()));
        }
        if (d->instance != Dev::NoInstance &&
            mInstanceMap.value(d->instance, Dev::AnyDeviceId) != d->deviceId)
            return fail(QStringLiteral("instance %1 maps elsewhere").arg(d->instance));
    }
    // Every device is reached from the mRoot exactly once: no cycle, no island.
    QSet<quint16> seen;
    QList<quint16> next{mRoot->deviceId};
    while (!next.isEmpty()) {
        const quint16 id = next.takeLast();
        if (seen.contains(id))
            return fail(QStringLiteral("device %1 reached twice").arg(id));
        seen.insert(id);
        next.append(mDevices.value(id)->children);
    }
    if (seen.size() != mDevices.size())
        return fail(QStringLiteral("mDevices not reached from the mRoot"));
    return true;
}

void DaRaruzDeviceTree::removeDeviceTree(const DevPtr& dev)
{
    if (!dev)
        return;
    tcDebug(lcBleRaruzDevice) << "Removing device tree of deviceId" << dev->deviceId;
    const QList<quint16> children = dev->children;
    for (quint16 id : children)
        removeDeviceTree(devFor(id));
    if (dev->parent) {
        dev->parent->children.removeOne(dev->deviceId);
        dev->parent->childInstances.remove(dev->instance);
    }
    mConnectedDevices.remove(dev->deviceId);
    qCDebug(lcBleDevice) << "\tmConnectedDevices is now" << mConnectedDevices;
    if (mProductDevice == dev)
        mProductDevice = mRoot == dev ? DevPtr() : mRoot;
    mDevices.remove(dev->deviceId);
}

// ---------------------------------------------------------------------------
// Register access

DaRaruzDeviceTree::DevPtr DaRaruzDeviceTree::devForInstance(quint16 instance, const char* what)
{
    const quint16 id = mInstanceMap.value(instance, Dev::AnyDeviceId);
    if (id == Dev::AnyDeviceId) {
        tcCritical(lcBleRaruzDevice) << what << instance;
        mLink.giveUp();
        return {};
    }
    DevPtr dev = devFor(id);
    if (!dev) {
        tcCritical(lcBleRaruzDevice) << "Cannot find device for deviceId:" << id;
        mLink.giveUp();
    }
    return dev;
}

DaRaruzDeviceTree::DevPtr DaRaruzDeviceTree::shapeFor(DaRaruzAdvertisement::Mode mode,
                                                      int gatewayShape, quint16 productId)
{
    if (!mRoot) {
        mRoot = createDev(Dev::AnyDeviceId);
        mRoot->instance = 0;
        mInstanceMap.insert(0, mRoot->deviceId);
    }
    if (gatewayShape != DaRaruzAdvertisement::Gateway &&
        gatewayShape != DaRaruzAdvertisement::Gateway4)
        return mRoot;
    DevPtr c = firstChild(mRoot);
    DevPtr a =
        gatewayShape == DaRaruzAdvertisement::Gateway4 ? firstChild(firstChild(c)) : firstChild(c);
    if (mode != DaRaruzAdvertisement::Bootloader && a->productId() != KxReg::UnknownProductId &&
        a->productId() != productId) {
        setDeviceDisconnected(a);
        setDeviceRemoved(a);
    }
    if (mode == DaRaruzAdvertisement::Gateway || mode == DaRaruzAdvertisement::Gateway4)
        return a;
    return mRoot;
}

void DaRaruzDeviceTree::clear()
{
    mProductDevice.reset();
    mRoot.reset();
    mDevices.clear();
}
