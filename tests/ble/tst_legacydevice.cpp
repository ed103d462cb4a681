// The older dongle on the transport: which advertisements make one, the
// fixed identity and mandatory update offer it shows without a connection
// (the offer only with a real boot-loader image), and the connection it
// makes only to reach its legacy DFU service.

#include "ble/BleUuids.h"
#include "ble/KxLegacyDevice.h"
#include "ble/sim/SimBlePeer.h"
#include "ble/sim/SimBleService.h"
#include "tests/ble/BleTestKit.h"
#include "tests/ble/LegacyImageKit.h"
#include "tests/qml/SourceFile.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace bletest;
using Ctrl = KxIf::CtrlMessage;

namespace {

const QString address = QStringLiteral("C0:00:00:00:00:31");
const QString dongleName = QStringLiteral("VO.Daruzu VA DA 42");
// A connection takes a deferral and several event-loop passes; generous for slow machines.
constexpr int LinkTimeoutMs = 20000;

QJsonObject legacyDfuTable()
{
    return QJsonObject{{"uuid", BleUuids::legacyDfuUuid.toString()},
                       {"characteristics",
                        QJsonArray{QJsonObject{{"uuid", BleUuids::legacyDfuControlUuid.toString()},
                                               {"properties", QJsonArray{"write", "notify"}}},
                                   QJsonObject{{"uuid", BleUuids::legacyDfuPacketUuid.toString()},
                                               {"properties", QJsonArray{"writeNoResponse"}}}}}};
}

struct Fixture
{
    SimBleAdapter adapter;
    MemoryStore store;
    Recorder hub;
    QtKxBleStack stack{adapter, store, nullptr, 2, nullptr};
    QTemporaryDir imageFolder;

    // A peer with the given service tables; the transport has a boot-loader
    // image for it, or none.
    explicit Fixture(const QJsonArray& services = QJsonArray{legacyDfuTable()},
                     bool withImage = true)
    {
        const QString image = imageFolder.filePath(QStringLiteral("blsd7.bin"));
        if (withImage)
            writeFile(image, legacyBootImage());
        stack.setLegacyImagePath(image);
        stack.setSubscriber(&hub);
        stack.setCtrlSubscriber(&hub);
        adapter.addPeer(QJsonObject{{"address", address}, {"gatt", services}});
        stack.startScan();
    }

    void advertise(const QString& name, const QList<QBluetoothUuid>& uuids = {})
    {
        adapter.advertise(SimBleAdapter::makeInfo(address, name, -50, {}, uuids));
    }
    KxLegacyDevice* dongle() const
    {
        return qobject_cast<KxLegacyDevice*>(stack.currentDevices().value(address));
    }
    KxLegacyDevice* found(const QString& name = dongleName)
    {
        advertise(name);
        if (!QTest::qWaitFor([this] { return dongle() != nullptr; }))
            return nullptr;
        return dongle();
    }
    QList<int> progress(quint16 device) const
    {
        QList<int> out;
        for (const Ctrl& c : hub.ctrls)
            if (c.deviceId == device && c.opcode == Ctrl::Connecting)
                out.append(c.payload[0]);
        return out;
    }
    void connect(quint16 device)
    {
        QVERIFY(stack.setRequest(Request(device, KxReg::Connect, bytes({1})).message));
    }
};

} // namespace

class TestLegacyDevice : public QObject
{
    Q_OBJECT
private slots:
    void recognised_data();
    void recognised();
    void fixedIdentityWithoutConnection_data();
    void fixedIdentityWithoutConnection();
    void startWithoutImageFails();
    void connectionReachesDfuService_data();
    void connectionReachesDfuService();
    void updateRequestHidesDisconnection();
    void missingDfuServiceDisconnects();
    void finishedUpdateRemovesDevice();
    void scenarioFilePlaysDongle();
};

