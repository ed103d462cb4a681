#pragma once

#include <QtBluetooth/QBluetoothAddress>
#include <QtBluetooth/QBluetoothDeviceDiscoveryAgent>
#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtCore/QObject>

#include <chrono>

class BleController;

// The seam under the Bluetooth code: the local adapter, its low-energy
// discovery, the GATT controllers it makes for peers and the steady clock the
// transport measures silences with. The program's implementation wraps Qt's
// Bluetooth classes; the simulated peer (src/ble/sim) plays a scenario behind
// the same calls. Every signal is delivered from the event loop, never inside
// the call that caused it, because the protocol code relies on that order.
class BleAdapter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleAdapter() override;

    virtual QBluetoothAddress address() const = 0;
    virtual QBluetoothLocalDevice::HostMode hostMode() const = 0;

    // Low-energy discovery that runs until it is stopped.
    virtual void startDiscovery() = 0;
    virtual void stopDiscovery() = 0;
    virtual bool discoveryActive() const = 0;

    // A controller for one peer in the central role; `parent` owns it.
    virtual BleController* createController(const QBluetoothDeviceInfo& peer,
                                            const QBluetoothAddress& local, QObject* parent) = 0;

    // Monotonic time; the simulated adapter's runs on its scenario's clock.
    virtual std::chrono::nanoseconds now() const;

signals:
    void hostModeStateChanged(QBluetoothLocalDevice::HostMode mode);
    void deviceDiscovered(const QBluetoothDeviceInfo& info);
    void deviceUpdated(const QBluetoothDeviceInfo& info,
                       QBluetoothDeviceInfo::Fields updatedFields);
    void discoveryFinished();
    void discoveryCanceled();
    void discoveryError(QBluetoothDeviceDiscoveryAgent::Error error);
};
