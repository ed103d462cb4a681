// KxDeviceScanner: interface ids, "Added"/"Removed" around each transport,
// the port rules and the bus-interface object, the scanning window and the
// scan controls. Transports other than serial are fakes handed out by a test
// factory; serial transports are real, on pty pairs driven by the device
// simulator and found through TAMSELO_EXTRA_SERIAL_PORTS.
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/scanner/KxScanBusInterface.h"
#include "devices/scanner/KxScanTransport.h"
#include "devices/scanner/KxTransportFactory.h"
#include "tests/sim/PtyPair.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

using KxIf::CtrlMessage;

namespace {

using Log = QStringList;

// Records every control message (as a line in a shared log, so it can be
// ordered against what the fakes do) and passes it on, if asked, to the hub.
class CtrlRecorder final : public KxIf::CtrlSubscriberAbstract
{
public:
    struct Record
    {
        quint8 interfaceId = 0;
        quint16 deviceId = 0;
        CtrlMessage::Opcode opcode = CtrlMessage::Added;
        KxIf::PublisherAbstract* publisher = nullptr;
        quint32 tag = 0;
        bool wired = false; // both subscribers were set when "Added" came
    };

    CtrlRecorder(Log* log, KxIf::SubscriberAbstract* data) : mLog(log), mData(data) {}
    void setNext(KxIf::CtrlSubscriberAbstract* next) { mNext = next; }

    void notify(const CtrlMessage& message) override
    {
        Record r{message.interfaceId, message.deviceId, message.opcode, nullptr, message.tag};
        if (message.deviceId == 0 && message.opcode == CtrlMessage::Added) {
            r.publisher = message.payloadPointer<KxIf::PublisherAbstract>();
            auto* iface = dynamic_cast<KxIf::Interface*>(r.publisher);
            r.wired = iface && iface->ctrlSubscriber() == this && iface->subscriber() == mData;
        }
        records.append(r);
        if (message.deviceId == 0)
            mLog->append(QStringLiteral("%1 %2")
                             .arg(QLatin1String(CtrlMessage::opcodeString(message.opcode)))
                             .arg(message.interfaceId));
        if (mNext)
            mNext->notify(message);
    }

    QList<Record> interfaceRecords() const
    {
        QList<Record> list;
        for (const Record& r : records)
            if (r.deviceId == 0 &&
                (r.opcode == CtrlMessage::Added || r.opcode == CtrlMessage::Removed))
                list.append(r);
        return list;
    }
    int count(CtrlMessage::Opcode opcode, quint8 interfaceId, quint16 deviceId) const
    {
        int n = 0;
        for (const Record& r : records)
            n += r.opcode == opcode && r.interfaceId == interfaceId && r.deviceId == deviceId;
        return n;
    }

    QList<Record> records;

private:
    Log* mLog;
    KxIf::SubscriberAbstract* mData;
    KxIf::CtrlSubscriberAbstract* mNext = nullptr;
};

class NullSubscriber : public KxIf::SubscriberAbstract
{
public:
    void notify(const KxIf::Message&) override {}
};

class FakeTransport : public QObject, public KxIf::Interface, public KxScanTransport
{
public:
    FakeTransport(quint8 id, const QString& name, Log* log, QObject* parent)
        : QObject(parent), KxIf::Interface(id), mName(name), mLog(log)
    {
    }
    ~FakeTransport() override { mLog->append(mName + ".deleted"); }

    KxIf::Interface& hubInterface() override { return *this; }
    void startScan() override { mLog->append(mName + ".startScan"); }
    void stopScan() override { mLog->append(mName + ".stopScan"); }
    void resumeScan() override { mLog->append(mName + ".resumeScan"); }
    bool scanActive() const override { return active; }
    void deviceRootItemSet(KxIf::Address address, KxQItem*) override
    {
        mLog->append(QStringLiteral("%1.root %2").arg(mName).arg(address.interfaceId));
    }

    bool publishRequest(const KxIf::Message&) override { return false; }
    bool setRequest(const KxIf::Message&) override { return false; }
    int read(KxIf::Message&) override { return 0; }

    bool active = false;

private:
    QString mName;
    Log* mLog;
};

class FakeBus final : public KxScanBusInterface
{
public:
    explicit FakeBus(Log* log) : mLog(log) {}
    void close() override { mLog->append("bus.close"); }
    void setSerial(const QString& location) override { mLog->append("bus.setSerial " + location); }
    void start() override { mLog->append("bus.start"); }
    void setPortOpener(const KxSerialPortOpener&) override {}
    KxSerialOpenFailure openFailure() const override { return {}; }

private:
    Log* mLog;
};

class FakeFactory : public KxTransportFactory
{
public:
    explicit FakeFactory(Log* log) : mLog(log) {}

    KxScanTransport* createMqttLocal(quint8 id, const DupUpdateFinder* dup,
                                     const XupUpdateFinder* xup, QObject* parent) override
    {
        mqttFinders.append({dup, xup});
        return new FakeTransport(id, "mqttLocal", mLog, parent);
    }
    KxScanTransport* createMqttPortal(quint8 id, const DupUpdateFinder* dup,
                                      const XupUpdateFinder* xup, QObject* parent) override
    {
        mqttFinders.append({dup, xup});
        return new FakeTransport(id, "mqttPortal", mLog, parent);
    }
    KxScanTransport* createBluetooth(quint8 id, KxBleStorageInterface* storage,
                                     const UpdateFinder* finder, QObject* parent,
                                     std::function<void()> scanningChanged) override
    {
        bleStorage = storage;
        bleFinder = finder;
        bleChanged = std::move(scanningChanged);
        ble = new FakeTransport(id, "ble", mLog, parent);
        return ble;
    }
    KxScanTransport* createNetwork(quint8 id, const QList<QByteArray>& types,
                                   QObject* parent) override
    {
        serviceTypes = types;
        return new FakeTransport(id, "network", mLog, parent);
    }
    KxScanBusInterface* createBusInterface(const QString& location, KxQItem* root,
                                           const QString& folder) override
    {
        mLog->append(QStringLiteral("bus.create %1 %2").arg(location, folder));
        busRoot = root;
        bus = std::make_unique<FakeBus>(mLog);
        return bus.get();
    }

