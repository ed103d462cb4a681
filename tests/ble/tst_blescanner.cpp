// The device scanner makes the Bluetooth transport through the program's
// factory: on simulated peers only behind the explicit switch, announced to
// the hub as interface 2 and scanning at once; a .bup file the user picks
// reaches the device's updater through it.

#include "ble/DaRaruzDevice.h"
#include "ble/KxBleTransportFactory.h"
#include "ble/sim/SimBlePeer.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/scanner/KxScanTransport.h"
#include "firmware/finders/UpdateFinder.h"
#include "tests/ble/BleTestKit.h"
#include "tests/ble/DfuPeerKit.h"
#include "tests/ble/SmartPeerKit.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace bletest;

class TestBleScanner : public QObject
{
    Q_OBJECT
private slots:
    void simulatedTransportOnTheHub_data();
    void simulatedTransportOnTheHub();
    void pickedBupFileIsInstalled();
};

void TestBleScanner::simulatedTransportOnTheHub_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<bool>("made");
    QTest::newRow("scenario") << QByteArray(R"({"adapter": "00:00:00:00:00:02", "peers": [],
        "advertisements": [{"at": 0, "address": "C0:00:00:00:00:01", "name": "x"}]})")
                              << true;
    QTest::newRow("malformed scenario") << QByteArray("{ not json") << false;
    // A peer's services are tables under "gatt"; another key would leave it
    // without any, so the scenario is refused rather than played.
    QTest::newRow("services not under gatt")
        << QByteArray(R"({"peers": [{"address": "C0:00:00:00:00:01",
        "services": ["885f0001-1e4a-41c4-a36e-a13649e0df27"]}]})")
        << false;
}

void TestBleScanner::simulatedTransportOnTheHub()
{
    QFETCH(QByteArray, scenario);
    QFETCH(bool, made);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("scenario.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scenario);
    file.close();
    qputenv(KxBleTransportFactory::SimulationVariable, path.toLocal8Bit());

    MemoryStore store;
    Recorder hub;
    KxBleTransportFactory factory;
    KxDeviceScanner scanner(nullptr, &store, &hub, &hub, nullptr, &factory);
    scanner.start(true, false, false);
    qunsetenv(KxBleTransportFactory::SimulationVariable);
    KxScanTransport* ble = scanner.bluetoothTransport();
    QCOMPARE(ble != nullptr, made);
    if (!made)
        return;
    QCOMPARE(ble->hubInterface().interfaceId(), KxDeviceScanner::BluetoothId);
    QVERIFY(ble->scanActive());
    QVERIFY(!scanner.bleScanFailed());
    QCOMPARE(hub.countCtrl(KxIf::CtrlMessage::Added, 0), 1);
    QCOMPARE(hub.ctrls.front().interfaceId, KxDeviceScanner::BluetoothId);
    QCOMPARE(hub.ctrls.front().tag, quint32(KxIf::CtrlMessage::TagPublisher));
    // Requests through the hub's role reach the transport's device 0.
    QVERIFY(ble->hubInterface().publishRequest(Request(0, 0x010C).message));
    QCOMPARE(hub.messages.back().data, QByteArray("ble", 4));
    scanner.stop();
    QTRY_VERIFY(!ble->scanActive());
}

// The firmware-file table's "bup" receiver hands the file to the transport's
// device, whose next update start installs it instead of its own offer.
void TestBleScanner::pickedBupFileIsInstalled()
{
    const QString product = QStringLiteral("<productId>0xA389</productId>");
    const QByteArray offered = testImage(200, 1);
    const QByteArray picked = testImage(145, 2);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile offer(dir.filePath("offered.bup"));
    QVERIFY(offer.open(QIODevice::WriteOnly));
    offer.write(
        bupDocument(QStringLiteral("<appVersion>3.00</appVersion>") + product, {{{}, offered}}));
    offer.close();
    UpdateFinder finder;
    finder.setPathInfos({{dir.path(), false, false}});
    SmartPeerScript script;
    script.raruz = QJsonObject{{"deviceList", QJsonArray{0, 0}}};
    script.dfu = QJsonObject{{"appVersion", 0x010000}};
    const QString path = dir.filePath("scenario.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(script.scenario()).toJson());
    file.close();

    MemoryStore store;
    Recorder hub;
    KxBleTransportFactory factory;
    KxDeviceScanner scanner(nullptr, &store, &hub, &hub, nullptr, &factory);
    // No Bluetooth transport yet: the file is dropped.
    scanner.setBluetoothUpdateContent(KxIf::Address{KxDeviceScanner::BluetoothId, 1},
                                      QByteArray("x"));
    scanner.bleUpdateFinder = &finder;
    qputenv(KxBleTransportFactory::SimulationVariable, path.toLocal8Bit());
    scanner.start(true, false, false);
    qunsetenv(KxBleTransportFactory::SimulationVariable);
    auto* ble = dynamic_cast<KxBleInterface*>(scanner.bluetoothTransport());
    QVERIFY(ble);
    QTRY_VERIFY_WITH_TIMEOUT(!ble->currentDevices().isEmpty(), 20000);
    auto* device = qobject_cast<DaRaruzDevice*>(ble->currentDevices().first());
    QVERIFY(device);
    const quint16 root = device->rootDevice()->deviceId;
    auto* boot = qobject_cast<SimDfuBootloader*>(
        qobject_cast<SimBleAdapter*>(&ble->adapter())->peer(device->addressText())->bootloader());
    QVERIFY(boot);
    QVERIFY(ble->setRequest(Request(root, KxReg::Connect, bytes({1})).message));
    QTRY_COMPARE_WITH_TIMEOUT(device->rootDevice()->state, int(DaRaruzDevice::Dev::Connected),
                              20000);
    // The device's own offer is there.
    QVERIFY(hub.last(KxReg::UpdateAvailable, root));
    QCOMPARE(hub.last(KxReg::UpdateAvailable, root)->data.left(2), bytes({1, 0}));

    scanner.setBluetoothUpdateContent(
        KxIf::Address{KxDeviceScanner::BluetoothId, root},
        bupDocument(QStringLiteral("<appVersion>4.00</appVersion>") + product, {{{}, picked}}));
    QVERIFY(ble->setRequest(Request(root, KxReg::UpdateStart, bytes({1})).message));
    QTRY_VERIFY_WITH_TIMEOUT(hub.last(KxReg::Ack, root), 60000);
    QCOMPARE(hub.last(KxReg::Ack, root)->data, bytes({0x1A, 0, 0, 0}));
    QCOMPARE(boot->installed(), QList<QByteArray>{picked});
    QCOMPARE(boot->info().appVersion, quint32(0x040000));
}

QTEST_GUILESS_MAIN(TestBleScanner)
#include "tst_blescanner.moc"
