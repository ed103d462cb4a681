/*
 * Tests KxQItemListModel, which has a row for each service below the item root and derives its
 * roles from the service's uid, state and child items and from a store of known products. The
 * tests fill the tree through addDevice(), build the model on the root and a store, then read
 * roles or change the tree or the store and check which rows and roles are announced. The model is
 * handed a reference to the store's database, so the store is declared first and outlives it. Rows
 * keep the order of the tree, which is by id.
 */
#include "devices/models/KxQItemListModel.h"
#include "tests/devices/models/DeviceListFixture.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace DeviceListFixture;

namespace {

using RoleList = QList<int>;

// The two uids differ in mqtt_qpn against mqtt_local, which is what separates a portal gateway
// from a local one in the role tests.
const QString kQpnParent = QStringLiteral("com.duraraverodiz.swinterface.mqtt_qpn_1");
const QString kLocalParent = QStringLiteral("com.duraraverodiz.swinterface.mqtt_local_1");

// Builds the path-to-value map that addDevice() takes. If a path is given twice, the later value
// replaces the earlier one.
QVariantMap values(std::initializer_list<std::pair<const char*, QVariant>> pairs)
{
    QVariantMap map;
    for (const auto& [path, value] : pairs)
        map.insert(QString::fromLatin1(path), value);
    return map;
}

// Takes a service's index in the tree as its row, which holds as long as the model keeps the
// tree's order; rowsFollowScriptedTree() checks that. An unknown uid gives -1, which is no valid
// row.
int rowOf(const QString& uid)
{
    const KxQItem* service = KxQItems::getRoot()->itemGet(uid);
    return service ? service->index() : -1;
}

} // namespace

// Slots ending in _data aren't tests of their own: Qt Test runs them to fill a table and then
// calls the slot of the same base name once per row, with cleanup() after each.
class TstKxQItemListModel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { emptyRoot(); }

    void description2ToUniqueId_data();
    void description2ToUniqueId();
    void roleValues_data();
    void roleValues();
    void displayRoleFollowsColumnNames();
    void knownProductFollowsStore();
    void knownProductChangeAnnouncesSpan();
    void rowsFollowScriptedTree();
    void childChangesAnnounceRoles_data();
    void childChangesAnnounceRoles();
};

void TstKxQItemListModel::description2ToUniqueId_data()
{
    QTest::addColumn<QString>("description2");
    QTest::addColumn<QString>("uniqueId");
    // The prefix goes together with its space: "BLE c4:..." leaves "c4:...". Text without a known
    // prefix is passed through as it is.
    QTest::newRow("ble prefix") << "BLE c4:11:22:33:44:55"
                                << "c4:11:22:33:44:55";
    QTest::newRow("qpn prefix") << "QPN c4:11:22:33:44:55"
                                << "c4:11:22:33:44:55";
    // The prefix is matched with its case, so "ble " counts as part of the id.
    QTest::newRow("lower-case prefix kept") << "ble c4:11:22:33:44:55"
                                            << "ble c4:11:22:33:44:55";
    QTest::newRow("no prefix") << "HQ2242ABCDE"
                               << "HQ2242ABCDE";
    // Nothing follows the prefix, so the id is an empty string.
    QTest::newRow("prefix only") << "BLE "
                                 << "";
}

void TstKxQItemListModel::description2ToUniqueId()
{
    QFETCH(QString, description2);
    QFETCH(QString, uniqueId);
    KxQItem* item = addDevice(QStringLiteral("dev.a"), values({{"Description2", description2}}))
                        ->itemGet(QStringLiteral("Description2"));
    // The leading :: is needed: the test slot of the same name hides the free function inside this
    // class.
    QCOMPARE(::description2ToUniqueId(*item), uniqueId);
}

