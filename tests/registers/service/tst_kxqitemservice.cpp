// The item service: how devices on the hub are named, which control messages
// create, keep and delete their device services, and postponed removal.
#include "registers/service/KxQItemService.h"
#include "registers/service/KxServiceType.h"
#include "tests/registers/service/ServiceTestKit.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using KxIf::CtrlMessage;
using namespace servicetest;

// Feeds control and register messages into a KxQItemService and checks which device services and
// items come of them, with a FakeTransport in the place of the hub. init() builds a new service
// over the shared root item before a test or data row runs, and cleanup() takes it down and
// empties the tree. Most tests bring a device up with addDevice(), which plays the messages in the
// order the service needs: interface Added, device Added, product id answer. They then send
// Removed or a further Added and compare the device pointers, the uids and the states of the items
// left in the tree.
class TestKxQItemService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void serviceType_data();
    void serviceType();
    void naming_data();
    void naming();
    void identityReadsGoOutInFirstPassAfterAdded();
    void unknownInterfaceAndDeviceAreDropped();
    void addedTwiceKeepsFirstService();
    void postponedRemoval();
    void postponeRemoveOnUnknownUid();
    void removedDeviceLeavesItsItemOffline();
    void removedInterfaceTakesItsDevicesAlong();
    void interfaceAddedAgainReplacesItsDevices();
    void grandchildLinksThroughUnnamedChild();
    void deletedParentLeavesNoDanglingLink();

private:
    KxQItemServiceDevice* addDevice(quint8 interfaceId, quint16 deviceId, quint16 pid,
                                    quint16 parentId = 0);
    QString uidOf(quint8 interfaceId, quint16 deviceId) const;

    // Declared before mService and so destroyed after it: the service is given this object's
    // address in init().
    FakeTransport mTransport;
    KxregDictionary mDictionary;
    // Owns the device services. A raw KxQItemServiceDevice pointer taken from it is dead once the
    // device is removed, so tests that look at it afterwards use QPointer or ask device() again.
    std::unique_ptr<KxQItemService> mService;
};

void TestKxQItemService::initTestCase()
{
    // An empty dictionary is enough here: no register value is translated,
    // and the translator's complaints about that are beside the point.
    QLoggingCategory::setFilterRules(
        QStringLiteral("kx.registers.*.debug=false\nkx.registers.translate.warning=false"));
}

void TestKxQItemService::init()
{
    // Assigned over rather than created anew, so the name a test has set and the requests it
    // recorded do not reach the next one.
    mTransport = FakeTransport();
    mService = std::make_unique<KxQItemService>(KxQItems::getRoot(), mDictionary,
                                                KxQItemService::Updaters());
    // Has to come before the first Added message, since the interface's name and the identity
    // reads both go through the transport.
    mService->setPublisher(&mTransport);
}

void TestKxQItemService::cleanup()
{
    // The service goes before the tree its devices work on. Items stay in the root after their
    // device has gone, so the tree needs clearing of its own.
    mService.reset();
    clearTree();
}

KxQItemServiceDevice* TestKxQItemService::addDevice(quint8 interfaceId, quint16 deviceId,
                                                    quint16 pid, quint16 parentId)
{
    // Added goes out for an interface only while it is unknown. A second Added would replace the
    // interface's devices, and a test that calls this helper twice on interface 2 would lose its
    // first device.
    if (mService->interfaceName(interfaceId).isNull())
        mService->notify(ctrl(interfaceId, 0, CtrlMessage::Added));
    // Device id 0 is the interface itself, which the message above has already covered.
    if (deviceId != 0)
        mService->notify(ctrl(interfaceId, deviceId, CtrlMessage::Added, parentId));
    // 0xFFFF is this helper's mark for a device that gets no product id answer and so stays
    // without a name. The answer has to follow Added, because registers of an unknown device are
    // dropped.
    if (pid != 0xFFFF)
        notifyRegister(*mService, interfaceId, deviceId, 0x0100, productIdPayload(pid));
    // Null when the service did not take the device.
    return mService->device(interfaceId, deviceId);
}

QString TestKxQItemService::uidOf(quint8 interfaceId, quint16 deviceId) const
{
    KxQItemServiceDevice* device = mService->device(interfaceId, deviceId);
    // An unknown device gives an empty string instead of a crash, so a comparison with a real uid
    // simply fails.
    return device ? device->uid() : QString();
}