    QList<QPair<const DupUpdateFinder*, const XupUpdateFinder*>> mqttFinders;
    KxBleStorageInterface* bleStorage = nullptr;
    const UpdateFinder* bleFinder = nullptr;
    std::function<void()> bleChanged;
    FakeTransport* ble = nullptr;
    QList<QByteArray> serviceTypes;
    KxQItem* busRoot = nullptr;
    std::unique_ptr<FakeBus> bus;

private:
    Log* mLog;
};

// Pointers the scanner only passes on; never dereferenced.
template <typename T> T* token(quintptr value)
{
    return reinterpret_cast<T*>(value);
}

// A port name no machine has: its transport is created and fails to open.
KxDeviceScanner::PortEntry absentPort(const QString& tag, const QString& description = {})
{
    const QString name = "kxscanner-test-absent-" + tag;
    return {name, "/dev/" + name, description, "maker"};
}

QStringList serialNames(const KxDeviceScanner& scanner)
{
    QStringList names;
    const QList<QtKxDirectStack*> stacks = scanner.serialTransports();
    for (QtKxDirectStack* s : stacks)
        names.append(QStringLiteral("%1=%2")
                         .arg(s->interfaceId())
                         .arg(QString::fromLatin1(s->interfaceName())));
    return names;
}

} // namespace

class TestKxDeviceScanner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void portUse_data();
    void portUse();
    void parseExtraPorts_data();
    void parseExtraPorts();

    void createsFactoryTransportsOnceInIdOrder();
    void defaultArgumentsFromMetaObject_data();
    void defaultArgumentsFromMetaObject();
    void stopAndResumeLeaveWindowRunning();
    void bleScanFailedFollowsWantedScan();
    void rootItemForwardedToTransportsThatTakeIt();
    void destructionRemovesInOrder();
    void serialNumberingAndBusInterface();
    void withoutFactoryOnlySerialExists();
    void extraPortsAppendedOnceEach();
    void extraPortOfKindJd3DrivesTheBusInterface();
    void ptyDevicesRenumberedAfterUnplug();
    void startAgainKeepsTheDeviceFound();
    void replugAndNewPortFoundWithoutScan_data();
    void replugAndNewPortFoundWithoutScan();
    void unopenablePortTriedAgainOnlyWhenItsNodeChanges();
    void portKeptFromUsListedUntilItOpens_data();
    void portKeptFromUsListedUntilItOpens();

private:
    std::unique_ptr<KxDeviceScanner> makeScanner(KxTransportFactory* factory);

    Log mLog;
    NullSubscriber mData;
    std::unique_ptr<CtrlRecorder> mRecorder;
    std::unique_ptr<FakeFactory> mFactory;
};

void TestKxDeviceScanner::init()
{
    mLog.clear();
    mRecorder = std::make_unique<CtrlRecorder>(&mLog, &mData);
    mFactory = std::make_unique<FakeFactory>(&mLog);
    qunsetenv(KxDeviceScanner::ExtraPortsVariable);
}

void TestKxDeviceScanner::cleanup()
{
    qunsetenv(KxDeviceScanner::ExtraPortsVariable);
    mFactory.reset();
    mRecorder.reset();
}

std::unique_ptr<KxDeviceScanner> TestKxDeviceScanner::makeScanner(KxTransportFactory* factory)
{
    auto scanner = std::make_unique<KxDeviceScanner>(token<KxQItem>(0x1000),
                                                     token<KxBleStorageInterface>(0x2000),
                                                     mRecorder.get(), &mData, nullptr, factory);
    // The machine's own serial ports stay out of every test.
    scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>(); });
    return scanner;
}

void TestKxDeviceScanner::portUse_data()
{
    using Use = KxDeviceScanner::PortUse;
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("portName");
    QTest::addColumn<Use>("use");

    QTest::newRow("plain usb serial") << "USB Serial"
                                      << "ttyUSB0" << Use::Serial;
    QTest::newRow("empty") << ""
                           << "ttyACM0" << Use::Serial;
    QTest::newRow("JD3 adapter") << "JD3 bus adapter"
                                 << "ttyUSB1" << Use::BusInterface;
    QTest::newRow("jd3 lower case is no bus") << "jd3 adapter"
                                              << "ttyUSB1" << Use::Serial;
    QTest::newRow("JD3 wins over outgoing") << "JD3 outgoing port"
                                            << "ttyUSB1" << Use::BusInterface;
    QTest::newRow("outgoing port") << "Standard outgoing port"
                                   << "COM3" << Use::Excluded;
    QTest::newRow("Outgoing capitalised is used") << "Outgoing Port"
                                                  << "COM3" << Use::Serial;
    QTest::newRow("outgoing in the name is used") << ""
                                                  << "outgoing port" << Use::Serial;
    QTest::newRow("incoming port name") << ""
                                        << "incoming port 2" << Use::Excluded;
    QTest::newRow("incoming in the description is used") << "incoming port"
                                                         << "COM4" << Use::Serial;
    QTest::newRow("Bluetooth name") << ""
                                    << "Bluetooth-Incoming-Port" << Use::Excluded;
    QTest::newRow("Bluetooth description is used") << "Bluetooth link"
                                                   << "rfcomm0" << Use::Serial;
    QTest::newRow("bluetooth lower case name is used") << ""
                                                       << "bluetooth0" << Use::Serial;
}

