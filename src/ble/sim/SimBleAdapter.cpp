#include "ble/sim/SimBleAdapter.h"

#include "ble/BleLog.h"
#include "ble/sim/SimBleController.h"
#include "ble/sim/SimBlePeer.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <algorithm>

namespace {
constexpr int SimRealTimeTickMs = 50;
}

SimBleAdapter::SimBleAdapter(QObject* parent)
    : BleAdapter(parent), mAddress(QStringLiteral("00:00:00:00:00:01"))
{
    mRealTime.setInterval(SimRealTimeTickMs);
    connect(&mRealTime, &QTimer::timeout, this, [this] {
        const qint64 wall = mWall.nsecsElapsed();
        advance(std::chrono::nanoseconds(wall - mWallNs));
        mWallNs = wall;
    });
}

SimBleAdapter::~SimBleAdapter() = default;

QBluetoothDeviceInfo SimBleAdapter::makeInfo(const QString& address, const QString& name,
                                             qint16 rssi,
                                             const QHash<quint16, QByteArray>& makerData,
                                             const QList<QBluetoothUuid>& serviceUuids)
{
    QBluetoothDeviceInfo info(QBluetoothAddress(address), name, 0);
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    info.setRssi(rssi);
    for (auto it = makerData.cbegin(); it != makerData.cend(); ++it)
        info.setManufacturerData(it.key(), it.value());
    info.setServiceUuids(serviceUuids);
    return info;
}

bool SimBleAdapter::loadScenarioFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = parseError.errorString();
        return false;
    }
    return loadScenario(doc.object(), error);
}

bool SimBleAdapter::loadScenario(const QJsonObject& scenario, QString* error)
{
    const QString adapter = scenario.value(QLatin1String("adapter")).toString();
    if (!adapter.isEmpty())
        mAddress = QBluetoothAddress(adapter);
    mHostMode = scenario.value(QLatin1String("powered")).toBool(true)
                    ? QBluetoothLocalDevice::HostConnectable
                    : QBluetoothLocalDevice::HostPoweredOff;
    qDeleteAll(mPeers);
    mPeers.clear();
    const QJsonArray peers = scenario.value(QLatin1String("peers")).toArray();
    for (const QJsonValue& p : peers) {
        if (!SimBlePeer::check(p.toObject(), error))
            return false;
        addPeer(p.toObject());
    }

    mFrames.clear();
    mNextFrame = 0;
    const QJsonArray frames = scenario.value(QLatin1String("advertisements")).toArray();
    for (const QJsonValue& v : frames) {
        const QJsonObject f = v.toObject();
        const QString address = f.value(QLatin1String("address")).toString();
        if (QBluetoothAddress(address).isNull()) {
            if (error)
                *error = QStringLiteral("advertisement without a valid address");
            return false;
        }
        QHash<quint16, QByteArray> makerData;
        const QJsonObject md = f.value(QLatin1String("manufacturerData")).toObject();
        for (auto it = md.begin(); it != md.end(); ++it) {
            bool ok = false;
            const uint company = it.key().toUInt(&ok, 0);
            if (!ok || company > 0xFFFF) {
                if (error)
                    *error = QStringLiteral("bad company identifier ") + it.key();
                return false;
            }
            makerData.insert(quint16(company),
                             QByteArray::fromHex(it.value().toString().toLatin1()));
        }
        QList<QBluetoothUuid> uuids;
        const QJsonArray su = f.value(QLatin1String("serviceUuids")).toArray();
        for (const QJsonValue& u : su)
            uuids.append(QBluetoothUuid(u.toString()));
        Frame frame;
        frame.at = std::chrono::milliseconds(f.value(QLatin1String("at")).toInteger());
        frame.info = makeInfo(address, f.value(QLatin1String("name")).toString(),
                              qint16(f.value(QLatin1String("rssi")).toInt(-60)), makerData, uuids);
        mFrames.append(frame);
    }
    std::stable_sort(mFrames.begin(), mFrames.end(),
                     [](const Frame& a, const Frame& b) { return a.at < b.at; });
    return true;
}

