#include "ble/KxBleInterface.h"

#include "ble/BleAdapter.h"
#include "ble/BleLog.h"
#include "ble/BleUuids.h"
#include "ble/DaRaruzDevice.h"
#include "ble/KxBleDevice.h"
#include "ble/KxLegacyDevice.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QPointer>

#include <algorithm>
#include <cstring>

const QByteArray KxBleInterface::interfaceName = QByteArray("ble", 4);
const QByteArray KxBleInterface::interfaceProdId = QByteArray("\x00\x01\xFE\xFE", 4);

namespace {
template <typename E> const char* bleTransportEnumName(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(value));
}

QString makerDataHex(const QBluetoothDeviceInfo& info)
{
    return bleHex(info.manufacturerData(BleUuids::companyId));
}
} // namespace

KxBleInterface::KxBleInterface(BleAdapter& adapter, KxBleStorageInterface& store,
                               const UpdateFinder* finder, quint8 interfaceId, QObject* parent)
    : QObject(parent), KxIf::Interface(interfaceId), localDevice(adapter), storage(store),
      updateFinder(finder), legacyImage(QString::fromLatin1(ble::dfu::Legacy::Updater::ImagePath))
{
    connect(&localDevice, &BleAdapter::discoveryCanceled, this,
            &KxBleInterface::deviceDiscoveryAgentCanceled);
    connect(&localDevice, &BleAdapter::discoveryFinished, this,
            &KxBleInterface::deviceDiscoveryAgentFinished);
    connect(&localDevice, &BleAdapter::discoveryError, this,
            &KxBleInterface::deviceDiscoveryAgentError);
    connect(&localDevice, &BleAdapter::deviceDiscovered, this,
            &KxBleInterface::deviceDiscoveryAgentDeviceDiscovered);
    connect(&localDevice, &BleAdapter::deviceUpdated, this,
            &KxBleInterface::deviceDiscoveryAgentDeviceUpdated);
    connect(&localDevice, &BleAdapter::hostModeStateChanged, this,
            &KxBleInterface::localDeviceHostModeStateChanged);
    lostDevicesTimer.setSingleShot(false);
    connect(&lostDevicesTimer, &QTimer::timeout, this, &KxBleInterface::checkLostDevices);
    scanRestartTimer.setSingleShot(true);
    connect(&scanRestartTimer, &QTimer::timeout, &localDevice, &BleAdapter::stopDiscovery);
    connectUpdatingTimer.setSingleShot(true);
    connectUpdatingTimer.setInterval(ConnectUpdatingMs);
    connect(&connectUpdatingTimer, &QTimer::timeout, this, &KxBleInterface::connectUpdating);
}

KxBleInterface::~KxBleInterface()
{
    if (localDevice.discoveryActive() || !scanStopRequested)
        stopScan();
    deleteAllDevices();
}

void KxBleInterface::deleteAllDevices()
{
    // Each object unregisters its ids and reports its devices removed as it goes.
    const auto current = foundDevices;
    foundDevices.clear();
    for (auto it = current.cbegin(); it != current.cend(); ++it) {
        previouslyFoundDevices.remove(it.key());
        delete it.value();
    }
    const auto previous = previouslyFoundDevices;
    previouslyFoundDevices.clear();
    for (KxBleDevice* device : previous)
        delete device;
}

// ---- Registry and routing --------------------------------------------------

void KxBleInterface::answer(const KxIf::Message& request, qint32 result)
{
    KxIf::Message reply = request;
    reply.data = nullptr;
    reply.length = 0;
    reply.result = result;
    sendNotification(reply);
}

bool KxBleInterface::answerDeviceZero(const KxIf::Message& request)
{
    const QByteArray* payload = nullptr;
    if (request.registerId == KxReg::ProductId)
        payload = &interfaceProdId;
    else if (request.registerId == KxReg::Description)
        payload = &interfaceName;
    if (payload) {
        KxIf::Message reply = request;
        reply.deviceId = 0;
        reply.data = reinterpret_cast<const quint8*>(payload->constData());
        reply.length = quint16(payload->size());
        sendNotification(reply);
    } else {
        // Answered as every other interface answers a register it lacks: a
        // read left unanswered holds its item for the queue's whole time-out.
        answer(request, KxIf::Message::UnknownRegister);
    }
    return true;
}

