// Network devices end to end: the simulated device announces itself by mDNS
// and serves its registers over UDP and TCP; the program's scanner, hub and
// item service see it like any other device. Runs in a private network
// namespace (see run-in-netns.sh) so that multicast works on loopback.
#include "devices/models/DevicesFilter.h"
#include "devices/models/KxQItemListModel.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/store/ProductDb.h"
#include "network/KxDirectTcpDevice.h"
#include "network/KxModbusUdpInterface.h"
#include "network/KxNetworkTransportFactory.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/service/KxQItemService.h"
#include "registers/translate/KxregDictionary.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/sim/NetworkDeviceSimulator.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkInterface>
#include <QtTest/QtTest>

#include <memory>

namespace {

// Drives the scanner, hub and item service against a simulated device and checks what comes out at
// the far end: items, control messages, TCP bytes and list rows. init() builds the chain anew for
// each test with the listeners connected before the scanner starts, and cleanup() takes it down
// beginning with the scanner. Writes go the other way, from hubWrite() through the hub to the
// simulator. The tests share mLog for timing and mFactory for reaching the transport, and they
// wait by re-checking a condition while the event loop runs, not by fixed delays.
constexpr quint8 NetworkId = 3;
constexpr int DiscoverMs = 15000;
const QByteArray Serial = "HQ2231NETSIM";

// Holds hundredths of a volt, low byte first: the bytes 14 05 are 0x0514 = 1300, which is 13.00 V.
constexpr quint16 VoltageRegister = 0xED8D;

// Remembers the transport it makes, so the test can look at its objects.
class RecordingFactory : public KxNetworkTransportFactory
{
public:
    // Delegates to the base factory and keeps a second pointer to the result; the caller receives
    // the same object as without this override.
    KxScanTransport* createNetwork(quint8 id, const QList<QByteArray>& types,
                                   QObject* parent) override
    {
        // The downcast is unchecked, so it holds only as long as the base factory builds a
        // KxModbusUdpInterface here.
        created = static_cast<KxModbusUdpInterface*>(
            KxNetworkTransportFactory::createNetwork(id, types, parent));
        return created;
    }
    // Not owned. cleanup() sets it back to null, so the check at the end of init() can pass only
    // on a transport made for the current test.
    KxModbusUdpInterface* created = nullptr;
};

// Control messages of the network interface, with when they came.
class CtrlLog : public KxIf::CtrlSubscriberAbstract
{
public:
    // Stamps each message with the milliseconds since init() started the clock.
    void notify(const KxIf::CtrlMessage& m) override
    {
        // Device id 0 is the transport itself; its messages would otherwise be mistaken for those
        // of the simulated device.
        if (m.interfaceId == NetworkId && m.deviceId != 0)
            entries.append({m.opcode, clock.elapsed()});
    }
    // Gives the time of the first message with this opcode, or -1 if none came. 0 is a valid time,
    // so callers have to test for >= 0.
    qint64 at(KxIf::CtrlMessage::Opcode op) const
    {
        for (const auto& e : entries)
            if (e.first == op)
                return e.second;
        return -1;
    }
    QList<QPair<KxIf::CtrlMessage::Opcode, qint64>> entries;
    // Started in init() before the scanner, so every stamp of a test counts from the same point.
    QElapsedTimer clock;
};

} // namespace

// Qt Test runs initTestCase() once and init() and cleanup() around each test, so no test depends
// on devices found by an earlier one.
class TestNetworkE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void identityPolledValueAndWrite();
    void updateEnableMovesToTcp();
    void silenceDisconnectsThenRemoves();
    void listedInTheDeviceList();

