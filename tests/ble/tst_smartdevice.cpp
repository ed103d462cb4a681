// The smart device against a simulated peer, with a recorder in the hub's
// place: the peer's device lists however they come, replies nobody asked
// for, path items, requests and connections that never end, the
// advertisement key, what the logs show of secrets, and a firmware update
// against the peer's boot loader.

#include "ble/DaRaruzDevice.h"
#include "ble/Encryption.h"
#include "ble/sim/SimBleController.h"
#include "ble/sim/SimBlePeer.h"
#include "ble/sim/SimBleService.h"
#include "ble/sim/SimRaruzResponder.h"
#include "firmware/finders/UpdateFinder.h"
#include "registers/support/Cbor.h"
#include "tests/ble/BleTestKit.h"
#include "tests/ble/DfuPeerKit.h"
#include "tests/ble/SmartPeerKit.h"
#include "transport/KxRegisterIds.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace bletest;
using KxIf::CtrlMessage;

namespace {

// An upper limit for waiting, in milliseconds; a wait ends as soon as its condition holds.
constexpr int WaitMs = 20000;
// An advertisement key of 16 bytes. Its first byte, 5a, is the key check that the records in
// keyCheckMismatchKeepsStoredKey carry.
const QByteArray kKey = QByteArray::fromHex("5a112233445566778899aabbccddeeff");

using Pairs = QList<quint16>;
using Tree = QMap<quint16, quint16>;

// Turns the flat form of the lists, instance followed by parent, into the service's items: 0, 0,
// 1, 0 becomes {0, 0} and {1, 0}. An odd number at the end is left out.
QList<DaRaruzService::DeviceListItem> items(const Pairs& pairs)
{
    QList<DaRaruzService::DeviceListItem> out;
    for (int i = 0; i + 1 < pairs.size(); i += 2)
        out.append({pairs[i], pairs[i + 1]});
    return out;
}

// The instances of the Connect requests in the application's chunks.
Pairs connectRequests(const QList<QByteArray>& chunks)
{
    Pairs out;
    for (const QByteArray& chunk : chunks) {
        QDataStream stream(chunk);
        // A chunk can hold several messages back to back, so it is read to its end: 03 00 03 01
        // gives the instances 0 and 1.
        while (!stream.atEnd()) {
            const quint64 opcode = Cbor(stream).toUnsigned();
            // This message is an opcode alone. Reading an instance here would swallow the opcode
            // of the next message and shift the rest of the chunk.
            if (opcode == DaRaruzService::GetDeviceList)
                continue;
            // Connect ends after its instance. For other opcodes one more item is read and
            // dropped, such as the register array of a GetValues, to reach the next opcode.
            const quint64 instance = Cbor(stream).toUnsigned();
            if (opcode == DaRaruzService::Connect)
                out.append(quint16(instance));
            else
                Cbor skipped(stream);
        }
    }
    return out;
}

// Log lines of one test, all levels.
QStringList gLog;
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    gLog.append(text);
}

} // namespace

// start() builds the simulated adapter from a script, puts the Bluetooth stack on top with the
// recorder mHub as subscriber, and returns the first device the scan finds; connectPeer() also
// writes the Connect register and waits until the root device is connected. A test then asks
// through the stack or the device, answers through the peer's responder, and reads the outcome
// from mHub, from the device's tree or from what the peer received. cleanup() takes everything
// apart after each test.
class TestSmartDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void deviceListsKeepOneTree_data();
    void deviceListsKeepOneTree();
    void responseWithoutPendingInstanceIsDropped();
    void peerPaths();
    void refusedPathWriteKeepsPreviousValue();
    void unansweredRequestIsRefused();
    void writeLongerThanAChunkFails();
    void hangingConnectionEnds();
    void disconnectBeforeTheLinkStarts();
    void keyCheckMismatchKeepsStoredKey();
    void secretsNeverLogged();
    void demoScenarioConnects();
    void firmwareUpdate_data();
    void firmwareUpdate();

private:
    DaRaruzDevice* start(const SmartPeerScript& script, const UpdateFinder* finder = nullptr);
    DaRaruzDevice* connectPeer(const SmartPeerScript& script);
    SimRaruzResponder* responder(DaRaruzDevice* device) const
    {
        // Looked up again on each call by the device's address.
        return mAdapter->peer(device->addressText())->responder(BleUuids::daRaruzServiceUuid0);
    }

    // The stored keys and MACs. The stack works on this object by reference, so a test can fill it
    // before start() and look into it afterwards.
    MemoryStore mStore;
    Recorder mHub;
    // Read by the transport's devices: it goes after the transport.
    std::unique_ptr<UpdateFinder> mFinder;
    // Declared before mStack, which refers to it, so that the stack is destroyed first.
    std::unique_ptr<SimBleAdapter> mAdapter;
    std::unique_ptr<QtKxBleStack> mStack;
};

