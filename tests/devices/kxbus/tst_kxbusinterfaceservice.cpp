// The service of a JD3 bus interface: found by the scanner on a pty whose
// port-list entry says "JD3", one service whatever the rescans, the scenario
// that stands in for the units (values, ranges, writes echoed late), writes
// that nothing can carry refused, a firmware update over the simulated
// interface through the service's /Update items, and a forced detection
// whose units reach /Update/DetectedProductId by their version number; on a
// port without a scenario, the look at the bus whose units, configurations,
// BMS and silent or garbled interface reach the items the device list reads.
#include "devices/kxbus/KxbusInterfaceService.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/scanner/KxTransportFactory.h"
#include "kxbus_common/KxbusVersionNumber.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/firmware/VffFixture.h"
#include "tests/kxbus/KxbusUnitsFixture.h"
#include "tests/sim/KxbusSimulator.h"
#include "transport/DynamicHub.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtSerialPort/QSerialPort>
#include <QtTest/QtTest>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

Q_DECLARE_METATYPE(KxbusSimulator::Fault)

namespace {

class BusFactory : public KxTransportFactory
{
public:
    KxScanBusInterface* createBusInterface(const QString& location, KxQItem* root,
                                           const QString& folder) override
    {
        ++created;
        if (!bus)
            bus = std::make_unique<KxbusInterfaceService>(root, folder);
        bus->setSerial(location);
        return bus.get();
    }
    std::unique_ptr<KxbusInterfaceService> bus;
    int created = 0;
};

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QVariant valueAt(KxbusInterfaceService& bus, const QString& path)
{
    KxQItem* item = bus.service() ? bus.service()->itemGet(path) : nullptr;
    return item ? item->getLocalValue() : QVariant();
}

KxQItem::State stateAt(KxbusInterfaceService& bus, const QString& path)
{
    KxQItem* item = bus.service() ? bus.service()->itemGet(path) : nullptr;
    return item ? item->state() : KxQItem::Idle;
}

const QByteArray Scenario = R"({"echoDelayMs": 200,
    "items": {"/ProductId": "0x2612", "/FirmwareVersion": "0x505", "/Ac/Out/L1/V": 230,
              "/JdxNotResponding": 0},
    "settings": {"/Mode": {"value": 3, "min": 1, "max": 4, "default": 3}}})";

} // namespace

class TestKxbusInterfaceService : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void versionNumberRule_data();
    void versionNumberRule();
    void scannerPublishesOneServicePerInterface();
    void scenarioValuesAndEchoedWrites();
    void writesWithoutScenarioRefused();
    void badScenarioRejected_data();
    void badScenarioRejected();
    void offersNewestFileOfTheUnitsProduct_data();
    void offersNewestFileOfTheUnitsProduct();
    void updateThroughServiceItems();
    void forcedDetectionGivesProductId();
    void portHandOverToSystemConfig();
    void busLookFromExtraPortOfKindJd3();
    void busPortKeptFromUs_data();
    void busPortKeptFromUs();
    void busLookPublishesWhatTheUnitsSay_data();
    void busLookPublishesWhatTheUnitsSay();

private:
    QTemporaryDir mDir;
};

void TestKxbusInterfaceService::init()
{
    QVERIFY(mDir.isValid());
}

