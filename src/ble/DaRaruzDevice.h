#pragma once

#include "AdvertisedValues.h"
#include "BleServiceBase.h"
#include "DaRaruzAdvertisement.h"
#include "DaRaruzService.h"
#include "KxBleDevice.h"
#include "KxService.h"
#include "dfu/Updater.h"

#include <KxQItemProducer.h>

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QSharedPointer>
#include <QtCore/QTimer>

#include <optional>

class DfuService;
class UpdateFinder;

// The device object of one current-generation peer. The peer is one or more
// logical devices of the hub (the peer itself, and for a gateway the devices
// behind it), each with its own device id. Before a connection it answers
// from what the peer advertises; on demand it connects, opens the device
// service and the request/response service, mirrors the peer's device list
// into logical devices and carries register and path requests over it.
class DaRaruzDevice : public KxBleDevice
{
    Q_OBJECT
public:
    using Mode = DaRaruzAdvertisement::Mode;
    using Mac = AdvertisedValues::Mac;
    using Key = AdvertisedValues::Key;

    enum DevState {
        Unknown = 0,
        Added = 1,
        DisconnectTimer = 2,
        Connecting = 3,
        EnablingKxregs = 4,
        EnablingPaths = 5,
        Connected = 6,
        Disconnecting = 7,
        Disconnected = 8,
        Removed = 9,
    };

    static constexpr quint16 NoInstance = 0xFFFF;
    static constexpr quint16 AnyDeviceId = 0xFFFF;
    static constexpr int ReconnectGraceMs = 2000;
    // A peer decides how many logical devices and paths it reports; beyond
    // these the rest is ignored, so a faulty peer cannot grow the tree at will.
    static constexpr int MaxLogicalDevices = 256;
    static constexpr int MaxPaths = 4096;
    static constexpr int MaxPathLength = 256;

    class PathItemProducer;

    // One logical device of the peer.
    struct Dev
    {
        Dev(DaRaruzDevice* owner, quint16 wantedId);
        ~Dev();
        Dev(const Dev&) = delete;
        Dev& operator=(const Dev&) = delete;

        quint16 productId() const;
        // The index the peer listed `path` at; -1 when it did not, or when
        // the path was refused.
        int pathIndex(const QString& path) const;
        // The path of an item below `pathsRootItem`, as the peer names it.
        QString pathOf(const KxQItem* item) const;

        DaRaruzDevice* const owner;
        int state = Unknown;
        quint16 instance = NoInstance;
        QByteArray productIdValue;
        quint16 deviceId = AnyDeviceId;
        QSharedPointer<Dev> parent;
        QList<quint16> children;
        QSet<quint16> childInstances;
        KxQItem* serviceRootItem = nullptr;
        KxQItem* pathsRootItem = nullptr;
        QPointer<PathItemProducer> pathItemProducer;
        QList<QString> pathList;
        std::optional<QHash<QString, int>> pathIndexes;
        QSet<QString> pendingPathGets;
        // Values written and not yet answered, by path.
        QHash<QString, QVariant> pendingPathWrites;
    };
    using DevPtr = QSharedPointer<Dev>;

    // Produces the items below a logical device's "paths" item: reading one
    // asks the peer for that path's value, writing one sends it.
    class PathItemProducer : public KxQItemProducer
    {
    public:
        explicit PathItemProducer(KxQItem* root);
        KxQItem* createItem() override;
        void requestItemValue(KxQItem* item) override;
        int writeItemValue(KxQItem* item, const QVariant& value) override;

        DaRaruzDevice* smartDevice = nullptr;
        Dev* dev = nullptr;
    };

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
    Mode mode() const { return mMode; }
    DevPtr rootDevice() const { return root; }
    DevPtr productDev() const { return productDevice; }
    const QMap<quint16, DevPtr>& logicalDevices() const { return devices; }
    const QMap<quint16, quint16>& instances() const { return instanceMap; }
    const AdvertisedValues& advertisedValues() const { return advValues; }
    DaRaruzService* requestService() const { return smartService; }
    static const char* stateName(int state);
    // Whether the logical devices form one tree under the root with
    // consistent links and instance map; `why` names the first fault.
    bool checkTree(QString* why = nullptr) const;
    // Brings the logical devices in step with one device list of the peer.
    void handleDeviceList(const QList<DaRaruzService::DeviceListItem>& list);
    static bool validPeerPath(const QString& path);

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
    struct PendingRequest
    {
        quint64 serial = 0;
        quint16 deviceId = 0;
        quint16 registerId = 0;
        quint64 context = 0;
        quint8 flag = 0;
        bool write = false;
    };