void TestSmartDevice::initTestCase()
{
    qRegisterMetaType<BleServiceBase::State>();
}

void TestSmartDevice::cleanup()
{
    // The order matters: the stack uses the adapter, the finder and the store, so it has to go
    // before them.
    mStack.reset();
    mAdapter.reset();
    mFinder.reset();
    mHub.clear();
    // A fresh store, so that a key saved in one test does not make the next one start with a known
    // key.
    mStore = MemoryStore();
}

DaRaruzDevice* TestSmartDevice::start(const SmartPeerScript& script, const UpdateFinder* finder)
{
    mAdapter = std::make_unique<SimBleAdapter>();
    if (!mAdapter->loadScenario(script.scenario()))
        return nullptr;
    mStack = std::make_unique<QtKxBleStack>(*mAdapter, mStore, finder, 2, nullptr);
    // The recorder is attached before the scan starts, so it also hears what is told about the
    // first device found.
    mStack->setSubscriber(&mHub);
    mStack->setCtrlSubscriber(&mHub);
    mStack->startScan();
    mAdapter->advance(std::chrono::milliseconds(10));
    if (!QTest::qWaitFor([this] { return !mStack->currentDevices().isEmpty(); }, WaitMs))
        return nullptr;
    // Null when the device found is of another kind, as when nothing was found; the tests check
    // for it.
    return qobject_cast<DaRaruzDevice*>(mStack->currentDevices().first());
}

DaRaruzDevice* TestSmartDevice::connectPeer(const SmartPeerScript& script)
{
    DaRaruzDevice* device = start(script);
    if (!device)
        return nullptr;
    // The request takes the road of a real one, through the stack and addressed to the root
    // device's id. The value 1 asks for a connection, 0 for its end.
    mStack->setRequest(
        Request(device->rootDevice()->deviceId, KxReg::Connect, QByteArray(1, '\1')).message);
    const bool up = QTest::qWaitFor(
        [device] { return device->rootDevice()->state == DaRaruzDevice::Dev::Connected; }, WaitMs);
    // Null also when the link did not come up in time, so one check in the test covers both steps.
    return up ? device : nullptr;
}

void TestSmartDevice::deviceListsKeepOneTree_data()
{
    QTest::addColumn<Pairs>("list");
    // Instance to parent instance of every logical device after the list.
    QTest::addColumn<Tree>("tree");
    QTest::addColumn<Pairs>("connects");

    // Pairs of instance and parent: 1 hangs below the root and 2 below 1. The peer gets a Connect
    // for each listed item, including those that the rows below leave out of the tree.
    QTest::newRow("gateway") << Pairs{0, 0, 1, 0, 2, 1} << Tree{{0, 0}, {1, 0}, {2, 1}}
                             << Pairs{0, 1, 2};
    // The root stays in the tree without being listed, but no Connect is sent for it.
    QTest::newRow("no root") << Pairs{1, 0} << Tree{{0, 0}, {1, 0}} << Pairs{1};
    QTest::newRow("empty") << Pairs{} << Tree{{0, 0}} << Pairs{};
    // Instance 5 names itself as parent and so has no way to the root: it is asked to connect but
    // gets no place in the tree.
    QTest::newRow("own parent") << Pairs{0, 0, 5, 5} << Tree{{0, 0}} << Pairs{0, 5};
    // The last pair would put the root below its own child. It is ignored, yet instance 0 gets a
    // second Connect because it is listed twice.
    QTest::newRow("leads back to the root")
        << Pairs{0, 0, 1, 0, 0, 1} << Tree{{0, 0}, {1, 0}} << Pairs{0, 1, 0};
    // 1 and 2 are parents of each other and neither reaches the root, so both stay out.
    QTest::newRow("cycle beside the root")
        << Pairs{0, 0, 1, 2, 2, 1} << Tree{{0, 0}} << Pairs{0, 1, 2};
    // The pair 1, 3 would close the ring 1, 2, 3. Instance 1 already has its place below the root
    // and keeps it, which leaves the chain whole.
    QTest::newRow("cycle below a child")
        << Pairs{0, 0, 1, 0, 2, 1, 3, 2, 1, 3} << Tree{{0, 0}, {1, 0}, {2, 1}, {3, 2}}
        << Pairs{0, 1, 2, 3, 1};
    // The first parent counts: 2 stays below the root although a later pair puts it below 1.
    QTest::newRow("child named twice")
        << Pairs{0, 0, 1, 0, 2, 0, 2, 1} << Tree{{0, 0}, {1, 0}, {2, 0}} << Pairs{0, 1, 2, 2};
}