private:
    // Returns what the hub returns for the request; whether the device took the value has to be
    // seen at the simulator.
    bool hubWrite(quint16 reg, const QByteArray& data);

    std::unique_ptr<NetworkDeviceSimulator> mSim;
    std::unique_ptr<KxIf::DynamicHub> mHub;
    // Loaded once in initTestCase() and handed to the service of each test.
    KxregDictionary mDictionary;
    std::unique_ptr<KxQItemService> mService;
    RecordingFactory mFactory;
    std::unique_ptr<KxDeviceScanner> mScanner;
    CtrlLog mLog;
    // Fetched from KxQItems in init() and not deleted here, unlike the objects held by the smart
    // pointers.
    KxQItem* mRoot = nullptr;
};

// A failure here stops the whole run, so a missing multicast interface is reported once and not as
// a timeout in each test.
void TestNetworkE2e::initTestCase()
{
    bool multicast = false;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // One capable interface is enough: the flag stays true once set.
    for (const QNetworkInterface& i : interfaces)
        multicast = multicast || (i.flags() & QNetworkInterface::CanMulticast);
    QVERIFY2(multicast, "no interface can multicast: run this test through run-in-netns.sh");
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    mDictionary = KxregDictionaryLoader::load(
        QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
        QStringLiteral(":/ext/shared-definitions/json/item_list.json"), nullptr, nullptr);
}

// The order matters: the simulator has to be up and the service and log connected before the
// scanner starts, or early messages could pass unheard.
void TestNetworkE2e::init()
{
    mSim = std::make_unique<NetworkDeviceSimulator>(Serial);
    // The announcement and the device's own registers get the same serial, which the item test
    // then expects under /Serial.
    mSim->device().setSerialNumber(QString::fromLatin1(Serial));
    mSim->setProductId("0xA053");
    QVERIFY2(mSim->start(), qPrintable(mSim->errorString()));

    mRoot = KxQItems::getRoot();
    mHub = std::make_unique<KxIf::DynamicHub>();
    mService = std::make_unique<KxQItemService>(mRoot, mDictionary, KxQItemService::Updaters());
    mService->setPublisher(mHub.get());
    // The service is both a message and a control subscriber. The casts choose the overload of
    // connect(), and both calls are needed for it to hear both kinds.
    mHub->connect(static_cast<KxIf::SubscriberAbstract*>(mService.get()));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mService.get()));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&mLog));
    mLog.entries.clear();
    mLog.clock.start();
    // The hub is passed twice, once for each of two parameters.
    mScanner = std::make_unique<KxDeviceScanner>(mRoot, nullptr, mHub.get(), mHub.get(), nullptr,
                                                 &mFactory);
    mScanner->start(false, false, false);
    // The transport has to exist as soon as start() returns, since the tests use the pointer
    // without waiting for it.
    QVERIFY(mFactory.created);
}

// The scanner goes first so that nothing feeds the hub any more; the subscribers are then dropped
// while the service they point to is still alive.
void TestNetworkE2e::cleanup()
{
    mScanner.reset();
    mHub->clearSubscribers();
    mHub->clearCtrlSubscribers();
    mService.reset();
    mHub.reset();
    mSim.reset();
    mFactory.created = nullptr;
}

// Sends to device id 1, the first id given out, which is enough because a single device is
// simulated.
bool TestNetworkE2e::hubWrite(quint16 reg, const QByteArray& data)
{
    KxIf::Message m;
    m.interfaceId = NetworkId;
    m.deviceId = 1;
    m.registerId = reg;
    // The message borrows the bytes. A temporary passed as data lives until the call has returned,
    // so nothing may rely on the pointer later.
    m.data = reinterpret_cast<const quint8*>(data.constData());
    m.length = quint16(data.size());
    return mHub->setRequest(m);
}

