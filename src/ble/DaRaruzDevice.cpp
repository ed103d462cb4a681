#include "DaRaruzDevice.h"

#include "BleAdapter.h"
#include "BleLog.h"
#include "BleUuids.h"
#include "KxBleInterface.h"
#include "KxRegisterIds.h"
#include "LogSecret.h"
#include "dfu/DfuService.h"

#include <BupFile.h>
#include <KxQItem.h>
#include <KxQItemLocal.h>
#include <UpdateFinder.h>

#include <QtCore/QMetaEnum>

#include <cstring>
#include <utility>

namespace {

constexpr quint16 RegMacAddress = 0xEC66;
constexpr quint16 RegRssi = 0xEC7F;
constexpr quint16 RegGroupId = 0x0104;

QByteArray leBytes(quint32 v, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

QByteArray le16(quint16 v)
{
    return leBytes(v, 2);
}

QByteArray le24(quint32 v)
{
    return leBytes(v, 3);
}

QByteArray productIdBytes(quint16 id)
{
    return QByteArray(1, '\0') + le16(id) + QByteArray(1, char(0xFE));
}

QByteArray hexReg(quint16 reg)
{
    return "0x" + QByteArray::number(reg, 16).toUpper().rightJustified(4, '0');
}

template <typename E> const char* enumName(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(value));
}

} // namespace

// ---------------------------------------------------------------------------
// Logical devices

DaRaruzDevice::Dev::Dev(DaRaruzDevice* device, quint16 wantedId)
    : owner(device), productIdValue(productIdBytes(0xFFFF))
{
    deviceId = owner->bleInterface.registerDevice(owner, wantedId);
    if (deviceId == AnyDeviceId)
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "No more deviceIds while registering a device";
}

DaRaruzDevice::Dev::~Dev()
{
    if (deviceId != AnyDeviceId)
        owner->bleInterface.unregisterDeviceId(deviceId);
    if (pathItemProducer && pathItemProducer->dev == this) {
        pathItemProducer->dev = nullptr;
        pathItemProducer->smartDevice = nullptr;
    }
}

quint16 DaRaruzDevice::Dev::productId() const
{
    return quint16(quint8(productIdValue[1]) | (quint8(productIdValue[2]) << 8));
}

int DaRaruzDevice::Dev::pathIndex(const QString& path) const
{
    return pathIndexes ? pathIndexes->value(path, -1) : -1;
}

QString DaRaruzDevice::Dev::pathOf(const KxQItem* item) const
{
    return item->getRelId(pathsRootItem).mid(1);
}

const char* DaRaruzDevice::stateName(int state)
{
    static const char* const names[] = {
        "Unknown",       "Added",     "DisconnectTimer", "Connecting",   "EnablingKxregs",
        "EnablingPaths", "Connected", "Disconnecting",   "Disconnected", "Removed"};
    return state >= 0 && state <= Removed ? names[state] : "?";
}

// ---------------------------------------------------------------------------
// Construction

DaRaruzDevice::DaRaruzDevice(const QBluetoothDeviceInfo& info,
                             const QBluetoothAddress& localAdapter, const UpdateFinder* finder,
                             KxBleInterface& transport, KxIf::SubscriberAbstract* subscriber,
                             KxIf::CtrlSubscriberAbstract* ctrlSubscriber)
    : KxBleDevice(info, localAdapter, transport, subscriber, ctrlSubscriber), updateFinder(finder),
      udfVersionValue(QByteArray::fromHex("FFFFFFFE")),
      appVersionValue(QByteArray::fromHex("00FFFFFF")),
      updateAvailableValue(QByteArray::fromHex("000000FFFFFF00FFFFFF")), advValues(*this)
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Device" << addressText() << "created";
    // What the peer hands out under these never shows in a log.
    for (quint16 reg : {KxReg::PinCode, KxReg::Puk, KxReg::BleAdvertisementKey})
        kxlog::markSecretRegister(reg);
    connect(&updater, &Updater::progressChanged, this, &DaRaruzDevice::updaterProgressChanged);
    connect(&updater, &Updater::updateFinished, this, &DaRaruzDevice::updaterUpdateFinished);
    connect(&updater, &Updater::disconnect, this, &DaRaruzDevice::updaterDisconnect);
    disconnectedTimer.setSingleShot(true);
    connect(&disconnectedTimer, &QTimer::timeout, this, &DaRaruzDevice::disconnectedTimerTimeout);
    connectWatchdog.setSingleShot(true);
    connect(&connectWatchdog, &QTimer::timeout, this, &DaRaruzDevice::connectWatchdogTimeout);

    quint16 productId = 0xFFFF;
    parseAdvertisingData(mMode, productId, connectable);
    handleModeChange(productId);

    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Device set to random address";
    controller->setRemoteAddressType(QLowEnergyController::RandomAddress);
}

DaRaruzDevice::~DaRaruzDevice()
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Device" << addressText() << "is being deleted";
    if (root) {
        if (controller->state() != QLowEnergyController::UnconnectedState)
            qCCritical(lcBleDevice)
                << "[KXSMTD]"
                << "Device" << addressText() << "is being deleted while it is still connected";
        reportRemoved();
        removeDeviceTree(root);
    }
    productDevice.reset();
    root.reset();
    devices.clear();
}

// ---------------------------------------------------------------------------
// Advertisements

bool DaRaruzDevice::validAdvertisement(const QBluetoothDeviceInfo& info)
{
    return DaRaruzAdvertisement::validAdvertisement(info);
}

void DaRaruzDevice::parseAdvertisingData(Mode& mode, quint16& productId, bool& flag) const
{
    DaRaruzAdvertisement::parseAdvertisingData(deviceInfo.info(), mode, productId, flag);
}

bool DaRaruzDevice::isReDiscovered(const QBluetoothDeviceInfo& info)
{
    return validAdvertisement(info);
}

void DaRaruzDevice::advertisementUpdate(const QBluetoothDeviceInfo& info)
{
    deviceInfo.setDeviceInfo(info);
    const QByteArray name = info.name().toUtf8();
    if (!advertisedName.startsWith(name)) {
        advertisedName = name;
        KxIf::Message m;
        m.interfaceId = interfaceId;
        m.registerId = KxReg::Description;
        m.data = reinterpret_cast<const quint8*>(advertisedName.constData());
        m.length = quint16(advertisedName.size());
        publishToAll(m);
    }

    Mode mode = mMode;
    bool flag = connectable;
    quint16 productId = 0xFFFF;
    parseAdvertisingData(mode, productId, flag);
    qCDebug(lcBleDevice) << "[KXSMTD]"
                         << "Advertisement update" << int(mode) << productId << flag;
    if (mode != mMode || flag != connectable) {
        mMode = mode;
        connectable = flag;
        handleModeChange(productId);
    }

    rssi = qint16(info.rssi());
    const auto now = bleInterface.adapter().now();
    if (now - lastPublished > std::chrono::seconds(1)) {
        lastPublished = now;
        const QByteArray value = le16(quint16(rssi));
        KxIf::Message m;
        m.interfaceId = interfaceId;
        m.registerId = RegRssi;
        m.data = reinterpret_cast<const quint8*>(value.constData());
        m.length = 2;
        publishToAll(m);
    }
    advertisementToAdvDataCache();
}

void DaRaruzDevice::reDiscovered()
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Device" << addressText() << "rediscovered";
    mMode = DaRaruzAdvertisement::None;
    quint16 productId = 0xFFFF;
    parseAdvertisingData(mMode, productId, connectable);
    handleModeChange(productId);
    advertisementToAdvDataCache();
}