    DevPtr createDev(quint16 wantedId);
    DevPtr devFor(quint16 deviceId) const { return devices.value(deviceId); }
    DevPtr devForInstance(quint16 instance, const char* what);
    // The peer named a path index out of step with its list: ask for the list.
    void askPathListAgain(const Dev& dev, int pathIndex, const char* what);
    // The path the peer listed at `pathIndex`. Out of step with the list, the
    // whole list is asked for again; then, and for a refused path, null.
    const QString* listedPath(const Dev& dev, int pathIndex, const char* what);
    DevPtr firstChild(const DevPtr& dev);

    void sendCtrl(const Dev& dev, KxIf::CtrlMessage::Opcode op, quint16 parentOrPercent = 0);
    // The request itself back to the hub with `result` and `payload`.
    void refuse(const KxIf::Message& request, qint32 result, const QByteArray& payload = {});
    // The same with the request's own result: the value it asked for.
    void answer(const KxIf::Message& request, const QByteArray& value);

    void setDeviceAdded(const DevPtr& dev);
    void setDeviceWaitingTimeout(const DevPtr& dev);
    void setDeviceConnecting(const DevPtr& dev);
    void setDeviceEnablingKxregs(const DevPtr& dev);
    void setDeviceConnected(const DevPtr& dev);
    void setDeviceDisconnecting(const DevPtr& dev);
    void setDeviceDisconnected(const DevPtr& dev);
    void setDeviceRemoved(const DevPtr& dev);
    void publishConnecting(quint8 percent);
    template <typename Visit> void visitTree(const DevPtr& dev, bool childrenFirst, Visit visit);

    void determineInstanceIds(const DevPtr& dev, const QMultiHash<quint16, quint16>& map);
    void compareAndRemove(const DevPtr& dev, const QMultiHash<quint16, quint16>& map);
    void compareAndAdd(const DevPtr& dev, const QMultiHash<quint16, quint16>& map,
                       QSet<quint16>& placed);
    void removeDeviceTree(const DevPtr& dev);

    void takeDeviceInformation();
    void updateCheck();
    void sendPukAck(quint16 deviceId, int status);
    void sendGetValue(const Dev& dev, const KxIf::Message& request);
    void watchRequest(const KxIf::Message& request, bool write);
    // Drops the oldest request for the register; whether it was a write.
    bool requestAnswered(quint16 deviceId, quint16 reg);
    void requestExpired(quint64 serial);
    void connectWatchdogTimeout();
    void setPathList(Dev& dev, const QStringList& pathList);
    void requestPath(Dev& dev, KxQItem* item);
    int writePath(Dev& dev, KxQItem* item, const QVariant& value);

    Mode mMode = DaRaruzAdvertisement::None;
    bool connectable = false;
    int gatewayShape = 0;
    QByteArray advertisedName;
    QByteArray description2;
    const UpdateFinder* const updateFinder;

    QByteArray udfVersionValue;
    quint16 groupIdValue = 0xFFFF;
    QByteArray appVersionValue;
    quint8 chipInstance = 0;
    QByteArray updateAvailableValue;
    bool updateFound = false;
    QByteArray updateContent;

    DevPtr root;
    DevPtr productDevice;
    QMap<quint16, DevPtr> devices;
    QMap<quint16, quint16> instanceMap;
    QSet<quint16> mConnectedDevices;
    QList<quint16> pendingInstances;

    QPointer<KxService> kxService;
    QPointer<DaRaruzService> smartService;
    QPointer<DfuService> dfuService;
    QByteArray pendingPuk;
    quint16 pukRequester = 0;
    int pukResult = 0;

    AdvertisedValues advValues;

    QList<PendingRequest> pendingRequests;
    quint64 nextRequestSerial = 1;

    Updater updater;
    QTimer disconnectedTimer;
    QTimer connectWatchdog;
};