void TestSmartDevice::deviceListsKeepOneTree()
{
    QFETCH(Pairs, list);
    QFETCH(Tree, tree);
    QFETCH(Pairs, connects);

    SmartPeerScript script;
    // The connection comes up with the root alone; the list under test is sent by hand once the
    // peer's output is being recorded.
    script.raruz = QJsonObject{{"deviceList", QJsonArray{0, 0}}};
    DaRaruzDevice* device = connectPeer(script);
    QVERIFY(device);
    SimRaruzResponder* peer = responder(device);
    // The peer's service goes with the link, which a list it cannot keep
    // may end: what it receives is kept here.
    QList<QByteArray> sent;
    // Receiver object for the connection. It is declared after the list, so it is destroyed first
    // and the lambda cannot write to a list that is gone.
    QObject context;
    connect(peer, &SimRaruzResponder::chunkReceived, &context,
            [&sent](const QByteArray& chunk) { sent.append(chunk); });
    peer->sendDeviceList(list);
    // One Connect request per listed item, in the list's order.
    QTRY_COMPARE_WITH_TIMEOUT(connectRequests(sent).mid(0, connects.size()), connects, WaitMs);

    QString why;
    QVERIFY2(device->checkTree(&why), qPrintable(why));
    Tree got;
    // The root has no parent and is entered with its own instance, the way the expected trees
    // write it: {0, 0}.
    for (const auto& dev : device->logicalDevices())
        got.insert(dev->instance, dev->parent ? dev->parent->instance : dev->instance);
    QCOMPARE(got, tree);
    // Ids stay with their instances across a second, smaller list.
    const QMap<quint16, quint16> ids = device->instances();
    // Called directly and not sent by the peer, so the tree can be checked in the next line
    // without waiting.
    device->handleDeviceList(items({0, 0}));
    QVERIFY2(device->checkTree(&why), qPrintable(why));
    QCOMPARE(device->logicalDevices().size(), 1);
    device->handleDeviceList(items(list));
    QVERIFY2(device->checkTree(&why), qPrintable(why));
    // Instances that the small list removed come back with the ids they had before it. Requests
    // are addressed by id, so a new one would cut off whoever still uses the old.
    for (const auto& dev : device->logicalDevices())
        QCOMPARE(dev->deviceId, ids.value(dev->instance));
}

void TestSmartDevice::responseWithoutPendingInstanceIsDropped()
{
    SmartPeerScript script;
    script.raruz = QJsonObject{{"deviceList", QJsonArray{0, 0, 1, 0}}};
    DaRaruzDevice* device = connectPeer(script);
    QVERIFY(device);
    QTRY_COMPARE_WITH_TIMEOUT(device->logicalDevices().size(), 2, WaitMs);
    const quint16 child = device->instances().value(1);
    // The child must have finished connecting, otherwise its own Connect would still be waiting
    // for a response and the one sent below would not be a stray.
    QTRY_COMPARE_WITH_TIMEOUT(device->logicalDevices().value(child)->state,
                              int(DaRaruzDevice::Dev::Connected), WaitMs);
    // Response(instance 1, Connect, 0) that no request is waiting for.
    responder(device)->send(QByteArray::fromHex("07010300"));
    // A value sent after it arrives, so the response was read and passed.
    responder(device)->send(QByteArray::fromHex("0801"
                                                "19edf0"
                                                "42c201"));
    QTRY_VERIFY_WITH_TIMEOUT(mHub.last(0xEDF0, child) != nullptr, WaitMs);
    QCOMPARE(device->rootDevice()->state, int(DaRaruzDevice::Dev::Connected));
    QCOMPARE(device->logicalDevices().value(child)->state, int(DaRaruzDevice::Dev::Connected));
}