void TestKxDeviceScanner::portUse()
{
    QFETCH(QString, description);
    QFETCH(QString, portName);
    QFETCH(KxDeviceScanner::PortUse, use);
    QCOMPARE(KxDeviceScanner::portUse(description, portName), use);
}

void TestKxDeviceScanner::parseExtraPorts_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("unset") << QString() << QStringList();
    QTest::newRow("one") << "/tmp/ttySIM" << QStringList{"/tmp/ttySIM"};
    QTest::newRow("two in order") << "/tmp/b:/tmp/a" << QStringList{"/tmp/b", "/tmp/a"};
    QTest::newRow("empty parts and blanks dropped")
        << ":/tmp/a:: :/tmp/b:" << QStringList{"/tmp/a", "/tmp/b"};
    QTest::newRow("surrounding blanks trimmed") << " /tmp/a " << QStringList{"/tmp/a"};
    QTest::newRow("kinds stripped")
        << "/tmp/a=jd3:/tmp/b = serial:/tmp/c=JD3" << QStringList{"/tmp/a", "/tmp/b", "/tmp/c"};
    QTest::newRow("unknown kind left out") << "/tmp/a=modem:/tmp/b" << QStringList{"/tmp/b"};
}

void TestKxDeviceScanner::parseExtraPorts()
{
    QFETCH(QString, value);
    QFETCH(QStringList, paths);
    QCOMPARE(KxDeviceScanner::parseExtraPorts(value), paths);
}

void TestKxDeviceScanner::createsFactoryTransportsOnceInIdOrder()
{
    auto scanner = makeScanner(mFactory.get());
    scanner->dupUpdateFinder = token<DupUpdateFinder>(0x30);
    scanner->xupUpdateFinder = token<XupUpdateFinder>(0x40);
    scanner->bleUpdateFinder = token<UpdateFinder>(0x50);
    QVERIFY(mLog.isEmpty()); // construction creates nothing
    QVERIFY(!scanner->scanning());

    scanner->start(false, false, false);
    QCOMPARE(mLog, (Log{"Added 0", "Added 1", "Added 3", "network.startScan"}));
    QVERIFY(scanner->scanning());
    QVERIFY(!scanner->bluetoothTransport());
    QVERIFY(scanner->serialTransports().isEmpty());

    const QList<CtrlRecorder::Record> added = mRecorder->interfaceRecords();
    for (const CtrlRecorder::Record& r : added) {
        QVERIFY(r.publisher);
        QCOMPARE(r.tag, quint32(CtrlMessage::TagPublisher));
        QVERIFY2(r.wired, "subscribers are set before \"Added\"");
        QCOMPARE(dynamic_cast<KxIf::Interface*>(r.publisher)->interfaceId(), r.interfaceId);
    }
    QCOMPARE(mFactory->mqttFinders.size(), 2);
    QCOMPARE(mFactory->mqttFinders.at(0).first, scanner->dupUpdateFinder);
    QCOMPARE(mFactory->mqttFinders.at(1).second, scanner->xupUpdateFinder);
    QCOMPARE(mFactory->serviceTypes,
             (QList<QByteArray>{"_tamselo-energy-meter._udp.local.", "_kxdirect._tcp.local."}));

    // Existing transports are reused; Bluetooth comes with the first start
    // that asks for it and gets its storage and finder.
    mLog.clear();
    scanner->start(true, false, true);
    QCOMPARE(mLog, (Log{"mqttLocal.startScan", "mqttPortal.startScan", "Added 2", "ble.startScan",
                        "network.startScan"}));
    QCOMPARE(mFactory->bleStorage, token<KxBleStorageInterface>(0x2000));
    QCOMPARE(mFactory->bleFinder, scanner->bleUpdateFinder);
    QCOMPARE(scanner->bluetoothTransport(), static_cast<KxScanTransport*>(mFactory->ble));

    // Without Bluetooth an existing Bluetooth transport is left alone.
    mLog.clear();
    scanner->start(false, false, false);
    QCOMPARE(mLog, (Log{"network.startScan"}));
}

void TestKxDeviceScanner::defaultArgumentsFromMetaObject_data()
{
    // QML calls start() with no arguments or with two.
    QTest::addColumn<int>("arguments");
    QTest::addColumn<Log>("expected");
    QTest::newRow("none") << 0 << Log{"Added 0", "mqttLocal.startScan",
                                      "Added 1", "mqttPortal.startScan",
                                      "Added 2", "ble.startScan",
                                      "Added 3", "network.startScan"};
    QTest::newRow("two, MQTT scan stays on")
        << 2 << Log{"Added 0", "mqttLocal.startScan", "Added 1", "mqttPortal.startScan",
                    "Added 3", "network.startScan"};
}

