// The Bluetooth transport on the simulated adapter: the id table, the
// routing of the hub's requests, connection on demand and its deferral while
// discovery winds down, the two scan generations and lost-device removal.

#include "ble/KxBleDevice.h"
#include "ble/sim/SimBleController.h"
#include "ble/sim/SimBlePeer.h"
#include "tests/ble/BleTestKit.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace bletest;
using namespace std::chrono_literals;

namespace {

// The least device object: one logical device, and a log of what the
// transport asked of it. Advertisements named "probe..." become one.
class ProbeDevice : public KxBleDevice
{
public:
    ProbeDevice(const QBluetoothDeviceInfo& info, KxBleInterface& transport)
        : KxBleDevice(info, transport.adapter().address(), transport, transport.subscriber(),
                      transport.ctrlSubscriber())
    {
        id = transport.registerDevice(this, KxBleInterface::AnyDeviceId);
    }
    ~ProbeDevice() override { bleInterface.unregisterDeviceId(id); }

    bool isUpdating() const override { return updating; }
    int updateProgress() const override { return 0; }
    void reportRemoved() override { ++removedReports; }
    void reDiscovered() override { ++rediscoveries; }
    bool isReDiscovered(const QBluetoothDeviceInfo& info) override
    {
        return info.name().startsWith(QLatin1String("probe"));
    }
    void advertisementUpdate(const QBluetoothDeviceInfo& info) override
    {
        lastAdvertisement = info;
        ++updates;
    }
    void connectToDevice(unsigned short deviceId) override
    {
        connects.append(deviceId);
        controller->connectToDevice();
    }
    void disconnectFromDevice(unsigned short deviceId) override { disconnects.append(deviceId); }
    void setUpdateContent(const QByteArray& content) override { updateContent = content; }
    void setRootItem(unsigned short, KxQItem*) override {}
    bool publishRequest(const KxIf::Message&) override { return ++publishes > 0; }
    bool setRequest(const KxIf::Message&) override { return ++sets > 0; }
    int read(KxIf::Message&) override { return 0; }

    quint16 id = 0;
    bool updating = false;
    int removedReports = 0;
    int rediscoveries = 0;
    int updates = 0;
    int publishes = 0;
    int sets = 0;
    QList<int> connects;
    QList<int> disconnects;
    QByteArray updateContent;
    QBluetoothDeviceInfo lastAdvertisement;
};

class ProbeStack : public QtKxBleStack
{
public:
    using KxBleInterface::parseDeviceInfo;
    using QtKxBleStack::QtKxBleStack;

protected:
    KxBleDevice* createDevice(const QBluetoothDeviceInfo& info) override
    {
        if (!info.name().startsWith(QLatin1String("probe")))
            return nullptr;
        return new ProbeDevice(info, *this);
    }
};

QString peerAddress(int n)
{
    return QStringLiteral("C0:00:00:00:00:%1").arg(n, 2, 10, QLatin1Char('0'));
}

QBluetoothDeviceInfo probeInfo(int n, qint16 rssi = -60, const QString& name = QString())
{
    return SimBleAdapter::makeInfo(
        peerAddress(n), name.isEmpty() ? QStringLiteral("probe%1").arg(n) : name, rssi, {}, {});
}

struct Fixture
{
    SimBleAdapter adapter;
    MemoryStore store;
    Recorder hub;
    ProbeStack stack{adapter, store, nullptr, 2, nullptr};

    Fixture()
    {
        stack.setSubscriber(&hub);
        stack.setCtrlSubscriber(&hub);
        for (int n = 1; n <= 4; ++n)
            adapter.addPeer(QJsonObject{{"address", peerAddress(n)}});
    }

    ProbeDevice* probe(int n) const
    {
        return static_cast<ProbeDevice*>(stack.currentDevices().value(peerAddress(n)));
    }
    // Starts a scan and waits until the given peers have their objects.
    void scanAndSee(std::initializer_list<int> peers)
    {
        stack.startScan();
        for (int n : peers)
            adapter.advertise(probeInfo(n));
        for (int n : peers)
            QTRY_VERIFY(probe(n));
    }
    // Stops discovery and waits until the transport has handled the end of the run.
    void stopAndWait()
    {
        QSignalSpy over(&stack, &KxBleInterface::scanningChanged);
        stack.stopScan();
        QTRY_COMPARE(over.count(), 1);
    }
    void connect(int n)
    {
        ProbeDevice* d = probe(n);
        d->controller->connectToDevice();
        // The base discovers the services as soon as the link is up.
        QTRY_COMPARE(d->controller->state(), QLowEnergyController::DiscoveredState);
    }
};

} // namespace