bool KxBleInterface::publishRequest(const KxIf::Message& message)
{
    if (message.deviceId == 0)
        return answerDeviceZero(message);
    if (KxBleDevice* d = device(message.deviceId))
        return d->publishRequest(message);
    answer(message, KxIf::Message::NoDevice);
    return false;
}

int KxBleInterface::read(KxIf::Message& message)
{
    if (message.deviceId == 0) {
        const QByteArray* payload = nullptr;
        if (message.registerId == KxReg::ProductId)
            payload = &interfaceProdId;
        else if (message.registerId == KxReg::Description)
            payload = &interfaceName;
        if (!payload || !message.data)
            return 0;
        const int n = std::min(int(message.length), int(payload->size()));
        std::memcpy(const_cast<quint8*>(message.data), payload->constData(), size_t(n));
        return n;
    }
    if (KxBleDevice* d = device(message.deviceId))
        return d->read(message);
    message.result = KxIf::Message::NoDevice;
    return 0;
}

bool KxBleInterface::setRequest(const KxIf::Message& message)
{
    if (message.deviceId == 0) {
        KxIf::Message reply = message;
        reply.data = nullptr;
        reply.length = 0;
        reply.result = KxIf::Message::ReadOnly;
        sendNotification(reply);
        return true;
    }
    KxBleDevice* d = device(message.deviceId);
    if (!d) {
        answer(message, KxIf::Message::NoDevice);
        return false;
    }
    if (message.registerId != KxReg::Connect)
        return d->setRequest(message);
    if (message.length == 0 || !message.data) {
        answer(message, KxIf::Message::BadParameter);
        return true;
    }
    if (message.data[0] != 0)
        connectToDevice(message.deviceId);
    else
        d->disconnectFromDevice(message.deviceId);
    return true;
}

quint16 KxBleInterface::registerDevice(KxBleDevice* d, quint16 requestedId)
{
    return deviceIds.add(d, requestedId);
}

void KxBleInterface::unregisterDeviceId(quint16 deviceId)
{
    deviceIds.remove(deviceId);
}

bool KxBleInterface::isConnectedOrConnecting(const KxBleDevice* d)
{
    const auto s = d->controller->state();
    return s >= QLowEnergyController::ConnectingState && s <= QLowEnergyController::DiscoveredState;
}

void KxBleInterface::connectToDevice(quint16 deviceId)
{
    KxBleDevice* d = device(deviceId);
    if (!d)
        return;
    stopScan();
    if (isConnectedOrConnecting(d)) {
        d->connectToDevice(deviceId);
        return;
    }
    if (localDevice.discoveryActive()) {
        // Discovery winds down asynchronously; connecting meanwhile fails on
        // many adapters.
        localDevice.stopDiscovery();
        pendingConnections.append(deviceId);
        QTimer::singleShot(ConnectDeferMs, this, &KxBleInterface::delayedConnectToDevice);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, deviceId] {
            if (KxBleDevice* later = device(deviceId))
                later->connectToDevice(deviceId);
        },
        Qt::QueuedConnection);
}

void KxBleInterface::delayedConnectToDevice()
{
    if (pendingConnections.isEmpty())
        return;
    const quint16 id = pendingConnections.takeFirst();
    if (KxBleDevice* d = device(id))
        d->connectToDevice(id);
}

void KxBleInterface::kxBleDeviceRequestConnection()
{
    QObject* from = sender();
    for (auto it = deviceIds.devices().cbegin(); it != deviceIds.devices().cend(); ++it) {
        if (it.value() == from) {
            if (it.key() != 0)
                connectToDevice(it.key());
            return;
        }
    }
}

void KxBleInterface::kxBleDeviceDisconnected()
{
    tcDebug(lcBleTransport) << "Starting ConnectUpdating timer";
    connectUpdatingTimer.start();
}

void KxBleInterface::connectUpdating()
{
    if (localDevice.discoveryActive()) {
        tcDebug(lcBleTransport) << "Device discovery busy so not connecting to updating devices";
        return;
    }
    tcDebug(lcBleTransport) << "Connecting to updating devices";
    const auto current = foundDevices;
    for (KxBleDevice* d : current) {
        if (d && d->isUpdating() && !isConnectedOrConnecting(d))
            d->connectToDevice(AnyDeviceId);
    }
}