void DaRaruzDevice::advertisementToAdvDataCache()
{
    if (!productDevice ||
        (productDevice->state != Added && productDevice->state != DisconnectTimer &&
         productDevice->state != Disconnected))
        return;
    advValues.update(DaRaruzAdvertisement::productBlock(deviceInfo.info()));
}

// ---------------------------------------------------------------------------
// Mode, identity and updates

DaRaruzDevice::DevPtr DaRaruzDevice::createDev(quint16 wantedId)
{
    DevPtr dev(new Dev(this, wantedId));
    devices.insert(dev->deviceId, dev);
    return dev;
}

DaRaruzDevice::DevPtr DaRaruzDevice::firstChild(const DevPtr& dev)
{
    if (!dev->children.isEmpty()) {
        if (DevPtr child = devFor(dev->children.first()))
            return child;
    }
    DevPtr child = createDev(AnyDeviceId);
    child->parent = dev;
    dev->children.append(child->deviceId);
    return child;
}

void DaRaruzDevice::handleModeChange(quint16 productId)
{
    qCDebug(lcBleDevice) << "[KXSMTD]"
                         << "handleModeChange" << int(mMode) << productId << connectable;
    if (mMode == DaRaruzAdvertisement::None) {
        qCInfo(lcBleDevice) << "[KXSMTD]"
                            << "Device" << addressText() << "is not a known tamselo device";
        return;
    }
    if (!root) {
        root = createDev(AnyDeviceId);
        root->instance = 0;
        instanceMap.insert(0, root->deviceId);
    }
    udfVersionValue[3] = char(mMode == DaRaruzAdvertisement::Bootloader ? 0xFF : 0xFE);
    if (mMode == DaRaruzAdvertisement::Gateway || mMode == DaRaruzAdvertisement::Gateway4)
        gatewayShape = mMode;

    DevPtr product = root;
    if (gatewayShape == DaRaruzAdvertisement::Gateway ||
        gatewayShape == DaRaruzAdvertisement::Gateway4) {
        DevPtr c = firstChild(root);
        DevPtr a = gatewayShape == DaRaruzAdvertisement::Gateway4 ? firstChild(firstChild(c))
                                                                  : firstChild(c);
        if (mMode != DaRaruzAdvertisement::Bootloader && a->productId() != 0xFFFF &&
            a->productId() != productId) {
            setDeviceDisconnected(a);
            setDeviceRemoved(a);
        }
        if (mMode == DaRaruzAdvertisement::Gateway || mMode == DaRaruzAdvertisement::Gateway4)
            product = a;
    }
    productDevice = product;
    advValues.setDeviceId(productDevice->deviceId);
    productDevice->productIdValue = productIdBytes(productId);
    advertisedName = deviceInfo.info().name().toUtf8();
    description2 = "BLE " + addressText().toUtf8();
    setDeviceAdded(root);

    notifyValue(productDevice->deviceId, KxReg::ProductId, productDevice->productIdValue);
    notifyValue(root->deviceId, KxReg::UdfVersion, udfVersionValue);
    auto toAll = [this](quint16 reg, const QByteArray& value) {
        KxIf::Message m;
        m.interfaceId = interfaceId;
        m.registerId = reg;
        m.data = reinterpret_cast<const quint8*>(value.constData());
        m.length = quint16(value.size());
        publishToAll(m);
    };
    toAll(KxReg::Description2, description2);
    toAll(KxReg::Connectable, QByteArray(1, char(connectable ? 1 : 0)));
    if (!advertisedName.isEmpty())
        toAll(KxReg::Description, advertisedName);
}

void DaRaruzDevice::takeDeviceInformation()
{
    root->productIdValue = productIdBytes(kxService->prodId);
    groupIdValue = kxService->groupId;
    chipInstance = kxService->instance;
    appVersionValue = QByteArray(1, char(chipInstance)) + le24(kxService->appVersion);
    udfVersionValue =
        le24(kxService->bootloaderVersion) + QByteArray(1, char(0xFE | (kxService->flags & 1)));
}

void DaRaruzDevice::updateCheck()
{
    updateAvailableValue = QByteArray::fromHex("000000FFFFFF00FFFFFF");
    updateFound = false;
    if (!updateFinder)
        return;
    auto three = [](quint32 v) {
        return (v & 0xFF0000) == 0 ? (v << 8) & 0xFFFFFF : v & 0xFFFFFF;
    };
    const quint32 a = three(kxService->appVersion);
    const quint32 l = three(kxService->bootloaderVersion);
    const quint16 s = kxService->sdVersion;
    const quint16 prodId = kxService->prodId;
    const quint16 groupId = kxService->groupId;
    quint32 best = a;
    if ((kxService->flags & 1) ||
        (prodId == 0xA3A0 && (kxService->appVersion & 0xFF0000) && a == 0x0110FF))
        best = 0xFFFFFF;
    bool found = false;
    bool mandatory = false;
    QString chosen;
    const QList<UpdateFinder::BupFileInfo> files = updateFinder->fileInfos();
    for (const UpdateFinder::BupFileInfo& f : files) {
        const quint32 version = f.appVersion.value;
        qCDebug(lcBleDevice) << "[AUTOUP]"
                             << "Inspecting file" << f.fileName << found << version << best;
        if (version == 0xFFFFFF || (best != 0xFFFFFF && version <= best) ||
            (f.prodIds.isEmpty() && f.groupIds.isEmpty()) ||
            (prodId == 0xFFFF && groupId == 0xFFFF))
            continue;
        if (!BupFile::matches(BupVersion3{a}, BupVersion3{l}, BupVersion2{s}, prodId, groupId,
                              f.minAppVersion, f.maxAppVersion, f.minBlVersion, f.maxBlVersion,
                              f.minSdVersion, f.maxSdVersion, f.prodIds, f.groupIds))
            continue;
        found = true;
        mandatory = updateFinder->mandatoryUpdateDecider &&
                    updateFinder->mandatoryUpdateDecider(kx::ProdId(prodId), kx::AppVersion(best));
        best = version;
        chosen = f.fileName;
    }
    if (!found)
        return;
    qCInfo(lcBleDevice) << "[AUTOUP]"
                        << "Found update" << chosen;
    updateFound = true;
    updater.setFileName(chosen);
    updateAvailableValue = le16(quint16(1 + 2 * mandatory)) + QByteArray(1, '\0') +
                           le24(kxService->appVersion) + QByteArray(1, '\0') + le24(best);
}

bool DaRaruzDevice::isUpdating() const
{
    return updater.state() > Updater::FileLoaded;
}

int DaRaruzDevice::updateProgress() const
{
    return updater.progress();
}

void DaRaruzDevice::setUpdateContent(const QByteArray& content)
{
    updateContent = content;
}

void DaRaruzDevice::startUpdate()
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Starting update for device" << addressText();
    updater.start();
}

void DaRaruzDevice::updaterProgressChanged(int perc)
{
    if (root)
        notifyValue(root->deviceId, KxReg::UpdateProgress, QByteArray(1, char(perc)));
}

void DaRaruzDevice::updaterUpdateFinished(bool success)
{
    if (root) {
        const quint16 status = success ? 0 : quint16(0x8000 + quint8(updater.error()));
        notifyValue(root->deviceId, KxReg::Ack, le16(KxReg::UpdateStart) + le16(status));
        setDeviceDisconnected(root);
        setDeviceRemoved(root);
    }
    disconnectFromDevice(AnyDeviceId);
    emit destroy(this);
}

