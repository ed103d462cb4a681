#pragma once

#include "ble/BleAdapter.h"
#include "ble/BleController.h"
#include "ble/BleService.h"

#include <QtBluetooth/QBluetoothDeviceDiscoveryAgent>
#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtBluetooth/QLowEnergyController>
#include <QtBluetooth/QLowEnergyDescriptor>
#include <QtBluetooth/QLowEnergyService>

// The seam on Qt's Bluetooth classes: what the program runs on a machine with
// an adapter. It only forwards; everything that decides lives above the seam.
class QtBleAdapter : public BleAdapter
{
    Q_OBJECT
public:
    explicit QtBleAdapter(QObject* parent = nullptr);
    ~QtBleAdapter() override;

    QBluetoothAddress address() const override;
    QBluetoothLocalDevice::HostMode hostMode() const override;
    void startDiscovery() override;
    void stopDiscovery() override;
    bool discoveryActive() const override;
    BleController* createController(const QBluetoothDeviceInfo& peer,
                                    const QBluetoothAddress& local, QObject* parent) override;

private:
    QBluetoothLocalDevice mLocal;
    QBluetoothDeviceDiscoveryAgent mAgent;
};

class QtBleController : public BleController
{
    Q_OBJECT
public:
    QtBleController(const QBluetoothDeviceInfo& peer, const QBluetoothAddress& local,
                    QObject* parent);
    ~QtBleController() override;

    QLowEnergyController::ControllerState state() const override;
    void connectToDevice() override;
    void disconnectFromDevice() override;
    void discoverServices() override;
    QList<QBluetoothUuid> services() const override;
    BleService* createServiceObject(const QBluetoothUuid& uuid, QObject* parent) override;
    void requestConnectionUpdate(double minIntervalMs, double maxIntervalMs, int latency,
                                 int supervisionTimeoutMs) override;
    void setRemoteAddressType(QLowEnergyController::RemoteAddressType type) override;
    int mtu() const override;

private:
    QLowEnergyController* mController;
};

class QtBleService : public BleService
{
    Q_OBJECT
public:
    // Takes ownership of `service`.
    QtBleService(QLowEnergyService* service, QObject* parent);
    ~QtBleService() override;

    QBluetoothUuid serviceUuid() const override;
    QLowEnergyService::ServiceState state() const override;
    void discoverDetails() override;
    QList<BleCharacteristic> characteristics() const override;
    void writeCharacteristic(const BleCharacteristic& characteristic, const QByteArray& value,
                             QLowEnergyService::WriteMode mode) override;
    void writeDescriptor(const BleCharacteristic& characteristic, const BleDescriptor& descriptor,
                         const QByteArray& value) override;
    void readCharacteristic(const BleCharacteristic& characteristic) override;

    static BleCharacteristic fromQt(const QLowEnergyCharacteristic& c);

private:
    QBluetoothUuid owner(const QLowEnergyDescriptor& descriptor) const;

    QLowEnergyService* mService;
};