void TestKxQItemService::serviceType_data()
{
    QTest::addColumn<uint>("productId");
    QTest::addColumn<QString>("type");
    const QString none;
    struct Row
    {
        // Wider than 16 bits on purpose: the last row's 0x1FE01 cut to 16 bits would be 0xFE01,
        // which lies between the swinterface rows 0xFE00 and 0xFEFF and would get a type.
        uint pid;
        const char* type;
    };
    // The rows sit on the edges of the ranges, with a neighbour outside where there is a gap:
    // 0x01FF has no type, 0x0200 and 0x0280 are batteries, 0x0281 has none again. Whoever moves a
    // range has to move its edge rows too. An empty type stands for a product without one.
    const Row rows[] = {
        {0x01FF, ""},
        {0x0200, "battery"},
        {0x0280, "battery"},
        {0x0281, ""},
        {0xA03F, ""},
        {0xA040, "solarcharger"},
        {0xA07F, "solarcharger"},
        {0xA0E0, "battery"},
        {0xA0FF, "battery"},
        {0xA100, ""},
        {0xA101, "solarcharger"},
        {0xA11F, "solarcharger"},
        {0xA180, "orn"},
        {0xA181, "orn"},
        {0xA182, "bledongle"},
        {0xA184, "bledongle"},
        {0xA185, "orn"},
        {0xA187, "orn"},
        {0xA188, "bledongle"},
        {0xA1AF, "bledongle"},
        {0xA1B0, ""},
        {0xA1B1, "energymeter"},
        {0xA1B2, ""},
        {0xA200, "inverter"},
        {0xA2FF, "inverter"},
        {0xA300, "charger"},
        {0xA37F, "charger"},
        {0xA380, "battery"},
        {0xA38F, "battery"},
        {0xA390, ""},
        {0xA3A0, "bledongle"},
        {0xA3A3, "bledongle"},
        {0xA3A4, "battery"},
        {0xA3A7, "battery"},
        {0xA3A8, ""},
        {0xA3B0, "guldren"},
        {0xA3BF, "guldren"},
        {0xA3C0, ""},
        {0xC000, ""},
        {0xC001, "orlin"},
        {0xC003, "orlin"},
        {0xC004, ""},
        {0xC005, ""},
        {0xC006, "orlin"},
        {0xC01F, "orlin"},
        {0xC020, ""},
        {0xC023, "evcs"},
        {0xC024, "evcs"},
        {0xC027, "evcs"},
        {0xC028, ""},
        {0xC070, "evcs"},
        {0xC030, "battery"},
        {0xC04F, "battery"},
        {0xC050, ""},
        {0xFDFF, ""},
        {0xFE00, "swinterface"},
        {0xFEFF, "swinterface"},
        {0xFF00, ""},
        {0xFFFF, ""},
        {0x1234, ""},
        {0x1FE01, ""}, // beyond 16 bits: not an interface's id
    };
    // The tag is the id in hex with at least four digits, so 0x0200 runs as "0200" and a single
    // row can be picked on the command line.
    for (const Row& row : rows)
        QTest::addRow("%04X", row.pid) << row.pid << QString::fromLatin1(row.type);
}

void TestKxQItemService::serviceType()
{
    QFETCH(uint, productId);
    QFETCH(QString, type);
    // An empty and a null QString compare equal, so either passes for a product without a type.
    QCOMPARE(getServiceType(productId), type);
}

void TestKxQItemService::naming_data()
{
    QTest::addColumn<QString>("interfaceText");
    QTest::addColumn<int>("interfaceId");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("uid");

    // The uid is put together from the type (0xA042 lies between 0xA040 and 0xA07F, a
    // solarcharger), the interface name, the interface id and the device id padded to five digits:
    // ble, 2 and 1 give ble_2_00001.
    QTest::newRow("device on ble")
        << "ble" << 2 << 1 << 0xA042 << "com.duraraverodiz.solarcharger.ble_2_00001";
    // Device id 0 adds no part of its own, so the uid ends with the interface id.
    QTest::newRow("interface itself")
        << "ble" << 2 << 0 << 0xFE01 << "com.duraraverodiz.swinterface.ble_2";
    // 0x1234 has no service type. The device still gets a uid, with "other" in the type's place.
    QTest::newRow("unknown product")
        << "ble" << 2 << 1 << 0x1234 << "com.duraraverodiz.other.ble_2_00001";
    // 65535 fills the five digits, so the largest id has the same width as the padded ones.
    QTest::newRow("largest device id")
        << "mqtt_local" << 0 << 65535 << 0xC002 << "com.duraraverodiz.orlin.mqtt_local_0_65535";
    QTest::newRow("device 7") << "kxdirect_ttyUSB0" << 4 << 7 << 0xA053
                              << "com.duraraverodiz.solarcharger.kxdirect_ttyUSB0_4_00007";
    // An empty name is replaced by "unknown"; the interface id after it still tells two such
    // interfaces apart.
    QTest::newRow("interface without name")
        << "" << 3 << 1 << 0xA201 << "com.duraraverodiz.inverter.unknown_3_00001";
    // The limit holds for the name alone: 120 characters are cut to 99 and "_5" is appended after
    // the cut, so the id is never lost.
    QTest::newRow("name stops at 99 bytes")
        << QString(120, u'x') << 5 << 0 << 0xFE04
        << QStringLiteral("com.duraraverodiz.swinterface.%1_5").arg(QString(99, u'x'));
}