void DaRaruzDevice::updaterDisconnect()
{
    qCDebug(lcBleDevice) << "[KXSMTD]"
                         << "Updater requesting disconnection";
    disconnectFromDevice(AnyDeviceId);
}

// ---------------------------------------------------------------------------
// Messages to the hub

void DaRaruzDevice::sendCtrl(const Dev& dev, KxIf::CtrlMessage::Opcode op, quint16 value)
{
    if (!ctrlSubscriber())
        return;
    KxIf::CtrlMessage m;
    m.interfaceId = interfaceId;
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
    ctrlSubscriber()->notify(m);
}

void DaRaruzDevice::refuse(const KxIf::Message& request, qint32 result, const QByteArray& payload)
{
    if (!subscriber())
        return;
    KxIf::Message m = request;
    m.data = payload.isEmpty() ? nullptr : reinterpret_cast<const quint8*>(payload.constData());
    m.length = quint16(payload.size());
    m.result = result;
    subscriber()->notify(m);
}

void DaRaruzDevice::answer(const KxIf::Message& request, const QByteArray& value)
{
    refuse(request, request.result, value);
}

void DaRaruzDevice::publishToAll(const KxIf::Message& message)
{
    if (!subscriber())
        return;
    for (const DevPtr& dev : std::as_const(devices)) {
        if (dev->state != Added && dev->state != Connected && dev->state != Disconnected) {
            qCWarning(lcBleDevice)
                << "[KXSMTD]"
                << "Skipping publish of" << hexReg(message.registerId).mid(2) << "for device"
                << dev->deviceId << "because state is" << stateName(dev->state);
            continue;
        }
        KxIf::Message m = message;
        m.context = 0;
        m.interfaceId = interfaceId;
        m.deviceId = dev->deviceId;
        subscriber()->notify(m);
    }
}

// ---------------------------------------------------------------------------
// States of the logical devices

template <typename Visit>
void DaRaruzDevice::visitTree(const DevPtr& dev, bool childrenFirst, Visit visit)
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

void DaRaruzDevice::setDeviceAdded(const DevPtr& dev)
{
    visitTree(dev, false, [this](Dev& d) {
        if (d.state != Unknown && d.state != Removed)
            return;
        d.state = Added;
        sendCtrl(d, KxIf::CtrlMessage::Added, d.parent ? d.parent->deviceId : 0);
    });
}

void DaRaruzDevice::setDeviceWaitingTimeout(const DevPtr& dev)
{
    visitTree(dev, false, [this](Dev& d) {
        if (d.state != Added && d.state != Disconnected)
            return;
        d.state = DisconnectTimer;
        sendCtrl(d, KxIf::CtrlMessage::Connecting, 1);
    });
}

void DaRaruzDevice::setDeviceConnecting(const DevPtr& dev)
{
    visitTree(dev, false, [this](Dev& d) {
        if (productDevice.data() == &d)
            advValues.clear();
        d.state = Connecting;
        sendCtrl(d, KxIf::CtrlMessage::Connecting, 20);
    });
}

void DaRaruzDevice::setDeviceEnablingKxregs(const DevPtr& dev)
{
    visitTree(dev, false, [this](Dev& d) {
        d.state = EnablingKxregs;
        sendCtrl(d, KxIf::CtrlMessage::Connecting, 40);
    });
}

void DaRaruzDevice::setDeviceConnected(const DevPtr& dev)
{
    if (!dev)
        return;
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Device connected" << addressText() << dev->deviceId << dev->instance
                        << stateName(dev->state);
    if (dev->state != Connecting && dev->state != EnablingKxregs && dev->state != EnablingPaths)
        return;
    dev->state = Connected;
    if (dev == root)
        connectWatchdog.stop();
    sendCtrl(*dev, KxIf::CtrlMessage::Connecting, 100);
    sendCtrl(*dev, KxIf::CtrlMessage::Connected);
}

void DaRaruzDevice::setDeviceDisconnecting(const DevPtr& dev)
{
    visitTree(dev, true, [](Dev& d) {
        if (d.state >= Added && d.state <= Connected)
            d.state = Disconnecting;
    });
}

void DaRaruzDevice::setDeviceDisconnected(const DevPtr& dev)
{
    visitTree(dev, true, [this](Dev& d) {
        if (d.state < Added || d.state > Disconnecting)
            return;
        d.state = Disconnected;
        sendCtrl(d, KxIf::CtrlMessage::Disconnected);
    });
}

void DaRaruzDevice::setDeviceRemoved(const DevPtr& dev)
{
    advValues.clear();
    visitTree(dev, true, [this](Dev& d) {
        if (d.state != Added && d.state != Disconnecting && d.state != Disconnected)
            return;
        d.state = Removed;
        sendCtrl(d, KxIf::CtrlMessage::Removed);
    });
}

void DaRaruzDevice::publishConnecting(quint8 percent)
{
    for (const DevPtr& dev : std::as_const(devices)) {
        if (dev->state != Removed)
            sendCtrl(*dev, KxIf::CtrlMessage::Connecting, percent);
    }
}

// ---------------------------------------------------------------------------
// Connection

void DaRaruzDevice::connectToDevice(unsigned short deviceId)
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "connectToDevice" << addressText() << "for deviceId" << deviceId;
    mConnectedDevices.insert(deviceId);
    if (controller->state() != QLowEnergyController::UnconnectedState || !root)
        return;
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "connecting to device" << stateName(root->state);
    setDeviceWaitingTimeout(root);
    if (!disconnectedTimer.isActive())
        disconnectedTimerTimeout();
}

void DaRaruzDevice::disconnectedTimerTimeout()
{
    if (!root)
        return;
    qCDebug(lcBleDevice) << "[KXSMTD]"
                         << "disconnectedTimer timeout" << stateName(root->state);
    if (root->state != DisconnectTimer)
        return;
    setDeviceConnecting(root);
    connectWatchdog.start(connectWatchdogMs);
    controller->connectToDevice();
}

void DaRaruzDevice::connectWatchdogTimeout()
{
    if (!root || root->state == Connected)
        return;
    qCWarning(lcBleDevice) << "[KXSMTD]"
                           << "Connection to" << addressText() << "not up after"
                           << connectWatchdogMs << "ms; giving up";
    const bool linkRequested = root->state != DisconnectTimer;
    disconnectFromDevice(AnyDeviceId);
    // A controller that never got anywhere reports nothing more: the hub
    // hears of the end here.
    if (linkRequested && controller->state() == QLowEnergyController::ConnectingState)
        setDeviceDisconnected(root);
}

void DaRaruzDevice::disconnectFromDevice(unsigned short deviceId)
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "disconnectFromDevice" << addressText() << "for deviceId" << deviceId;
    if (deviceId == AnyDeviceId) {
        mConnectedDevices.clear();
    } else {
        mConnectedDevices.remove(deviceId);
        if (!mConnectedDevices.isEmpty())
            return;
    }
    if (!root)
        return;
    connectWatchdog.stop();
    if (root->state == DisconnectTimer) {
        setDeviceDisconnected(root);
        return;
    }
    setDeviceDisconnecting(root);
    disconnectFromController();
}

void DaRaruzDevice::ctrlConnected()
{
    if (root)
        setDeviceEnablingKxregs(root);
}