class TestBleStack : public QObject
{
    Q_OBJECT
private slots:
    void idTable_data();
    void idTable();
    void idsExhausted();
    void deviceZeroAndUnknownIds();
    void connectionSwitch();
    void connectDeferredWhileDiscoveryWindsDown();
    void connectToConnectedPeerIsImmediate();
    void scanStopPolicy_data();
    void scanStopPolicy();
    void lostDeviceRemoval_data();
    void lostDeviceRemoval();
    void generations();
    void startScanReportsKnownDevicesRemoved();
    void restartAfterLongRunKeepsDevices();
    void startThatStaysIdleLosesNoDevice();
    void adapterPoweredOff();
    void advertisementFilters();
    void advertisementMerge();
    void updateContentAndRootItemRouting();
};

// Each step registers (requested id, or -1 for any) or unregisters (-id).
void TestBleStack::idTable_data()
{
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QList<int>>("given");
    QTest::newRow("fresh ids count up") << QList<int>{-1, -1, -1} << QList<int>{1, 2, 3};
    QTest::newRow("requested then next") << QList<int>{7, -1} << QList<int>{7, 8};
    QTest::newRow("requested below last")
        << QList<int>{-1, -1, -1, 2 + 100, 50, -1} << QList<int>{1, 2, 3, 102, 50, 51};
    QTest::newRow("taken request moves on") << QList<int>{7, 7} << QList<int>{7, 8};
}

void TestBleStack::idTable()
{
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, given);
    Fixture f;
    QList<int> got;
    for (int s : steps)
        got.append(
            f.stack.registerDevice(nullptr, s < 0 ? KxBleInterface::AnyDeviceId : quint16(s)));
    QCOMPARE(got, given);
}

void TestBleStack::idsExhausted()
{
    Fixture f;
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(f.stack.registerDevice(nullptr, KxBleInterface::AnyDeviceId), quint16(i));
    f.stack.unregisterDeviceId(3);
    // A freed id is not handed out again before the search wraps.
    QCOMPARE(f.stack.registerDevice(nullptr, KxBleInterface::AnyDeviceId), quint16(11));
    for (int i = 12; i < 0xFFFF; ++i)
        f.stack.registerDevice(nullptr, KxBleInterface::AnyDeviceId);
    // 0xFFFF is the "none" answer and never an id; after wrapping, the freed
    // 3 is the only one left.
    QCOMPARE(f.stack.registerDevice(nullptr, KxBleInterface::AnyDeviceId), quint16(3));
    QCOMPARE(f.stack.registerDevice(nullptr, KxBleInterface::AnyDeviceId),
             KxBleInterface::AnyDeviceId);
}

void TestBleStack::deviceZeroAndUnknownIds()
{
    Fixture f;
    QVERIFY(f.stack.publishRequest(Request(0, KxReg::ProductId, {}, 42).message));
    QVERIFY(f.stack.publishRequest(Request(0, KxReg::Description).message));
    QVERIFY(f.stack.publishRequest(Request(0, KxReg::AppVersion).message));
    QCOMPARE(f.hub.messages.size(), size_t(3));
    QCOMPARE(f.hub.messages[0].data, bytes({0x00, 0x01, 0xFE, 0xFE}));
    QCOMPARE(f.hub.messages[0].deviceId, quint16(0));
    QCOMPARE(f.hub.messages[1].data, QByteArray("ble", 4));
    // A register the interface itself lacks is answered so, not left waiting.
    QCOMPARE(f.hub.messages[2].registerId, quint16(KxReg::AppVersion));
    QCOMPARE(f.hub.messages[2].result, qint32(KxIf::Message::UnknownRegister));
    QVERIFY(f.hub.messages[2].data.isEmpty());

    char buffer[2] = {};
    KxIf::Message read;
    read.registerId = KxReg::Description;
    read.data = reinterpret_cast<const quint8*>(buffer);
    read.length = 2;
    QCOMPARE(f.stack.read(read), 2);
    QCOMPARE(QByteArray(buffer, 2), QByteArray("bl"));
    read.data = nullptr;
    QCOMPARE(f.stack.read(read), 0);

    f.hub.clear();
    QVERIFY(f.stack.setRequest(Request(0, KxReg::AppVersion, bytes({1})).message));
    QCOMPARE(f.hub.messages.back().result, qint32(KxIf::Message::ReadOnly));

    f.hub.clear();
    QVERIFY(!f.stack.publishRequest(Request(9, KxReg::ProductId).message));
    QVERIFY(!f.stack.setRequest(Request(9, KxReg::AppVersion, bytes({1})).message));
    QCOMPARE(f.hub.messages.size(), size_t(2));
    for (const Recorded& m : f.hub.messages) {
        QCOMPARE(m.result, qint32(KxIf::Message::NoDevice));
        QVERIFY(m.data.isEmpty());
    }
    KxIf::Message unknown;
    unknown.deviceId = 9;
    QCOMPARE(f.stack.read(unknown), 0);
    QCOMPARE(unknown.result, qint32(KxIf::Message::NoDevice));
}