void TestKxDeviceScanner::defaultArgumentsFromMetaObject()
{
    QFETCH(int, arguments);
    QFETCH(Log, expected);
    auto scanner = makeScanner(mFactory.get());
    const bool invoked = arguments == 0
                             ? QMetaObject::invokeMethod(scanner.get(), "start")
                             : QMetaObject::invokeMethod(scanner.get(), "start", Q_ARG(bool, false),
                                                         Q_ARG(bool, true));
    QVERIFY(invoked);
    QCOMPARE(mLog, expected);
    QVERIFY(scanner->property("scanning").toBool());
}

void TestKxDeviceScanner::stopAndResumeLeaveWindowRunning()
{
    auto scanner = makeScanner(mFactory.get());
    scanner->setScanningWindowMs(300);
    QSignalSpy status(scanner.get(), &KxDeviceScanner::statusChanged);

    scanner->stop(); // nothing exists yet
    scanner->resume();
    QVERIFY(mLog.isEmpty());

    scanner->start(true, false, false);
    QCOMPARE(status.size(), 1);
    mLog.clear();
    scanner->stop();
    QCOMPARE(mLog, (Log{"ble.stopScan", "network.stopScan"}));
    QVERIFY2(scanner->scanning(), "stop does not end the window");

    mLog.clear();
    scanner->resume();
    QCOMPARE(mLog, (Log{"ble.resumeScan", "network.resumeScan"}));

    QTRY_VERIFY_WITH_TIMEOUT(!scanner->scanning(), 3000);
    QCOMPARE(status.size(), 2); // the end of the window is reported

    // A start while the window runs restarts it: the window ends a whole
    // window after the second start, not after the first. Measured from the
    // second start, which a stalled machine may leave after the first
    // window's end: then a new window runs, and ends as late.
    scanner->start(false, false, false);
    QTest::qWait(200);
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    scanner->start(false, false, false);
    QVERIFY(scanner->scanning());
    QTRY_VERIFY_WITH_TIMEOUT(!scanner->scanning(), 3000);
    // A coarse timer may fire up to a twentieth early.
    QVERIFY2(sinceRestart.elapsed() >= 285, qPrintable(QString::number(sinceRestart.elapsed())));
}

void TestKxDeviceScanner::bleScanFailedFollowsWantedScan()
{
    auto scanner = makeScanner(mFactory.get());
    QSignalSpy failed(scanner.get(), &KxDeviceScanner::bleScanFailedChanged);
    QSignalSpy status(scanner.get(), &KxDeviceScanner::statusChanged);

    scanner->start(true, false, false);
    QVERIFY(mFactory->bleChanged);
    FakeTransport* ble = mFactory->ble;

    ble->active = true;
    mFactory->bleChanged();
    QVERIFY(!scanner->bleScanFailed());
    QCOMPARE(failed.size(), 0);

    // Discovery ends while wanted.
    ble->active = false;
    status.clear();
    mFactory->bleChanged();
    QVERIFY(scanner->bleScanFailed());
    QCOMPARE(failed.size(), 1);
    QCOMPARE(status.size(), 1);

    mFactory->bleChanged(); // unchanged: no second signal
    QCOMPARE(failed.size(), 1);

    ble->active = true;
    mFactory->bleChanged();
    QVERIFY(!scanner->bleScanFailed());
    QCOMPARE(failed.size(), 2);

    // After stop, even a resumed discovery that ends is no failure.
    scanner->stop();
    scanner->resume();
    ble->active = false;
    mFactory->bleChanged();
    QVERIFY(!scanner->bleScanFailed());

    // A failed scan is cleared by the next start with Bluetooth.
    scanner->start(true, false, false);
    mFactory->bleChanged();
    QVERIFY(scanner->bleScanFailed());
    scanner->start(true, false, false);
    QVERIFY(!scanner->bleScanFailed());
}

void TestKxDeviceScanner::rootItemForwardedToTransportsThatTakeIt()
{
    auto scanner = makeScanner(mFactory.get());
    scanner->deviceRootItemSet({2, 7}, token<KxQItem>(0x60));
    QVERIFY(mLog.isEmpty());

    scanner->start(true, false, false);
    mLog.clear();
    scanner->deviceRootItemSet({2, 7}, token<KxQItem>(0x60));
    QCOMPARE(mLog, (Log{"mqttLocal.root 2", "mqttPortal.root 2", "ble.root 2"}));
}

void TestKxDeviceScanner::destructionRemovesInOrder()
{
    auto scanner = makeScanner(mFactory.get());
    scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>{absentPort("A")}; });
    scanner->start(true, true, false);
    mLog.clear();
    scanner.reset();
    // Each transport is gone before its "Removed" goes out.
    QCOMPARE(mLog, (Log{"ble.stopScan", "network.stopScan", "mqttLocal.deleted", "Removed 0",
                        "mqttPortal.deleted", "Removed 1", "ble.deleted", "Removed 2", "Removed 4",
                        "network.deleted", "Removed 3"}));
}