SimBlePeer* SimBleAdapter::addPeer(const QJsonObject& peerScenario)
{
    auto* p = new SimBlePeer(peerScenario, this);
    mPeers.append(p);
    return p;
}

SimBlePeer* SimBleAdapter::peer(const QString& address) const
{
    const QString wanted = address.toUpper();
    for (SimBlePeer* p : mPeers) {
        if (p->address() == wanted)
            return p;
    }
    return nullptr;
}

void SimBleAdapter::startDiscovery()
{
    if (mHostMode == QBluetoothLocalDevice::HostPoweredOff) {
        QMetaObject::invokeMethod(
            this, [this] { emit discoveryError(QBluetoothDeviceDiscoveryAgent::PoweredOffError); },
            Qt::QueuedConnection);
        return;
    }
    if (mActive || mStartRefused)
        return;
    ++mStartCount;
    mActive = true;
    mStopPending = false;
    mSeenThisRun.clear();
    advance(std::chrono::nanoseconds(0));
}

void SimBleAdapter::stopDiscovery()
{
    if (!mActive || mStopPending)
        return;
    if (mStopImmediate) {
        mActive = false;
        QMetaObject::invokeMethod(this, &SimBleAdapter::discoveryCanceled, Qt::QueuedConnection);
        return;
    }
    mStopPending = true;
    QMetaObject::invokeMethod(
        this, [this] { endRun(true); }, Qt::QueuedConnection);
}

void SimBleAdapter::endRun(bool canceled)
{
    if (!mActive)
        return;
    mActive = false;
    mStopPending = false;
    if (canceled)
        emit discoveryCanceled();
    else
        emit discoveryFinished();
}

void SimBleAdapter::finishDiscoveryByItself()
{
    QMetaObject::invokeMethod(
        this, [this] { endRun(false); }, Qt::QueuedConnection);
}

void SimBleAdapter::failDiscovery(QBluetoothDeviceDiscoveryAgent::Error error)
{
    QMetaObject::invokeMethod(
        this, [this, error] { emit discoveryError(error); }, Qt::QueuedConnection);
}

void SimBleAdapter::setHostMode(QBluetoothLocalDevice::HostMode mode)
{
    QMetaObject::invokeMethod(
        this,
        [this, mode] {
            mHostMode = mode;
            if (mode == QBluetoothLocalDevice::HostPoweredOff)
                mActive = false;
            emit hostModeStateChanged(mode);
        },
        Qt::QueuedConnection);
}

void SimBleAdapter::advertise(const QBluetoothDeviceInfo& info)
{
    QMetaObject::invokeMethod(
        this,
        [this, info] {
            if (!mActive || mStopPending)
                return;
            const QString key = info.address().toString();
            if (mSeenThisRun.contains(key)) {
                emit deviceUpdated(info,
                                   QBluetoothDeviceInfo::Fields(QBluetoothDeviceInfo::Field::RSSI) |
                                       QBluetoothDeviceInfo::Field::ManufacturerData);
            } else {
                mSeenThisRun.insert(key);
                emit deviceDiscovered(info);
            }
        },
        Qt::QueuedConnection);
}

void SimBleAdapter::advance(std::chrono::nanoseconds step)
{
    mNow += step;
    // Frames due while discovery was off are lost, as on the air.
    while (mNextFrame < mFrames.size() && mFrames[mNextFrame].at <= mNow) {
        if (mActive)
            advertise(mFrames[mNextFrame].info);
        ++mNextFrame;
    }
}

void SimBleAdapter::runInRealTime()
{
    tcWarning(lcBleSim) << "simulated Bluetooth peers run on the wall clock";
    mWall.start();
    mWallNs = 0;
    mRealTime.start();
}

BleController* SimBleAdapter::createController(const QBluetoothDeviceInfo& peerInfo,
                                               const QBluetoothAddress& local, QObject* parent)
{
    Q_UNUSED(local)
    return new SimBleController(peer(peerInfo.address().toString()), parent);
}