void TstKxQItemListModel::roleValues_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QVariantMap>("items");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    const auto gatewayChild = values({{"Interfaces/ParentDevice", "com.x.orlin.7"}});
    QTest::newRow("orlin in the middle")
        << "dev" << gatewayChild << KxQItemListModel::IsOrlinChildRole << QVariant(true);
    QTest::newRow("orlin case-sensitive")
        << "dev" << values({{"Interfaces/ParentDevice", "com.x.ORLIN.7"}})
        << KxQItemListModel::IsOrlinChildRole << QVariant(false);
    // With no Interfaces item the gateway roles answer false, not an invalid value. A missing
    // CustomName, further down, does give an invalid one.
    QTest::newRow("no interfaces: no gateway child")
        << "dev" << QVariantMap() << KxQItemListModel::IsOrlinChildRole << QVariant(false);
    QTest::newRow("no interfaces: no portal gateway")
        << "dev" << QVariantMap() << KxQItemListModel::IsQpnDeviceRole << QVariant(false);
    QTest::newRow("no interfaces: no local gateway")
        << "dev" << QVariantMap() << KxQItemListModel::IsLocalMqttDeviceRole << QVariant(false);
    QTest::newRow("portal gateway") << "dev" << values({{"Interfaces/ParentDevice", kQpnParent}})
                                    << KxQItemListModel::IsQpnDeviceRole << QVariant(true);
    QTest::newRow("portal gateway is no local one")
        << "dev" << values({{"Interfaces/ParentDevice", kQpnParent}})
        << KxQItemListModel::IsLocalMqttDeviceRole << QVariant(false);
    QTest::newRow("local gateway") << "dev" << values({{"Interfaces/ParentDevice", kLocalParent}})
                                   << KxQItemListModel::IsLocalMqttDeviceRole << QVariant(true);
    // This role is decided by the service's own uid; the device has no child items here.
    QTest::newRow("software interface")
        << "com.duraraverodiz.swinterface.mqtt_local_1" << QVariantMap()
        << KxQItemListModel::IsSwinterfaceRole << QVariant(true);
    QTest::newRow("device uid") << "kxdirect__dev_ttyUSB0.0" << QVariantMap()
                                << KxQItemListModel::IsSwinterfaceRole << QVariant(false);
    QTest::newRow("custom name") << "dev" << values({{"CustomName", "Shed"}})
                                 << KxQItemListModel::CustomNameRole << QVariant("Shed");
    QTest::newRow("no custom name is invalid")
        << "dev" << QVariantMap() << KxQItemListModel::CustomNameRole << QVariant();
    QTest::newRow("favourite") << "dev" << values({{"IsFavorite", 1}})
                               << KxQItemListModel::IsFavoriteRole << QVariant(true);
    QTest::newRow("no favourite item")
        << "dev" << QVariantMap() << KxQItemListModel::IsFavoriteRole << QVariant(false);
    QTest::newRow("state") << "dev" << QVariantMap() << KxQItemListModel::StateRole
                           << QVariant(int(KxQItem::Synchronized));
    // Despite its name this role gives the service's uid, not the id that description2ToUniqueId()
    // cuts out of Description2.
    QTest::newRow("path") << "dev.b" << QVariantMap() << KxQItemListModel::UniqueIdRole
                          << QVariant("dev.b");
    // For this connection, and for Serial and ZI.Var below, the product counts as known although
    // the store has no entry for it. The text is compared with its case, so "usb" fails.
    QTest::newRow("wired USB is known") << "dev" << values({{"Mgmt/Connection", "USB"}})
                                        << KxQItemListModel::IsKnownProductRole << QVariant(true);
    QTest::newRow("wired Serial is known")
        << "dev" << values({{"Mgmt/Connection", "Serial"}}) << KxQItemListModel::IsKnownProductRole
        << QVariant(true);
    QTest::newRow("bus is known") << "dev" << values({{"Mgmt/Connection", "ZI.Var"}})
                                  << KxQItemListModel::IsKnownProductRole << QVariant(true);
    QTest::newRow("lower-case usb is not wired")
        << "dev" << values({{"Mgmt/Connection", "usb"}}) << KxQItemListModel::IsKnownProductRole
        << QVariant(false);
    // The prefix is cut first: "BLE stored-1" becomes "stored-1", the one id that roleValues()
    // puts in the store. "other-1" in the next case isn't there.
    QTest::newRow("stored product is known")
        << "dev" << values({{"Description2", "BLE stored-1"}})
        << KxQItemListModel::IsKnownProductRole << QVariant(true);
    QTest::newRow("unstored product is unknown")
        << "dev" << values({{"Description2", "BLE other-1"}})
        << KxQItemListModel::IsKnownProductRole << QVariant(false);
    QTest::newRow("no description2 is unknown")
        << "dev" << QVariantMap() << KxQItemListModel::IsKnownProductRole << QVariant(false);
    QTest::newRow("unknown role") << "dev" << QVariantMap() << int(Qt::UserRole + 99) << QVariant();
}

void TstKxQItemListModel::roleValues()
{
    QFETCH(QString, uid);
    QFETCH(QVariantMap, items);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    Store store;
    store.know(QStringLiteral("stored-1"));
    // The model starts on an empty root, so both devices reach it as later insertions and not
    // through its first fill.
    KxQItemListModel model(*KxQItems::getRoot(), *store.db);
    // This id sorts ahead of the uids in the table, so the device under test sits at row 1; a
    // model that answered from row 0 would be caught.
    addDevice(QStringLiteral("aaa.other"));
    addDevice(uid, items);
    QCOMPARE(model.index(rowOf(uid), 0).data(role), expected);
}