void TestLegacyDevice::recognised_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withDfuUuid");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QByteArray>("udfVersion");
    QTest::newRow("application name") << dongleName << false << true << bytes({0x90, 0, 0, 0xFE});
    QTest::newRow("boot loader with DFU service")
        << "KX.BL 7" << true << true << bytes({0x90, 0, 0, 0xFF});
    QTest::newRow("boot loader without DFU service") << "KX.BL 7" << false << false << QByteArray();
    QTest::newRow("lower case") << "vo.daruzu va da 42" << false << false << QByteArray();
    QTest::newRow("other name") << "VO.Daruz" << true << false << QByteArray();
}

void TestLegacyDevice::recognised()
{
    QFETCH(QString, name);
    QFETCH(bool, withDfuUuid);
    QFETCH(bool, created);
    QFETCH(QByteArray, udfVersion);
    const QBluetoothDeviceInfo info = SimBleAdapter::makeInfo(
        address, name, -50, {},
        withDfuUuid ? QList<QBluetoothUuid>{BleUuids::legacyDfuUuid} : QList<QBluetoothUuid>{});
    QCOMPARE(KxLegacyDevice::validAdvertisement(info), created);
    if (!created)
        return;
    Fixture f;
    f.adapter.advertise(info);
    QTRY_VERIFY(f.dongle());
    const quint16 id = f.dongle()->deviceId();
    QVERIFY(f.hub.last(KxReg::UdfVersion, id));
    QCOMPARE(f.hub.last(KxReg::UdfVersion, id)->data, udfVersion);
}

void TestLegacyDevice::fixedIdentityWithoutConnection_data()
{
    QTest::addColumn<bool>("withImage");
    QTest::addColumn<QByteArray>("offer");
    // Available and mandatory, from 1.0 to 2.0.
    QTest::newRow("real image") << true << bytes({3, 0, 0, 0, 0, 1, 0, 0, 0, 2});
    // Flags 0 and no versions.
    QTest::newRow("no image") << false << bytes({0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF});
}

void TestLegacyDevice::fixedIdentityWithoutConnection()
{
    QFETCH(bool, withImage);
    QFETCH(QByteArray, offer);
    Fixture f(QJsonArray{legacyDfuTable()}, withImage);
    KxLegacyDevice* d = f.found();
    QVERIFY(d);
    const quint16 id = d->deviceId();
    QVERIFY(id != KxBleInterface::AnyDeviceId);
    const QList<quint16> order = {KxReg::ProductId, KxReg::UdfVersion, KxReg::Description,
                                  KxReg::Description2, KxReg::UpdateAvailable};
    QList<quint16> told;
    for (const Recorded& m : f.hub.messages)
        if (m.deviceId == id)
            told.append(m.registerId);
    QCOMPARE(told, order);
    QCOMPARE(f.hub.last(KxReg::ProductId, id)->data, bytes({0x00, 0x84, 0xA1, 0xFE}));
    QCOMPARE(f.hub.last(KxReg::UpdateAvailable, id)->data, offer);
    QCOMPARE(f.hub.last(KxReg::Description, id)->data, dongleName.toLatin1());
    QCOMPARE(f.hub.last(KxReg::Description2, id)->data, "BLE " + address.toLatin1());
    QCOMPARE(f.hub.countCtrl(Ctrl::Added, id), 1);

    // The hub's requests are answered from what the dongle holds.
    f.hub.clear();
    QVERIFY(f.stack.publishRequest(Request(id, KxReg::AppVersion).message));
    QVERIFY(f.stack.publishRequest(Request(id, KxReg::UdfVersion, {}, 42).message));
    QCOMPARE(f.hub.messages.size(), size_t(2));
    QCOMPARE(f.hub.messages[0].result, qint32(KxIf::Message::UnknownRegister));
    QVERIFY(f.hub.messages[0].data.isEmpty());
    QCOMPARE(f.hub.messages[1].data, bytes({0x90, 0, 0, 0xFE}));
    QByteArray room(4, '\0');
    Request read(id, KxReg::UpdateAvailable, room);
    QCOMPARE(f.stack.read(read.message), 4);
    QCOMPARE(read.payload, offer.left(4));
    Request name(id, KxReg::Description, room);
    QCOMPARE(f.stack.read(name.message), 0);
    QVERIFY(!f.stack.setRequest(Request(id, KxReg::ProductId, bytes({1})).message));

    // Found again when the scan resumes: announced once, its registers again.
    f.adapter.setStopIsImmediate(true);
    QSignalSpy over(&f.stack, &KxBleInterface::scanningChanged);
    f.stack.stopScan();
    QTRY_COMPARE(over.count(), 1);
    f.stack.resumeScan();
    f.hub.clear();
    f.advertise(dongleName);
    QTRY_COMPARE(f.hub.count(KxReg::UpdateAvailable, id), 1);
    QCOMPARE(f.hub.count(KxReg::ProductId, id), 1);
    QCOMPARE(f.hub.countCtrl(Ctrl::Added, id), 0);
    QCOMPARE(f.dongle(), d);
}