void TestKxDeviceScanner::serialNumberingAndBusInterface()
{
    auto scanner = makeScanner(mFactory.get());
    const QList<KxDeviceScanner::PortEntry> all{
        absentPort("A"),
        absentPort("bus1", "JD3 bus adapter"),
        absentPort("out", "virtual outgoing port"),
        absentPort("B"),
        absentPort("bus2", "second JD3"),
        {"Bluetooth-Modem", "/dev/Bluetooth-Modem", "", ""},
        absentPort("C", "Bluetooth serial"),
    };
    QList<KxDeviceScanner::PortEntry> ports = all;
    scanner->setPortLister([&ports] { return ports; });

    scanner->start(false, true, false);
    QCOMPARE(serialNames(*scanner), (QStringList{"4=kxdirect_kxscanner-test-absent-A",
                                                 "5=kxdirect_kxscanner-test-absent-B",
                                                 "6=kxdirect_kxscanner-test-absent-C"}));
    // Only the first JD3 port drives the bus interface, by its device path.
    QCOMPARE(mLog.filter("bus"),
             (Log{"bus.create /dev/kxscanner-test-absent-bus1 :/kxbus-firmware",
                  "bus.setSerial /dev/kxscanner-test-absent-bus1", "bus.start"}));
    QCOMPARE(mFactory->busRoot, token<KxQItem>(0x1000));
    const QList<QtKxDirectStack*> first = scanner->serialTransports();
    QVERIFY2(mRecorder->interfaceRecords().last().wired, "serial transport wired before Added");
    QCOMPARE(mRecorder->interfaceRecords().last().publisher,
             static_cast<KxIf::PublisherAbstract*>(first.last()));

    // B gone: every serial transport is replaced, numbered afresh; the bus
    // object is re-pointed, not created again.
    ports.removeAt(3);
    mLog.clear();
    scanner->start(false, true, false);
    QCOMPARE(serialNames(*scanner), (QStringList{"4=kxdirect_kxscanner-test-absent-A",
                                                 "5=kxdirect_kxscanner-test-absent-C"}));
    QCOMPARE(mLog.filter(QRegularExpression("^(Added|Removed) [4-9]|^bus")),
             (Log{"Removed 4", "Removed 5", "Removed 6", "Added 4", "bus.close",
                  "bus.setSerial /dev/kxscanner-test-absent-bus1", "bus.start", "Added 5"}));

    // A scan without a JD3 port leaves the bus object untouched.
    ports = {absentPort("A")};
    mLog.clear();
    scanner->start(false, true, false);
    QVERIFY(mLog.filter("bus").isEmpty());
    QCOMPARE(serialNames(*scanner), (QStringList{"4=kxdirect_kxscanner-test-absent-A"}));

    // A start without serial keeps the serial transports as they are.
    mLog.clear();
    scanner->start(false, false, false);
    QVERIFY(mLog.filter(QRegularExpression("^(Added|Removed) 4")).isEmpty());
    QCOMPARE(scanner->serialTransports().size(), 1);
}

void TestKxDeviceScanner::withoutFactoryOnlySerialExists()
{
    // With no factory there is no transport but the serial ones, their ids
    // still start at 4, and a JD3 port is no serial port.
    auto scanner = makeScanner(nullptr);
    scanner->setPortLister([] {
        return QList<KxDeviceScanner::PortEntry>{absentPort("bus", "JD3"), absentPort("A")};
    });
    scanner->start();
    QCOMPARE(mLog, (Log{"Added 4"}));
    QVERIFY(scanner->scanning());
    scanner->stop();
    scanner->resume();
    scanner->deviceRootItemSet({4, 0}, nullptr);
    scanner.reset();
    QCOMPARE(mLog, (Log{"Added 4", "Removed 4"}));
}

void TestKxDeviceScanner::extraPortsAppendedOnceEach()
{
    // Plain files stand in for device nodes: only their existence and
    // identity matter here (opening them fails, which the scanner ignores).
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString listed = dir.filePath("listed");
    const QString extra = dir.filePath("extra");
    for (const QString& path : {listed, extra}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString linkToListed = dir.filePath("link");
    QVERIFY(QFile::link(listed, linkToListed));
    const QString bluetooth = dir.filePath("Bluetooth-serial");
    QVERIFY(QFile::copy(extra, bluetooth));

    auto scanner = makeScanner(nullptr);
    scanner->setPortLister([listed] {
        return QList<KxDeviceScanner::PortEntry>{{"listed", listed, "USB", ""}};
    });
    qputenv(KxDeviceScanner::ExtraPortsVariable,
            QStringList{extra, linkToListed, bluetooth, extra}.join(':').toLocal8Bit());
    scanner->start(false, true, false);
    QCOMPARE(serialNames(*scanner),
             (QStringList{"4=kxdirect_listed",
                          "5=" + QString::fromLatin1(QtKxDirectStack::interfaceNameFor(extra))}));

    // Read again on every start.
    qunsetenv(KxDeviceScanner::ExtraPortsVariable);
    scanner->start(false, true, false);
    QCOMPARE(serialNames(*scanner), (QStringList{"4=kxdirect_listed"}));
}

void TestKxDeviceScanner::extraPortOfKindJd3DrivesTheBusInterface()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bus = dir.filePath("ttyBUS");
    const QString plain = dir.filePath("ttyPLAIN");
    for (const QString& path : {bus, plain}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto scanner = makeScanner(mFactory.get());
    scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>{}; });
    qputenv(KxDeviceScanner::ExtraPortsVariable, (plain + ":" + bus + "=jd3").toLocal8Bit());
    scanner->start(false, true, false);
    qunsetenv(KxDeviceScanner::ExtraPortsVariable);
    // The plain path is a serial device; the one of kind jd3 only the bus's.
    QCOMPARE(serialNames(*scanner),
             (QStringList{"4=" + QString::fromLatin1(QtKxDirectStack::interfaceNameFor(plain))}));
    QCOMPARE(mLog.filter("bus"),
             (Log{"bus.create " + bus + " :/kxbus-firmware", "bus.setSerial " + bus, "bus.start"}));
}