void KxBleInterface::deviceRootItemSet(KxIf::Address address, KxQItem* rootItem)
{
    if (address.interfaceId != interfaceId()) {
        tcDebug(lcBleTransport) << "Received rootItem that is not for the BLE stack:"
                                << interfaceId() << address.interfaceId << address.deviceId;
        return;
    }
    if (address.deviceId == 0) {
        tcDebug(lcBleTransport) << "Received rootItem for the interface itself";
        return;
    }
    if (KxBleDevice* d = device(address.deviceId)) {
        tcDebug(lcBleTransport) << "Received rootItem that is for the BLE stack:"
                                << address.deviceId;
        d->setRootItem(address.deviceId, rootItem);
        return;
    }
    tcCritical(lcBleTransport) << "Received rootItem for unknown deviceId:" << address.deviceId;
}

void KxBleInterface::setUpdateContent(KxIf::Address address, const QByteArray& content)
{
    if (address.interfaceId != interfaceId())
        return;
    if (KxBleDevice* d = device(address.deviceId))
        d->setUpdateContent(content);
}

// ---- Storage forwarding ----------------------------------------------------

bool KxBleInterface::getStoredMacAddress(const QString& address, Mac& mac)
{
    return storage.getStoredMacAddress(address, mac);
}

void KxBleInterface::storeMacAddress(const QString& address, const Mac& mac)
{
    storage.storeMacAddress(address, mac);
}

void KxBleInterface::deleteMacAddress(const QString& macText)
{
    storage.deleteMacAddress(macText);
}

bool KxBleInterface::getStoredAdvertisementKey(Mac& mac, Key& key)
{
    return storage.getStoredAdvertisementKey(mac, key);
}

void KxBleInterface::storeAdvertisementKey(const Mac& mac, const Key& key)
{
    storage.storeAdvertisementKey(mac, key);
}

void KxBleInterface::deleteAdvertisementKey(const Mac& mac)
{
    storage.deleteAdvertisementKey(mac);
}

// ---- Scanning --------------------------------------------------------------

bool KxBleInterface::powered() const
{
    return localDevice.hostMode() != QBluetoothLocalDevice::HostPoweredOff;
}

bool KxBleInterface::scanning() const
{
    return localDevice.discoveryActive();
}

void KxBleInterface::startScan()
{
    scan(true);
}

void KxBleInterface::resumeScan()
{
    scan(false);
}

void KxBleInterface::scan(bool clear)
{
    if (!powered()) {
        tcWarning(lcBleTransport) << "Start scan requested but adapter powered off!";
        return;
    }
    tcInfo(lcBleTransport) << "Starting scan";
    if (localDevice.discoveryActive()) {
        tcWarning(lcBleTransport) << "Device discovery already active, doing nothing!";
        return;
    }
    // Normally the end of the last run has emptied the previous generation;
    // after a start that left discovery idle it has not, and its devices
    // would otherwise drop out of both maps while staying on the hub.
    for (auto it = previouslyFoundDevices.cbegin(); it != previouslyFoundDevices.cend(); ++it) {
        if (!foundDevices.contains(it.key()))
            delete it.value();
    }
    previouslyFoundDevices = foundDevices;
    foundDevices.clear();
    deviceInfos.clear();
    if (clear) {
        const auto previous = previouslyFoundDevices;
        for (KxBleDevice* d : previous) {
            if (!d)
                continue;
            if (isConnectedOrConnecting(d)) {
                tcCritical(lcBleTransport)
                    << "Disconnecting device" << d->addressText() << "because it still connected";
                d->disconnectFromDevice(AnyDeviceId);
            }
            tcInfo(lcBleTransport) << "Deleting previously found device (1):" << d->addressText();
            d->reportRemoved();
        }
    }
    scanRequested = true;
    scanStopRequested = false;
    localDevice.startDiscovery();
    if (localDevice.discoveryActive()) {
        scanRestartTimer.start(ScanRestartMs);
        lostDevicesTimer.start(LostDevicesCheckMs);
    }
    emit scanningChanged();
}

