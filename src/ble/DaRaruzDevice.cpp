#include "ble/DaRaruzDevice.h"

#include "ble/BleAdapter.h"
#include "ble/BleLog.h"
#include "ble/BleUuids.h"
#include "ble/DaRaruzBytes.h"
#include "ble/KxBleInterface.h"
#include "ble/dfu/DfuService.h"
#include "platform/logcore/LogSecret.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QMetaEnum>

#include <cstring>

using DaRaruzBytes::le16;
using DaRaruzBytes::RegRssi;

namespace {

template <typename E> const char* enumName(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(value));
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

DaRaruzDevice::DaRaruzDevice(const QBluetoothDeviceInfo& info,
                             const QBluetoothAddress& localAdapter, const UpdateFinder* finder,
                             KxBleInterface& transport, KxIf::SubscriberAbstract* subscriber,
                             KxIf::CtrlSubscriberAbstract* ctrlSubscriber)
    : KxBleDevice(info, localAdapter, transport, subscriber, ctrlSubscriber), advValues(*this),
      mTree(*this, advValues,
            {[this] { connectWatchdog.stop(); },
             [this] {
                 disconnectFromDevice(AnyDeviceId);
             }}),
      mIdentity(*this), mAdvertising(*this, mTree, mIdentity, advValues),
      mRequests(*this, {mTree, advValues, mAdvertising, mIdentity, mPinPuk, mUpdates}, kxService,
                smartService, {[this] {
                    startUpdate();
                }},
                requestWatchdogMs),
      mPinPuk(*this, mTree, mRequests, kxService, {[this] {
          disconnectFromDevice(AnyDeviceId);
      }}),
      mPaths(mTree, smartService), mUpdates(finder)
{
    tcInfo(lcBleRaruzDevice) << "Device" << addressText() << "created";
    // What the peer hands out under these never shows in a log.
    for (quint16 reg : {KxReg::PinCode, KxReg::Puk, KxReg::BleAdvertisementKey})
        kxlog::markSecretRegister(reg);
    ble::dfu::Updater* updater = &mUpdates.updater();
    connect(updater, &ble::dfu::Updater::progressChanged, this,
            &DaRaruzDevice::updaterProgressChanged);
    connect(updater, &ble::dfu::Updater::updateFinished, this,
            &DaRaruzDevice::updaterUpdateFinished);
    connect(updater, &ble::dfu::Updater::disconnect, this, &DaRaruzDevice::updaterDisconnect);
    disconnectedTimer.setSingleShot(true);
    connect(&disconnectedTimer, &QTimer::timeout, this, &DaRaruzDevice::disconnectedTimerTimeout);
    connectWatchdog.setSingleShot(true);
    connect(&connectWatchdog, &QTimer::timeout, this, &DaRaruzDevice::connectWatchdogTimeout);

    mAdvertising.begin();

    tcInfo(lcBleRaruzDevice) << "Device set to random address";
    controller->setRemoteAddressType(QLowEnergyController::RandomAddress);
}

DaRaruzDevice::~DaRaruzDevice()
{
    tcInfo(lcBleRaruzDevice) << "Device" << addressText() << "is being deleted";
    if (mTree.root()) {
        if (controller->state() != QLowEnergyController::UnconnectedState)
            tcCritical(lcBleRaruzDevice)
                << "Device" << addressText() << "is being deleted while it is still connected";
        reportRemoved();
        mTree.removeDeviceTree(mTree.root());
    }
    mTree.clear();
}

// ---------------------------------------------------------------------------
// Advertisements

bool DaRaruzDevice::validAdvertisement(const QBluetoothDeviceInfo& info)
{
    return DaRaruzAdvertisement::validAdvertisement(info);
}

void DaRaruzDevice::parseAdvertisingData(Mode& mode, quint16& productId, bool& flag) const
{
    mAdvertising.parse(mode, productId, flag);
}

bool DaRaruzDevice::isReDiscovered(const QBluetoothDeviceInfo& info)
{
    return validAdvertisement(info);
}

void DaRaruzDevice::advertisementUpdate(const QBluetoothDeviceInfo& info)
{
    mAdvertising.update(info);
}

void DaRaruzDevice::reDiscovered()
{
    tcInfo(lcBleRaruzDevice) << "Device" << addressText() << "rediscovered";
    mAdvertising.reDiscovered();
}

void DaRaruzDevice::advertisementToAdvDataCache()
{
    mAdvertising.toAdvertisedValues();
}

void DaRaruzDevice::handleModeChange(quint16 productId)
{
    mAdvertising.modeChanged(productId);
}

// ---------------------------------------------------------------------------
// Updates

bool DaRaruzDevice::isUpdating() const
{
    return mUpdates.isUpdating();
}

int DaRaruzDevice::updateProgress() const
{
    return mUpdates.progress();
}

void DaRaruzDevice::setUpdateContent(const QByteArray& content)
{
    mUpdates.setContent(content);
}

void DaRaruzDevice::startUpdate()
{
    tcInfo(lcBleRaruzDevice) << "Starting update for device" << addressText();
    mUpdates.updater().start();
}

void DaRaruzDevice::updaterProgressChanged(int perc)
{
    if (mTree.root())
        notifyValue(mTree.root()->deviceId, KxReg::UpdateProgress, QByteArray(1, char(perc)));
}

void DaRaruzDevice::updaterUpdateFinished(bool success)
{
    if (const DevPtr root = mTree.root()) {
        const quint16 status = success ? 0 : quint16(0x8000 + quint8(mUpdates.updater().error()));
        notifyValue(root->deviceId, KxReg::Ack, le16(KxReg::UpdateStart) + le16(status));
        mTree.setDeviceDisconnected(root);
        mTree.setDeviceRemoved(root);
    }
    disconnectFromDevice(AnyDeviceId);
    emit destroy(this);
}

void DaRaruzDevice::updaterDisconnect()
{
    tcDebug(lcBleRaruzDevice) << "Updater requesting disconnection";
    disconnectFromDevice(AnyDeviceId);
}

void DaRaruzDevice::publishToAll(const KxIf::Message& message)
{
    mTree.publishToAll(message);
}

// ---------------------------------------------------------------------------
// Connection

void DaRaruzDevice::connectToDevice(unsigned short deviceId)
{
    tcInfo(lcBleRaruzDevice) << "connectToDevice" << addressText() << "for deviceId" << deviceId;
    mTree.connectedDevices().insert(deviceId);
    if (controller->state() != QLowEnergyController::UnconnectedState || !mTree.root())
        return;
    tcInfo(lcBleRaruzDevice) << "connecting to device" << stateName(mTree.root()->state);
    mTree.setDeviceWaitingTimeout(mTree.root());
    if (!disconnectedTimer.isActive())
        disconnectedTimerTimeout();
}

void DaRaruzDevice::disconnectedTimerTimeout()
{
    if (!mTree.root())
        return;
    tcDebug(lcBleRaruzDevice) << "disconnectedTimer timeout" << stateName(mTree.root()->state);
    if (mTree.root()->state != Dev::DisconnectTimer)
        return;
    mTree.setDeviceConnecting(mTree.root());
    connectWatchdog.start(connectWatchdogMs);
    controller->connectToDevice();
}

void DaRaruzDevice::connectWatchdogTimeout()
{
    if (!mTree.root() || mTree.root()->state == Dev::Connected)
        return;
    tcWarning(lcBleRaruzDevice) << "Connection to" << addressText() << "not up after"
                                << connectWatchdogMs << "ms; giving up";
    const bool linkRequested = mTree.root()->state != Dev::DisconnectTimer;
    disconnectFromDevice(AnyDeviceId);
    // A controller that never got anywhere reports nothing more: the hub
    // hears of the end here.
    if (linkRequested && controller->state() == QLowEnergyController::ConnectingState)
        mTree.setDeviceDisconnected(mTree.root());
}

void DaRaruzDevice::disconnectFromDevice(unsigned short deviceId)
{
    tcInfo(lcBleRaruzDevice) << "disconnectFromDevice" << addressText() << "for deviceId"
                             << deviceId;
    if (deviceId == AnyDeviceId) {
        mTree.connectedDevices().clear();
    } else {
        mTree.connectedDevices().remove(deviceId);
        if (!mTree.connectedDevices().isEmpty())
            return;
    }
    if (!mTree.root())
        return;
    connectWatchdog.stop();
    // Asked for before the link started (the connect still queued, or
    // waiting for its timer), there is no link to take down, and so nothing
    // would ever report the end of one: the device is disconnected now, and
    // the next ask connects again.
    const int state = mTree.root()->state;
    if (state == Dev::DisconnectTimer ||
        (state == Dev::Added && controller->state() == QLowEnergyController::UnconnectedState)) {
        mTree.setDeviceDisconnected(mTree.root());
        return;
    }
    mTree.setDeviceDisconnecting(mTree.root());
    disconnectFromController();
}

void DaRaruzDevice::ctrlConnected()
{
    if (mTree.root())
        mTree.setDeviceEnablingKxregs(mTree.root());
}

void DaRaruzDevice::ctrlDiscoveryFinished()
{
    tcInfo(lcBleRaruzDevice) << "service discovery finished for device" << addressText();
    mTree.publishConnecting(60);
    const QList<QBluetoothUuid> uuids = controller->services();
    for (const QBluetoothUuid& uuid : uuids)
        tcInfo(lcBleRaruzDevice) << "   " << uuid.toString();
    BleService* service = controller->createServiceObject(BleUuids::kxServiceUuid, this);
    if (!service) {
        tcCritical(lcBleRaruzDevice) << "Every tamselo device should have a KxService";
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
    if (newState != BleServiceBase::Available || !kxService || !mTree.root())
        return;
    mTree.publishConnecting(80);
    const DevPtr root = mTree.root();
    const quint16 previousProductId = root->productId();
    mIdentity.take(*kxService, *root);
    ble::dfu::Updater& updater = mUpdates.updater();
    const bool wasBusy = isUpdating();
    updater.setService(kxService.data());
    if (wasBusy && !isUpdating())
        return;
    const quint32 flags = kxService->flags;
    const bool hasDfu = flags & 0x80000000u;
    const bool inBootloader = flags & 1u;
    if (hasDfu) {
        BleService* service =
            controller->createServiceObject(ble::dfu::DfuService::ServiceUuid, this);
        if (!service) {
            tcCritical(lcBleRaruzDevice)
                << "Device says it has a Dfu bootloader, but no Dfu service found.";
            disconnectFromDevice(AnyDeviceId);
            return;
        }
        if (inBootloader)
            dfuService = new ble::dfu::DfuService(*service);
        else
            service->deleteLater();
        updater.setService(dfuService.data());
    }
    if (mPinPuk.serviceAvailable())
        return;
    if (isUpdating())
        return;

    if (inBootloader && (mAdvertising.mode() != DaRaruzAdvertisement::Bootloader ||
                         previousProductId != kxService->prodId))
        mAdvertising.setMode(DaRaruzAdvertisement::Bootloader, kxService->prodId);
    mIdentity.publish(*root);
    mUpdates.check(*kxService);
    if (hasDfu)
        notifyValue(root->deviceId, KxReg::UpdateAvailable, mUpdates.availableValue());

    if (hasDfu && inBootloader) {
        tcInfo(lcBleRaruzDevice) << "Setting to connected because:" << !hasDfu << inBootloader;
        mTree.setDeviceConnected(root);
        return;
    }
    openRequestService(hasDfu, inBootloader);
}

void DaRaruzDevice::openRequestService(bool hasDfu, bool inBootloader)
{
    const QBluetoothUuid uuid =
        hasDfu || !inBootloader ? BleUuids::daRaruzServiceUuid0 : BleUuids::daRaruzServiceUuid1;
    BleService* service = controller->createServiceObject(uuid, this);
    if (!service) {
        tcCritical(lcBleRaruzDevice)
            << "The device should have a DaRaruzService but did not find one. "
               "Refreshing device cache (when possible).";
        tcWarning(lcBleRaruzDevice) << "Refresing device cache of device" << addressText()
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
        tcInfo(lcBleRaruzDevice) << "DaRaruz service became available. Retrieving device list.";
        mTree.publishConnecting(90);
        smartService->writeCbor(QByteArray(1, char(DaRaruzService::GetDeviceList)));
    } else if (newState == BleServiceBase::NotAvailable) {
        const auto s = controller->state();
        if (s != QLowEnergyController::ClosingState &&
            s != QLowEnergyController::UnconnectedState) {
            tcWarning(lcBleRaruzDevice)
                << "DaRaruzService changed state to NotAvailable. Scheduling "
                   "disconnect.";
            disconnectFromDevice(AnyDeviceId);
        } else {
            tcWarning(lcBleRaruzDevice)
                << "DaRaruzService changed state to NotAvailable, probably due "
                   "to the controller disconnecting or becoming unconnected.";
        }
    }
}

void DaRaruzDevice::ctrlError(QLowEnergyController::Error error)
{
    tcWarning(lcBleRaruzDevice) << "controller error" << enumName(error);
    disconnectFromDevice(AnyDeviceId);
}

void DaRaruzDevice::ctrlDisconnected()
{
    tcInfo(lcBleRaruzDevice) << "controller disconnected for device" << addressText()
                             << (mTree.root() ? stateName(mTree.root()->state) : "");
    connectWatchdog.stop();
    disconnectedTimer.start(ReconnectGraceMs);
    mUpdates.dropContent();
    mUpdates.updater().deviceDisconnected();
    pendingInstances.clear();
    mPinPuk.linkLost();
    // Requests in flight on the link are lost with it.
    mRequests.linkLost();
    if (mTree.root())
        mTree.setDeviceDisconnected(mTree.root());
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
    tcInfo(lcBleRaruzDevice) << "Reporting all devices removed for device" << addressText();
    if (mTree.root())
        mTree.setDeviceRemoved(mTree.root());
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
    tcInfo(lcBleRaruzDevice) << "Got a new device list for" << addressText() << "of length"
                             << received.size();
    if (!mTree.root())
        return;
    if (mTree.root()->state != Dev::Connected)
        mTree.publishConnecting(95);
    mTree.merge(received);

    if (mTree.connectedDevices().isEmpty()) {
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
            smartService->getValues(0, {DaRaruzBytes::RegMacAddress, KxReg::BleAdvertisementKey});
        }
    }
}

// ---------------------------------------------------------------------------
// Register access

bool DaRaruzDevice::publishRequest(const KxIf::Message& request)
{
    return mRequests.publishRequest(request);
}

bool DaRaruzDevice::setRequest(const KxIf::Message& request)
{
    return mRequests.setRequest(request);
}

int DaRaruzDevice::read(KxIf::Message& message)
{
    return mRequests.read(message);
}

void DaRaruzDevice::daRaruzServiceItemValue(quint16 instance, quint16 kxreg, const QByteArray& data)
{
    mRequests.itemValue(instance, kxreg, data);
}

void DaRaruzDevice::daRaruzServiceValueResponse(quint16 instance, quint16 kxreg, int reason)
{
    mRequests.valueResponse(instance, kxreg, reason);
}

void DaRaruzDevice::daRaruzServiceResponse(quint16 instance, DaRaruzService::Opcodes opcode,
                                           DaRaruzService::Responses response)
{
    if (response != 0)
        tcCritical(lcBleRaruzDevice)
            << "Got a non succesfull response" << response << "for opcode" << int(opcode)
            << "from device" << addressText() << "with instance" << instance;
    if (opcode == DaRaruzService::Connect || opcode == DaRaruzService::Disconnect) {
        if (pendingInstances.isEmpty()) {
            tcWarning(lcBleRaruzDevice)
                << "Response to opcode" << int(opcode) << "without a pending instance; dropped";
            return;
        }
        instance = pendingInstances.takeFirst();
    }
    DevPtr dev = mTree.devForInstance(
        instance, "Got a DA.Raruz service opcode response for an unknown instance:");
    if (!dev)
        return;
    if (opcode == DaRaruzService::Connect) {
        if (response != 0) {
            disconnectFromDevice(AnyDeviceId);
            return;
        }
        if (smartService && (smartService->flags & 1)) {
            dev->state = Dev::EnablingPaths;
            smartService->getPathList(dev->instance);
        } else {
            mTree.setDeviceConnected(dev);
        }
    } else if (opcode == DaRaruzService::Disconnect) {
        mTree.setDeviceDisconnected(dev);
    }
}

void DaRaruzDevice::daRaruzServiceError(DaRaruzService::Errors error)
{
    if (error == 0)
        return;
    tcCritical(lcBleRaruzDevice) << "Got an error" << error << "from device" << addressText();
    if (error == 3)
        disconnectFromDevice(AnyDeviceId);
}

// ---------------------------------------------------------------------------
// PIN, PUK and paths: their parts

void DaRaruzDevice::kxServiceChangePinResult(KxService::SetPinResult result)
{
    mPinPuk.changePinResult(result);
}

void DaRaruzDevice::kxServicePukResult(KxService::PukResult result)
{
    mPinPuk.pukResult(result);
}

void DaRaruzDevice::setRootItem(unsigned short deviceId, KxQItem* rootItem)
{
    mPaths.setRootItem(deviceId, rootItem);
}

void DaRaruzDevice::daRaruzServicePathList(quint16 instance, const QStringList& list)
{
    mPaths.pathList(instance, list);
}

void DaRaruzDevice::daRaruzServiceNewPath(quint16 instance, int pathIndex, const QString& path)
{
    mPaths.newPath(instance, pathIndex, path);
}

void DaRaruzDevice::daRaruzServicePathValue(quint16 instance, int pathIndex, const QVariant& value)
{
    mPaths.pathValue(instance, pathIndex, value);
}

void DaRaruzDevice::daRaruzServicePathResponse(quint16 instance, int pathIndex, int reason)
{
    mPaths.pathResponse(instance, pathIndex, reason);
}