void DaRaruzDevice::ctrlDiscoveryFinished()
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "service discovery finished for device" << addressText();
    publishConnecting(60);
    const QList<QBluetoothUuid> uuids = controller->services();
    for (const QBluetoothUuid& uuid : uuids)
        qCInfo(lcBleDevice) << "[KXSMTD]"
                            << "   " << uuid.toString();
    BleService* service = controller->createServiceObject(BleUuids::kxServiceUuid, this);
    if (!service) {
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "Every tamselo device should have a KxService";
        disconnectFromDevice(AnyDeviceId);
        return;
    }
    kxService = new KxService(*service);
    connect(kxService, &KxService::stateChanged, this, &DaRaruzDevice::kxServiceStateChanged);
    connect(kxService, &KxService::changePinResult, this, &DaRaruzDevice::kxServiceChangePinResult);
    connect(kxService, &KxService::pukResult, this, &DaRaruzDevice::kxServicePukResult);
    kxServiceStateChanged(kxService->state());
}

void DaRaruzDevice::kxServiceStateChanged(BleServiceBase::State newState)
{
    if (newState != BleServiceBase::Available || !kxService || !root)
        return;
    publishConnecting(80);
    const quint16 previousProductId = root->productId();
    takeDeviceInformation();
    const bool wasBusy = isUpdating();
    updater.setService(kxService.data());
    if (wasBusy && !isUpdating())
        return;
    const quint32 flags = kxService->flags;
    const bool hasDfu = flags & 0x80000000u;
    const bool inBootloader = flags & 1u;
    if (hasDfu) {
        BleService* service = controller->createServiceObject(DfuService::ServiceUuid, this);
        if (!service) {
            qCCritical(lcBleDevice)
                << "[KXSMTD]"
                << "Device says it has a Dfu bootloader, but no Dfu service found.";
            disconnectFromDevice(AnyDeviceId);
            return;
        }
        if (inBootloader)
            dfuService = new DfuService(*service);
        else
            service->deleteLater();
        updater.setService(dfuService.data());
    }
    if (!pendingPuk.isEmpty()) {
        kxService->pukCode(pendingPuk);
        return;
    }
    if (isUpdating())
        return;

    if (inBootloader &&
        (mMode != DaRaruzAdvertisement::Bootloader || previousProductId != kxService->prodId)) {
        mMode = DaRaruzAdvertisement::Bootloader;
        handleModeChange(kxService->prodId);
    }
    notifyValue(root->deviceId, KxReg::ProductId, root->productIdValue);
    notifyValue(root->deviceId, RegGroupId, le16(groupIdValue));
    notifyValue(root->deviceId, KxReg::AppVersionInstance0 + chipInstance, appVersionValue);
    notifyValue(root->deviceId, KxReg::UdfVersionInstance0 + chipInstance, udfVersionValue);
    if (chipInstance == 0) {
        notifyValue(root->deviceId, KxReg::AppVersion, appVersionValue);
        notifyValue(root->deviceId, KxReg::UdfVersion, udfVersionValue);
    }
    updateCheck();
    if (hasDfu)
        notifyValue(root->deviceId, KxReg::UpdateAvailable, updateAvailableValue);

    QBluetoothUuid uuid;
    if (hasDfu && inBootloader) {
        qCInfo(lcBleDevice) << "[KXSMTD]"
                            << "Setting to connected because:" << !hasDfu << inBootloader;
        setDeviceConnected(root);
        return;
    }
    uuid = hasDfu || !inBootloader ? BleUuids::daRaruzServiceUuid0 : BleUuids::daRaruzServiceUuid1;
    BleService* service = controller->createServiceObject(uuid, this);
    if (!service) {
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "The device should have a DaRaruzService but did not find one. "
                                   "Refreshing device cache (when possible).";
        qCWarning(lcBleDevice) << "[KXSMTD]"
                               << "Refresing device cache of device" << addressText()
                               << "not possible on this platform";
        disconnectFromDevice(AnyDeviceId);
        return;
    }
    smartService = new DaRaruzService(*service, kxService->prodId, kxService->appVersion);
    connect(smartService, &DaRaruzService::deviceListChanged, this,
            &DaRaruzDevice::daRaruzServiceDeviceListChanged);
    connect(smartService, &DaRaruzService::error, this, &DaRaruzDevice::daRaruzServiceError);
    connect(smartService, &DaRaruzService::itemValue, this,
            &DaRaruzDevice::daRaruzServiceItemValue);
    connect(smartService, &DaRaruzService::valueResponse, this,
            &DaRaruzDevice::daRaruzServiceValueResponse);
    connect(smartService, &DaRaruzService::response, this, &DaRaruzDevice::daRaruzServiceResponse);
    connect(smartService, &DaRaruzService::stateChanged, this,
            &DaRaruzDevice::daRaruzServiceStateChanged);
    connect(smartService, &DaRaruzService::pathList, this, &DaRaruzDevice::daRaruzServicePathList);
    connect(smartService, &DaRaruzService::newPath, this, &DaRaruzDevice::daRaruzServiceNewPath);
    connect(smartService, &DaRaruzService::pathValue, this,
            &DaRaruzDevice::daRaruzServicePathValue);
    connect(smartService, &DaRaruzService::pathResponse, this,
            &DaRaruzDevice::daRaruzServicePathResponse);
    daRaruzServiceStateChanged(smartService->state());
}

void DaRaruzDevice::daRaruzServiceStateChanged(BleServiceBase::State newState)
{
    if (newState == BleServiceBase::Available && smartService) {
        qCInfo(lcBleDevice) << "[KXSMTD]"
                            << "DaRaruz service became available. Retrieving device list.";
        publishConnecting(90);
        smartService->writeCbor(QByteArray(1, char(DaRaruzService::GetDeviceList)));
    } else if (newState == BleServiceBase::NotAvailable) {
        const auto s = controller->state();
        if (s != QLowEnergyController::ClosingState &&
            s != QLowEnergyController::UnconnectedState) {
            qCWarning(lcBleDevice) << "[KXSMTD]"
                                   << "DaRaruzService changed state to NotAvailable. Scheduling "
                                      "disconnect.";
            disconnectFromDevice(AnyDeviceId);
        } else {
            qCWarning(lcBleDevice) << "[KXSMTD]"
                                   << "DaRaruzService changed state to NotAvailable, probably due "
                                      "to the controller disconnecting or becoming unconnected.";
        }
    }
}

void DaRaruzDevice::ctrlError(QLowEnergyController::Error error)
{
    qCWarning(lcBleDevice) << "[KXSMTD]"
                           << "controller error" << enumName(error);
    disconnectFromDevice(AnyDeviceId);
}

void DaRaruzDevice::ctrlDisconnected()
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "controller disconnected for device" << addressText()
                        << (root ? stateName(root->state) : "");
    connectWatchdog.stop();
    disconnectedTimer.start(ReconnectGraceMs);
    updateContent.clear();
    updater.deviceDisconnected();
    pendingInstances.clear();
    if (!pendingPuk.isEmpty()) {
        pendingPuk.clear();
        sendPukAck(pukRequester, kxService ? pukResult : 0xFF);
    }
    // Requests in flight on the link are lost with it.
    const QList<PendingRequest> lost = std::exchange(pendingRequests, {});
    for (const PendingRequest& p : lost)
        notifyValue(p.deviceId, p.registerId, {}, KxIf::Message::NotCarried);
    if (root)
        setDeviceDisconnected(root);
    for (QObject* service :
         {static_cast<QObject*>(smartService.data()), static_cast<QObject*>(dfuService.data()),
          static_cast<QObject*>(kxService.data())}) {
        if (service && service->parent())
            service->parent()->deleteLater();
    }
    smartService = nullptr;
    dfuService = nullptr;
    kxService = nullptr;
}

