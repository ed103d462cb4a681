// One smart peer end to end: the simulated adapter and peer, the Bluetooth
// transport on the real hub, the item service with its register dictionary
// and a product store in a file. Advertisement, connection, device list,
// register reads and writes, and the peer's devices coming and going.

#include "ble/DaRaruzDevice.h"
#include "ble/sim/SimBleController.h"
#include "ble/sim/SimBlePeer.h"
#include "ble/sim/SimRaruzResponder.h"
#include "devices/store/ProductDb.h"
#include "tests/ble/BleTestKit.h"
#include "tests/ble/SmartPeerKit.h"
#include "tests/registers/service/ServiceTestKit.h"
#include "transport/KxRegisterIds.h"

#include "platform/kxqitems/KxQItems.h"
#include "transport/DynamicHub.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace bletest;
using KxIf::CtrlMessage;

namespace {

constexpr int WaitMs = 20000;
const QByteArray kMac = QByteArray::fromHex("c01122334455");
const QByteArray kKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");

QJsonObject raruzScript()
{
    return QJsonObject{
        {"deviceList", QJsonArray{0, 0, 1, 0, 2, 1}},
        {"registers", QJsonObject{{"0", QJsonObject{{"EC66", QString::fromLatin1(kMac.toHex())},
                                                    {"EC65", QString::fromLatin1(kKey.toHex())}}},
                                  {"1", QJsonObject{{"0100", "0042a0fe"}, {"EDF0", "c201"}}},
                                  {"2", QJsonObject{{"0100", "0043a0fe"}}}}}};
}

} // namespace

class TestSmartDeviceE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sessionThroughTheHub();

private:
    DaRaruzDevice* smartDevice() const;
    KxQItem* serviceOf(quint16 deviceId) const;
    QList<QPair<int, int>> ctrlsFor(const QSet<quint16>& ids, int from) const;

    KxregDictionary mDictionary;
    std::unique_ptr<QTemporaryDir> mDir;
    std::unique_ptr<ProductDb> mStore;
    std::unique_ptr<KxIf::DynamicHub> mHub;
    std::unique_ptr<KxQItemService> mService;
    std::unique_ptr<SimBleAdapter> mAdapter;
    std::unique_ptr<QtKxBleStack> mStack;
    Recorder mCtrl;
};

void TestSmartDeviceE2e::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    qRegisterMetaType<BleServiceBase::State>();
    mDictionary = servicetest::loadFixtureDictionary();
}

void TestSmartDeviceE2e::init()
{
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
    mStore = std::make_unique<ProductDb>(ProductDb::Location{mDir->path(), QString()});
    mHub = std::make_unique<KxIf::DynamicHub>();
    mService = std::make_unique<KxQItemService>(KxQItems::getRoot(), mDictionary,
                                                KxQItemService::Updaters());
    mService->setPublisher(mHub.get());
    mHub->connect(static_cast<KxIf::SubscriberAbstract*>(mService.get()));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(mService.get()));
    mHub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&mCtrl));

    SmartPeerScript peer;
    peer.raruz = raruzScript();
    mAdapter = std::make_unique<SimBleAdapter>();
    QString error;
    QVERIFY2(mAdapter->loadScenario(peer.scenario(), &error), qPrintable(error));
    mStack = std::make_unique<QtKxBleStack>(*mAdapter, *mStore, nullptr, 2, nullptr);
    // As the device scanner wires the transport.
    mStack->setSubscriber(mHub.get());
    mStack->setCtrlSubscriber(mHub.get());
    connect(mService.get(), &KxQItemService::deviceRootItemSet, mStack.get(),
            &KxBleInterface::deviceRootItemSet);
    CtrlMessage added;
    added.interfaceId = 2;
    added.opcode = CtrlMessage::Added;
    added.setPayloadPointer<KxIf::PublisherAbstract>(mStack.get());
    added.tag = CtrlMessage::TagPublisher;
    mHub->notify(added);
}

void TestSmartDeviceE2e::cleanup()
{
    mStack.reset();
    mAdapter.reset();
    mHub->clearSubscribers();
    mHub->clearCtrlSubscribers();
    mService.reset();
    mHub.reset();
    mStore.reset();
    mDir.reset();
    mCtrl.clear();
    servicetest::clearTree();
}

DaRaruzDevice* TestSmartDeviceE2e::smartDevice() const
{
    const auto devices = mStack->currentDevices();
    return devices.isEmpty() ? nullptr : qobject_cast<DaRaruzDevice*>(devices.first());
}

KxQItem* TestSmartDeviceE2e::serviceOf(quint16 deviceId) const
{
    KxQItemServiceDevice* d = mService->device(2, deviceId);
    return d ? d->serviceItem() : nullptr;
}

QList<QPair<int, int>> TestSmartDeviceE2e::ctrlsFor(const QSet<quint16>& ids, int from) const
{
    QList<QPair<int, int>> out;
    const auto all = mCtrl.ctrlSequence();
    for (int i = from; i < all.size(); ++i) {
        if (ids.contains(quint16(all[i].second)) && all[i].first != CtrlMessage::Connecting)
            out.append(all[i]);
    }
    return out;
}