void TestBleStack::connectionSwitch()
{
    Fixture f;
    f.adapter.setStopIsImmediate(true);
    f.scanAndSee({1});
    ProbeDevice* d = f.probe(1);
    f.hub.clear();
    QVERIFY(f.stack.setRequest(Request(d->id, KxReg::Connect, QByteArray()).message));
    QCOMPARE(f.hub.messages.back().result, qint32(KxIf::Message::BadParameter));
    QVERIFY(f.stack.setRequest(Request(d->id, KxReg::Connect, bytes({0})).message));
    QCOMPARE(d->disconnects, QList<int>{d->id});
    QVERIFY(f.stack.setRequest(Request(d->id, KxReg::Connect, bytes({1})).message));
    QVERIFY(!f.stack.scanning());
    QTRY_COMPARE(d->connects, QList<int>{d->id});
    QTRY_COMPARE(d->controller->state(), QLowEnergyController::DiscoveredState);
    QVERIFY(f.stack.setRequest(Request(d->id, KxReg::AppVersion, bytes({1})).message));
    QCOMPARE(d->sets, 1);
}

void TestBleStack::connectDeferredWhileDiscoveryWindsDown()
{
    Fixture f;
    f.scanAndSee({1, 2});
    ProbeDevice* a = f.probe(1);
    ProbeDevice* b = f.probe(2);
    // The adapter keeps reporting discovery active until its cancellation is
    // delivered: both connects wait, and are served in the order they came.
    QVERIFY(f.stack.setRequest(Request(b->id, KxReg::Connect, bytes({1})).message));
    QVERIFY(f.stack.setRequest(Request(a->id, KxReg::Connect, bytes({1})).message));
    QVERIFY(a->connects.isEmpty() && b->connects.isEmpty());
    QSignalSpy scanning(&f.stack, &KxBleInterface::scanningChanged);
    QTRY_VERIFY(!a->connects.isEmpty());
    QCOMPARE(b->connects, QList<int>{b->id});
    QCOMPARE(a->connects, QList<int>{a->id});
    QVERIFY(!f.stack.scanning());
    QVERIFY(scanning.count() >= 1);
}

void TestBleStack::connectToConnectedPeerIsImmediate()
{
    Fixture f;
    f.adapter.setStopIsImmediate(true);
    f.scanAndSee({1});
    f.connect(1);
    ProbeDevice* d = f.probe(1);
    QVERIFY(f.stack.setRequest(Request(d->id, KxReg::Connect, bytes({1})).message));
    QCOMPARE(d->connects, QList<int>{d->id});
}

void TestBleStack::scanStopPolicy_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("reg");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("stops");
    QTest::newRow("connect") << 1 << int(KxReg::Connect) << bytes({1}) << true;
    QTest::newRow("connect unknown id") << 77 << int(KxReg::Connect) << bytes({1}) << true;
    QTest::newRow("disconnect") << 1 << int(KxReg::Connect) << bytes({0}) << false;
    QTest::newRow("empty switch") << 1 << int(KxReg::Connect) << QByteArray() << false;
    QTest::newRow("other register") << 1 << int(KxReg::AppVersion) << bytes({1}) << false;
    QTest::newRow("device 0") << 0 << int(KxReg::Connect) << bytes({1}) << false;
}

void TestBleStack::scanStopPolicy()
{
    QFETCH(int, device);
    QFETCH(int, reg);
    QFETCH(QByteArray, payload);
    QFETCH(bool, stops);
    Fixture f;
    f.adapter.setStopIsImmediate(true);
    f.scanAndSee({1});
    const quint16 id = device == 1 ? f.probe(1)->id : quint16(device);
    f.stack.setRequest(Request(id, quint16(reg), payload).message);
    QCOMPARE(f.stack.scanning(), !stops);
}

void TestBleStack::lostDeviceRemoval_data()
{
    QTest::addColumn<qint64>("silenceMs");
    QTest::addColumn<bool>("kept");
    QTest::newRow("60 s kept") << qint64(60000) << true;
    QTest::newRow("60.5 s removed") << qint64(60500) << false;
}

