// The device scanner makes the Bluetooth transport through the program's
// factory: on simulated peers only behind the explicit switch, announced to
// the hub as interface 2 and scanning at once.

#include "BleTestKit.h"
#include "KxBleTransportFactory.h"
#include "KxDeviceScanner.h"
#include "KxScanTransport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace bletest;

class TestBleScanner : public QObject
{
    Q_OBJECT
private slots:
    void simulatedTransportOnTheHub_data();
    void simulatedTransportOnTheHub();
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

QTEST_GUILESS_MAIN(TestBleScanner)
#include "tst_blescanner.moc"
