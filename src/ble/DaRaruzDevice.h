#pragma once

#include "ble/AdvertisedValues.h"
#include "ble/BleServiceBase.h"
#include "ble/DaRaruzAdvertisement.h"
#include "ble/DaRaruzAdvertising.h"
#include "ble/DaRaruzDeviceTree.h"
#include "ble/DaRaruzIdentity.h"
#include "ble/DaRaruzLogicalDevice.h"
#include "ble/DaRaruzPathItemProducer.h"
#include "ble/DaRaruzPaths.h"
#include "ble/DaRaruzPinPuk.h"
#include "ble/DaRaruzRequests.h"
#include "ble/DaRaruzService.h"
#include "ble/DaRaruzUpdates.h"
#include "ble/KxBleDevice.h"
#include "ble/KxService.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace ble::dfu {
class DfuService;
}
class UpdateFinder;

// The device object of one current-generation peer. The peer is one or more
// logical devices of the hub (the peer itself, and for a gateway the devices
// behind it), each with its own device id. Before a connection it answers
// from what the peer advertises; on demand it connects, opens the device
// service and the request/response service, mirrors the peer's device list
// into logical devices and carries register and path requests over it.
// It coordinates: the logical devices, the identity, the register requests,
// PIN and PUK, the paths and the firmware update are parts of their own.
class DaRaruzDevice : public KxBleDevice
{
    Q_OBJECT
public:
    using Mode = DaRaruzAdvertisement::Mode;
    using Mac = AdvertisedValues::Mac;
    using Key = AdvertisedValues::Key;

    using Dev = DaRaruzLogicalDevice;
    using DevState = Dev::State;
    using DevPtr = DaRaruzDeviceTree::DevPtr;
    using PathItemProducer = DaRaruzPathItemProducer;

    static constexpr quint16 NoInstance = Dev::NoInstance;
    static constexpr quint16 AnyDeviceId = Dev::AnyDeviceId;
    static constexpr int ReconnectGraceMs = 2000;
    static constexpr int MaxLogicalDevices = DaRaruzDeviceTree::MaxLogicalDevices;
    static constexpr int MaxPaths = DaRaruzPaths::MaxPaths;
    static constexpr int MaxPathLength = DaRaruzPaths::MaxPathLength;

    DaRaruzDevice(const QBluetoothDeviceInfo& info, const QBluetoothAddress& localAdapter,
                  const UpdateFinder* finder, KxBleInterface& transport,
                  KxIf::SubscriberAbstract* subscriber,
                  KxIf::CtrlSubscriberAbstract* ctrlSubscriber);
    ~DaRaruzDevice() override;

    static bool validAdvertisement(const QBluetoothDeviceInfo& info);
    void parseAdvertisingData(Mode& mode, quint16& productId, bool& connectable) const;

    // KxBleDevice.
    bool isUpdating() const override;
    int updateProgress() const override;
    void reportRemoved() override;
    void reDiscovered() override;
    bool isReDiscovered(const QBluetoothDeviceInfo& info) override;
    void advertisementUpdate(const QBluetoothDeviceInfo& info) override;
    void connectToDevice(unsigned short deviceId) override;
    void disconnectFromDevice(unsigned short deviceId) override;
    void setUpdateContent(const QByteArray& content) override;
    void setRootItem(unsigned short deviceId, KxQItem* root) override;
    void ctrlConnected() override;
    void ctrlDiscoveryFinished() override;
    void ctrlError(QLowEnergyController::Error error) override;
    void ctrlDisconnected() override;

    // KxIf::PublisherAbstract.
    bool publishRequest(const KxIf::Message& request) override;
    bool setRequest(const KxIf::Message& request) override;
    int read(KxIf::Message& message) override;

    void publishToAll(const KxIf::Message& message);
    void handleModeChange(quint16 productId);
    void startUpdate();
    // Hands the held advertisement's record to the advertised values while
    // no connection of the product's logical device is in the way.
    void advertisementToAdvDataCache();

    // How long the link may take to come up, and a request to be answered,
    // before the device gives up on it and tells the hub.
    int connectWatchdogMs = 30000;
    int requestWatchdogMs = 15000;

    // Read-only views for diagnostics and tests.
    Mode mode() const { return mAdvertising.mode(); }
    DevPtr rootDevice() const { return mTree.root(); }
    DevPtr productDev() const { return mTree.productDevice(); }
    const QMap<quint16, DevPtr>& logicalDevices() const { return mTree.devices(); }
    const QMap<quint16, quint16>& instances() const { return mTree.instances(); }
    const AdvertisedValues& advertisedValues() const { return advValues; }
    DaRaruzService* requestService() const { return smartService; }
    static const char* stateName(int state) { return Dev::stateName(state); }
    // Whether the logical devices form one tree under the root with
    // consistent links and instance map; `why` names the first fault.
    bool checkTree(QString* why = nullptr) const { return mTree.checkTree(why); }
    // Brings the logical devices in step with one device list of the peer.
    void handleDeviceList(const QList<DaRaruzService::DeviceListItem>& list);
    static bool validPeerPath(const QString& path) { return DaRaruzPaths::validPeerPath(path); }

public slots:
    void kxServiceStateChanged(BleServiceBase::State newState);
    void kxServiceChangePinResult(KxService::SetPinResult result);
    void kxServicePukResult(KxService::PukResult result);
    void daRaruzServiceStateChanged(BleServiceBase::State newState);
    void daRaruzServiceDeviceListChanged();
    void daRaruzServiceItemValue(quint16 instance, quint16 kxreg, const QByteArray& data);
    void daRaruzServiceValueResponse(quint16 instance, quint16 kxreg, int reason);
    void daRaruzServiceResponse(quint16 instance, DaRaruzService::Opcodes opcode,
                                DaRaruzService::Responses response);
    void daRaruzServiceError(DaRaruzService::Errors error);
    void daRaruzServicePathList(quint16 instance, const QStringList& pathList);
    void daRaruzServiceNewPath(quint16 instance, int pathIndex, const QString& path);
    void daRaruzServicePathValue(quint16 instance, int pathIndex, const QVariant& value);
    void daRaruzServicePathResponse(quint16 instance, int pathIndex, int reason);
    void updaterProgressChanged(int perc);
    void updaterUpdateFinished(bool success);
    void updaterDisconnect();
    void disconnectedTimerTimeout();

private:
    // Opens the request/response service; without one the link is dropped.
    void openRequestService(bool hasDfu, bool inBootloader);
    void connectWatchdogTimeout();

    QPointer<KxService> kxService;
    QPointer<DaRaruzService> smartService;
    QPointer<ble::dfu::DfuService> dfuService;
    // The instances whose connect or disconnect the peer has yet to answer.
    QList<quint16> pendingInstances;

    AdvertisedValues advValues;
    DaRaruzDeviceTree mTree;
    DaRaruzIdentity mIdentity;
    DaRaruzAdvertising mAdvertising;
    DaRaruzRequests mRequests;
    DaRaruzPinPuk mPinPuk;
    DaRaruzPaths mPaths;
    DaRaruzUpdates mUpdates;
    QTimer disconnectedTimer;
    QTimer connectWatchdog;
};