void DaRaruzDevice::reportRemoved()
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Reporting all devices removed for device" << addressText();
    if (root)
        setDeviceRemoved(root);
}

// ---------------------------------------------------------------------------
// PIN and PUK

void DaRaruzDevice::sendPukAck(quint16 deviceId, int status)
{
    notifyValue(deviceId, KxReg::Ack, le16(KxReg::Puk) + le16(quint16(status << 8)));
}

void DaRaruzDevice::kxServiceChangePinResult(KxService::SetPinResult result)
{
    if (!root)
        return;
    const quint8 high = result == 3 ? 0 : quint8(result + 0x80);
    notifyValue(root->deviceId, KxReg::Ack, le16(KxReg::PinCode) + le16(quint16(high << 8)));
}

void DaRaruzDevice::kxServicePukResult(KxService::PukResult result)
{
    pukResult = result;
    if (!pendingPuk.isEmpty()) {
        disconnectFromDevice(AnyDeviceId);
        return;
    }
    sendPukAck(pukRequester, result == 1 ? 0 : quint8(result + 0x80));
}

// ---------------------------------------------------------------------------
// Device list

void DaRaruzDevice::daRaruzServiceDeviceListChanged()
{
    if (smartService)
        handleDeviceList(smartService->deviceList);
}

void DaRaruzDevice::handleDeviceList(const QList<DaRaruzService::DeviceListItem>& received)
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Got a new device list for" << addressText() << "of length"
                        << received.size();
    if (!root)
        return;
    if (root->state != Connected)
        publishConnecting(95);
    QList<DaRaruzService::DeviceListItem> list = received.mid(0, MaxLogicalDevices);
    if (received.size() > MaxLogicalDevices)
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "Device list longer than" << MaxLogicalDevices
                                << "ignored past it";
    const bool hasRoot = std::any_of(
        list.cbegin(), list.cend(), [](const auto& i) { return i.instance == 0 && i.parent == 0; });
    if (!hasRoot) {
        if (list.isEmpty())
            qCCritical(lcBleDevice) << "[KXSMTD]"
                                    << "Got a device list of length 0";
        else
            qCCritical(lcBleDevice)
                << "[KXSMTD]"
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
                qCCritical(lcBleDevice) << "[KXSMTD]"
                                        << "Instance" << item.instance << "has itself as parent";
            continue;
        }
        if (item.instance == 0 || hasParent.contains(item.instance)) {
            qCCritical(lcBleDevice) << "[KXSMTD]"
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
    determineInstanceIds(root, map);
    compareAndRemove(root, map);
    QSet<quint16> placed{0};
    compareAndAdd(root, map, placed);

    if (mConnectedDevices.isEmpty()) {
        disconnectFromController();
        return;
    }
    if (!smartService)
        return;
    for (const auto& item : received.mid(0, MaxLogicalDevices)) {
        pendingInstances.append(item.instance);
        QByteArray request(1, char(DaRaruzService::Connect));
        // CBOR unsigned integer.
        if (item.instance < 24)
            request.append(char(item.instance));
        else if (item.instance < 0x100)
            request.append(char(0x18)).append(char(item.instance));
        else
            request.append(char(0x19))
                .append(char(item.instance >> 8))
                .append(char(item.instance & 0xFF));
        smartService->writeCbor(request);
        if (item.instance == 0) {
            smartService->sendKeepAlive();
            smartService->getValues(0, {RegMacAddress, KxReg::BleAdvertisementKey});
        }
    }
}

void DaRaruzDevice::determineInstanceIds(const DevPtr& dev, const QMultiHash<quint16, quint16>& map)
{
    const QList<quint16> c = map.values(dev->instance);
    const QList<quint16> children = dev->children;
    for (quint16 id : children) {
        DevPtr r = devFor(id);
        if (!r)
            continue;
        if (r->instance != NoInstance) {
            determineInstanceIds(r, map);
        } else if (const auto free =
                       std::find_if(c.cbegin(), c.cend(),
                                    [&dev](quint16 i) { return !dev->childInstances.contains(i); });
                   free != c.cend()) {
            // The first listed child that no other record of this parent holds.
            r->instance = *free;
            dev->childInstances.insert(r->instance);
            instanceMap.insert(r->instance, r->deviceId);
            determineInstanceIds(r, map);
        } else {
            qCCritical(lcBleDevice)
                << "[KXSMTD]"
                << "Device was added based on advertisement (gateway) but there "
                   "is no child in the deviceMap for instance"
                << dev->instance;
        }
    }
}

void DaRaruzDevice::compareAndRemove(const DevPtr& dev, const QMultiHash<quint16, quint16>& map)
{
    const QList<quint16> c = map.values(dev->instance);
    const QList<quint16> children = dev->children;
    for (quint16 id : children) {
        DevPtr r = devFor(id);
        if (!r)
            continue;
        if (r->instance != NoInstance && c.contains(r->instance)) {
            compareAndRemove(r, map);
            continue;
        }
        setDeviceDisconnected(r);
        setDeviceRemoved(r);
        removeDeviceTree(r);
    }
}

void DaRaruzDevice::compareAndAdd(const DevPtr& dev, const QMultiHash<quint16, quint16>& map,
                                  QSet<quint16>& placed)
{
    const QList<quint16> c = map.values(dev->instance);
    for (quint16 instance : c) {
        // The list is the peer's: an instance it names twice, or one that
        // leads back up, gets one place in the tree and no more.
        if (placed.contains(instance)) {
            qCCritical(lcBleDevice) << "[KXSMTD]"
                                    << "Instance" << dev->instance << "has a child" << instance
                                    << "which is already added meaning a no tree like dependancy";
            continue;
        }
        placed.insert(instance);
        if (!dev->childInstances.contains(instance)) {
            if (devices.size() >= MaxLogicalDevices)
                return;
            DevPtr r = createDev(instanceMap.value(instance, AnyDeviceId));
            r->parent = dev;
            r->instance = instance;
            dev->children.append(r->deviceId);
            dev->childInstances.insert(instance);
            instanceMap.insert(instance, r->deviceId);
            setDeviceAdded(r);
            if (dev->state == EnablingKxregs || dev->state == EnablingPaths ||
                dev->state == Connected)
                r->state = EnablingKxregs;
        }
        if (DevPtr next = devFor(instanceMap.value(instance, AnyDeviceId)))
            compareAndAdd(next, map, placed);
    }
}

bool DaRaruzDevice::checkTree(QString* why) const
{
    const auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    if (!root)
        return devices.isEmpty() || fail(QStringLiteral("devices without a root"));
    if (root->parent)
        return fail(QStringLiteral("the root has a parent"));
    for (auto it = devices.cbegin(); it != devices.cend(); ++it) {
        const DevPtr& d = it.value();
        if (!d || d->deviceId != it.key())
            return fail(QStringLiteral("device %1 filed under another id").arg(it.key()));
        if (d != root) {
            if (!d->parent || !devices.contains(d->parent->deviceId))
                return fail(QStringLiteral("device %1 without a parent in the tree").arg(it.key()));
            if (d->parent->children.count(d->deviceId) != 1)
                return fail(
                    QStringLiteral("device %1 not listed once by its parent").arg(it.key()));
            if (d->instance != NoInstance && !d->parent->childInstances.contains(d->instance))
                return fail(QStringLiteral("instance of %1 not known to its parent").arg(it.key()));
        }
        for (quint16 child : d->children) {
            const DevPtr c = devices.value(child);
            if (!c || c->parent != d)
                return fail(QStringLiteral("child %1 of %2 is not its").arg(child).arg(it.key()));
        }
        if (d->instance != NoInstance && instanceMap.value(d->instance, AnyDeviceId) != d->deviceId)
            return fail(QStringLiteral("instance %1 maps elsewhere").arg(d->instance));
    }
    // Every device is reached from the root exactly once: no cycle, no island.
    QSet<quint16> seen;
    QList<quint16> next{root->deviceId};
    while (!next.isEmpty()) {
        const quint16 id = next.takeLast();
        if (seen.contains(id))
            return fail(QStringLiteral("device %1 reached twice").arg(id));
        seen.insert(id);
        next.append(devices.value(id)->children);
    }
    if (seen.size() != devices.size())
        return fail(QStringLiteral("devices not reached from the root"));
    return true;
}