void TestBleStack::lostDeviceRemoval()
{
    QFETCH(qint64, silenceMs);
    QFETCH(bool, kept);
    Fixture f;
    f.scanAndSee({1, 2});
    QPointer<ProbeDevice> silent = f.probe(1);
    const quint16 id = silent->id;
    f.adapter.advance(std::chrono::milliseconds(silenceMs));
    f.adapter.advertise(probeInfo(2, -50));
    QTRY_COMPARE(f.probe(2)->lastAdvertisement.rssi(), qint16(-50));
    f.stack.checkLostDevices();
    QCOMPARE(f.stack.currentDevices().contains(peerAddress(1)), kept);
    if (!kept) {
        QTRY_VERIFY(!silent);
        QVERIFY(!f.stack.device(id));
    }
    QVERIFY(f.probe(2));
}

void TestBleStack::generations()
{
    Fixture f;
    f.adapter.setStopIsImmediate(true);
    f.scanAndSee({1, 2});
    QPointer<ProbeDevice> one = f.probe(1);
    QPointer<ProbeDevice> two = f.probe(2);
    f.stopAndWait();
    f.stack.resumeScan();
    QCOMPARE(one->removedReports, 0);
    f.adapter.advertise(probeInfo(1));
    QTRY_COMPARE(one->rediscoveries, 1);
    QSignalSpy scanning(&f.stack, &KxBleInterface::scanningChanged);
    f.stack.stopScan();
    QTRY_COMPARE(scanning.count(), 1);
    QVERIFY(one);
    QVERIFY(!two);
    QCOMPARE(f.stack.previousDevices().size(), 0);
}

void TestBleStack::startScanReportsKnownDevicesRemoved()
{
    Fixture f;
    f.adapter.setStopIsImmediate(true);
    f.scanAndSee({1, 2});
    f.connect(1);
    ProbeDevice* linked = f.probe(1);
    ProbeDevice* idle = f.probe(2);
    f.stopAndWait();
    f.stack.startScan();
    QCOMPARE(linked->disconnects, QList<int>{KxBleInterface::AnyDeviceId});
    QVERIFY(idle->disconnects.isEmpty());
    QCOMPARE(linked->removedReports, 1);
    QCOMPARE(idle->removedReports, 1);
    QVERIFY(f.stack.currentDevices().isEmpty());
    QCOMPARE(f.stack.previousDevices().size(), 2);
    // A second start while discovery runs changes nothing.
    f.stack.startScan();
    QCOMPARE(idle->removedReports, 1);
    QCOMPARE(f.stack.previousDevices().size(), 2);
}

void TestBleStack::restartAfterLongRunKeepsDevices()
{
    Fixture f;
    f.scanAndSee({1});
    QPointer<ProbeDevice> d = f.probe(1);
    QSignalSpy scanning(&f.stack, &KxBleInterface::scanningChanged);
    const int starts = f.adapter.startCount();
    f.adapter.finishDiscoveryByItself();
    QTRY_COMPARE(f.adapter.startCount(), starts + 1);
    QVERIFY(f.stack.scanning());
    QCOMPARE(scanning.count(), 0);
    QVERIFY(d);
    QCOMPARE(f.probe(1), d.data());
}

void TestBleStack::startThatStaysIdleLosesNoDevice()
{
    Fixture f;
    f.scanAndSee({1});
    QPointer<ProbeDevice> d = f.probe(1);
    const quint16 id = d->id;
    f.stopAndWait();
    f.adapter.setStartRefused(true);
    f.stack.startScan();
    QVERIFY(!f.stack.scanning());
    QCOMPARE(f.stack.previousDevices().value(peerAddress(1)), d.data());
    // The next start rotates again: the device never seen since goes.
    f.adapter.setStartRefused(false);
    f.stack.startScan();
    QVERIFY(!d);
    QVERIFY(!f.stack.device(id));
    QVERIFY(f.stack.previousDevices().isEmpty());
}

void TestBleStack::adapterPoweredOff()
{
    Fixture f;
    f.scanAndSee({1, 2});
    QPointer<ProbeDevice> one = f.probe(1);
    const quint16 id = one->id;
    QSignalSpy powered(&f.stack, &KxBleInterface::poweredChanged);
    f.adapter.setHostMode(QBluetoothLocalDevice::HostPoweredOff);
    QTRY_COMPARE(powered.count(), 1);
    QVERIFY(!f.stack.powered());
    QVERIFY(!one);
    QVERIFY(!f.stack.device(id));
    QVERIFY(f.stack.currentDevices().isEmpty() && f.stack.previousDevices().isEmpty());
    QSignalSpy scanning(&f.stack, &KxBleInterface::scanningChanged);
    f.stack.startScan();
    QCOMPARE(scanning.count(), 0);
}