void TestKxQItemService::naming()
{
    QFETCH(QString, interfaceText);
    QFETCH(int, interfaceId);
    QFETCH(int, deviceId);
    QFETCH(int, productId);
    QFETCH(QString, uid);

    // Set before addDevice(), whose Added message makes the service take the name over.
    mTransport.name = interfaceText;
    // The spy must exist before the device does, because the signal comes while addDevice() runs.
    QSignalSpy rootSet(mService.get(), &KxQItemService::deviceRootItemSet);
    // In the rows with a device id above 0 the interface is added without a product id answer. It
    // stays unnamed and sends no signal, which is why one signal is expected below.
    KxQItemServiceDevice* device =
        addDevice(quint8(interfaceId), quint16(deviceId), quint16(productId));
    QVERIFY(device);
    QCOMPARE(device->uid(), uid);
    KxQItem* item = KxQItems::getRoot()->itemGet(uid);
    QVERIFY(item);
    // The item hangs directly under the root: the dots in the uid do not make levels of the tree.
    QCOMPARE(item->itemParent(), KxQItems::getRoot());
    QCOMPARE(item->uniqueId(), uid);
    QCOMPARE(item->state(), KxQItem::Synchronized);

    QCOMPARE(rootSet.size(), 1);
    const auto address = rootSet.at(0).at(0).value<KxIf::Address>();
    QCOMPARE(address.interfaceId, quint8(interfaceId));
    QCOMPARE(address.deviceId, quint16(deviceId));
    QCOMPARE(rootSet.at(0).at(1).value<KxQItem*>(), item);
    // The way back from uid to address, which postponeRemove() depends on, as it is given only a
    // uid.
    QCOMPARE(mService->addressOf(uid), address);

    // A second product id answer does not name the device again.
    notifyRegister(*mService, quint8(interfaceId), quint16(deviceId), 0x0100,
                   productIdPayload(0xA201));
    // 0xA201 is an inverter, so a solarcharger row would show a renaming in the type part of its
    // uid.
    QCOMPARE(device->uid(), uid);
    QCOMPARE(rootSet.size(), 1);
}

void TestKxQItemService::identityReadsGoOutInFirstPassAfterAdded()
{
    mService->notify(ctrl(2, 0, CtrlMessage::Added));
    mService->notify(ctrl(2, 1, CtrlMessage::Added));
    // Added only queues the reads; nothing reaches the transport inside notify().
    QVERIFY(mTransport.requests.isEmpty());
    onePass();
    const QList<quint16> identity{0x0100, 0x0109, 0x010A};
    // The lists are compared in order, and the interface, device 0, is asked for the same three
    // registers as the device behind it.
    QCOMPARE(mTransport.reads(0), identity);
    QCOMPARE(mTransport.reads(1), identity);
    QVERIFY(mTransport.writes(1).isEmpty());
}

void TestKxQItemService::unknownInterfaceAndDeviceAreDropped()
{
    // Interface 9 was never added. A device's Added does not create its interface.
    mService->notify(ctrl(9, 1, CtrlMessage::Added));
    QCOMPARE(mService->device(9, 1), nullptr);
    notifyRegister(*mService, 9, 1, 0x0100, productIdPayload(0xA042));
    mService->notify(ctrl(9, 1, CtrlMessage::Connected));
    mService->notify(ctrl(9, 1, CtrlMessage::Removed));
    mService->notify(ctrl(9, 0, CtrlMessage::Removed));

    // The same with a known interface: here only device 5 is unknown.
    addDevice(2, 0, 0xFE01);
    notifyRegister(*mService, 2, 5, 0x0100, productIdPayload(0xA042));
    mService->notify(ctrl(2, 5, CtrlMessage::Removed));
    onePass();
    // The one child is the item of interface 2. The messages dropped above, for interface 9 as for
    // device 5, must not have left an item behind.
    QCOMPARE(KxQItems::getRoot()->itemChildCount(), 1);
}