void TestKxDeviceScanner::ptyDevicesRenumberedAfterUnplug()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    VuraviSimulator simA;
    VuraviSimulator simB;
    QVERIFY2(simA.openPty(), qPrintable(simA.errorString()));
    QVERIFY2(simB.openPty(), qPrintable(simB.errorString()));
    const QString pathA = dir.filePath("ttySIMA");
    const QString pathB = dir.filePath("ttySIMB");
    QVERIFY(simA.setLinkPath(pathA));
    QVERIFY(simB.setLinkPath(pathB));
    // A path that is not there takes no id.
    qputenv(KxDeviceScanner::ExtraPortsVariable,
            QStringLiteral("%1:%2:%3").arg(pathA, dir.filePath("ttyNONE"), pathB).toLocal8Bit());

    KxIf::DynamicHub hub;
    CtrlRecorder recorder(&mLog, &hub);
    recorder.setNext(&hub);
    auto scanner = std::make_unique<KxDeviceScanner>(nullptr, nullptr, &recorder, &hub);
    scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>(); });

    scanner->start(false, true, false);
    const QList<QtKxDirectStack*> stacks = scanner->serialTransports();
    QCOMPARE(stacks.size(), 2);
    QCOMPARE(stacks.at(0)->interfaceId(), quint8(4));
    QCOMPARE(stacks.at(1)->interfaceId(), quint8(5));
    QCOMPARE(stacks.at(0)->interfaceName(), QtKxDirectStack::interfaceNameFor(pathA));
    QCOMPARE(stacks.at(1)->interfaceName(), QtKxDirectStack::interfaceNameFor(pathB));
    QVERIFY(stacks.at(0)->interfaceName().startsWith("kxdirect__"));
    const QList<CtrlRecorder::Record> added = recorder.interfaceRecords();
    QCOMPARE(added.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(added.at(i).opcode, CtrlMessage::Added);
        QCOMPARE(added.at(i).interfaceId, quint8(4 + i));
        QCOMPARE(added.at(i).publisher, static_cast<KxIf::PublisherAbstract*>(stacks.at(i)));
        QCOMPARE(added.at(i).tag, quint32(CtrlMessage::TagPublisher));
        QVERIFY(added.at(i).wired);
    }
    QCOMPARE(hub.interfacePublisher(4), static_cast<KxIf::PublisherAbstract*>(stacks.at(0)));

    // Both ports were really opened: each simulated device is identified.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(CtrlMessage::Added, 4, 1) == 1 &&
                                 recorder.count(CtrlMessage::Added, 5, 1) == 1,
                             30000);

    simA.unplug();
    recorder.records.clear();
    mLog.clear();
    scanner->start(false, true, false);

    // Each old transport reports its device gone before the scanner removes
    // the interface; then B comes back alone, as 4.
    QCOMPARE(mLog.filter(QRegularExpression("^(Added|Removed) ")),
             (Log{"Removed 4", "Removed 5", "Added 4"}));
    for (quint8 id : {quint8(4), quint8(5)}) {
        int deviceRemoved = -1;
        int interfaceRemoved = -1;
        for (int i = 0; i < recorder.records.size(); ++i) {
            const CtrlRecorder::Record& r = recorder.records.at(i);
            if (r.interfaceId == id && r.opcode == CtrlMessage::Removed)
                (r.deviceId == 1 ? deviceRemoved : interfaceRemoved) = i;
        }
        QVERIFY2(deviceRemoved >= 0 && deviceRemoved < interfaceRemoved,
                 qPrintable(QStringLiteral("interface %1").arg(id)));
    }
    const QList<QtKxDirectStack*> after = scanner->serialTransports();
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.at(0)->interfaceId(), quint8(4));
    QCOMPARE(after.at(0)->interfaceName(), QtKxDirectStack::interfaceNameFor(pathB));
    QCOMPARE(hub.interfacePublisher(4), static_cast<KxIf::PublisherAbstract*>(after.at(0)));
    QCOMPARE(hub.interfacePublisher(5), nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(recorder.count(CtrlMessage::Added, 4, 1) == 1, 10000);

    scanner.reset();
    QCOMPARE(hub.interfacePublisher(4), nullptr);
}

// The device list starts discovery again and again (its refresh, a change of
// the Bluetooth state, a page that scans), here without a Bluetooth adapter:
// a device found on a port that is still there is not dropped by it.
void TestKxDeviceScanner::startAgainKeepsTheDeviceFound()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    VuraviSimulator sim;
    QVERIFY2(sim.openPty(), qPrintable(sim.errorString()));
    const QString path = dir.filePath("ttySIMA");
    QVERIFY(sim.setLinkPath(path));
    qputenv(KxDeviceScanner::ExtraPortsVariable, path.toLocal8Bit());

    KxIf::DynamicHub hub;
    CtrlRecorder recorder(&mLog, &hub);
    recorder.setNext(&hub);
    auto scanner = std::make_unique<KxDeviceScanner>(nullptr, nullptr, &recorder, &hub);
    scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>(); });
    scanner->start(true, true);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(CtrlMessage::Connected, 4, 1), 1, 30000);
    QtKxDirectStack* const link = scanner->serialTransports().value(0);

    scanner->start(true, true);
    // Long enough for a dropped device to be reported gone and found again.
    QTest::qWait(1500);
    QCOMPARE(scanner->serialTransports(), QList<QtKxDirectStack*>{link});
    QVERIFY(link->portOpen());
    for (const auto opcode : {CtrlMessage::Disconnected, CtrlMessage::Removed})
        QCOMPARE(recorder.count(opcode, 4, 1), 0);
    QCOMPARE(recorder.count(CtrlMessage::Removed, 4, 0), 0);
    QCOMPARE(recorder.count(CtrlMessage::Added, 4, 1), 1);

    // A port that closed meanwhile is opened again by its own transport.
    sim.unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!link->portOpen(), 5000);
    QVERIFY2(sim.openPty(), qPrintable(sim.errorString()));
    QVERIFY(sim.setLinkPath(path));
    scanner->start(true, true);
    QCOMPARE(scanner->serialTransports(), QList<QtKxDirectStack*>{link});
    QVERIFY(link->portOpen());
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(CtrlMessage::Added, 4, 1), 2, 30000);
}