void DaRaruzDevice::removeDeviceTree(const DevPtr& dev)
{
    if (!dev)
        return;
    qCDebug(lcBleDevice) << "[KXSMTD]"
                         << "Removing device tree of deviceId" << dev->deviceId;
    const QList<quint16> children = dev->children;
    for (quint16 id : children)
        removeDeviceTree(devFor(id));
    if (dev->parent) {
        dev->parent->children.removeOne(dev->deviceId);
        dev->parent->childInstances.remove(dev->instance);
    }
    mConnectedDevices.remove(dev->deviceId);
    qCDebug(lcBleDevice) << "\tmConnectedDevices is now" << mConnectedDevices;
    if (productDevice == dev)
        productDevice = root == dev ? DevPtr() : root;
    devices.remove(dev->deviceId);
}

// ---------------------------------------------------------------------------
// Register access

DaRaruzDevice::DevPtr DaRaruzDevice::devForInstance(quint16 instance, const char* what)
{
    const quint16 id = instanceMap.value(instance, AnyDeviceId);
    if (id == AnyDeviceId) {
        qCCritical(lcBleDevice) << "[KXSMTD]" << what << instance;
        disconnectFromDevice(AnyDeviceId);
        return {};
    }
    DevPtr dev = devFor(id);
    if (!dev) {
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "Cannot find device for deviceId:" << id;
        disconnectFromDevice(AnyDeviceId);
    }
    return dev;
}

void DaRaruzDevice::watchRequest(const KxIf::Message& request, bool write)
{
    PendingRequest p;
    p.write = write;
    p.serial = nextRequestSerial++;
    p.deviceId = request.deviceId;
    p.registerId = request.registerId;
    p.context = request.context;
    p.flag = request.flag;
    pendingRequests.append(p);
    const quint64 serial = p.serial;
    QTimer::singleShot(requestWatchdogMs, this, [this, serial] { requestExpired(serial); });
}

bool DaRaruzDevice::requestAnswered(quint16 deviceId, quint16 reg)
{
    for (qsizetype i = 0; i < pendingRequests.size(); ++i) {
        if (pendingRequests[i].deviceId == deviceId && pendingRequests[i].registerId == reg)
            return pendingRequests.takeAt(i).write;
    }
    return false;
}

void DaRaruzDevice::requestExpired(quint64 serial)
{
    for (qsizetype i = 0; i < pendingRequests.size(); ++i) {
        if (pendingRequests[i].serial != serial)
            continue;
        const PendingRequest p = pendingRequests.takeAt(i);
        qCWarning(lcBleDevice) << "[KXSMTD]"
                               << "No answer for register" << hexReg(p.registerId) << "of deviceId"
                               << p.deviceId << "within" << requestWatchdogMs << "ms";
        KxIf::Message m;
        m.context = p.context;
        m.interfaceId = interfaceId;
        m.deviceId = p.deviceId;
        m.registerId = p.registerId;
        m.flag = p.flag;
        refuse(m, KxIf::Message::NotCarried);
        return;
    }
}

void DaRaruzDevice::sendGetValue(const Dev& dev, const KxIf::Message& request)
{
    watchRequest(request, false);
    smartService->getValues(dev.instance, {request.registerId});
}

bool DaRaruzDevice::publishRequest(const KxIf::Message& request)
{
    DevPtr dev = devFor(request.deviceId);
    if (!dev) {
        refuse(request, KxIf::Message::NoDevice);
        return true;
    }
    switch (request.registerId) {
    case KxReg::Connectable:
        notifyValue(dev->deviceId, request.registerId, QByteArray(1, char(connectable ? 1 : 0)));
        return true;
    case KxReg::PinCode:
    case KxReg::Puk:
        notifyValue(dev->deviceId, request.registerId, {}, KxIf::Message::ReadOnly);
        return true;
    case RegRssi:
        notifyValue(dev->deviceId, request.registerId, le16(quint16(rssi)));
        return true;
    default:
        break;
    }
    if (dev == root) {
        QByteArray value;
        const quint16 reg = request.registerId;
        const quint16 n = chipInstance;
        if (reg == KxReg::UpdateAvailable) {
            value = updateAvailableValue;
        } else if (kxService && kxService->state() == BleServiceBase::Available) {
            if (reg == KxReg::ProductId)
                value = root->productIdValue;
            else if (reg == RegGroupId)
                value = le16(groupIdValue);
            else if ((reg == KxReg::AppVersion && n == 0) || reg == KxReg::AppVersionInstance0 + n)
                value = appVersionValue;
            else if ((reg == KxReg::UdfVersion && n == 0) || reg == KxReg::UdfVersionInstance0 + n)
                value = udfVersionValue;
        } else if (reg == KxReg::UdfVersion) {
            value = udfVersionValue;
        } else {
            value = advValues.cache().value(reg);
        }
        if (!value.isEmpty() || request.result != 0) {
            answer(request, value);
            return true;
        }
    }
    const bool rootWaiting = root && root->state >= Added && root->state <= EnablingPaths;
    if (smartService) {
        if (rootWaiting)
            return false;
        sendGetValue(*dev, request);
        return true;
    }
    if (request.registerId == KxReg::Description) {
        notifyValue(dev->deviceId, request.registerId, advertisedName);
        return true;
    }
    if (request.registerId == KxReg::Description2) {
        notifyValue(dev->deviceId, request.registerId, description2);
        return true;
    }
    if (request.registerId == KxReg::ProductId && dev->productId() != 0xFFFF) {
        notifyValue(dev->deviceId, request.registerId, dev->productIdValue);
        return true;
    }
    if (rootWaiting)
        return false;
    refuse(request, KxIf::Message::NotCarried);
    return true;
}

