#pragma once

#include "ble/BleAdapter.h"

#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <chrono>

class SimBleController;
class SimBlePeer;

// A simulated local adapter for machines without Bluetooth: it plays the
// advertisement frames of a scenario (JSON) on its own steady clock, makes a
// controller for each scripted peer, and injects the adapter's faults (power
// off, discovery error, a run that ends by itself). Every signal goes through
// the event loop, as the real adapter's do.
//
// Time stands still until advance() moves it (tests), or until
// runInRealTime() lets it follow the wall's steady clock (the program's
// simulated-peer switch).
//
// Scenario:
//   { "adapter": "00:00:00:00:00:01", "powered": true,
//     "peers": [ <SimBlePeer scenario: address, "gatt" service tables, ...> ... ],
//     "advertisements": [ { "at": ms, "address": "...", "name": "...", "rssi": -60,
//                           "manufacturerData": { "<company id>": "hex" },
//                           "serviceUuids": [ "..." ] } ... ] }
// A scenario that a peer cannot be played from (SimBlePeer::check) is refused.
class SimBleAdapter : public BleAdapter
{
    Q_OBJECT
public:
    explicit SimBleAdapter(QObject* parent = nullptr);
    ~SimBleAdapter() override;

    // Replaces the scenario; false with `error` set when it is malformed.
    bool loadScenario(const QJsonObject& scenario, QString* error = nullptr);
    bool loadScenarioFile(const QString& path, QString* error = nullptr);

    QBluetoothAddress address() const override { return mAddress; }
    QBluetoothLocalDevice::HostMode hostMode() const override { return mHostMode; }
    void startDiscovery() override;
    void stopDiscovery() override;
    bool discoveryActive() const override { return mActive; }
    BleController* createController(const QBluetoothDeviceInfo& peer,
                                    const QBluetoothAddress& local, QObject* parent) override;
    std::chrono::nanoseconds now() const override { return mNow; }

    // Moves the clock; scripted frames that fall due are advertised.
    void advance(std::chrono::nanoseconds step);
    void runInRealTime();

    // One advertisement, seen only while discovery runs.
    void advertise(const QBluetoothDeviceInfo& info);
    static QBluetoothDeviceInfo makeInfo(const QString& address, const QString& name, qint16 rssi,
                                         const QHash<quint16, QByteArray>& makerData,
                                         const QList<QBluetoothUuid>& serviceUuids);

    // Faults.
    void setHostMode(QBluetoothLocalDevice::HostMode mode);
    void failDiscovery(QBluetoothDeviceDiscoveryAgent::Error error);
    void finishDiscoveryByItself();
    // Discovery does not start (an adapter busy elsewhere).
    void setStartRefused(bool refused) { mStartRefused = refused; }
    // Whether a stop takes effect at once or, as on real adapters, only when
    // the cancellation is delivered (the default).
    void setStopIsImmediate(bool immediate) { mStopImmediate = immediate; }

    SimBlePeer* peer(const QString& address) const;
    QList<SimBlePeer*> peers() const { return mPeers; }
    // Adds a scripted peer that connections to its address reach.
    SimBlePeer* addPeer(const QJsonObject& peerScenario);
    int startCount() const { return mStartCount; }

private:
    struct Frame
    {
        std::chrono::nanoseconds at{0};
        QBluetoothDeviceInfo info;
    };

    void endRun(bool canceled);

    QBluetoothAddress mAddress;
    QBluetoothLocalDevice::HostMode mHostMode = QBluetoothLocalDevice::HostConnectable;
    bool mActive = false;
    bool mStopPending = false;
    bool mStopImmediate = false;
    bool mStartRefused = false;
    int mStartCount = 0;
    std::chrono::nanoseconds mNow{0};
    QList<Frame> mFrames; // sorted by time, played once
    int mNextFrame = 0;
    QSet<QString> mSeenThisRun;
    QList<SimBlePeer*> mPeers;
    QTimer mRealTime;
    QElapsedTimer mWall;
    qint64 mWallNs = 0;
};