void TestSmartDeviceE2e::sessionThroughTheHub()
{
    // The advertisement alone makes a device with its product id.
    mStack->startScan();
    mAdapter->advance(std::chrono::milliseconds(10));
    QTRY_VERIFY_WITH_TIMEOUT(smartDevice() != nullptr, WaitMs);
    DaRaruzDevice* device = smartDevice();
    const quint16 rootId = device->rootDevice()->deviceId;
    QTRY_VERIFY_WITH_TIMEOUT(serviceOf(rootId) != nullptr, WaitMs);
    KxQItem* productId = serviceOf(rootId)->itemGet(QStringLiteral("/ProductId"));
    QVERIFY(productId);
    QTRY_COMPARE_WITH_TIMEOUT(productId->state(), KxQItem::Synchronized, WaitMs);
    QCOMPARE(device->rootDevice()->productIdValue, QByteArray::fromHex("0089a3fe"));
    QVERIFY(!device->requestService());

    // Connect: the device-information record, then the device list.
    Request on(rootId, KxReg::Connect, QByteArray(1, '\1'));
    on.message.interfaceId = 2;
    QVERIFY(mHub->setRequest(on.message));
    QTRY_COMPARE_WITH_TIMEOUT(device->logicalDevices().size(), 3, WaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(device->rootDevice()->state, int(DaRaruzDevice::Dev::Connected),
                              WaitMs);
    const quint16 child1 = device->instances().value(1);
    const quint16 child2 = device->instances().value(2);
    QCOMPARE(device->logicalDevices().value(child1)->parent, device->rootDevice());
    QCOMPARE(device->logicalDevices().value(child2)->parent->deviceId, child1);
    // Added reports each new logical device with its parent's id.
    QList<QPair<quint16, quint16>> addedParents;
    for (const CtrlMessage& c : mCtrl.ctrls) {
        if (c.opcode == CtrlMessage::Added && c.interfaceId == 2 && c.deviceId != 0)
            addedParents.append({c.deviceId, quint16(c.payload[0] | (c.payload[1] << 8))});
    }
    const QList<QPair<quint16, quint16>> expectedAdded{
        {rootId, 0}, {child1, rootId}, {child2, child1}};
    QCOMPARE(addedParents, expectedAdded);
    QTRY_VERIFY_WITH_TIMEOUT(
        device->logicalDevices().value(child2)->state == DaRaruzDevice::Dev::Connected, WaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(serviceOf(child1) && serviceOf(child2), WaitMs);

    // The peer's MAC address and advertisement key land in the product store.
    KxBleStorageInterface::Mac mac{};
    QTRY_VERIFY_WITH_TIMEOUT(mStore->getStoredMacAddress(device->addressText(), mac), WaitMs);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(mac.data()), 6), kMac);
    KxBleStorageInterface::Key key{};
    QTRY_VERIFY_WITH_TIMEOUT(mStore->getStoredAdvertisementKey(mac, key), WaitMs);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(key.data()), 16), kKey);

    // A read of an item goes out as GetValues and comes back as its value.
    SimRaruzResponder* peer =
        mAdapter->peer(device->addressText())->responder(BleUuids::daRaruzServiceUuid0);
    QVERIFY(peer);
    KxQItem* maxCurrent =
        serviceOf(child1)->itemGetOrCreate(QStringLiteral("/Settings/MaxCurrent"));
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent->state(), KxQItem::Synchronized, WaitMs);
    QCOMPARE(maxCurrent->getLocalValue().toDouble(), 45.0);
    // GetValues, instance 1, [0xEDF0]
    QVERIFY(peer->chunks.join().contains(QByteArray::fromHex("05018119edf0")));

    // A write goes out as SetValues with exactly the register's bytes.
    maxCurrent->setValue(12.5);
    QTRY_COMPARE_WITH_TIMEOUT(peer->registerValue(1, 0xEDF0), QByteArray::fromHex("7d00"), WaitMs);
    // SetValues, instance 1, [0xEDF0, h'7d00']
    QVERIFY(peer->chunks.join().contains(QByteArray::fromHex("06018219edf0427d00")));
    QTRY_COMPARE_WITH_TIMEOUT(maxCurrent->state(), KxQItem::Synchronized, WaitMs);
    QCOMPARE(maxCurrent->getLocalValue().toDouble(), 12.5);

    // The peer drops instance 1 and moves 2 under the root: 1 and its child
    // go, children first; 2 comes back with the id it had.
    const int mark = int(mCtrl.ctrls.size());
    peer->sendDeviceList({0, 0, 2, 0});
    QTRY_COMPARE_WITH_TIMEOUT(device->logicalDevices().size(), 2, WaitMs);
    const QList<QPair<int, int>> expected{{CtrlMessage::Disconnected, child2},
                                          {CtrlMessage::Disconnected, child1},
                                          {CtrlMessage::Removed, child2},
                                          {CtrlMessage::Removed, child1},
                                          {CtrlMessage::Added, child2}};
    QTRY_COMPARE_WITH_TIMEOUT(ctrlsFor({child1, child2}, mark).mid(0, 5), expected, WaitMs);
    QCOMPARE(device->logicalDevices().value(child2)->parent, device->rootDevice());
    QVERIFY(!device->logicalDevices().contains(child1));
    QTRY_VERIFY_WITH_TIMEOUT(mService->device(2, child1) == nullptr, WaitMs);
}

QTEST_GUILESS_MAIN(TestSmartDeviceE2e)
#include "tst_smartdevice_e2e.moc"