void TestSmartDevice::peerPaths()
{
    SmartPeerScript script;
    script.controlData = QStringLiteral("01040004401400"); // the peer has paths
    script.raruz = QJsonObject{{"deviceList", QJsonArray{0, 0}},
                               {"paths", QJsonObject{{"0", QJsonObject{{"Settings/Name", "garage"},
                                                                       {"../escape", 1},
                                                                       {"/rooted", 2},
                                                                       {"a//b", 3}}}}}};
    DaRaruzDevice* device = start(script);
    QVERIFY(device);
    // The item service's root item of the peer, before the connection.
    KxQItemLocal serviceRoot;
    // The device creates the paths item as soon as it gets its root item, long before there is a
    // link, so that items can be asked for early.
    device->setRootItem(device->rootDevice()->deviceId, &serviceRoot);
    KxQItem* paths = serviceRoot.itemGet(QStringLiteral("paths"));
    QVERIFY(paths);
    KxQItem* name = paths->itemGetOrCreate(QStringLiteral("Settings/Name"));
    // The wish is remembered: the item waits in this state and gets its value once the connection
    // is up.
    QCOMPARE(name->state(), KxQItem::Requested);

    mStack->setRequest(
        Request(device->rootDevice()->deviceId, KxReg::Connect, QByteArray(1, '\1')).message);
    QTRY_COMPARE_WITH_TIMEOUT(name->state(), KxQItem::Synchronized, WaitMs);
    QCOMPARE(name->getLocalValue().toString(), QStringLiteral("garage"));

    // Values of paths that would leave the subtree or name nothing make no
    // items. (The script lists the paths in sorted order: "../escape",
    // "/rooted", "Settings/Name", "a//b".)
    for (char index : {0, 1, 3})
        responder(device)->send(QByteArray::fromHex("0f00") + index + index);
    // The path with index 2, Settings/Name, gets the text shed (64 is text of four bytes). It is
    // sent after the three refused values, so when it shows, those have been read and the checks
    // below are not too early.
    responder(device)->send(QByteArray::fromHex("0f000264") + "shed");
    QTRY_COMPARE_WITH_TIMEOUT(name->getLocalValue().toString(), QStringLiteral("shed"), WaitMs);
    // From paths, ../escape would land here, beside the subtree and not in it.
    QVERIFY(!serviceRoot.itemGet(QStringLiteral("escape")));
    QVERIFY(!paths->itemGet(QStringLiteral("rooted")));
    QVERIFY(!paths->itemGet(QStringLiteral("a")));
    // The one child is Settings; none of the refused paths left a part of itself behind.
    QCOMPARE(paths->itemChildCount(), 1);
    // An index past the list is out of step with it: no item, and the whole
    // list is asked for again.
    const qsizetype sent = responder(device)->chunks.size();
    // The list holds four paths, so 3 is its last index and 4 points past it.
    responder(device)->send(QByteArray::fromHex("0f000401"));
    // Only chunks received after the bad index count, because the same request, 0a 00, may already
    // have been sent while connecting.
    QTRY_VERIFY_WITH_TIMEOUT(
        responder(device)->chunks.mid(sent).contains(QByteArray::fromHex("0a00")), WaitMs);
    QCOMPARE(paths->itemChildCount(), 1);
    QVERIFY(DaRaruzDevice::validPeerPath(QStringLiteral("Settings/Name")));
    for (const char* bad : {"", "/x", "x/", "x//y", "..", "x/../y", "./x"})
        QVERIFY2(!DaRaruzDevice::validPeerPath(QString::fromLatin1(bad)), bad);
    // One character over the limit; the name itself is harmless, so the length alone is what
    // refuses it.
    QVERIFY(!DaRaruzDevice::validPeerPath(QString(DaRaruzDevice::MaxPathLength + 1, u'x')));
}