void TestKxbusInterfaceService::cleanup()
{
    KxQItem* root = KxQItems::getRoot();
    while (root->itemChildCount() > 0)
        root->itemRemoveChild(root->itemChild(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestKxbusInterfaceService::versionNumberRule_data()
{
    QTest::addColumn<uint>("version");
    QTest::addColumn<uint>("productId");
    QTest::addColumn<uint>("firmware");
    QTest::newRow("current family") << 2612568u << 0x2612u << 0x568u;
    QTest::newRow("firmware digits below 300") << 1146113u << 0x1146u << 0x113u;
    QTest::newRow("older family lifted") << 1900400u << 0x2600u << 0x400u;
    QTest::newRow("highest lifted number") << 2099999u << 0x2799u << 0x999u;
    QTest::newRow("just above the lifted range") << 2100300u << 0x2100u << 0x300u;
}

void TestKxbusInterfaceService::versionNumberRule()
{
    QFETCH(uint, version);
    QFETCH(uint, productId);
    QFETCH(uint, firmware);
    QCOMPARE(kxbusversion::productId(version), productId);
    QCOMPARE(kxbusversion::firmwareVersion(version), firmware);
}

void TestKxbusInterfaceService::scannerPublishesOneServicePerInterface()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    BusFactory factory;
    KxIf::DynamicHub hub;
    KxDeviceScanner scanner(KxQItems::getRoot(), nullptr, &hub, &hub, nullptr, &factory);
    const QString path = sim.portPath();
    // A second JD3 port is left alone: one interface object serves the first.
    scanner.setPortLister([path] {
        return QList<KxDeviceScanner::PortEntry>{{"ttyBUS", path, "USB JD3 interface", ""},
                                                 {"ttyBUS2", path + "x", "JD3", ""}};
    });
    scanner.start(false, true, false);
    QVERIFY(factory.bus);
    const QString uid = KxbusInterfaceService::serviceUid(path);
    QVERIFY(uid.contains(".kxbus."));
    QCOMPARE(factory.bus->uid(), uid);
    QCOMPARE(KxQItems::getRoot()->itemGet(uid)->state(), KxQItem::Synchronized);
    QCOMPARE(valueAt(*factory.bus, "/Mgmt/Connection").toString(), QStringLiteral("ZI.Var"));
    QCOMPARE(valueAt(*factory.bus, "/Connect").toInt(), 1);
    // No live protocol without a scenario: no product id is made up.
    QVERIFY(!valueAt(*factory.bus, "/ProductId").isValid());

    scanner.start(false, true, false);
    QCOMPARE(factory.created, 1);
    int busServices = 0;
    for (KxQItem* child : KxQItems::getRoot()->itemChildren())
        busServices += child->id().contains(".kxbus.") ? 1 : 0;
    QCOMPARE(busServices, 1);

    factory.bus->close();
    QVERIFY(!KxQItems::getRoot()->itemGet(uid));
}

void TestKxbusInterfaceService::scenarioValuesAndEchoedWrites()
{
    const QString file = mDir.filePath("scenario.json");
    QVERIFY(writeFile(file, Scenario));
    KxbusInterfaceService bus(KxQItems::getRoot(), QString());
    QVERIFY(bus.enterScenario(file));
    bus.setSerial(QStringLiteral("/dev/ttyNOBUS"));
    bus.start();
    QCOMPARE(valueAt(bus, "/ProductId").toInt(), 0x2612);
    QCOMPARE(valueAt(bus, "/FirmwareVersion").toInt(), 0x505);
    QCOMPARE(valueAt(bus, "/Ac/Out/L1/V").toInt(), 230);
    KxQItem* mode = bus.service()->itemGet("/Mode");
    QVERIFY(mode);
    QCOMPARE(mode->itemProperty("max").toInt(), 4);
    QCOMPARE(mode->itemProperty("default").toInt(), 3);

    // Taken, but shown only once the unit echoes it.
    QCOMPARE(mode->setValue(1), 0);
    QCOMPARE(mode->state(), KxQItem::Storing);
    QCOMPARE(mode->getLocalValue().toInt(), 3);
    QTRY_COMPARE(mode->state(), KxQItem::Synchronized);
    QCOMPARE(mode->getLocalValue().toInt(), 1);

    // Out of range and not a number: refused, the item keeps its value.
    for (const QVariant& bad : {QVariant(5), QVariant(0), QVariant(QStringLiteral("on"))}) {
        QCOMPARE(mode->setValue(bad), -1);
        QCOMPARE(mode->state(), KxQItem::Synchronized);
        QCOMPARE(mode->getLocalValue().toInt(), 1);
    }

    // An item that goes away before its echo is left alone.
    KxQItem* voltage = bus.service()->itemGet("/Ac/Out/L1/V");
    QCOMPARE(voltage->setValue(231), 0);
    bus.close();
    QTest::qWait(300);
}

void TestKxbusInterfaceService::writesWithoutScenarioRefused()
{
    KxbusInterfaceService bus(KxQItems::getRoot(), QString());
    bus.setSerial(QStringLiteral("/dev/ttyNOBUS"));
    bus.start();
    KxQItem* mode = bus.service()->itemGetOrCreate("/Mode", true, false);
    QCOMPARE(mode->setValue(3), -1);
    QVERIFY(!mode->getLocalValue().isValid());
    QVERIFY(mode->state() != KxQItem::Synchronized);
    // What the pages keep on the service is taken at once.
    KxQItem* file = bus.service()->itemGet("/Devices/0/Update/FirmwareFile");
    if (!file)
        file = bus.service()->itemGetOrCreate("/Devices/0/Update/FirmwareFile", true, false);
    QCOMPARE(file->setValue(QStringLiteral("/tmp/x.vff")), 0);
    QCOMPARE(file->getLocalValue().toString(), QStringLiteral("/tmp/x.vff"));
    // Only 1 starts an update, and not without a file that exists.
    KxQItem* start = bus.service()->itemGet("/Update/Start");
    QCOMPARE(start->setValue(2), -1);
    QCOMPARE(start->getLocalValue().toInt(), 0);
}

void TestKxbusInterfaceService::badScenarioRejected_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not JSON") << QByteArray("{\"items\": ");
    QTest::newRow("an array") << QByteArray("[1, 2]");
    QTest::newRow("path climbing out") << QByteArray(R"({"items": {"/a/../../b": 1}})");
    QTest::newRow("path without slash") << QByteArray(R"({"items": {"Mode": 1}})");
    QTest::newRow("item without value") << QByteArray(R"({"items": {"/Mode": null}})");
    QTest::newRow("negative delay") << QByteArray(R"({"echoDelayMs": -5})");
    QTest::newRow("answer delay too long") << QByteArray(R"({"answerDelayMs": 1e9})");
    QTest::newRow("setting not an object") << QByteArray(R"({"settings": {"/Mode": 3}})");
}

void TestKxbusInterfaceService::badScenarioRejected()
{
    QFETCH(QByteArray, json);
    const QString file = mDir.filePath("bad.json");
    QVERIFY(writeFile(file, json));
    KxbusInterfaceService bus(KxQItems::getRoot(), QString());
    QString error;
    QVERIFY(!bus.enterScenario(file, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!bus.inScenario());
}

void TestKxbusInterfaceService::offersNewestFileOfTheUnitsProduct_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("version");
    // The interface's own file sorts first; a file's name is no promise of
    // what it holds.
    QTest::newRow("units") << 0x2612 << "9999.vff" << 0x571;
    QTest::newRow("other units") << 0x2613 << "2613560.vff" << 0x560;
    QTest::newRow("no file for them") << 0x2680 << "" << -1;
}

void TestKxbusInterfaceService::offersNewestFileOfTheUnitsProduct()
{
    QFETCH(int, product);
    QFETCH(QString, file);
    QFETCH(int, version);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto write = [&folder](const char* name, const QByteArray& from, const QByteArray& to) {
        vfftest::Part p = kxbusunits::unitPart();
        p.parameters.replace(from, to);
        return writeFile(folder.filePath(QLatin1String(name)), vfftest::file({p}));
    };
    QVERIFY(
        writeFile(folder.filePath("1170210.vff"), vfftest::file({vfftest::jd3InterfacePart()})));
    QVERIFY(write("2612568.vff", "Version=2612570", "Version=2612568"));
    QVERIFY(write("2612570.vff", "Version=2612570", "Version=2612570"));
    QVERIFY(write("2613560.vff", "Version=2612570", "Version=2613560"));
    QVERIFY(write("9999.vff", "Version=2612570", "Version=2612571"));

    KxbusInterfaceService bus(KxQItems::getRoot(), folder.path());
    bus.setSerial(mDir.filePath("no-such-port"));
    bus.start();
    QVERIFY(!valueAt(bus, "/Devices/0/Update/FirmwareFile").isValid());
    // What the units said of themselves, as the device list reads it.
    bus.service()->itemGetOrCreateAndProduce("/ProductId", product);
    const QString offered = valueAt(bus, "/Devices/0/Update/FirmwareFile").toString();
    QCOMPARE(QFileInfo(offered).fileName(), file);
    QCOMPARE(valueAt(bus, "/Update/ToVersion").isValid() ? valueAt(bus, "/Update/ToVersion").toInt()
                                                         : -1,
             version);
    // Units that fall silent a while keep their offer.
    bus.service()->itemGet("/ProductId")->produceValue(QVariant(), KxQItem::Offline);
    QCOMPARE(valueAt(bus, "/Devices/0/Update/FirmwareFile").toString(), offered);
}

void TestKxbusInterfaceService::updateThroughServiceItems()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    const QString file = mDir.filePath("jd3.vff");
    QVERIFY(writeFile(file, vfftest::file({vfftest::jd3InterfacePart()})));

    KxbusInterfaceService bus(KxQItems::getRoot(), QString());
    bus.setSerial(sim.portPath());
    bus.start();
    KxQItem* progress = bus.service()->itemGet("/Update/Progress");
    KxQItem* result = bus.service()->itemGet("/Update/StartResult");
    if (!result)
        result = bus.service()->itemGetOrCreate("/Update/StartResult", true, false);
    QStringList order;
    connect(progress, &KxQItem::valueChanged, this, [&order](const QVariant& v) {
        if (v.toInt() == 0)
            order << "progress 0";
        else if (!order.contains("running"))
            order << "running";
    });
    connect(result, &KxQItem::valueChanged, this,
            [&order](const QVariant& v) { order << QStringLiteral("result %1").arg(v.toInt()); });

    bus.service()->itemGetOrCreate("/Devices/0/Update/FirmwareFile", true, false)->setValue(file);
    QCOMPARE(bus.service()->itemGet("/Update/Start")->setValue(1), 0);
    QCOMPARE(valueAt(bus, "/Update/Start").toInt(), 1);
    // A second start while one runs is refused.
    QCOMPARE(bus.service()->itemGet("/Update/Start")->setValue(1), -1);
    QTRY_COMPARE_WITH_TIMEOUT(valueAt(bus, "/Update/Start").toInt(), 0, 120000);
    QCOMPARE(result->getLocalValue().toInt(), 0);
    QCOMPARE(stateAt(bus, "/Update/StartResult"), KxQItem::Synchronized);
    QCOMPARE(order.last(), QStringLiteral("progress 0"));
    QVERIFY(order.indexOf("result 0") < order.indexOf("progress 0"));
    QVERIFY(order.indexOf("running") >= 0);
    QCOMPARE(sim.codeWritten, vfftest::jd3InterfacePart().codeLines);
}