// A start without a real image fails at once with a numbered error; the
// connection that follows is a plain one and writes nothing.
void TestLegacyDevice::startWithoutImageFails()
{
    Fixture f(QJsonArray{legacyDfuTable()}, false);
    KxLegacyDevice* d = f.found();
    QVERIFY(d);
    const quint16 id = d->deviceId();
    QVERIFY(f.stack.setRequest(Request(id, KxReg::UpdateStart, bytes({1})).message));
    QVERIFY(f.hub.last(KxReg::Ack, id));
    QCOMPARE(f.hub.last(KxReg::Ack, id)->data, bytes({0x1A, 0x00, 0x01, 0x80}));
    f.connect(id);
    QTRY_COMPARE_WITH_TIMEOUT(f.hub.countCtrl(Ctrl::Connected, id), 1, LinkTimeoutMs);
    SimBleService* dfu = f.adapter.peer(address)->service(BleUuids::legacyDfuUuid);
    QVERIFY(dfu);
    QVERIFY(dfu->writes.isEmpty());
    QCOMPARE(d->legacyUpdater().state(), ble::dfu::Legacy::Updater::Idle);
}

void TestLegacyDevice::connectionReachesDfuService_data()
{
    QTest::addColumn<bool>("applicationRuns");
    QTest::newRow("application's text service") << true;
    QTest::newRow("boot loader only") << false;
}

// Without an update request, a connection ends Connected, and the boot
// loader flag follows the services found.
void TestLegacyDevice::connectionReachesDfuService()
{
    QFETCH(bool, applicationRuns);
    QJsonArray services{legacyDfuTable()};
    if (applicationRuns)
        services.append(QJsonObject{{"uuid", "885f1234-1e4a-41c4-a36e-a13649e0df27"}});
    Fixture f(services);
    KxLegacyDevice* d = f.found();
    QVERIFY(d);
    const quint16 id = d->deviceId();
    f.connect(id);
    QTRY_COMPARE_WITH_TIMEOUT(f.hub.countCtrl(Ctrl::Connected, id), 1, LinkTimeoutMs);
    QCOMPARE(f.progress(id), (QList<int>{25, 50, 75, 100}));
    QCOMPARE(f.hub.last(KxReg::UdfVersion, id)->data,
             bytes({0x90, 0, 0, applicationRuns ? 0xFE : 0xFF}));
    // The updater holds the DFU service but sends nothing unasked.
    SimBleService* dfu = f.adapter.peer(address)->service(BleUuids::legacyDfuUuid);
    QVERIFY(dfu);
    QVERIFY(dfu->writes.isEmpty());

    f.adapter.peer(address)->dropLink();
    QTRY_COMPARE_WITH_TIMEOUT(f.hub.countCtrl(Ctrl::Disconnected, id), 1, LinkTimeoutMs);
    QTRY_VERIFY(!f.adapter.peer(address)->service(BleUuids::legacyDfuUuid));
}