void KxBleInterface::stopScan()
{
    tcInfo(lcBleTransport) << "Device scan stopped";
    scanStopRequested = true;
    localDevice.stopDiscovery();
}

void KxBleInterface::deviceDiscoveryAgentCanceled()
{
    tcInfo(lcBleTransport) << "Device scan canceled";
    deviceDiscoveryAgentFinished();
}

void KxBleInterface::deviceDiscoveryAgentFinished()
{
    tcInfo(lcBleTransport) << "Device scan finished";
    scanRestartTimer.stop();
    if (scanRequested && !scanStopRequested) {
        scanRestartTimer.start(ScanRestartMs);
        localDevice.startDiscovery();
        return;
    }
    lostDevicesTimer.stop();
    emit scanningChanged();
    for (auto it = foundDevices.cbegin(); it != foundDevices.cend(); ++it)
        previouslyFoundDevices.remove(it.key());
    const auto gone = previouslyFoundDevices;
    previouslyFoundDevices.clear();
    for (KxBleDevice* d : gone)
        delete d;
    connectUpdating();
}

void KxBleInterface::deviceDiscoveryAgentError(QBluetoothDeviceDiscoveryAgent::Error error)
{
    tcCritical(lcBleTransport) << "Device discovery error:" << bleTransportEnumName(error);
    stopScan();
}

void KxBleInterface::deviceDiscoveryAgentDeviceDiscovered(const QBluetoothDeviceInfo& info)
{
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
        return;
    tcInfo(lcBleTransport) << "Device discovered:" << info.address().toString() << info.deviceUuid()
                           << info.rssi() << info.name() << info.serviceUuids()
                           << makerDataHex(info);
    parseDeviceInfo(info);
}

void KxBleInterface::deviceDiscoveryAgentDeviceUpdated(const QBluetoothDeviceInfo& info,
                                                       QBluetoothDeviceInfo::Fields updatedFields)
{
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
        return;
    if (!(updatedFields & (QBluetoothDeviceInfo::Fields(QBluetoothDeviceInfo::Field::RSSI) |
                           QBluetoothDeviceInfo::Field::ManufacturerData)))
        return;
    tcInfo(lcBleTransport) << "Device updated:" << info.address().toString() << info.deviceUuid()
                           << info.rssi() << info.name() << info.serviceUuids()
                           << makerDataHex(info);
    parseDeviceInfo(info);
}

void KxBleInterface::checkLostDevices()
{
    const auto now = localDevice.now();
    for (auto it = foundDevices.begin(); it != foundDevices.end();) {
        KxBleDevice* d = it.value();
        if (d && now - d->lastSeen > LostDeviceSilence) {
            tcDebug(lcBleTransport) << "Removing device due to adv timeout" << it.key();
            previouslyFoundDevices.remove(it.key());
            d->deleteLater();
            it = foundDevices.erase(it);
        } else {
            ++it;
        }
    }
}

void KxBleInterface::deviceDestroyed(QObject* object)
{
    tcDebug(lcBleTransport) << "device destroy obj:" << object;
    for (auto it = foundDevices.begin(); it != foundDevices.end(); ++it) {
        tcDebug(lcBleTransport) << "device destroy key:" << it.key() << "value:" << it.value();
        if (it.value() == object) {
            tcDebug(lcBleTransport) << "Object destroyed" << object;
            const QString address = it.key();
            previouslyFoundDevices.remove(address);
            foundDevices.remove(address);
            object->deleteLater();
            break;
        }
    }
    scan(true);
}

void KxBleInterface::localDeviceHostModeStateChanged(QBluetoothLocalDevice::HostMode mode)
{
    tcInfo(lcBleTransport) << "Bluetooth adapter mode changed to (1):"
                           << bleTransportEnumName(mode);
    emit poweredChanged();
    if (mode != QBluetoothLocalDevice::HostPoweredOff)
        return;
    tcWarning(lcBleTransport) << "Bluetooth adapter powered off";
    localDevice.stopDiscovery();
    deleteAllDevices();
}

// ---- Advertisements --------------------------------------------------------