void TestKxbusInterfaceService::forcedDetectionGivesProductId()
{
    KxbusSimulator sim;
    QVERIFY(sim.start());
    kxbusunits::addUnits(sim);

    KxbusInterfaceService bus(KxQItems::getRoot(), QString());
    bus.setSerial(sim.portPath());
    bus.start();
    QList<int> detected;
    KxQItem* product = bus.service()->itemGetOrCreate("/Update/DetectedProductId", true, false);
    connect(product, &KxQItem::valueChanged, this,
            [&detected](const QVariant& v) { detected << v.toInt(); });

    QCOMPARE(bus.service()->itemGet("/Update/ForceDetection")->setValue(1), 0);
    QCOMPARE(valueAt(bus, "/Update/ForceDetection").toInt(), 1);
    // One detection at a time.
    QCOMPARE(bus.service()->itemGet("/Update/ForceDetection")->setValue(1), -1);
    QTRY_COMPARE_WITH_TIMEOUT(valueAt(bus, "/Update/ForceDetection").toInt(), 0, 60000);

    // The units' version number 2612568 names product 0x2612.
    QVERIFY(!detected.isEmpty());
    QCOMPARE(detected.last(), int(kxbusversion::productId(sim.units.first().versionNumber)));
    QCOMPARE(detected.last(), 0x2612);
    QCOMPARE(valueAt(bus, "/Update/HostBreakState").toInt(), 0);
}