void TstKxQItemListModel::displayRoleFollowsColumnNames()
{
    Store store;
    addDevice(QStringLiteral("dev"), values({{"Interfaces/ParentDevice", kQpnParent},
                                             {"CustomName", "Roof"},
                                             {"Mgmt/Connection", "USB"}}));
    KxQItemListModel model(*KxQItems::getRoot(), *store.db);
    QCOMPARE(model.columnCount(), 8);
    // In column order. The parent is the portal gateway, so isQpnDevice is true and the other
    // parent-based flags are false; the last entry is true through the USB connection, with
    // nothing in the store.
    const QVariantList expected{QStringLiteral("dev"),
                                int(KxQItem::Synchronized),
                                false,
                                false,
                                true,
                                false,
                                QStringLiteral("Roof"),
                                true};
    const QStringList names{"path",          "state",         "isOrlinChild",
                            "isSwinterface", "isQpnDevice",   "isLocalMqttDevice",
                            "customName",    "isKnownProduct"};
    for (int column = 0; column < 8; ++column) {
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), names[column]);
        // data() without a role asks for the display role, which here has to pick the role whose
        // name heads the column.
        QCOMPARE(model.index(0, column).data(), expected[column]);
    }
    QCOMPARE(model.headerData(0, Qt::Vertical), QVariant());
    QCOMPARE(model.data(QModelIndex(), KxQItemListModel::UniqueIdRole), QVariant());
    // Ten roles but eight columns: the favourite flag and the item itself have no column and can
    // be read by role only.
    QCOMPARE(model.roleNames().size(), 10);
    QCOMPARE(model.roleNames().value(KxQItemListModel::QItemRole), QByteArray("KxQItem"));
}