void TestLegacyDevice::updateRequestHidesDisconnection()
{
    Fixture f;
    KxLegacyDevice* d = f.found();
    QVERIFY(d);
    const quint16 id = d->deviceId();
    QVERIFY(f.stack.setRequest(Request(id, KxReg::UpdateStart, bytes({1})).message));
    f.connect(id);
    QTRY_COMPARE_WITH_TIMEOUT(f.progress(id), (QList<int>{25, 50, 75, 100}), LinkTimeoutMs);
    QTRY_VERIFY(f.adapter.peer(address)->service(BleUuids::legacyDfuUuid));
    f.adapter.peer(address)->dropLink();
    QTRY_VERIFY(!f.adapter.peer(address)->service(BleUuids::legacyDfuUuid));
    QCOMPARE(f.hub.countCtrl(Ctrl::Disconnected, id), 0);
    QCOMPARE(f.hub.countCtrl(Ctrl::Connected, id), 0);
}

void TestLegacyDevice::missingDfuServiceDisconnects()
{
    Fixture f(QJsonArray{QStringLiteral("885f1234-1e4a-41c4-a36e-a13649e0df27")});
    KxLegacyDevice* d = f.found();
    QVERIFY(d);
    const quint16 id = d->deviceId();
    f.connect(id);
    QTRY_COMPARE_WITH_TIMEOUT(f.hub.countCtrl(Ctrl::Disconnected, id), 1, LinkTimeoutMs);
    QCOMPARE(f.progress(id), (QList<int>{25, 50, 75}));
    QCOMPARE(f.hub.countCtrl(Ctrl::Connected, id), 0);
}

// The dongle left after the new image was validated: it is removed, its id
// freed, and the transport deletes it.
void TestLegacyDevice::finishedUpdateRemovesDevice()
{
    Fixture f;
    QPointer<KxLegacyDevice> d = f.found();
    QVERIFY(d);
    const quint16 id = d->deviceId();
    d->updaterStateChanged(ble::dfu::Legacy::Updater::ActivateSent);
    QCOMPARE(f.hub.countCtrl(Ctrl::Removed, id), 0);
    d->updaterStateChanged(ble::dfu::Legacy::Updater::Finished);
    QCOMPARE(f.hub.countCtrl(Ctrl::Removed, id), 1);
    QVERIFY(!f.stack.device(id));
    QTRY_VERIFY(!d);
    QCOMPARE(f.hub.countCtrl(Ctrl::Removed, id), 1);
}

// The scenario a person can run the program on plays a dongle whose
// application runs.
void TestLegacyDevice::scenarioFilePlaysDongle()
{
    SimBleAdapter adapter;
    QString error;
    QVERIFY2(adapter.loadScenarioFile(tcSourceFile(LEGACY_DONGLE_SCENARIO), &error),
             qPrintable(error));
    MemoryStore store;
    Recorder hub;
    QtKxBleStack stack{adapter, store, nullptr, 2, nullptr};
    stack.setSubscriber(&hub);
    stack.setCtrlSubscriber(&hub);
    stack.startScan();
    adapter.advance(std::chrono::milliseconds(200));
    const QString peer = QStringLiteral("C0:00:00:00:00:41");
    QTRY_VERIFY(qobject_cast<KxLegacyDevice*>(stack.currentDevices().value(peer)));
    const quint16 id =
        qobject_cast<KxLegacyDevice*>(stack.currentDevices().value(peer))->deviceId();
    QCOMPARE(hub.last(KxReg::ProductId, id)->data, bytes({0x00, 0x84, 0xA1, 0xFE}));
    QVERIFY(stack.setRequest(Request(id, KxReg::Connect, bytes({1})).message));
    QTRY_COMPARE_WITH_TIMEOUT(hub.countCtrl(Ctrl::Connected, id), 1, LinkTimeoutMs);
    QCOMPARE(hub.last(KxReg::UdfVersion, id)->data, bytes({0x90, 0, 0, 0xFE}));
}

QTEST_MAIN(TestLegacyDevice)
#include "tst_legacydevice.moc"
