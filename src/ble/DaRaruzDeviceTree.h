#pragma once

#include "ble/DaRaruzAdvertisement.h"
#include "ble/DaRaruzLogicalDevice.h"
#include "ble/DaRaruzService.h"
#include "transport/KxIf.h"

#include <QtCore/QMap>
#include <QtCore/QMultiHash>
#include <QtCore/QSet>
#include <QtCore/QSharedPointer>

#include <functional>

class AdvertisedValues;
class KxBleDevice;

// The logical devices of one current-generation peer as a tree under the
// peer itself: their records, the map from the peer's instances to device
// ids, the state of each and what the hub hears of it, and the tree brought
// in step with the peer's device list. A peer's list is untrusted: whatever
// it says, every logical device has one place in the tree.
class DaRaruzDeviceTree
{
public:
    using Dev = DaRaruzLogicalDevice;
    using DevPtr = QSharedPointer<Dev>;

    // A peer decides how many logical devices it reports; beyond this the
    // rest is ignored, so a faulty peer cannot grow the tree at will.
    static constexpr int MaxLogicalDevices = 256;

    // What the tree asks of the device object that owns it.
    struct Link
    {
        // The root is connected: the link is up.
        std::function<void()> rootConnected;
        // The peer named something the tree cannot place: drop the link.
        std::function<void()> giveUp;
    };

    // Sends through `peer`'s subscribers; clears `advertised` when the
    // product's logical device connects or the devices are removed.
    DaRaruzDeviceTree(KxBleDevice& peer, AdvertisedValues& advertised, Link link);

    DevPtr root() const { return mRoot; }
    DevPtr productDevice() const { return mProductDevice; }
    const QMap<quint16, DevPtr>& devices() const { return mDevices; }
    const QMap<quint16, quint16>& instances() const { return mInstanceMap; }
    DevPtr devFor(quint16 deviceId) const { return mDevices.value(deviceId); }
    // The logical device of a peer's instance; an unknown one gives up on
    // the link after logging `what`.
    DevPtr devForInstance(quint16 instance, const char* what);
    quint16 deviceIdOf(quint16 instance) const
    {
        return mInstanceMap.value(instance, Dev::AnyDeviceId);
    }

    // The logical devices that asked for the link.
    QSet<quint16>& connectedDevices() { return mConnectedDevices; }

    // The root, made when there is none yet, and below it the logical
    // device that the advertised product is: for a gateway the device
    // behind it, one level deeper for a gateway4.
    DevPtr shapeFor(DaRaruzAdvertisement::Mode mode, int gatewayShape, quint16 productId);
    void setProductDevice(const DevPtr& dev) { mProductDevice = dev; }

    // Brings the logical devices in step with one device list of the peer.
    void merge(const QList<DaRaruzService::DeviceListItem>& received);
    // Whether the logical devices form one tree under the root with
    // consistent links and instance map; `why` names the first fault.
    bool checkTree(QString* why = nullptr) const;
    // The device and everything below it leave the tree.
    void removeDeviceTree(const DevPtr& dev);
    // Every logical device and the root go.
    void clear();

    // State changes of a logical device and, unless said otherwise, of the
    // devices below it; each one the hub hears of.
    void setDeviceAdded(const DevPtr& dev);
    void setDeviceWaitingTimeout(const DevPtr& dev);
    void setDeviceConnecting(const DevPtr& dev);
    void setDeviceEnablingKxregs(const DevPtr& dev);
    // This logical device alone.
    void setDeviceConnected(const DevPtr& dev);
    void setDeviceDisconnecting(const DevPtr& dev);
    void setDeviceDisconnected(const DevPtr& dev);
    void setDeviceRemoved(const DevPtr& dev);
    void publishConnecting(quint8 percent);
    // One register value to every logical device the hub may hear of.
    void publishToAll(const KxIf::Message& message);

private:
    DevPtr createDev(quint16 wantedId);
    DevPtr firstChild(const DevPtr& dev);
    void sendCtrl(const Dev& dev, KxIf::CtrlMessage::Opcode op, quint16 parentOrPercent = 0);
    template <typename Visit> void visitTree(const DevPtr& dev, bool childrenFirst, Visit visit);

    void determineInstanceIds(const DevPtr& dev, const QMultiHash<quint16, quint16>& map);
    void compareAndRemove(const DevPtr& dev, const QMultiHash<quint16, quint16>& map);
    void compareAndAdd(const DevPtr& dev, const QMultiHash<quint16, quint16>& map,
                       QSet<quint16>& placed);

    KxBleDevice& mPeer;
    AdvertisedValues& mAdvertised;
    Link mLink;
    DevPtr mRoot;
    DevPtr mProductDevice;
    QMap<quint16, DevPtr> mDevices;
    QMap<quint16, quint16> mInstanceMap;
    QSet<quint16> mConnectedDevices;
};