void TestNetworkE2e::identityPolledValueAndWrite()
{
    // The spy records from here on only, so it has to exist before the event loop first runs and
    // the device can be found.
    QSignalSpy rootSet(mService.get(), &KxQItemService::deviceRootItemSet);
    // Searches the recorded signals for the device's address and gives null until it turns up,
    // which lets the wait below use it as its condition.
    const auto deviceRoot = [&rootSet]() -> KxQItem* {
        for (const QList<QVariant>& args : std::as_const(rootSet)) {
            const auto address = args.at(0).value<KxIf::Address>();
            if (address.interfaceId == NetworkId && address.deviceId == 1)
                return args.at(1).value<KxQItem*>();
        }
        return nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(deviceRoot(), DiscoverMs);
    KxQItem* service = deviceRoot();

    // Creating the item by path gives the test something to watch even before the service has
    // filled it. No getValue() is called here, so the product id has to arrive unasked.
    KxQItem* productId = service->itemGetOrCreate(QStringLiteral("/ProductId"));
    QTRY_COMPARE_WITH_TIMEOUT(productId->getLocalValue().toInt(), 0xA053, DiscoverMs);
    KxQItem* serial = service->itemGetOrCreate(QStringLiteral("/Serial"));
    // The return value is dropped on purpose: the call is there for its request, and the answer is
    // awaited through getLocalValue().
    serial->getValue();
    QTRY_COMPARE_WITH_TIMEOUT(serial->getLocalValue().toString(), QString::fromLatin1(Serial),
                              DiscoverMs);
    KxQItem* voltage = service->itemGetOrCreate(QStringLiteral("/Dc/0/Voltage"));
    voltage->getValue();
    // The simulator starts at 1280 hundredths. The tolerance absorbs floating point rounding but
    // is far smaller than the 0.2 V step made next.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(voltage->getLocalValue().toDouble() - 12.8) < 0.001, DiscoverMs);
    // Polled: a new value on the device reaches the item without a request.
    mSim->device().setRegister(VoltageRegister, QByteArray::fromHex("1405")); // 13.00 V
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(voltage->getLocalValue().toDouble() - 13.0) < 0.001, DiscoverMs);

    // Set up before the write, as a spy misses what was emitted earlier.
    QSignalSpy written(mSim.get(), &NetworkDeviceSimulator::udpRegisterWritten);
    QVERIFY(hubWrite(0xEDF0, QByteArray::fromHex("5E01")));
    // Exactly one write has to arrive; a repeated one would make the count 2 and fail.
    QTRY_VERIFY_WITH_TIMEOUT(written.count() == 1, DiscoverMs);
    QCOMPARE(written.first().at(0).value<quint16>(), quint16(0xEDF0));
    // The payload reaches the device with its bytes in the order they were given.
    QCOMPARE(written.first().at(1).toByteArray(), QByteArray::fromHex("5E01"));
}

void TestNetworkE2e::updateEnableMovesToTcp()
{
    // Until Connected has been logged there may be no UDP device to look up.
    QTRY_VERIFY_WITH_TIMEOUT(mLog.at(KxIf::CtrlMessage::Connected) >= 0, DiscoverMs);
    KxModbusUdpInterface* transport = mFactory.created;
    KxModbusUdpDevice* udp = transport->udpDevice(Serial);
    QVERIFY(udp);
    // Establishes the starting state, so that the unconnected state checked at the end is a real
    // change.
    QCOMPARE(udp->socketState(), QAbstractSocket::ConnectedState);

    // TCP is a stream and may deliver a frame in pieces, so the chunks are joined before they are
    // searched.
    QByteArray tcpBytes;
    connect(mSim.get(), &NetworkDeviceSimulator::tcpBytesReceived, this,
            [&tcpBytes](const QByteArray& b) { tcpBytes += b; });
    // Expected on the wire as ":8100000": command 8, register 0x0010 as 10 00 with the low byte
    // first, then 00.
    QVERIFY(hubWrite(0x0010, QByteArray(1, '\0')));
    // Checked without a wait: the device must be marked as updating by the time the write call
    // returns.
    QVERIFY(transport->comesFromAnUpdate(Serial));
    // The queued write goes out over TCP once it is up; UDP is closed.
    QTRY_VERIFY_WITH_TIMEOUT(tcpBytes.contains(":8100000"), DiscoverMs);
    QTRY_COMPARE(udp->socketState(), QAbstractSocket::UnconnectedState);
    // One connection carries the update; a reconnect on the way would show as 2.
    QCOMPARE(mSim->tcpConnections(), 1);
}

