#pragma once

#include "ble/BleController.h"

#include <QtCore/QPointer>

class SimBlePeer;

// The simulated adapter's GATT controller: walks Qt's controller states
// through the event loop, one step per pass, and reaches the scripted peer of
// its address; a peer the scenario lacks, or one that refuses, fails the
// connection with a connection error.
class SimBleController : public BleController
{
    Q_OBJECT
public:
    SimBleController(SimBlePeer* peer, QObject* parent);
    ~SimBleController() override;

    QLowEnergyController::ControllerState state() const override { return mState; }
    void connectToDevice() override;
    void disconnectFromDevice() override;
    void discoverServices() override;
    QList<QBluetoothUuid> services() const override;
    BleService* createServiceObject(const QBluetoothUuid& uuid, QObject* parent) override;
    void requestConnectionUpdate(double minIntervalMs, double maxIntervalMs, int latency,
                                 int supervisionTimeoutMs) override;
    void setRemoteAddressType(QLowEnergyController::RemoteAddressType type) override;
    int mtu() const override;

    QLowEnergyController::RemoteAddressType remoteAddressType() const { return mAddressType; }
    int connectionUpdates() const { return mConnectionUpdates; }
    // The link is gone: state Unconnected and `disconnected`, from the event loop.
    void linkLost();

private:
    void setState(QLowEnergyController::ControllerState state);
    template <typename F> void later(F f);

    QPointer<SimBlePeer> mPeer;
    QLowEnergyController::ControllerState mState = QLowEnergyController::UnconnectedState;
    QLowEnergyController::RemoteAddressType mAddressType = QLowEnergyController::PublicAddress;
    QList<QBluetoothUuid> mDiscovered;
    int mConnectionUpdates = 0;
};