void TestKxbusInterfaceService::portHandOverToSystemConfig()
{
    KxbusSimulator sim;
    KxbusSimulator::Unit unit;
    unit.id = 0x5A000101u;
    unit.versionNumber = 2612568;
    sim.units.append(unit);
    QVERIFY(sim.start());
    KxbusInterfaceService bus(KxQItems::getRoot(), QString());
    bus.setSerial(sim.portPath());
    bus.start();
    KxQItem* config = bus.service()->itemGet("/SystemConfig");
    QVERIFY(config);
    KxQItem* connectItem = bus.service()->itemGet("/Connect");
    QSignalSpy connects(connectItem, &KxQItem::valueChanged);

    // The configuration takes the port: the interface lets go of it.
    QCOMPARE(config->itemGet("Connect")->setValue(1), 0);
    QCOMPARE(valueAt(bus, "/DisconnectSerial").toInt(), 1);
    QCOMPARE(connectItem->getLocalValue().toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(valueAt(bus, "/SystemConfig/NrOfDevices").toInt(), 1, 15000);
    QCOMPARE(valueAt(bus, "/SystemConfig/Devices/0/UniqueNumber").toUInt(), unit.id);

    // Handed back: the interface shows itself connected again.
    connects.clear();
    QCOMPARE(config->itemGet("Connect")->setValue(0), 0);
    QCOMPARE(valueAt(bus, "/SystemConfig/ConnectionProgress").toInt(), 0);
    QCOMPARE(connects.size(), 1);
    QCOMPARE(connectItem->getLocalValue().toInt(), 1);

    // An update first takes the port back from the configuration.
    QCOMPARE(config->itemGet("Connect")->setValue(1), 0);
    bus.service()
        ->itemGetOrCreate("/Devices/0/Update/FirmwareFile", true, false)
        ->setValue(mDir.filePath("missing.vff"));
    bus.service()->itemGet("/Update/Start")->setValue(1);
    QCOMPARE(valueAt(bus, "/SystemConfig/Connect").toInt(), 0);
    QCOMPARE(valueAt(bus, "/SystemConfig/ConnectionProgress").toInt(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(valueAt(bus, "/Update/Start").toInt(), 0, 10000);
}

namespace {

// A unit as shipped or as configured: its short id and the short ids its
// configuration expects on the bus, one bit each.
KxbusSimulator::Unit busUnit(quint32 id, quint8 shortId, quint32 expected)
{
    KxbusSimulator::Unit unit;
    unit.id = id;
    unit.shortAddress = shortId;
    unit.versionNumber = 2612568;
    unit.config = QByteArray(9, '\0');
    for (int b = 0; b < 4; ++b)
        unit.config[2 + b] = char((expected >> (8 * b)) & 0xFF);
    unit.config[8] = char(shortId);
    return unit;
}

} // namespace

void TestKxbusInterfaceService::busLookFromExtraPortOfKindJd3()
{
    // The user's road: the simulator's link named with its kind, found by
    // the scanner among the extra ports, no scenario.
    KxbusSimulator sim;
    sim.units = {busUnit(0x11000001u, 0, 1)};
    QVERIFY(sim.start());
    const QString link = mDir.filePath("ttyBUS");
    QVERIFY(sim.setLinkPath(link));
    BusFactory factory;
    KxIf::DynamicHub hub;
    KxDeviceScanner scanner(KxQItems::getRoot(), nullptr, &hub, &hub, nullptr, &factory);
    scanner.setPortLister([] { return QList<KxDeviceScanner::PortEntry>{}; });
    qputenv(KxDeviceScanner::ExtraPortsVariable, (link + "=jd3").toLocal8Bit());
    scanner.start(false, true, false);
    qunsetenv(KxDeviceScanner::ExtraPortsVariable);
    QVERIFY(factory.bus);
    QCOMPARE(factory.bus->uid(), KxbusInterfaceService::serviceUid(link));
    KxbusInterfaceService& bus = *factory.bus;
    QTRY_COMPARE_WITH_TIMEOUT(valueAt(bus, "/ProductId").toInt(), 0x2612, 10000);
    QCOMPARE(valueAt(bus, "/FirmwareVersion").toInt(), 0x568);
    QCOMPARE(valueAt(bus, "/JdxNotResponding").toInt(), 0);
    QCOMPARE(valueAt(bus, "/ModeIsAdjustable").toInt(), 0);
    QCOMPARE(valueAt(bus, "/Ac/ActiveIn/CurrentLimitIsAdjustable").toInt(), 0);

    // No frame carries the switch mode: refused, nothing sent, never stored.
    const qsizetype sent = sim.received.size();
    KxQItem* mode = bus.service()->itemGetOrCreate("/Mode", true, false);
    QCOMPARE(mode->setValue(3), -1);
    QVERIFY(!mode->getLocalValue().isValid());
    QVERIFY(mode->state() != KxQItem::Storing && mode->state() != KxQItem::Synchronized);
    QCOMPARE(sim.received.size(), sent);
    factory.bus->close();
}

void TestKxbusInterfaceService::busPortKeptFromUs_data()
{
    QTest::addColumn<bool>("flocked"); // a terminal program's flock(2) on the node
    QTest::addColumn<int>("probe");    // else the node's errno, fed in at the opener
    QTest::addColumn<QString>("reason");
    QTest::newRow("a terminal program's flock") << true << 0 << "inUse";
    QTest::newRow("no access") << false << EACCES << "noAccess";
}

void TestKxbusInterfaceService::busPortKeptFromUs()
{
    // The port a user's account may not open, or that a terminal program
    // holds: named for the device list and its troubleshooting page as a
    // serial port is, and a forced detection refused rather than run on
    // silence, which would look like units switched off.
    QFETCH(bool, flocked);
    QFETCH(int, probe);
    QFETCH(QString, reason);
    KxbusSimulator sim;
    sim.units = {busUnit(0x11000001u, 0, 1)};
    QVERIFY(sim.start());
    const QString link = mDir.filePath("ttyBUS");
    QVERIFY(sim.setLinkPath(link));
    int held = -1;
    if (flocked) {
        held = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(held >= 0);
        QCOMPARE(::flock(held, LOCK_EX | LOCK_NB), 0);
    }
    const auto release = qScopeGuard([held] {
        if (held >= 0)
            ::close(held);
    });
    BusFactory factory;
    KxIf::DynamicHub hub;
    KxDeviceScanner scanner(KxQItems::getRoot(), nullptr, &hub, &hub, nullptr, &factory);
    scanner.setPortLister([] { return QList<KxDeviceScanner::PortEntry>{}; });
    if (!flocked) {
        scanner.setPortOpener(KxSerialPortOpener([probe](const QString&) { return -probe; },
                                                 {mDir.filePath("lock")}));
    }
    qputenv(KxDeviceScanner::ExtraPortsVariable, (link + "=jd3").toLocal8Bit());
    scanner.start(false, true, false);
    qunsetenv(KxDeviceScanner::ExtraPortsVariable);
    QVERIFY(factory.bus);
    KxbusInterfaceService& bus = *factory.bus;

    QCOMPARE(scanner.serialPortProblems().size(), 1);
    const QVariantMap problem = scanner.serialPortProblems().constFirst().toMap();
    QCOMPARE(problem.value("reason").toString(), reason);
    QCOMPARE(problem.value("location").toString(), link);
    QCOMPARE(problem.value("bus").toBool(), true);
    QCOMPARE(valueAt(bus, "/JdxNotResponding").toInt(), 1);

    // The bus libraries open the port with the system's opener, which a
    // failure fed in here does not reach: the detection is seen where the
    // system itself keeps the port from us.
    if (!flocked) {
        factory.bus->close();
        return;
    }
    KxQItem* detection = bus.service()->itemGetOrCreate("/Update/ForceDetection", true, false);
    QCOMPARE(detection->setValue(1), -1);
    QCOMPARE(valueAt(bus, "/Update/ForceDetection").toInt(), 0);
    QCOMPARE(valueAt(bus, "/Update/HostBreakState").toInt(), 0);
    QVERIFY2(sim.received.isEmpty(), "bytes sent to a port kept from us");
    factory.bus->close();
}

void TestKxbusInterfaceService::busLookPublishesWhatTheUnitsSay_data()
{
    using Units = QList<KxbusSimulator::Unit>;
    QTest::addColumn<Units>("units");
    QTest::addColumn<KxbusSimulator::Fault>("fault");
    QTest::addColumn<quint32>("bmsWord");
    // -1: no value.
    QTest::addColumn<int>("notResponding");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("shortIds");
    QTest::addColumn<int>("units_");
    QTest::addColumn<int>("error");

    const auto none = KxbusSimulator::Fault::None;
    QTest::newRow("one standalone unit")
        << Units{busUnit(0x11000001u, 0, 1)} << none << 0u << 0 << 0x2612 << 1 << 1 << 0;
    QTest::newRow("configured three")
        << Units{busUnit(0x11000003u, 2, 7), busUnit(0x11000001u, 0, 7), busUnit(0x11000002u, 1, 7)}
        << none << 0u << 0 << 0x2612 << 7 << 3 << 0;
    // Short ids 0 and 3: a parallel system as the wizard writes it.
    QTest::newRow("configured parallel pair")
        << Units{busUnit(0x11000001u, 0, 0x09), busUnit(0x11000002u, 3, 0x09)} << none << 0u << 0
        << 0x2612 << 0x09 << 2 << 0;
    QTest::newRow("parallel pair expecting a third")
        << Units{busUnit(0x11000001u, 0, 0x49), busUnit(0x11000002u, 3, 0x49)} << none << 0u << 0
        << 0x2612 << 0x09 << 2 << 3;
    // Each the master of a system of its own: the device list's new system.
    QTest::newRow("new system of three")
        << Units{busUnit(0x11000001u, 0, 1), busUnit(0x11000002u, 0, 1), busUnit(0x11000003u, 0, 1)}
        << none << 0u << 0 << 0x2612 << 1 << 3 << 3;
    QTest::newRow("one unit missing")
        << Units{busUnit(0x11000001u, 0, 7), busUnit(0x11000002u, 1, 7)} << none << 0u << 0
        << 0x2612 << 3 << 2 << 3;
    QTest::newRow("no other unit")
        << Units{busUnit(0x11000001u, 0, 3)} << none << 0u << 0 << 0x2612 << 1 << 1 << 4;
    QTest::newRow("phase master missing")
        << Units{busUnit(0x11000002u, 1, 3)} << none << 0u << 0 << 0x2612 << 2 << 1 << 17;
    QTest::newRow("no unit answers") << Units{} << none << 0u << 0 << -1 << -1 << 0 << -1;
    QTest::newRow("with a bus BMS")
        << Units{busUnit(0x11000001u, 0, 1)} << none << 0x0412u << 0 << 0x2612 << 1 << 1 << 0;
    // The interface is powered by the bus: silence means the units are off.
    QTest::newRow("interface silent")
        << Units{busUnit(0x11000001u, 0, 1)} << KxbusSimulator::Fault::Silence << 0u << 1 << -1
        << -1 << -1 << -1;
    // A garbled reply is no reply.
    QTest::newRow("every reply corrupt")
        << Units{busUnit(0x11000001u, 0, 1)} << KxbusSimulator::Fault::BadChecksum << 0u << 1 << -1
        << -1 << -1 << -1;
}

void TestKxbusInterfaceService::busLookPublishesWhatTheUnitsSay()
{
    QFETCH(QList<KxbusSimulator::Unit>, units);
    QFETCH(KxbusSimulator::Fault, fault);
    QFETCH(quint32, bmsWord);
    QFETCH(int, notResponding);
    QFETCH(int, productId);
    QFETCH(int, shortIds);
    QFETCH(int, units_);
    QFETCH(int, error);

    KxbusSimulator sim;
    sim.units = units;
    sim.fault = fault;
    sim.bmsWord = bmsWord;
    QVERIFY(sim.start());
    KxbusInterfaceService bus(KxQItems::getRoot(), QString());
    bus.setSerial(sim.portPath());
    bus.start();
    QTRY_VERIFY_WITH_TIMEOUT(valueAt(bus, "/JdxNotResponding").isValid(), 15000);
    const auto valueOrNone = [&bus](const char* path) {
        const QVariant v = valueAt(bus, QString::fromLatin1(path));
        return v.isValid() ? v.toInt() : -1;
    };
    QCOMPARE(valueOrNone("/JdxNotResponding"), notResponding);
    QCOMPARE(valueOrNone("/ProductId"), productId);
    QCOMPARE(valueOrNone("/ShortIds"), shortIds);
    QCOMPARE(valueOrNone("/Devices/NumberOfDorvas"), units_);
    // Units of one product name it once.
    QCOMPARE(valueAt(bus, QStringLiteral("/Devices/ProductIds")).toString(),
             productId >= 0 ? QString::number(productId) : QString());
    QCOMPARE(valueOrNone("/KxbusError"), error);
    QCOMPARE(valueOrNone("/Devices/Bms/Version"), bmsWord ? int(bmsWord) : -1);
    bus.close();
}

QTEST_GUILESS_MAIN(TestKxbusInterfaceService)
#include "tst_kxbusinterfaceservice.moc"