void TstKxQItemListModel::knownProductFollowsStore()
{
    // Repeated reads are answered without the store; what the store reports
    // as synced or forgotten is read again.
    Store store;
    addDevice(QStringLiteral("dev"), values({{"Description2", "QPN abc"}}));
    KxQItemListModel model(*KxQItems::getRoot(), *store.db);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex row = model.index(0, 0);
    // This read leaves a remembered "not known" for abc, the id cut from "QPN abc". The store's
    // report has to drop it, or the read after know() would still give false.
    QCOMPARE(row.data(KxQItemListModel::IsKnownProductRole), QVariant(false));

    store.know(QStringLiteral("abc"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(row.data(KxQItemListModel::IsKnownProductRole), QVariant(true));

    store.db->forgetKnownProduct(QStringLiteral("abc"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(row.data(KxQItemListModel::IsKnownProductRole), QVariant(false));
}

void TstKxQItemListModel::knownProductChangeAnnouncesSpan()
{
    Store store;
    for (int i = 0; i < 7; ++i) {
        // Rows 2 and 5 share the id "same"; the others each have their own, such as "other3".
        const bool match = i == 2 || i == 5;
        addDevice(QStringLiteral("dev.%1").arg(i),
                  values({{"Description2", match ? QStringLiteral("BLE same")
                                                 : QStringLiteral("BLE other%1").arg(i)}}));
    }
    addDevice(QStringLiteral("dev.9")); // without /Description2
    KxQItemListModel model(*KxQItems::getRoot(), *store.db);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    store.know(QStringLiteral("same"));
    // One signal for the whole change, running from the first matching row to the last. Rows 3 and
    // 4 lie inside the span without matching, which costs a view a needless read but keeps it to
    // one update.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 2);
    QCOMPARE(changed[0][1].toModelIndex().row(), 5);
    QCOMPARE(changed[0][2].value<RoleList>(), RoleList{KxQItemListModel::IsKnownProductRole});

    // No device has this id, so there is nothing to announce. The device without Description2 must
    // not count as a match either.
    store.know(QStringLiteral("nobody"));
    QCOMPARE(changed.count(), 1);
}

void TstKxQItemListModel::rowsFollowScriptedTree()
{
    Store store;
    addDevice(QStringLiteral("dev.b"));
    addDevice(QStringLiteral("dev.d"));
    KxQItemListModel model(*KxQItems::getRoot(), *store.db);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QCOMPARE(model.rowCount(), 2);

    // Added in the tree's own order (by id): between the two.
    addDevice(QStringLiteral("dev.c"), values({{"CustomName", "Mid"}}));
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of the signal is the first inserted row: b, d becomes b, c, d.
    QCOMPARE(inserted[0][1].toInt(), 1);
    QCOMPARE(model.index(1, 0).data(KxQItemListModel::UniqueIdRole).toString(),
             QStringLiteral("dev.c"));
    // Watched from then on.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    KxQItems::getRoot()->itemGet(QStringLiteral("dev.c/CustomName"))->produceValue("New");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toModelIndex().row(), 1);

    addDevice(QStringLiteral("dev.a"));
    addDevice(QStringLiteral("dev.e"));
    // dev.a goes in at row 0 and moves the others down; dev.e then follows four rows and gets row
    // 4.
    QCOMPARE(inserted[1][1].toInt(), 0);
    QCOMPARE(inserted[2][1].toInt(), 4);

    removeDevice(QStringLiteral("dev.c"));
    QCOMPARE(removed.count(), 1);
    // dev.c came in at row 1 but stands at row 2 since dev.a was put ahead of it. A row number
    // remembered from the insertion would be wrong here.
    QCOMPARE(removed[0][1].toInt(), 2);
    QCOMPARE(model.rowCount(), 4);
    removeDevice(QStringLiteral("dev.a"));
    removeDevice(QStringLiteral("dev.e"));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data(KxQItemListModel::UniqueIdRole).toString(),
             QStringLiteral("dev.d"));
}

void TstKxQItemListModel::childChangesAnnounceRoles_data()
{
    QTest::addColumn<QVariantMap>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<RoleList>("roles");

    QTest::newRow("custom name of a watched item")
        << values({{"CustomName", "A"}}) << "CustomName" << QVariant("B")
        << RoleList{KxQItemListModel::CustomNameRole};
    // CustomName doesn't exist when the model is built, so the model has to start watching it when
    // it is added. Adding the item and giving it its first value must come out as one
    // announcement.
    QTest::newRow("custom name added later: its first value")
        << QVariantMap() << "CustomName" << QVariant("B")
        << RoleList{KxQItemListModel::CustomNameRole};
    QTest::newRow("description2 changes known product")
        << values({{"Description2", "BLE 1"}}) << "Description2" << QVariant("BLE 2")
        << RoleList{KxQItemListModel::IsKnownProductRole};
    // The lists are compared as they stand, so the order of the two roles counts as well.
    QTest::newRow("favourite redoes the name sort too")
        << values({{"IsFavorite", false}}) << "IsFavorite" << QVariant(true)
        << RoleList{KxQItemListModel::CustomNameRole, KxQItemListModel::IsFavoriteRole};
    QTest::newRow("parent device of a watched link")
        << values({{"Interfaces/ParentDevice", "a"}}) << "Interfaces/ParentDevice"
        << QVariant("com.x.orlin.1") << RoleList{KxQItemListModel::IsOrlinChildRole};
    // Two levels are missing here: the model has to notice Interfaces first and then ParentDevice
    // below it.
    QTest::newRow("parent device below a later interfaces item")
        << QVariantMap() << "Interfaces/ParentDevice" << QVariant("com.x.orlin.1")
        << RoleList{KxQItemListModel::IsOrlinChildRole};
    // Interfaces is there but without ParentDevice, so the model must watch it for new children,
    // not just look once when it is built.
    QTest::newRow("parent device added to existing interfaces")
        << values({{"Interfaces/Other", 1}}) << "Interfaces/ParentDevice"
        << QVariant("com.x.orlin.1") << RoleList{KxQItemListModel::IsOrlinChildRole};
}

void TstKxQItemListModel::childChangesAnnounceRoles()
{
    QFETCH(QVariantMap, before);
    QFETCH(QString, path);
    QFETCH(QVariant, value);
    QFETCH(RoleList, roles);

    Store store;
    // A neighbour at row 0, so that an announcement for the wrong row can't pass: the changed
    // device is row 1.
    addDevice(QStringLiteral("dev.a"));
    KxQItem* service = addDevice(QStringLiteral("dev.b"), before);
    KxQItemListModel model(*KxQItems::getRoot(), *store.db);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Creates the missing items along the path and then sets the value. However many items that
    // adds, one signal is expected.
    service->itemGetOrCreateAndProduce(path, value);
    QCOMPARE(changed.count(), 1);
    // Both corners are the same cell in column 0: one row is announced, and the role list says
    // what changed in it.
    QCOMPARE(changed[0][0].toModelIndex(), model.index(1, 0));
    QCOMPARE(changed[0][1].toModelIndex(), model.index(1, 0));
    QCOMPARE(changed[0][2].value<RoleList>(), roles);

    // The state belongs to the service itself, not to a child item, and is announced under its own
    // role alone.
    service->setState(KxQItem::Offline);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed[1][2].value<RoleList>(), RoleList{KxQItemListModel::StateRole});
}

QTEST_GUILESS_MAIN(TstKxQItemListModel)
#include "tst_kxqitemlistmodel.moc"