void TestBleStack::advertisementFilters()
{
    Fixture f;
    f.scanAndSee({1});
    ProbeDevice* d = f.probe(1);
    const int before = d->updates;
    QBluetoothDeviceInfo onlyServiceData = probeInfo(1, -30);
    emit f.adapter.deviceUpdated(onlyServiceData, QBluetoothDeviceInfo::Field::ServiceData);
    QCOMPARE(d->updates, before);
    emit f.adapter.deviceUpdated(onlyServiceData, QBluetoothDeviceInfo::Field::RSSI);
    QCOMPARE(d->updates, before + 1);
    QBluetoothDeviceInfo classic = probeInfo(3);
    classic.setCoreConfigurations(QBluetoothDeviceInfo::BaseRateCoreConfiguration);
    emit f.adapter.deviceDiscovered(classic);
    QVERIFY(!f.probe(3));
    emit f.adapter.deviceDiscovered(probeInfo(4, -60, QStringLiteral("someone else")));
    QVERIFY(!f.probe(4));
}

// The cached view of an address as successive advertisements build it.
void TestBleStack::advertisementMerge()
{
    Fixture f;
    f.scanAndSee({});
    const QBluetoothUuid s1(QStringLiteral("11111111-0000-0000-0000-000000000001"));
    const QBluetoothUuid s2(QStringLiteral("11111111-0000-0000-0000-000000000002"));
    auto info = [&](const QString& name, qint16 rssi, QHash<quint16, QByteArray> md,
                    QList<QBluetoothUuid> uuids) {
        return SimBleAdapter::makeInfo(peerAddress(1), name, rssi, md, uuids);
    };
    f.stack.parseDeviceInfo(info("probe1", -60, {{1, "a"}, {2, "b"}}, {s1, s2}));
    ProbeDevice* d = f.probe(1);
    QVERIFY(d);
    // New name without data: data, services and RSSI of the cached view stay.
    f.stack.parseDeviceInfo(info("probeX", 0, {}, {}));
    QCOMPARE(d->lastAdvertisement.name(), QStringLiteral("probeX"));
    QCOMPARE(d->lastAdvertisement.manufacturerData(1), QByteArray("a"));
    QCOMPARE(d->lastAdvertisement.serviceUuids(), (QList<QBluetoothUuid>{s1, s2}));
    QCOMPARE(d->lastAdvertisement.rssi(), qint16(-60));
    // Same name, one company gone: the stale entry disappears.
    f.stack.parseDeviceInfo(info("probeX", -40, {{1, "a"}}, {s1, s2}));
    QVERIFY(!d->lastAdvertisement.manufacturerData().contains(2));
    QCOMPARE(d->lastAdvertisement.rssi(), qint16(-40));
    // Reordered services count as different.
    f.stack.parseDeviceInfo(info("probeX", 0, {{1, "a"}}, {s2, s1}));
    QCOMPARE(d->lastAdvertisement.serviceUuids(), (QList<QBluetoothUuid>{s2, s1}));
    QCOMPARE(d->lastAdvertisement.rssi(), qint16(-40));
    // Same name and nothing carried: at most the RSSI changes.
    f.stack.parseDeviceInfo(info("probeX", -20, {}, {}));
    QCOMPARE(d->lastAdvertisement.manufacturerData(1), QByteArray("a"));
    QCOMPARE(d->lastAdvertisement.rssi(), qint16(-20));
}

void TestBleStack::updateContentAndRootItemRouting()
{
    Fixture f;
    f.scanAndSee({1});
    ProbeDevice* d = f.probe(1);
    f.stack.setUpdateContent(KxIf::Address{3, d->id}, "other interface");
    f.stack.setUpdateContent(KxIf::Address{2, quint16(d->id + 5)}, "unknown id");
    QVERIFY(d->updateContent.isEmpty());
    f.stack.setUpdateContent(KxIf::Address{2, d->id}, "bup");
    QCOMPARE(d->updateContent, QByteArray("bup"));
    // Devices being updated are reconnected once discovery is idle.
    d->updating = true;
    f.stack.stopScan();
    QTRY_VERIFY(!d->connects.isEmpty());
    QCOMPARE(d->connects.first(), int(KxBleInterface::AnyDeviceId));
}

QTEST_GUILESS_MAIN(TestBleStack)
#include "tst_blestack.moc"
