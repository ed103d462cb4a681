#include "ble/sim/SimBleController.h"

#include "ble/BleLog.h"
#include "ble/sim/SimBlePeer.h"

SimBleController::SimBleController(SimBlePeer* peer, QObject* parent)
    : BleController(parent), mPeer(peer)
{
}

SimBleController::~SimBleController()
{
    if (mPeer && mPeer->link() == this)
        mPeer->setLink(nullptr);
}

template <typename F> void SimBleController::later(F f)
{
    QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
}

void SimBleController::setState(QLowEnergyController::ControllerState state)
{
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
}

void SimBleController::connectToDevice()
{
    if (mState != QLowEnergyController::UnconnectedState)
        return;
    later([this] {
        setState(QLowEnergyController::ConnectingState);
        later([this] {
            if (mState != QLowEnergyController::ConnectingState ||
                (mPeer && mPeer->hangsConnection()))
                return;
            if (!mPeer || mPeer->refusesConnection() || (mPeer->link() && mPeer->link() != this)) {
                tcInfo(lcBleSim) << "connection refused";
                emit errorOccurred(QLowEnergyController::ConnectionError);
                setState(QLowEnergyController::UnconnectedState);
                return;
            }
            mPeer->setLink(this);
            mPeer->countConnect();
            setState(QLowEnergyController::ConnectedState);
            emit connected();
        });
    });
}

void SimBleController::disconnectFromDevice()
{
    if (mState == QLowEnergyController::UnconnectedState ||
        mState == QLowEnergyController::ClosingState)
        return;
    setState(QLowEnergyController::ClosingState);
    later([this] { linkLost(); });
}

void SimBleController::linkLost()
{
    if (mState == QLowEnergyController::UnconnectedState)
        return;
    if (mPeer && mPeer->link() == this)
        mPeer->setLink(nullptr);
    mDiscovered.clear();
    setState(QLowEnergyController::UnconnectedState);
    emit disconnected();
}

void SimBleController::discoverServices()
{
    if (mState != QLowEnergyController::ConnectedState)
        return;
    setState(QLowEnergyController::DiscoveringState);
    later([this] {
        if (mState != QLowEnergyController::DiscoveringState || !mPeer)
            return;
        const QList<QBluetoothUuid> all = mPeer->serviceUuids();
        for (const QBluetoothUuid& uuid : all) {
            mDiscovered.append(uuid);
            emit serviceDiscovered(uuid);
            if (mState != QLowEnergyController::DiscoveringState)
                return;
        }
        setState(QLowEnergyController::DiscoveredState);
        emit discoveryFinished();
    });
}

QList<QBluetoothUuid> SimBleController::services() const
{
    return mDiscovered;
}

BleService* SimBleController::createServiceObject(const QBluetoothUuid& uuid, QObject* parent)
{
    if (!mPeer || !mDiscovered.contains(uuid))
        return nullptr;
    return mPeer->createService(uuid, parent);
}

void SimBleController::requestConnectionUpdate(double minIntervalMs, double maxIntervalMs,
                                               int latency, int supervisionTimeoutMs)
{
    Q_UNUSED(minIntervalMs)
    Q_UNUSED(maxIntervalMs)
    Q_UNUSED(latency)
    Q_UNUSED(supervisionTimeoutMs)
    ++mConnectionUpdates;
}

void SimBleController::setRemoteAddressType(QLowEnergyController::RemoteAddressType type)
{
    mAddressType = type;
}

int SimBleController::mtu() const
{
    return mPeer ? mPeer->mtu() : 23;
}