bool DaRaruzDevice::setRequest(const KxIf::Message& request)
{
    DevPtr dev = devFor(request.deviceId);
    if (!dev) {
        refuse(request, KxIf::Message::NoDevice);
        return true;
    }
    const QByteArray payload =
        request.data ? QByteArray(reinterpret_cast<const char*>(request.data), request.length)
                     : QByteArray();
    if (dev == root && request.registerId == KxReg::PinCode) {
        if (root->state != Connected || !kxService)
            return false;
        KxIf::Message ack = request;
        ack.context = 0;
        ack.flag = 0;
        ack.result = 0;
        answer(ack, {});
        kxService->changePin(payload);
        return true;
    }
    const bool gateway = gatewayShape == DaRaruzAdvertisement::Gateway ||
                         gatewayShape == DaRaruzAdvertisement::Gateway4;
    if (request.registerId == KxReg::Puk && (dev == root || gateway)) {
        pukRequester = request.deviceId;
        pukResult = 127;
        if (dev->state == Connected && kxService) {
            qCDebug(lcBleDevice) << "[KXSMTD]"
                                 << "Received PUK Code request while connected. Sending to "
                                    "KxService.";
            answer(request, payload);
            kxService->pukCode(payload);
        } else {
            qCDebug(lcBleDevice) << "[KXSMTD]"
                                 << "Received PUK Code request while disconnected. Requesting "
                                    "connection";
            pendingPuk = payload;
            emit requestConnection();
        }
        return true;
    }
    if (dev == root && request.registerId == KxReg::UpdateStart) {
        if (!updateContent.isEmpty()) {
            updater.setFileData(std::exchange(updateContent, QByteArray()));
            startUpdate();
            return true;
        }
        if (updateFound) {
            startUpdate();
            return true;
        }
        refuse(request, KxIf::Message::NotCarried, payload);
        return true;
    }
    if (isUpdating()) {
        refuse(request, KxIf::Message::NotCarried);
        return true;
    }
    if (dev->state == Connected && smartService) {
        watchRequest(request, true);
        smartService->setValue(dev->instance, request.registerId, payload);
        return true;
    }
    return false;
}

int DaRaruzDevice::read(KxIf::Message& message)
{
    DevPtr dev = devFor(message.deviceId);
    if (!dev || !message.data)
        return 0;
    QByteArray value;
    const quint16 reg = message.registerId;
    const quint16 n = chipInstance;
    if (reg == KxReg::ProductId && dev->productId() != 0xFFFF)
        value = dev->productIdValue;
    else if (dev == root &&
             ((reg == KxReg::UdfVersion && n == 0) || reg == KxReg::UdfVersionInstance0 + n))
        value = udfVersionValue;
    else if (dev == root &&
             ((reg == KxReg::AppVersion && n == 0) || reg == KxReg::AppVersionInstance0 + n))
        value = appVersionValue;
    const int count = qMin<int>(message.length, value.size());
    if (count > 0)
        std::memcpy(const_cast<quint8*>(message.data), value.constData(), size_t(count));
    return count;
}

void DaRaruzDevice::daRaruzServiceItemValue(quint16 instance, quint16 kxreg, const QByteArray& data)
{
    if (instance == 0 && kxreg == KxReg::BleAdvertisementKey && data.size() == 16) {
        Key key;
        std::memcpy(key.data(), data.constData(), 16);
        advValues.setAdvertisementKey(key);
    }
    if (instance == 0 && kxreg == RegMacAddress && data.size() == 6) {
        Mac mac;
        std::memcpy(mac.data(), data.constData(), 6);
        advValues.setMacAddress(mac);
    }
    const quint16 id = instanceMap.value(instance, AnyDeviceId);
    if (id == AnyDeviceId) {
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "item value for kxreg" << hexReg(kxreg) << "with data"
                                << DaRaruzService::dump(data) << "from unknown instance"
                                << instance;
        return;
    }
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "item value for kxreg" << hexReg(kxreg) << "with data"
                        << kxlog::payloadForLog(kxreg, data) << "from deviceId" << id;
    requestAnswered(id, kxreg);
    notifyValue(id, kxreg, data);
}

void DaRaruzDevice::daRaruzServiceValueResponse(quint16 instance, quint16 kxreg, int reason)
{
    const quint16 id = instanceMap.value(instance, AnyDeviceId);
    if (id == AnyDeviceId) {
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "daRaruzServiceValueResponse for kxreg" << hexReg(kxreg)
                                << "with reason" << reason << "for unknown deviceId" << instance;
        return;
    }
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "daRaruzServiceValueResponse for kxreg" << hexReg(kxreg) << "with reason"
                        << reason << "for deviceId" << id;
    const bool wrote = requestAnswered(id, kxreg);
    if (reason != 0) {
        notifyValue(id, kxreg, {}, reason);
        return;
    }
    // A taken write carries no value: an empty success would read as a value
    // of nothing, so the register is read back as the serial devices echo it.
    DevPtr dev = devFor(id);
    if (wrote && dev && smartService) {
        KxIf::Message readBack;
        readBack.interfaceId = interfaceId;
        readBack.deviceId = id;
        readBack.registerId = kxreg;
        sendGetValue(*dev, readBack);
    }
}

void DaRaruzDevice::daRaruzServiceResponse(quint16 instance, DaRaruzService::Opcodes opcode,
                                           DaRaruzService::Responses response)
{
    if (response != 0)
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "Got a non succesfull response" << response << "for opcode"
                                << int(opcode) << "from device" << addressText() << "with instance"
                                << instance;
    if (opcode == DaRaruzService::Connect || opcode == DaRaruzService::Disconnect) {
        if (pendingInstances.isEmpty()) {
            qCWarning(lcBleDevice)
                << "[KXSMTD]"
                << "Response to opcode" << int(opcode) << "without a pending instance; dropped";
            return;
        }
        instance = pendingInstances.takeFirst();
    }
    DevPtr dev =
        devForInstance(instance, "Got a DA.Raruz service opcode response for an unknown instance:");
    if (!dev)
        return;
    if (opcode == DaRaruzService::Connect) {
        if (response != 0) {
            disconnectFromDevice(AnyDeviceId);
            return;
        }
        if (smartService && (smartService->flags & 1)) {
            dev->state = EnablingPaths;
            smartService->getPathList(dev->instance);
        } else {
            setDeviceConnected(dev);
        }
    } else if (opcode == DaRaruzService::Disconnect) {
        setDeviceDisconnected(dev);
    }
}

void DaRaruzDevice::daRaruzServiceError(DaRaruzService::Errors error)
{
    if (error == 0)
        return;
    qCCritical(lcBleDevice) << "[KXSMTD]"
                            << "Got an error" << error << "from device" << addressText();
    if (error == 3)
        disconnectFromDevice(AnyDeviceId);
}

// ---------------------------------------------------------------------------
// Path items

bool DaRaruzDevice::validPeerPath(const QString& path)
{
    if (path.isEmpty() || path.size() > MaxPathLength || path.startsWith(u'/'))
        return false;
    const QStringList segments = path.split(u'/');
    for (const QString& s : segments) {
        if (s.isEmpty() || s == QLatin1String("..") || s == QLatin1String("."))
            return false;
    }
    return true;
}

DaRaruzDevice::PathItemProducer::PathItemProducer(KxQItem* rootItem)
{
    setServices(rootItem);
}

KxQItem* DaRaruzDevice::PathItemProducer::createItem()
{
    return new KxQItem(this);
}

void DaRaruzDevice::PathItemProducer::requestItemValue(KxQItem* item)
{
    if (smartDevice && dev)
        smartDevice->requestPath(*dev, item);
}

int DaRaruzDevice::PathItemProducer::writeItemValue(KxQItem* item, const QVariant& value)
{
    item->setState(KxQItem::Storing);
    if (!smartDevice || !dev)
        return 0;
    return smartDevice->writePath(*dev, item, value);
}