// Mutes the simulator after connecting and checks both that the two messages come and that neither
// comes too soon.
void TestNetworkE2e::silenceDisconnectsThenRemoves()
{
    QTRY_VERIFY_WITH_TIMEOUT(mLog.at(KxIf::CtrlMessage::Connected) >= 0, DiscoverMs);
    mSim->setSilent(true);
    // The program's silence begins at its connection or at the last reply the
    // device sent, whichever is later; on a loaded machine both may lie well
    // before this point.
    qint64 silentFrom = mLog.at(KxIf::CtrlMessage::Connected);
    // msecsTo() places the simulator's timestamp on the log's scale, so it can be compared with
    // the logged times. Without any reply so far, the connection time stands.
    if (mSim->lastUdpReply().isValid())
        silentFrom = qMax(silentFrom, mLog.clock.msecsTo(mSim->lastUdpReply()));
    QTRY_VERIFY_WITH_TIMEOUT(mLog.at(KxIf::CtrlMessage::Disconnected) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(mLog.at(KxIf::CtrlMessage::Removed) >= 0, 30000);
    // The limits are lower bounds of silence: neither message may come early.
    QVERIFY(mLog.at(KxIf::CtrlMessage::Disconnected) - silentFrom >= 4000 - 100);
    // The bound is 14000 ms: with silence from 2000, a removal logged at 15999 fails and one at
    // 16000 passes.
    QVERIFY(mLog.at(KxIf::CtrlMessage::Removed) - silentFrom >= 18000 - 4000);
}

// The device list the program shows: the network device gets its row once
// its service is synchronised, and loses it when the device falls silent.
void TestNetworkE2e::listedInTheDeviceList()
{
    // The store gets a directory of its own that is deleted with the test, so no earlier product
    // data can influence the list.
    QTemporaryDir dir;
    ProductDb store(ProductDb::Location{dir.path(), QString()});
    KxQItemListModel devices(*mRoot, store);
    // Rows are read through this filter, so the test sees just the devices that pass ShowLocal.
    DevicesFilter local(DevicesFilter::ShowLocal,
                        DevicesFilter::SortByName | DevicesFilter::SortKnownFirst);
    local.setSourceModel(&devices);
    // Collects the ids afresh at each call, so the waits below follow rows as they come and go.
    const auto listed = [&local]() -> QStringList {
        QStringList ids;
        for (int row = 0; row < local.rowCount(); ++row)
            ids.append(local.index(row, 0).data(KxQItemListModel::UniqueIdRole).toString());
        return ids;
    };
    // Needs exactly one row: a second entry for the same device would keep the wait from
    // succeeding.
    QTRY_VERIFY_WITH_TIMEOUT(listed().size() == 1, DiscoverMs);
    // The service of the network transport.
    QVERIFY2(listed().constFirst().contains(QStringLiteral(".mbudp_%1_").arg(NetworkId)),
             qPrintable(listed().constFirst()));
    // Read before the device falls silent, because a plain model index must not be used once its
    // row is gone.
    const QModelIndex row = local.index(0, 0);
    QCOMPARE(row.data(KxQItemListModel::IsQpnDeviceRole).toBool(), false);
    QCOMPARE(row.data(KxQItemListModel::IsLocalMqttDeviceRole).toBool(), false);

    mSim->setSilent(true);
    QTRY_VERIFY_WITH_TIMEOUT(listed().isEmpty(), 30000);
}

// Supplies main() with an application object. The include below it is needed because a Q_OBJECT
// class defined in a .cpp file has its moc code compiled in here.
QTEST_MAIN(TestNetworkE2e)
#include "tst_network_e2e.moc"