namespace {
bool sameMakerData(const QBluetoothDeviceInfo& a, const QBluetoothDeviceInfo& b)
{
    return a.manufacturerData() == b.manufacturerData();
}

void copyMakerData(QBluetoothDeviceInfo& to, const QBluetoothDeviceInfo& from)
{
    const QMultiHash<quint16, QByteArray> all = from.manufacturerData();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        to.setManufacturerData(it.key(), it.value());
}
} // namespace

void KxBleInterface::parseDeviceInfo(const QBluetoothDeviceInfo& info)
{
    const QString address = info.address().toString();
    auto cached = deviceInfos.find(address);
    if (cached == deviceInfos.end()) {
        tcDebug(lcBleTransport) << "Device seen for the first time";
        cached = deviceInfos.insert(address, info);
    }
    QBluetoothDeviceInfo& view = cached.value();
    if (info.name() != view.name()) {
        tcDebug(lcBleTransport) << "Name does not match. Creating a new DeviceInfo";
        QBluetoothDeviceInfo fresh = info;
        if (info.manufacturerData().isEmpty())
            copyMakerData(fresh, view);
        if (info.serviceUuids().isEmpty())
            fresh.setServiceUuids(view.serviceUuids());
        fresh.setRssi(view.rssi());
        view = fresh;
    } else if (!info.manufacturerData().isEmpty() || !info.serviceUuids().isEmpty()) {
        if (!sameMakerData(info, view) || info.serviceUuids() != view.serviceUuids()) {
            tcDebug(lcBleTransport)
                << "Manufacturer data or service uuids do not match. Creating a new DeviceInfo";
            QBluetoothDeviceInfo fresh =
                info.address().isNull() ? QBluetoothDeviceInfo(info.deviceUuid(), view.name(), 0)
                                        : QBluetoothDeviceInfo(info.address(), view.name(), 0);
            fresh.setCoreConfigurations(info.coreConfigurations());
            copyMakerData(fresh, info);
            fresh.setServiceUuids(info.serviceUuids());
            fresh.setRssi(view.rssi());
            view = fresh;
        }
    }
    if (info.rssi() != 0)
        view.setRssi(info.rssi());

    const auto now = localDevice.now();
    if (KxBleDevice* d = foundDevices.value(address)) {
        d->advertisementUpdate(view);
        d->lastSeen = now;
        return;
    }
    KxBleDevice* superseded = previouslyFoundDevices.value(address);
    if (superseded && superseded->isReDiscovered(view)) {
        foundDevices.insert(address, superseded);
        superseded->deviceInfo.setDeviceInfo(view);
        superseded->reDiscovered();
        superseded->lastSeen = now;
        return;
    }
    KxBleDevice* created = createDevice(view);
    if (!created) {
        tcDebug(lcBleTransport) << "Unkown device";
        return;
    }
    if (superseded) {
        previouslyFoundDevices.remove(address);
        delete superseded;
    }
    created->lastSeen = now;
    attachDevice(address, created);
}

void KxBleInterface::attachDevice(const QString& address, KxBleDevice* d)
{
    connect(d, &KxBleDevice::destroy, this, &KxBleInterface::deviceDestroyed, Qt::QueuedConnection);
    connect(d, &KxBleDevice::disconnected, this, &KxBleInterface::kxBleDeviceDisconnected);
    connect(d, &KxBleDevice::requestConnection, this,
            &KxBleInterface::kxBleDeviceRequestConnection);
    foundDevices.insert(address, d);
}

KxBleDevice* KxBleInterface::createDevice(const QBluetoothDeviceInfo& cachedInfo)
{
    if (DaRaruzDevice::validAdvertisement(cachedInfo)) {
        tcDebug(lcBleTransport) << "Tamselo DaRaruz Product";
        return new DaRaruzDevice(cachedInfo, localDevice.address(), updateFinder, *this,
                                 subscriber(), ctrlSubscriber());
    }
    if (KxLegacyDevice::validAdvertisement(cachedInfo)) {
        tcInfo(lcBleTransport) << "Legacy dongle found";
        auto* legacy = new KxLegacyDevice(cachedInfo, localDevice.address(), *this, subscriber(),
                                          ctrlSubscriber());
        legacy->publishDevice();
        return legacy;
    }
    return nullptr;
}
