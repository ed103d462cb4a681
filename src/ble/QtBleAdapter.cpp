#include "ble/QtBleAdapter.h"

#include <QtBluetooth/QLowEnergyConnectionParameters>
#include <QtBluetooth/QLowEnergyDescriptor>

QtBleAdapter::QtBleAdapter(QObject* parent) : BleAdapter(parent), mAgent(mLocal.address())
{
    // One run lasts until it is stopped.
    mAgent.setLowEnergyDiscoveryTimeout(0);
    connect(&mLocal, &QBluetoothLocalDevice::hostModeStateChanged, this,
            &BleAdapter::hostModeStateChanged);
    connect(&mAgent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
            &BleAdapter::deviceDiscovered);
    connect(&mAgent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
            &BleAdapter::deviceUpdated);
    connect(&mAgent, &QBluetoothDeviceDiscoveryAgent::finished, this,
            &BleAdapter::discoveryFinished);
    connect(&mAgent, &QBluetoothDeviceDiscoveryAgent::canceled, this,
            &BleAdapter::discoveryCanceled);
    connect(&mAgent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
            &BleAdapter::discoveryError);
}

QtBleAdapter::~QtBleAdapter() = default;

QBluetoothAddress QtBleAdapter::address() const
{
    return mLocal.address();
}

QBluetoothLocalDevice::HostMode QtBleAdapter::hostMode() const
{
    return mLocal.hostMode();
}

void QtBleAdapter::startDiscovery()
{
    mAgent.start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleAdapter::stopDiscovery()
{
    mAgent.stop();
}

bool QtBleAdapter::discoveryActive() const
{
    return mAgent.isActive();
}

BleController* QtBleAdapter::createController(const QBluetoothDeviceInfo& peer,
                                              const QBluetoothAddress& local, QObject* parent)
{
    return new QtBleController(peer, local, parent);
}

QtBleController::QtBleController(const QBluetoothDeviceInfo& peer, const QBluetoothAddress& local,
                                 QObject* parent)
    : BleController(parent), mController(QLowEnergyController::createCentral(peer, local, this))
{
    connect(mController, &QLowEnergyController::connected, this, &BleController::connected);
    connect(mController, &QLowEnergyController::disconnected, this, &BleController::disconnected);
    connect(mController, &QLowEnergyController::stateChanged, this, &BleController::stateChanged);
    connect(mController, &QLowEnergyController::errorOccurred, this, &BleController::errorOccurred);
    connect(mController, &QLowEnergyController::serviceDiscovered, this,
            &BleController::serviceDiscovered);
    connect(mController, &QLowEnergyController::discoveryFinished, this,
            &BleController::discoveryFinished);
}

QtBleController::~QtBleController() = default;

QLowEnergyController::ControllerState QtBleController::state() const
{
    return mController->state();
}

void QtBleController::connectToDevice()
{
    mController->connectToDevice();
}

void QtBleController::disconnectFromDevice()
{
    mController->disconnectFromDevice();
}

void QtBleController::discoverServices()
{
    mController->discoverServices();
}

QList<QBluetoothUuid> QtBleController::services() const
{
    return mController->services();
}

BleService* QtBleController::createServiceObject(const QBluetoothUuid& uuid, QObject* parent)
{
    QLowEnergyService* service = mController->createServiceObject(uuid);
    return service ? new QtBleService(service, parent) : nullptr;
}

void QtBleController::requestConnectionUpdate(double minIntervalMs, double maxIntervalMs,
                                              int latency, int supervisionTimeoutMs)
{
    QLowEnergyConnectionParameters parameters;
    parameters.setIntervalRange(minIntervalMs, maxIntervalMs);
    parameters.setLatency(latency);
    parameters.setSupervisionTimeout(supervisionTimeoutMs);
    mController->requestConnectionUpdate(parameters);
}

void QtBleController::setRemoteAddressType(QLowEnergyController::RemoteAddressType type)
{
    mController->setRemoteAddressType(type);
}

int QtBleController::mtu() const
{
    return mController->mtu();
}

QtBleService::QtBleService(QLowEnergyService* service, QObject* parent)
    : BleService(parent), mService(service)
{
    mService->setParent(this);
    connect(mService, &QLowEnergyService::stateChanged, this, &BleService::stateChanged);
    connect(mService, &QLowEnergyService::errorOccurred, this, &BleService::errorOccurred);
    connect(mService, &QLowEnergyService::characteristicChanged, this,
            [this](const QLowEnergyCharacteristic& c, const QByteArray& v) {
                emit characteristicChanged(fromQt(c), v);
            });
    connect(mService, &QLowEnergyService::characteristicWritten, this,
            [this](const QLowEnergyCharacteristic& c, const QByteArray& v) {
                emit characteristicWritten(fromQt(c), v);
            });
    connect(mService, &QLowEnergyService::characteristicRead, this,
            [this](const QLowEnergyCharacteristic& c, const QByteArray& v) {
                emit characteristicRead(fromQt(c), v);
            });
    connect(mService, &QLowEnergyService::descriptorWritten, this,
            [this](const QLowEnergyDescriptor& d, const QByteArray& v) {
                emit descriptorWritten(BleDescriptor{d.uuid(), d.value(), owner(d)}, v);
            });
}

QtBleService::~QtBleService() = default;

QBluetoothUuid QtBleService::owner(const QLowEnergyDescriptor& descriptor) const
{
    const QList<QLowEnergyCharacteristic> all = mService->characteristics();
    for (const QLowEnergyCharacteristic& c : all) {
        if (c.descriptors().contains(descriptor))
            return c.uuid();
    }
    return {};
}

BleCharacteristic QtBleService::fromQt(const QLowEnergyCharacteristic& c)
{
    BleCharacteristic out;
    out.uuid = c.uuid();
    out.properties = c.properties();
    out.value = c.value();
    const QList<QLowEnergyDescriptor> descriptors = c.descriptors();
    for (const QLowEnergyDescriptor& d : descriptors)
        out.descriptors.append(BleDescriptor{d.uuid(), d.value(), c.uuid()});
    return out;
}

QBluetoothUuid QtBleService::serviceUuid() const
{
    return mService->serviceUuid();
}

QLowEnergyService::ServiceState QtBleService::state() const
{
    return mService->state();
}

void QtBleService::discoverDetails()
{
    mService->discoverDetails(QLowEnergyService::FullDiscovery);
}

QList<BleCharacteristic> QtBleService::characteristics() const
{
    QList<BleCharacteristic> out;
    const QList<QLowEnergyCharacteristic> all = mService->characteristics();
    for (const QLowEnergyCharacteristic& c : all)
        out.append(fromQt(c));
    return out;
}

void QtBleService::writeCharacteristic(const BleCharacteristic& characteristic,
                                       const QByteArray& value, QLowEnergyService::WriteMode mode)
{
    mService->writeCharacteristic(mService->characteristic(characteristic.uuid), value, mode);
}

void QtBleService::writeDescriptor(const BleCharacteristic& characteristic,
                                   const BleDescriptor& descriptor, const QByteArray& value)
{
    const QLowEnergyCharacteristic c = mService->characteristic(characteristic.uuid);
    mService->writeDescriptor(c.descriptor(descriptor.uuid), value);
}

void QtBleService::readCharacteristic(const BleCharacteristic& characteristic)
{
    mService->readCharacteristic(mService->characteristic(characteristic.uuid));
}