void TestKxQItemService::addedTwiceKeepsFirstService()
{
    KxQItemServiceDevice* first = addDevice(2, 1, 0xA042);
    // Has to be announced before the message comes. The test also fails if it does not come, so
    // this checks the text as well. No removal is postponed here; the second Added alone brings
    // it.
    QTest::ignoreMessage(QtInfoMsg, "[QISRV ] Remove was postponed but device added again: "
                                    "com.duraraverodiz.solarcharger.ble_2_00001");
    mService->notify(ctrl(2, 1, CtrlMessage::Added));
    QCOMPARE(mService->device(2, 1), first);
}

void TestKxQItemService::postponedRemoval()
{
    KxQItemServiceDevice* device = addDevice(2, 1, 0xA042);
    const QString uid = device->uid();
    KxQItem* item = device->serviceItem();

    // Postponing goes by uid, while the Removed it holds back goes by address.
    mService->postponeRemove(uid, true);
    mService->notify(ctrl(2, 1, CtrlMessage::Removed));
    QCOMPARE(mService->device(2, 1), device);
    QCOMPARE(item->state(), KxQItem::Synchronized);

    // Back during the update: the same service carries on, nothing pending.
    mService->notify(ctrl(2, 1, CtrlMessage::Added));
    QCOMPARE(mService->device(2, 1), device);
    // The Added in between has cancelled the held removal; otherwise the device would be deleted
    // at this point.
    mService->postponeRemove(uid, false);
    QCOMPARE(mService->device(2, 1), device);

    // Removed while postponed and not back: carried out when the update ends.
    mService->postponeRemove(uid, true);
    mService->notify(ctrl(2, 1, CtrlMessage::Removed));
    mService->postponeRemove(uid, true); // same flag: nothing happens
    QCOMPARE(mService->device(2, 1), device);
    mService->postponeRemove(uid, false);
    // From here on the local device pointer is dead. Only the item, which outlives its service,
    // may still be used.
    QCOMPARE(mService->device(2, 1), nullptr);
    QCOMPARE(item->state(), KxQItem::Offline);
}

void TestKxQItemService::postponeRemoveOnUnknownUid()
{
    // A uid that was never set up resolves to interface 255 and device 65535, and these are the
    // numbers the message shows.
    QTest::ignoreMessage(QtCriticalMsg, "[QISRV ] postponeRemove on unknown interface 255 65535");
    mService->postponeRemove(QStringLiteral("com.duraraverodiz.battery.nowhere_1_00001"), true);

    // A uid that was set up once, but whose device is gone.
    const QString uid = addDevice(2, 1, 0xA042)->uid();
    mService->notify(ctrl(2, 1, CtrlMessage::Removed));
    // The uid still leads to address 2 1 after the removal, so the complaint is about the device
    // and not about the interface.
    QTest::ignoreMessage(QtCriticalMsg, "[QISRV ] postponeRemove on unknown device 2 1");
    mService->postponeRemove(uid, true);
}

void TestKxQItemService::removedDeviceLeavesItsItemOffline()
{
    KxQItemServiceDevice* device = addDevice(2, 1, 0xA042);
    const QString uid = device->uid();
    // The item and its producer are fetched while the device exists, as both are looked at after
    // it has been deleted.
    KxQItem* item = device->serviceItem();
    auto* producer = device->producer();
    QCOMPARE(producer->device(), device);

    mService->notify(ctrl(2, 1, CtrlMessage::Removed));
    QCOMPARE(mService->device(2, 1), nullptr);
    QCOMPARE(KxQItems::getRoot()->itemGet(uid), item);
    QCOMPARE(item->state(), KxQItem::Offline);
    // The producer stays with the item and loses its link to the device, so it does not point at a
    // deleted object.
    QCOMPARE(producer->device(), nullptr);
    QCOMPARE(item->itemGet(QStringLiteral("Connected"))->state(), KxQItem::Offline);

    // Back under the same uid: the item and its producer are taken over.
    KxQItemServiceDevice* again = addDevice(2, 1, 0xA042);
    QVERIFY(again);
    QCOMPARE(again->serviceItem(), item);
    QCOMPARE(again->producer(), producer);
    QCOMPARE(producer->device(), again);
    QCOMPARE(item->state(), KxQItem::Synchronized);
    // The interface was never named and has no item, so the solarcharger is the only child.
    QCOMPARE(KxQItems::getRoot()->itemChildCount(), 1); // no second item
}