void TestSmartDevice::refusedPathWriteKeepsPreviousValue()
{
    SmartPeerScript script;
    script.controlData = QStringLiteral("01040004401400");
    script.raruz = QJsonObject{
        {"deviceList", QJsonArray{0, 0}},
        {"paths", QJsonObject{{"0", QJsonObject{{"Settings/Locked", 7}, {"Settings/Open", 1}}}}},
        {"refusedPaths", QJsonArray{"Settings/Locked"}}};
    DaRaruzDevice* device = start(script);
    QVERIFY(device);
    KxQItemLocal serviceRoot;
    device->setRootItem(device->rootDevice()->deviceId, &serviceRoot);
    KxQItem* paths = serviceRoot.itemGet(QStringLiteral("paths"));
    // Two paths side by side: the peer refuses writes to the first and takes those to the second,
    // which shows that writing works at all.
    KxQItem* locked = paths->itemGetOrCreate(QStringLiteral("Settings/Locked"));
    KxQItem* open = paths->itemGetOrCreate(QStringLiteral("Settings/Open"));
    mStack->setRequest(
        Request(device->rootDevice()->deviceId, KxReg::Connect, QByteArray(1, '\1')).message);
    QTRY_COMPARE_WITH_TIMEOUT(locked->state(), KxQItem::Synchronized, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(open->state(), KxQItem::Synchronized, WaitMs);

    QList<QPair<KxQItem::State, QVariant>> lockedSteps;
    // Each step is recorded with the value at that moment, as a wrong value shown for an instant
    // would be gone by the time the test looks.
    connect(locked, &KxQItem::stateChanged, this, [&] {
        lockedSteps.append({locked->state(), locked->getLocalValue()});
    });
    locked->setValue(9);
    open->setValue(2);
    QTRY_COMPARE_WITH_TIMEOUT(open->getLocalValue().toInt(), 2, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(open->state(), KxQItem::Synchronized, WaitMs);
    // The item was Synchronized before the write too, so its state alone would prove nothing. A
    // recorded step is needed that came after the write and ended there.
    QTRY_VERIFY_WITH_TIMEOUT(
        !lockedSteps.isEmpty() && lockedSteps.constLast().first == KxQItem::Synchronized, WaitMs);
    QCOMPARE(locked->getLocalValue().toInt(), 7);
    QCOMPARE(responder(device)->pathValue(0, QStringLiteral("Settings/Locked")).toInt(), 7);
    // The refused 9 may appear while the write is under way, but not as a value confirmed by the
    // peer.
    for (const auto& step : lockedSteps)
        QVERIFY(!(step.first == KxQItem::Synchronized && step.second.toInt() == 9));
}

void TestSmartDevice::unansweredRequestIsRefused()
{
    SmartPeerScript script;
    script.raruz = QJsonObject{{"deviceList", QJsonArray{0, 0}},
                               {"registers", QJsonObject{{"0", QJsonObject{{"EDF0", "c201"}}}}},
                               {"silent", QJsonArray{"EDF1"}}};
    DaRaruzDevice* device = connectPeer(script);
    QVERIFY(device);
    // Shortened so that the test need not sit through the normal waiting time.
    device->requestWatchdogMs = 200;
    const quint16 root = device->rootDevice()->deviceId;
    QVERIFY(device->publishRequest(Request(root, 0xEDF1).message));
    // Asked for after the silent register: its answer has to get through while the first request
    // is still open.
    QVERIFY(device->publishRequest(Request(root, 0xEDF0).message));
    QTRY_VERIFY_WITH_TIMEOUT(mHub.last(0xEDF1, root) != nullptr, WaitMs);
    QCOMPARE(mHub.last(0xEDF1, root)->result, qint32(KxIf::Message::NotCarried));
    QCOMPARE(mHub.last(0xEDF0, root)->result, qint32(KxIf::Message::Ok));
    // The watchdog must not refuse a request that was answered, which would show up as a second
    // message.
    QCOMPARE(mHub.count(0xEDF0, root), 1);
}

// A value that does not fit the peer's 64-byte chunks cannot be sent: the
// write fails at once, not only when the watchdog gives up, the peer keeps
// its value, and a value that fits still goes through.
void TestSmartDevice::writeLongerThanAChunkFails()
{
    SmartPeerScript script;
    script.raruz = QJsonObject{
        {"deviceList", QJsonArray{0, 0}},
        {"registers", QJsonObject{{"0", QJsonObject{{"EDF0", "c201"}, {"E3D4", "00"}}}}}};
    DaRaruzDevice* device = connectPeer(script);
    QVERIFY(device);
    // Ten minutes, far beyond WaitMs, so a failure seen within the wait cannot come from the
    // watchdog.
    device->requestWatchdogMs = 600000;
    const quint16 root = device->rootDevice()->deviceId;
    // The text has 58 bytes. With 3 bytes for opcode, instance and array, 3 for the register and 2
    // for the length, the message is 66 bytes long, two more than a chunk takes.
    const QByteArray handle = "wifi_c0ffee000001_486172626f7572206f6666696365_managed_psk";
    mStack->setRequest(Request(root, 0xE3D4, handle).message);
    QTRY_VERIFY_WITH_TIMEOUT(mHub.last(0xE3D4, root) != nullptr, WaitMs);
    QCOMPARE(mHub.last(0xE3D4, root)->result, qint32(KxIf::Message::NotCarried));
    QCOMPARE(responder(device)->registerValue(0, 0xE3D4), QByteArray::fromHex("00"));

    mStack->setRequest(Request(root, 0xE3D4, QByteArray("wifi_1")).message);
    QTRY_COMPARE_WITH_TIMEOUT(responder(device)->registerValue(0, 0xE3D4), QByteArray("wifi_1"),
                              WaitMs);
    // One message for the failure and one for the success: neither write is answered twice.
    QTRY_COMPARE_WITH_TIMEOUT(mHub.count(0xE3D4, root), 2, WaitMs);
    QCOMPARE(mHub.last(0xE3D4, root)->result, qint32(KxIf::Message::Ok));
}

void TestSmartDevice::hangingConnectionEnds()
{
    SmartPeerScript script;
    DaRaruzDevice* device = start(script);
    QVERIFY(device);
    // The peer leaves the connection attempt open for ever, so nothing but the device's own
    // watchdog can end it.
    mAdapter->peer(device->addressText())->setHangConnection(true);
    device->connectWatchdogMs = 200;
    const quint16 root = device->rootDevice()->deviceId;
    mStack->setRequest(Request(root, KxReg::Connect, QByteArray(1, '\1')).message);
    QTRY_COMPARE_WITH_TIMEOUT(mHub.countCtrl(CtrlMessage::Disconnected, root), 1, WaitMs);
    // Telling the hub is not enough: the controller has to let go of the attempt too.
    QTRY_COMPARE_WITH_TIMEOUT(device->controller->state(), QLowEnergyController::UnconnectedState,
                              WaitMs);
    QCOMPARE(device->rootDevice()->state, int(DaRaruzDevice::Dev::Disconnected));
}

// A page that gives up (its watchdog, the user going back) in the moment
// between asking for the link and the link starting: there is no link to
// take down, so the device is disconnected at once and a later ask connects.
void TestSmartDevice::disconnectBeforeTheLinkStarts()
{
    SmartPeerScript script;
    script.raruz = QJsonObject{{"deviceList", QJsonArray{0, 0}}};
    DaRaruzDevice* device = start(script);
    QVERIFY(device);
    const quint16 root = device->rootDevice()->deviceId;
    mStack->setRequest(Request(root, KxReg::Connect, QByteArray(1, '\1')).message);
    // There is no wait between the two requests, so the event loop does not run and the link has
    // not started when it is called off.
    mStack->setRequest(Request(root, KxReg::Connect, QByteArray(1, '\0')).message);
    // The number is compared and not just the presence, so a second notice for the same attempt
    // would fail.
    QTRY_COMPARE_WITH_TIMEOUT(mHub.countCtrl(CtrlMessage::Disconnected, root), 1, WaitMs);
    mStack->setRequest(Request(root, KxReg::Connect, QByteArray(1, '\1')).message);
    QTRY_COMPARE_WITH_TIMEOUT(device->rootDevice()->state, int(DaRaruzDevice::Dev::Connected),
                              WaitMs);
}

void TestSmartDevice::keyCheckMismatchKeepsStoredKey()
{
    SmartPeerScript script;
    const MemoryStore::Mac mac{0xC0, 0x11, 0x22, 0x33, 0x44, 0x55};
    MemoryStore::Key key{};
    std::memcpy(key.data(), kKey.constData(), 16);
    // The store is searched in two steps, from the Bluetooth address to the device's MAC and from
    // its text form to the key, so both entries are needed.
    mStore.macs.insert(script.address, mac);
    mStore.keys.insert(MemoryStore::macText(mac), key);
    // A solar charger's record (type 1, nonce 00 00, key check 0x5A): state
    // 0x0A, error 0x0B, battery voltage 0x0D0C, encrypted with the stored key.
    const QByteArray plain = QByteArray::fromHex("0a0b0c0d");
    std::uint8_t block[16] = {};
    std::memcpy(block, plain.constData(), 4);
    std::uint8_t nonce[2] = {0, 0};
    std::uint8_t counter[14] = {};
    // Counter mode combines the data with a key stream in place, so the first 4 bytes of the block
    // are the encrypted record whatever follows them. Nonce and counter together fill the 16 bytes
    // of one AES block; the nonce must equal the one written into the record, here 00 00.
    Encryption::generic_aes_ctr<14>(Encryption::aes128Block, key.data(), nonce, counter, block);
    const QByteArray good =
        QByteArray::fromHex("0100005a") + QByteArray(reinterpret_cast<const char*>(block), 4);
    script.makerData = QStringLiteral("100089a3") + QString::fromLatin1(good.toHex());
    DaRaruzDevice* device = start(script);
    QVERIFY(device);
    // Known from the stored entry alone, as there has been no connection yet.
    QVERIFY(device->advertisedValues().keyKnown());
    // Hands a record to the device without the scan, so its effect can be checked right after the
    // call.
    const auto advertise = [&](const QByteArray& record) {
        QHash<quint16, QByteArray> data{
            {BleUuids::companyId, QByteArray::fromHex("100089a3") + record}};
        device->advertisementUpdate(
            SimBleAdapter::makeInfo(script.address, script.name, -60, data, {}));
    };
    advertise(good);
    const quint16 id = device->rootDevice()->deviceId;
    // The values are kept in the device and also told to the hub; both sides are compared here and
    // again after the key is dropped.
    QCOMPARE(device->advertisedValues().cache().value(0xED8D), QByteArray::fromHex("0c0d"));
    QCOMPARE(mHub.last(0x0201, id)->data, QByteArray::fromHex("0a"));
    QCOMPARE(mHub.last(0xED8D, id)->data, QByteArray::fromHex("0c0d"));

    // Another key-check byte: the key is not used any more in this session,
    // what it decoded is withdrawn, and the stored key stays.
    advertise(QByteArray::fromHex("01000077") + plain);
    QVERIFY(!device->advertisedValues().keyKnown());
    QVERIFY(device->advertisedValues().cache().isEmpty());
    // The hub is told that the register is gone, so nobody goes on showing the last decoded
    // voltage.
    QCOMPARE(mHub.last(0xED8D, id)->result, qint32(KxIf::Message::UnknownRegister));
    QVERIFY(mStore.keys.contains(MemoryStore::macText(mac)));
    const size_t told = mHub.messages.size();
    // The record that worked before is ignored now. No new message at all shows that the key is
    // not tried again, even when the key check fits.
    advertise(good);
    QCOMPARE(mHub.messages.size(), told);
}

void TestSmartDevice::secretsNeverLogged()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.ble.*=true"));
    gLog.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    SmartPeerScript script;
    // The peer offers its MAC and its key as registers, so the key passes through the reader on
    // its way into the store.
    script.raruz =
        QJsonObject{{"deviceList", QJsonArray{0, 0}},
                    {"registers",
                     QJsonObject{{"0", QJsonObject{{"EC66", "c01122334455"},
                                                   {"EC65", QString::fromLatin1(kKey.toHex())}}}}}};
    DaRaruzDevice* device = connectPeer(script);
    // Results are collected first and checked after the old handler is back, because a failing
    // QVERIFY leaves the function at once.
    const bool keyStored =
        device && QTest::qWaitFor([this] { return !mStore.keys.isEmpty(); }, WaitMs);
    if (device)
        device->publishRequest(Request(device->rootDevice()->deviceId, 0xEC10).message);
    // A PIN change, until its bytes are written to the peer.
    const auto pinWritten = [this, device] {
        // The service may not be there, hence the null check before its writes are searched.
        SimBleService* kx = mAdapter->peer(device->addressText())->service(BleUuids::kxServiceUuid);
        return kx && std::any_of(kx->writes.cbegin(), kx->writes.cend(), [](const auto& w) {
                   return w.characteristic == BleUuids::kxPinCodeUuid;
               });
    };
    // Each step needs the one before it: without a device nothing is sent, and a refused request
    // is not waited for.
    const bool pinSent =
        device &&
        device->setRequest(
            Request(device->rootDevice()->deviceId, 0xEC10, "123456654321").message) &&
        QTest::qWaitFor(pinWritten, WaitMs);
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(keyStored);
    QVERIFY(pinSent);
    QVERIFY(!gLog.isEmpty());
    // Key bytes in hexadecimal, with or without separators, and the PIN digits.
    const QStringList secrets{
        QString::fromLatin1(kKey.toHex()), QString::fromLatin1(kKey.toHex(' ')).left(11),
        QStringLiteral("654321"), QStringLiteral("313233343536"), QStringLiteral("363534333231")};
    // The list holds the whole key, its first four bytes with spaces between them (5a 11 22 33),
    // the digits 654321, and both halves of the PIN request as the hexadecimal codes of their
    // digits. Lines are lowered first because the secrets are written in lower case.
    for (const QString& line : std::as_const(gLog)) {
        for (const QString& secret : secrets)
            QVERIFY2(!line.toLower().contains(secret), qPrintable(line));
    }
}

void TestSmartDevice::demoScenarioConnects()
{
    // The file the program's simulation switch takes for a demonstration.
    mAdapter = std::make_unique<SimBleAdapter>();
    QString error;
    // On failure the loader's own text is shown, which tells a missing file from a faulty one.
    QVERIFY2(mAdapter->loadScenarioFile(tcSourceFile(SMART_DEMO_SCENARIO), &error),
             qPrintable(error));
    // Set up by hand, since start() takes a script and not a file; there is no finder, so no
    // update is offered.
    mStack = std::make_unique<QtKxBleStack>(*mAdapter, mStore, nullptr, 2, nullptr);
    mStack->setSubscriber(&mHub);
    mStack->setCtrlSubscriber(&mHub);
    mStack->startScan();
    mAdapter->advance(std::chrono::milliseconds(10));
    QTRY_VERIFY_WITH_TIMEOUT(!mStack->currentDevices().isEmpty(), WaitMs);
    auto* device = qobject_cast<DaRaruzDevice*>(mStack->currentDevices().first());
    QVERIFY(device);
    const quint16 root = device->rootDevice()->deviceId;
    mStack->setRequest(Request(root, KxReg::Connect, QByteArray(1, '\1')).message);
    QTRY_COMPARE_WITH_TIMEOUT(device->rootDevice()->state, int(DaRaruzDevice::Dev::Connected),
                              WaitMs);
    QVERIFY(device->publishRequest(Request(root, 0xEDF0).message));
    QTRY_VERIFY_WITH_TIMEOUT(mHub.last(0xEDF0, root) != nullptr, WaitMs);
    QCOMPARE(mHub.last(0xEDF0, root)->data, QByteArray::fromHex("c201"));
}

void TestSmartDevice::firmwareUpdate_data()
{
    QTest::addColumn<int>("vanishAfterBytes");
    QTest::addColumn<quint16>("status");

    // -1 stands for a link that does not drop, and status 0 for success.
    QTest::newRow("offered file") << -1 << quint16(0);
    // The link drops after 100 bytes, half of the image. The status is the updater's error number
    // with 0x8000 added, which keeps failures apart from 0.
    QTest::newRow("peer vanishes halfway")
        << 100 << quint16(0x8000 + BleUpdaterError::UnexpectedDisconnect);
}

// The whole road of an update through the device object and the transport:
// the peer runs its boot loader, the offer comes from the finder's folder,
// and a link that drops while the image goes out ends in a numbered failure
// with the device left as it was.
void TestSmartDevice::firmwareUpdate()
{
    QFETCH(int, vanishAfterBytes);
    QFETCH(quint16, status);

    const QByteArray offered = testImage(200, 1);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("offered.bup")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bupDocument(QStringLiteral("<appVersion>3.00</appVersion>"
                                          "<productId>0xA389</productId>"),
                           {{{}, offered}}));
    // Closed before the finder looks at the folder, so that the whole document is on disk.
    file.close();
    // Kept as a member, because the stack holds a plain pointer to it and is destroyed only in
    // cleanup().
    mFinder = std::make_unique<UpdateFinder>();
    mFinder->setPathInfos({{folder.path(), false, false}});

    SmartPeerScript script;
    script.raruz = QJsonObject{{"deviceList", QJsonArray{0, 0}}};
    // The peer runs 0x010000 and the file offers 3.00, which the boot loader reports as 0x030000
    // after the update.
    script.dfu = QJsonObject{{"appVersion", 0x010000}};
    DaRaruzDevice* device = start(script, mFinder.get());
    QVERIFY(device);
    auto* boot =
        qobject_cast<SimDfuBootloader*>(mAdapter->peer(device->addressText())->bootloader());
    QVERIFY(boot);
    // Set before the connection, so the fault is in place when the image starts to flow.
    boot->faults.dropLinkAfterBytes = vanishAfterBytes;
    const quint16 root = device->rootDevice()->deviceId;
    mStack->setRequest(Request(root, KxReg::Connect, QByteArray(1, '\1')).message);
    QTRY_COMPARE_WITH_TIMEOUT(device->rootDevice()->state, int(DaRaruzDevice::Dev::Connected),
                              WaitMs);
    // An offer, not a mandatory one.
    QVERIFY(mHub.last(KxReg::UpdateAvailable, root));
    QCOMPARE(mHub.last(KxReg::UpdateAvailable, root)->data.left(2), QByteArray::fromHex("0100"));

    QVERIFY(mStack->setRequest(Request(root, KxReg::UpdateStart, QByteArray(1, '\1')).message));
    // A longer limit than elsewhere, as the road leads through the change to the boot loader and
    // the whole transfer.
    QTRY_VERIFY_WITH_TIMEOUT(mHub.last(KxReg::Ack, root), 60000);
    // The acknowledgement names the register it answers and then the status, two bytes each with
    // the low byte first, so both rows are checked the same way.
    QCOMPARE(mHub.last(KxReg::Ack, root)->data,
             kxtest::le(KxReg::UpdateStart, 2) + kxtest::le(status, 2));
    if (status == 0) {
        // Exactly one image, byte for byte the one in the folder. The peer must also have left its
        // boot loader and run the new version.
        QCOMPARE(boot->installed(), QList<QByteArray>{offered});
        QCOMPARE(boot->info().appVersion, quint32(0x030000));
        QVERIFY(!boot->inBootloader());
        QCOMPARE(mHub.last(KxReg::UpdateProgress, root)->data, QByteArray(1, char(100)));
    } else {
        // Half an image counts for nothing: none is installed and the old version number is still
        // reported.
        QVERIFY(boot->installed().isEmpty());
        QCOMPARE(boot->info().appVersion, quint32(0x010000));
    }
}

QTEST_GUILESS_MAIN(TestSmartDevice)
#include "tst_smartdevice.moc"