void TestKxDeviceScanner::replugAndNewPortFoundWithoutScan_data()
{
    QTest::addColumn<bool>("watched");
    QTest::newRow("listed every time") << false;
    QTest::newRow("listed after a change in the folder") << true;
}

void TestKxDeviceScanner::replugAndNewPortFoundWithoutScan()
{
    QFETCH(bool, watched);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    VuraviSimulator simA;
    VuraviSimulator simB;
    QVERIFY2(simA.openPty(), qPrintable(simA.errorString()));
    const QString pathA = dir.filePath("ttySIMA");
    const QString pathB = dir.filePath("ttySIMB");
    QVERIFY(simA.setLinkPath(pathA));
    // B is not there yet when the scan runs.
    qputenv(KxDeviceScanner::ExtraPortsVariable,
            QStringLiteral("%1:%2").arg(pathA, pathB).toLocal8Bit());

    KxIf::DynamicHub hub;
    CtrlRecorder recorder(&mLog, &hub);
    recorder.setNext(&hub);
    auto scanner = std::make_unique<KxDeviceScanner>(nullptr, nullptr, &recorder, &hub);
    scanner->setPortLister([] { return QList<KxDeviceScanner::PortEntry>(); },
                           watched ? QStringList{dir.path()} : QStringList());
    scanner->setSerialWatchMs(100);
    scanner->start(false, true, false);
    QCOMPARE(scanner->serialTransports().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(CtrlMessage::Added, 4, 1), 1, 30000);

    // Unplugged: the device goes; plugged in again on the same path, the
    // same transport opens the port again and finds it under its old id.
    simA.unplug();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(CtrlMessage::Removed, 4, 1), 1, 10000);
    QVERIFY(!scanner->serialTransports().at(0)->portOpen());
    QVERIFY2(simA.openPty(), qPrintable(simA.errorString()));
    QVERIFY(simA.setLinkPath(pathA));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(CtrlMessage::Added, 4, 1), 2, 30000);
    QCOMPARE(scanner->serialTransports().size(), 1);
    QCOMPARE(recorder.count(CtrlMessage::Removed, 4, 0), 0);

    // A port that appears gets the next free id; the old one is untouched.
    QVERIFY2(simB.openPty(), qPrintable(simB.errorString()));
    QVERIFY(simB.setLinkPath(pathB));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.count(CtrlMessage::Added, 5, 1), 1, 30000);
    const QList<QtKxDirectStack*> stacks = scanner->serialTransports();
    QCOMPARE(stacks.size(), 2);
    QCOMPARE(stacks.at(1)->interfaceId(), quint8(5));
    QCOMPARE(stacks.at(1)->interfaceName(), QtKxDirectStack::interfaceNameFor(pathB));
    QCOMPARE(recorder.count(CtrlMessage::Added, 4, 1), 2);

    scanner.reset();
    qunsetenv(KxDeviceScanner::ExtraPortsVariable);
}

// Counts the opens of one file, whoever makes them.
class OpenCounter
{
public:
    explicit OpenCounter(const QString& path)
        : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          mWatch(inotify_add_watch(mFd, QFile::encodeName(path).constData(), IN_OPEN))
    {
    }
    ~OpenCounter() { ::close(mFd); }
    bool isValid() const { return mFd >= 0 && mWatch >= 0; }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = ::read(mFd, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->mask & IN_OPEN)
                    ++mOpens;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return mOpens;
    }

private:
    int mFd;
    int mWatch;
    int mOpens = 0;
};

void TestKxDeviceScanner::unopenablePortTriedAgainOnlyWhenItsNodeChanges()
{
    // A plain file is there like a device node, and no terminal: its
    // transport's open fails each time, as on a port without hardware.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ttyDEAD");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    OpenCounter opens(path);
    QVERIFY(opens.isValid());
    qputenv(KxDeviceScanner::ExtraPortsVariable, path.toLocal8Bit());

    int listings = 0;
    auto scanner = makeScanner(nullptr);
    scanner->setPortLister(
        [&listings] {
            ++listings;
            return QList<KxDeviceScanner::PortEntry>();
        },
        {dir.path()});
    constexpr int WatchMs = 20;
    scanner->setSerialWatchMs(WatchMs);
    // A timer fires no more often than its interval (a coarse one up to a
    // twentieth early) and skips what a stall made it miss: fewer watches
    // than the periodic retry takes have run as long as less time has gone
    // than this since the count began. A machine that stalled the wait past
    // it leaves the check undone rather than failed.
    constexpr qint64 BeforeRetryMs = (WatchMs - 1) * (KxDeviceScanner::SerialRetryTicks - 1);
    QElapsedTimer sinceOpen;
    sinceOpen.start();
    scanner->start(false, true, false);
    QCOMPARE(scanner->serialTransports().size(), 1);
    QVERIFY(!scanner->serialTransports().at(0)->portOpen());
    const int firstOpens = opens.count();
    QVERIFY(firstOpens >= 1);

    // Fewer watches than the periodic retry takes: neither the port list
    // nor the port is read again.
    QTest::qWait(WatchMs * (KxDeviceScanner::SerialRetryTicks - 5));
    const int opensBeforeRetry = opens.count();
    if (sinceOpen.elapsed() < BeforeRetryMs) {
        QCOMPARE(listings, 1);
        QCOMPARE(opensBeforeRetry, firstOpens);
    }

    // Access changed: tried again at the next watch, once. The count of
    // watches starts over at that try, which comes after the change.
    QElapsedTimer sinceChange;
    sinceChange.start();
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    QTRY_VERIFY_WITH_TIMEOUT(opens.count() > opensBeforeRetry, 5000);
    const int secondOpens = opens.count();
    QTest::qWait(WatchMs * (KxDeviceScanner::SerialRetryTicks - 5));
    if (sinceChange.elapsed() < BeforeRetryMs) {
        QCOMPARE(opens.count(), secondOpens);
        QCOMPARE(listings, 1);
    }

    // And on its own, now and then.
    QTRY_VERIFY_WITH_TIMEOUT(opens.count() > secondOpens, 5000);
}