void DaRaruzDevice::setRootItem(unsigned short deviceId, KxQItem* rootItem)
{
    DevPtr dev = devFor(deviceId);
    if (!dev) {
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "Received root item for unknown deviceId:" << deviceId;
        return;
    }
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Received root item for" << dev->instance << deviceId;
    dev->serviceRootItem = rootItem;
    if (!rootItem)
        return;
    KxQItem* paths = rootItem->itemGet(QStringLiteral("paths"));
    PathItemProducer* producer =
        paths ? dynamic_cast<PathItemProducer*>(paths->producer()) : nullptr;
    if (!producer) {
        if (paths)
            return; // somebody else's item of that name
        producer = new PathItemProducer(nullptr);
        auto* local = new KxQItemLocal(producer);
        producer->setServices(local);
        // The tree owns the item; the producer lives as long as its item.
        producer->setParent(local);
        if (!rootItem->itemAddChild(QStringLiteral("paths"), local)) {
            delete local;
            return;
        }
    }
    dev->pathItemProducer = producer;
    dev->pathsRootItem = producer->services();
    producer->smartDevice = this;
    producer->dev = dev.data();
}

void DaRaruzDevice::requestPath(Dev& dev, KxQItem* item)
{
    if (!dev.pathsRootItem)
        return;
    const QString path = dev.pathOf(item);
    if (dev.state == Connected) {
        const int index = dev.pathIndex(path);
        if (index >= 0 && smartService) {
            smartService->getPathValues(dev.instance, {index});
            return;
        }
        qCWarning(lcBleDevice) << "[KXSMTD]"
                               << "Path not found:" << path << dev.pathList;
        item->produceValue(QVariant(), KxQItem::Offline);
        return;
    }
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "Adding" << path << "to pending path gets";
    if (dev.pendingPathGets.size() < MaxPaths)
        dev.pendingPathGets.insert(path);
    item->produceValue(item->getLocalValue(), KxQItem::Requested);
}

int DaRaruzDevice::writePath(Dev& dev, KxQItem* item, const QVariant& value)
{
    if (!dev.pathsRootItem)
        return 0;
    const QString path = dev.pathOf(item);
    const int index = dev.pathIndex(path);
    if (index < 0) {
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "Path not found:" << path << dev.pathList;
        item->produceValue(item->getLocalValue(), KxQItem::Offline);
        return 0;
    }
    if (!smartService) {
        // No link to carry it: the write is lost, the value stays the old one.
        item->produceValue(item->getLocalValue(), KxQItem::Offline);
        return 0;
    }
    dev.pendingPathWrites.insert(path, value);
    smartService->setPathValues(dev.instance, {{index, value}});
    return 0;
}

void DaRaruzDevice::setPathList(Dev& dev, const QStringList& list)
{
    dev.pathList = list.mid(0, MaxPaths);
    if (list.size() > MaxPaths)
        qCCritical(lcBleDevice) << "[KXSMTD]"
                                << "Path list longer than" << MaxPaths << "ignored past it";
    QHash<QString, int> indexes;
    for (int i = 0; i < dev.pathList.size(); ++i) {
        if (validPeerPath(dev.pathList[i]))
            indexes.insert(dev.pathList[i], i);
        else
            qCWarning(lcBleDevice) << "[KXSMTD]"
                                   << "Path" << dev.pathList[i] << "refused";
    }
    dev.pathIndexes = indexes;
}

void DaRaruzDevice::daRaruzServicePathList(quint16 instance, const QStringList& list)
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "daRaruzServicePathList for instance" << instance << "with list" << list;
    DevPtr dev = devForInstance(instance, "Got a path list for unknown instance:");
    if (!dev)
        return;
    setPathList(*dev, list);
    if (!dev->pendingPathGets.isEmpty()) {
        qCInfo(lcBleDevice) << "[KXSMTD]"
                            << "Fetching pending path gets" << dev->pendingPathGets;
        QList<int> indexes;
        for (const QString& path : std::as_const(dev->pendingPathGets)) {
            const int index = dev->pathIndex(path);
            if (index != -1)
                indexes.append(index);
            else
                qCInfo(lcBleDevice) << "[KXSMTD]"
                                    << "Path" << path << "not found";
        }
        qCInfo(lcBleDevice) << "[KXSMTD]"
                            << "Getting path indexes" << indexes;
        if (smartService)
            smartService->getPathValues(dev->instance, indexes);
        dev->pendingPathGets.clear();
    }
    setDeviceConnected(dev);
}

void DaRaruzDevice::askPathListAgain(const Dev& dev, int pathIndex, const char* what)
{
    qCWarning(lcBleDevice) << "[KXSMTD]" << what << "Requesting all again" << pathIndex
                           << dev.pathList.size();
    if (smartService)
        smartService->getPathList(dev.instance);
}

const QString* DaRaruzDevice::listedPath(const Dev& dev, int pathIndex, const char* what)
{
    if (pathIndex < 0 || pathIndex >= dev.pathList.size()) {
        askPathListAgain(dev, pathIndex, what);
        return nullptr;
    }
    const QString& path = dev.pathList[pathIndex];
    return validPeerPath(path) ? &path : nullptr;
}

void DaRaruzDevice::daRaruzServiceNewPath(quint16 instance, int pathIndex, const QString& path)
{
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "daRaruzServiceNewPath for instance" << instance << "with index"
                        << pathIndex << "and path" << path;
    DevPtr dev = devForInstance(instance, "Got a new path for unknown instance:");
    if (!dev)
        return;
    if (pathIndex != dev->pathList.size()) {
        askPathListAgain(*dev, pathIndex, "Unexpected pathIndex for new path.");
        return;
    }
    if (dev->pathList.size() >= MaxPaths)
        return;
    dev->pathList.append(path);
    if (!dev->pathIndexes)
        dev->pathIndexes.emplace();
    if (validPeerPath(path))
        dev->pathIndexes->insert(path, pathIndex);
}

void DaRaruzDevice::daRaruzServicePathValue(quint16 instance, int pathIndex, const QVariant& value)
{
    DevPtr dev = devForInstance(instance, "Got a path value for unknown instance:");
    if (!dev)
        return;
    if (dev->state != Connected) {
        qCInfo(lcBleDevice) << "[KXSMTD]"
                            << "Got a path while we did not even get the path list:" << dev->state;
        return;
    }
    const QString* path = listedPath(*dev, pathIndex, "Got a path value for an unknown index.");
    if (!path)
        return;
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "daRaruzServicePathValue for instance" << instance << "with index"
                        << pathIndex << "is path" << *path << "and value" << value;
    if (dev->pathsRootItem)
        dev->pathsRootItem->itemGetOrCreateAndProduce(*path, value);
}

void DaRaruzDevice::daRaruzServicePathResponse(quint16 instance, int pathIndex, int reason)
{
    DevPtr dev = devForInstance(instance, "Got a path response for unknown instance:");
    if (!dev)
        return;
    const QString* path = listedPath(*dev, pathIndex, "Got a path response for an unknown index.");
    if (!path)
        return;
    qCInfo(lcBleDevice) << "[KXSMTD]"
                        << "daRaruzServicePathResponse for instance" << instance << "with index"
                        << pathIndex << "is path" << *path << "and reason" << reason;
    if (!dev->pathsRootItem)
        return;
    KxQItem* item = dev->pathsRootItem->itemGetOrCreate(*path, true, false);
    if (!item)
        return;
    const QVariant written = dev->pendingPathWrites.take(*path);
    if (reason == 0) {
        item->produceValue(written.isValid() ? written : item->getLocalValue(),
                           KxQItem::Synchronized);
        return;
    }
    // Refused: the peer keeps its value, so the item keeps the one it had and
    // asks again, rather than claiming the write took.
    item->produceValue(item->getLocalValue(), KxQItem::Idle);
    if (smartService && dev->state == Connected)
        smartService->getPathValues(dev->instance, {pathIndex});
}
