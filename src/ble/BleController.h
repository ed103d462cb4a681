#pragma once

#include <QtBluetooth/QBluetoothUuid>
#include <QtBluetooth/QLowEnergyController>
#include <QtCore/QList>
#include <QtCore/QObject>

class BleService;

// The seam's GATT controller of one peer, central role: the calls and signals
// of Qt's controller that the device objects use, with its state numbers
// (Unconnected 0 ... Advertising 6).
class BleController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleController() override;

    virtual QLowEnergyController::ControllerState state() const = 0;
    virtual void connectToDevice() = 0;
    virtual void disconnectFromDevice() = 0;
    virtual void discoverServices() = 0;
    virtual QList<QBluetoothUuid> services() const = 0;
    // A service object for one discovered service, null when the peer has no
    // such service; `parent` owns it.
    virtual BleService* createServiceObject(const QBluetoothUuid& uuid, QObject* parent) = 0;
    // Interval range in milliseconds, latency in events, supervision time-out in ms.
    virtual void requestConnectionUpdate(double minIntervalMs, double maxIntervalMs, int latency,
                                         int supervisionTimeoutMs) = 0;
    virtual void setRemoteAddressType(QLowEnergyController::RemoteAddressType type) = 0;
    // The ATT MTU agreed with the peer.
    virtual int mtu() const = 0;

signals:
    void connected();
    void disconnected();
    void stateChanged(QLowEnergyController::ControllerState state);
    void errorOccurred(QLowEnergyController::Error error);
    void serviceDiscovered(const QBluetoothUuid& uuid);
    void discoveryFinished();
};