void TestKxDeviceScanner::portKeptFromUsListedUntilItOpens_data()
{
    QTest::addColumn<int>("probe");
    QTest::addColumn<bool>("ourLock");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no access") << EACCES << false << "noAccess";
    QTest::newRow("opened exclusively elsewhere") << EBUSY << false << "inUse";
    QTest::newRow("another copy's lock") << 0 << true << "inUseByUs";
    // No device behind the node: nothing the user could change.
    QTest::newRow("no device") << EIO << false << "";
}

void TestKxDeviceScanner::portKeptFromUsListedUntilItOpens()
{
    QFETCH(int, probe);
    QFETCH(bool, ourLock);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    PtyPair good;
    PtyPair kept;
    QVERIFY(good.open());
    QVERIFY(kept.open());
    // A node whose group gives access, as a serial adapter's does: the
    // group a user is told to join.
    const QByteArray node = QFile::encodeName(QFileInfo(kept.path()).canonicalFilePath());
    const group* dialout = ::getgrnam("dialout");
    QVERIFY(dialout);
    if (::chown(node.constData(), ::geteuid(), dialout->gr_gid) != 0)
        QSKIP("The pty's group cannot be set by this account");
    QCOMPARE(::chmod(node.constData(), 0660), 0);
    qputenv(KxDeviceScanner::ExtraPortsVariable, (good.path() + ':' + kept.path()).toLocal8Bit());
    const QString lockFile =
        dir.filePath(KxSerialPortOpener::lockFileNames(kept.path()).constFirst());
    // Another copy of this program: a live process of its name (a copy of
    // sleep), in Qt's form.
    QProcess copy;
    const auto endCopy = qScopeGuard([&copy] {
        copy.kill();
        copy.waitForFinished();
    });
    if (ourLock) {
        const QString program = dir.filePath(KxSerialPortOpener::ownProgramName());
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        copy.start(program, {QStringLiteral("600")});
        QVERIFY(copy.waitForStarted());
        QFile file(lockFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::number(copy.processId()) + '\n' +
                   KxSerialPortOpener::ownProgramName().toUtf8() + "\nhost\n");
    }

    bool keep = true;
    const KxSerialPortOpener opener(
        [&](const QString& location) {
            if (keep && location == kept.path() && probe != 0)
                return -probe;
            const int fd = ::open(QFile::encodeName(location).constData(),
                                  O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            return fd >= 0 ? fd : -errno;
        },
        {dir.path()});
    auto scanner = makeScanner(nullptr);
    scanner->setPortOpener(opener);
    QSignalSpy changes(scanner.get(), &KxDeviceScanner::serialPortProblemsChanged);
    scanner->start(false, true, false);

    const QList<QtKxDirectStack*> stacks = scanner->serialTransports();
    QCOMPARE(stacks.size(), 2);
    QVERIFY(stacks.at(0)->portOpen());
    QVERIFY(!stacks.at(1)->portOpen());
    const QVariantList problems = scanner->serialPortProblems();
    if (reason.isEmpty()) {
        QCOMPARE(problems, QVariantList());
        QCOMPARE(changes.count(), 0);
        return;
    }
    QCOMPARE(problems.size(), 1);
    QCOMPARE(changes.count(), 1);
    const QVariantMap row = problems.at(0).toMap();
    QCOMPARE(row.value("port").toString(), kept.path());
    QCOMPARE(row.value("location").toString(), kept.path());
    QCOMPARE(row.value("reason").toString(), reason);
    QCOMPARE(row.value("group").toString().isEmpty(), reason != "noAccess");
    QCOMPARE(row.value("pid").toLongLong(), ourLock ? copy.processId() : 0);

    // The user has done what the row said: the next scan opens the port and
    // the row goes, the transports and their ids staying as they were.
    keep = false;
    QFile::remove(lockFile);
    scanner->start(false, true, false);
    QCOMPARE(scanner->serialTransports(), stacks);
    QVERIFY(stacks.at(1)->portOpen());
    QCOMPARE(scanner->serialPortProblems(), QVariantList());
    QCOMPARE(changes.count(), 2);
}

QTEST_GUILESS_MAIN(TestKxDeviceScanner)
#include "tst_kxdevicescanner.moc"