void TestKxQItemService::removedInterfaceTakesItsDevicesAlong()
{
    KxQItem* item = addDevice(2, 1, 0xA042)->serviceItem();
    // QPointer turns null when its object is deleted, which is what is checked below; a raw
    // pointer would dangle.
    QPointer<KxQItemServiceDevice> device = mService->device(2, 1);
    QPointer<KxQItemServiceDevice> interface = mService->device(2, 0);
    mService->notify(ctrl(2, 0, CtrlMessage::Removed));
    QVERIFY(!interface);
    QVERIFY(!device); // unreachable once the record is gone
    QVERIFY(mService->interfaceName(2).isNull());
    QCOMPARE(item->state(), KxQItem::Offline);
}

void TestKxQItemService::interfaceAddedAgainReplacesItsDevices()
{
    QPointer<KxQItemServiceDevice> old = addDevice(2, 1, 0xA042);
    // A new name, to show that the second Added reads the interface afresh instead of keeping the
    // old record.
    mTransport.name = QStringLiteral("blex");
    mService->notify(ctrl(2, 0, CtrlMessage::Added));
    QVERIFY(!old);
    QCOMPARE(mService->interfaceName(2), QStringLiteral("blex_2"));
    // The interface has a device service again, but the devices behind it come back only with an
    // Added of their own.
    QVERIFY(mService->device(2, 0));
    QCOMPARE(mService->device(2, 1), nullptr);
}

void TestKxQItemService::grandchildLinksThroughUnnamedChild()
{
    KxQItemServiceDevice* top = addDevice(2, 0, 0xFE01);
    const QString topUid = top->uid();
    KxQItem* children = top->serviceItem()->itemGet(QStringLiteral("/Interfaces/ChildDevices"));

    // A child that never names itself, and one below it that does.
    addDevice(2, 1, 0xFFFF, 0);
    QCOMPARE(children->getLocalValue(), QVariant(QString()));
    KxQItemServiceDevice* grandchild = addDevice(2, 2, 0xA389, 1);
    // The device link names the direct parent even though it has no uid. The ParentDevice item
    // skips it and gives the nearest named device above, here the interface.
    QCOMPARE(grandchild->parentDevice(), mService->device(2, 1));
    QCOMPARE(children->getLocalValue(), QVariant(grandchild->uid()));
    KxQItem* parentLink =
        grandchild->serviceItem()->itemGet(QStringLiteral("/Interfaces/ParentDevice"));
    QCOMPARE(parentLink->getLocalValue(), QVariant(topUid));
    QCOMPARE(parentLink->state(), KxQItem::Synchronized);

    addDevice(2, 3, 0xA042, 0);
    // Named children first, then those found through unnamed ones.
    QCOMPARE(children->getLocalValue().toString(), uidOf(2, 3) + u',' + grandchild->uid());
}

void TestKxQItemService::deletedParentLeavesNoDanglingLink()
{
    addDevice(2, 0, 0xFE01);
    addDevice(2, 1, 0xA042, 0);
    KxQItemServiceDevice* child = addDevice(2, 2, 0xA389, 1);
    // Only the middle device goes. Its child stays in the service and has its parent link cleared.
    mService->notify(ctrl(2, 1, CtrlMessage::Removed));
    QCOMPARE(child->parentDevice(), nullptr);
    // The child's own removal walks up from a cleared link.
    mService->notify(ctrl(2, 2, CtrlMessage::Removed));
    QCOMPARE(mService->device(2, 2), nullptr);
    KxQItem* children =
        mService->device(2, 0)->serviceItem()->itemGet(QStringLiteral("/Interfaces/ChildDevices"));
    // Neither the removed child nor the grandchild may stay in the list of the device at the top.
    QCOMPARE(children->getLocalValue(), QVariant(QString()));
}

QTEST_GUILESS_MAIN(TestKxQItemService)
#include "tst_kxqitemservice.moc"
