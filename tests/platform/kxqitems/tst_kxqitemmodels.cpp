#include "platform/kxqitems/KxQItemSortTableModel.h"
#include "platform/kxqitems/KxQItemTableModel.h"
#include "tests/platform/kxqitems/KxTestTree.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

QStringList column(const QAbstractItemModel& model, int role, int col = 0)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, col).data(role).toString();
    return out;
}

KxQItem* itemAt(const QAbstractItemModel& model, int row)
{
    return model.index(row, 0).data(KxQItemTableModel::ItemRole).value<KxQItem*>();
}

} // namespace

class TstKxQItemModels : public QObject
{
    Q_OBJECT

private slots:
    // Sorting texts follows the default locale; pin one the test knows.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { emptyRoot(); }

    void rolesAndFlagValues();
    void uidRowsFollowChildren_data();
    void uidRowsFollowChildren();
    void uidOfRootListsServices();
    void uidsWaitForMissingItems();
    void uidsCreateBelowExistingService();
    void columnsAnnounceChildChanges();
    void externalRows();
    void sortModelFiltersOfflineRows();
    void sortModelSortsByColumn();
};

void TstKxQItemModels::rolesAndFlagValues()
{
    QCOMPARE(int(KxQItemTableModel::ItemRole), 263);
    QCOMPARE(KxQItemTableModel::AddNonLeaves | KxQItemTableModel::DontAddItem, 0x1008);
    KxQItemTableModel model;
    const auto names = model.roleNames();
    QCOMPARE(names.value(KxQItemTableModel::ItemRole), QByteArray("item"));
    for (const char* name : {"uniqueId", "id", "value", "text", "state", "display"})
        QVERIFY2(names.values().contains(name), name);
    // Roles below the one a derived model adds next (264, 265).
    for (int role : names.keys())
        QVERIFY(role <= 263);
}

void TstKxQItemModels::uidRowsFollowChildren_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("ids");

    // Children: "folder" (made on the way, not a leaf), leaves "b" and "a".
    QTest::newRow("all") << 0 << QStringList{"a", "b", "folder"};
    QTest::newRow("leaves") << int(KxQItemTableModel::AddLeaves) << QStringList{"a", "b"};
    QTest::newRow("non-leaves") << int(KxQItemTableModel::AddNonLeaves) << QStringList{"folder"};
}

void TstKxQItemModels::uidRowsFollowChildren()
{
    QFETCH(int, flags);
    QFETCH(QStringList, ids);
    TestService service(QStringLiteral("svc"));
    KxQItemTableModel model(flags);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setUid(QStringLiteral("svc"));
    QCOMPARE(model.rowCount(), 0);

    service.item->itemGetOrCreate(QStringLiteral("b"));
    service.item->itemGetOrCreate(QStringLiteral("folder/x"));
    KxQItem* a = service.item->itemGetOrCreateAndProduce(QStringLiteral("a"), 4);
    QCOMPARE(column(model, KxQItemTableModel::IdRole), ids);
    for (int r = 0; r < model.rowCount(); ++r) {
        QCOMPARE(itemAt(model, r)->id(), ids[r]);
        QVERIFY(itemAt(model, r)->isWatched());
    }

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    a->produceValue(5);
    QCOMPARE(changed.isEmpty(), !ids.contains("a"));
    if (ids.contains("a"))
        QCOMPARE(model.index(0, 0).data(KxQItemTableModel::ValueRole), QVariant(5));

    // Rows go as their items go; the models drop them before the items die.
    QVERIFY(service.item->itemRemoveChild(a));
    QVERIFY(!a->isWatched());
    QStringList rest = ids;
    rest.removeAll(QStringLiteral("a"));
    QCOMPARE(column(model, KxQItemTableModel::IdRole), rest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    model.setUid(QStringLiteral("elsewhere"));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!service.item->itemGet(QStringLiteral("b"))->isWatched());
}

void TstKxQItemModels::uidOfRootListsServices()
{
    TestService b(QStringLiteral("com.test.b"));
    KxQItemTableModel model(KxQItemTableModel::AddNonLeaves);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setUid(QString());
    {
        TestService a(QStringLiteral("com.test.a"));
        QCOMPARE(column(model, KxQItemTableModel::UniqueIdRole),
                 (QStringList{"com.test.a", "com.test.b"}));
    }
    QCOMPARE(column(model, KxQItemTableModel::UniqueIdRole), QStringList{"com.test.b"});
}

void TstKxQItemModels::uidsWaitForMissingItems()
{
    KxQItemTableModel model(KxQItemTableModel::AddNonLeaves | KxQItemTableModel::DontAddItem);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setUids({"com.test.c", "com.test.a", "com.test.b/Dc/0"});
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(KxQItems::getRoot()->itemChildCount(), 0); // nothing was created

    auto b = std::make_unique<TestService>(QStringLiteral("com.test.b"));
    QCOMPARE(model.rowCount(), 0);
    b->item->itemGetOrCreate(QStringLiteral("Dc/0/Voltage"));
    QCOMPARE(column(model, KxQItemTableModel::UniqueIdRole), QStringList{"com.test.b/Dc/0"});
    {
        TestService a(QStringLiteral("com.test.a"));
        TestService c(QStringLiteral("com.test.c"));
        // List order, not creation order.
        QCOMPARE(column(model, KxQItemTableModel::UniqueIdRole),
                 (QStringList{"com.test.c", "com.test.a", "com.test.b/Dc/0"}));
    }
    QCOMPARE(column(model, KxQItemTableModel::UniqueIdRole), QStringList{"com.test.b/Dc/0"});
    b.reset();
    QCOMPARE(model.rowCount(), 0);
}

void TstKxQItemModels::uidsCreateBelowExistingService()
{
    TestService service(QStringLiteral("com.test.s"));
    KxQItemTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setUids({"com.test.s/CustomName", "com.test.missing/CustomName"});
    QCOMPARE(model.rowCount(), 1);
    KxQItem* name = service.item->itemGet(QStringLiteral("CustomName"));
    QVERIFY(name);
    QCOMPARE(itemAt(model, 0), name);
    QCOMPARE(service.producer->requests, QList<KxQItem*>{name}); // asked once, as a shown row
    QVERIFY(!KxQItems::getRoot()->itemGet(QStringLiteral("com.test.missing")));
}

void TstKxQItemModels::columnsAnnounceChildChanges()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* dev = service.item->itemGetOrCreate(QStringLiteral("dev1"), false, false);
    KxQItemTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setColumns({"", "CustomName", "Dc/0/Voltage"});
    model.setUid(QStringLiteral("svc"));
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("CustomName"));
    QVERIFY(!model.index(0, 1).data(KxQItemTableModel::ValueRole).isValid());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    KxQItem* name = dev->itemGetOrCreateAndProduce(QStringLiteral("CustomName"), "Boat");
    QVERIFY(!changed.isEmpty());
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("Boat"));
    QCOMPARE(model.index(0, 1).data(KxQItemTableModel::ItemRole).value<KxQItem*>(), dev);
    QVERIFY(name->isWatched());

    changed.clear();
    name->produceValue(QStringLiteral("Van"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);

    dev->itemRemoveChild(name);
    QVERIFY(!name->isWatched());
    QVERIFY(!model.index(0, 1).data().isValid());
}

void TstKxQItemModels::externalRows()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* a = service.item->itemGetOrCreateAndProduce(QStringLiteral("a"), 1);
    KxQItem* b = service.item->itemGetOrCreateAndProduce(QStringLiteral("b"), 2);
    KxQItemTableModel model(0x1008);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setupValueChanges(a, 0, 0);
    model.setupValueChanges(b, 0, 7); // past the end: appended
    QCOMPARE(model.rowItem(0), a);
    QCOMPARE(model.rowItem(1), b);

    // An item that leaves the tree leaves its row empty for the owner to
    // remove; the row never points at a dead item.
    service.item->itemRemoveChild(a);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowItem(0), nullptr);
    QVERIFY(!model.index(0, 0).data().isValid());
    model.remove(0);
    model.remove(5);
    QCOMPARE(model.rowCount(), 1);
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!b->isWatched());
}

void TstKxQItemModels::sortModelFiltersOfflineRows()
{
    TestService service(QStringLiteral("svc"));
    KxQItem* a = service.item->itemGetOrCreateAndProduce(QStringLiteral("a"), 1);
    service.item->itemGetOrCreateAndProduce(QStringLiteral("b"), 2);
    KxQItemTableModel source;
    source.setUid(QStringLiteral("svc"));
    KxQItemSortTableModel sorted;
    QAbstractItemModelTester tester(&sorted,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    sorted.setSourceModel(&source);
    sorted.setFilterRole(KxQItemTableModel::UniqueIdRole);
    QCOMPARE(sorted.rowCount(), 2);

    sorted.setFilterFlags(KxQItemSortTableModel::FilterOffline);
    a->produceValue(QVariant(), KxQItem::Offline);
    QCOMPARE(column(sorted, KxQItemTableModel::IdRole), QStringList{"b"});
    a->produceValue(3, KxQItem::Synchronized);
    QCOMPARE(column(sorted, KxQItemTableModel::IdRole), (QStringList{"a", "b"}));
    a->setState(KxQItem::Offline);
    sorted.setFilterFlags(KxQItemSortTableModel::FilterNone);
    QCOMPARE(sorted.rowCount(), 2);
}

void TstKxQItemModels::sortModelSortsByColumn()
{
    TestService service(QStringLiteral("svc"));
    const QList<QPair<QString, QVariant>> rows{
        {"r1", 10}, {"r2", 9}, {"r3", QVariant()}, {"r4", 100}};
    for (const auto& row : rows)
        service.item->itemGetOrCreateAndProduce(row.first + "/Value", row.second);
    KxQItemTableModel source(KxQItemTableModel::AddNonLeaves);
    source.setColumns({"", "Value"});
    source.setUid(QStringLiteral("svc"));
    KxQItemSortTableModel sorted;
    QAbstractItemModelTester tester(&sorted,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    sorted.setSourceModel(&source);
    sorted.setSortRole(KxQItemTableModel::ValueRole);
    QSignalSpy sortColumnChanged(&sorted, &KxQItemSortTableModel::sortColumnChanged);
    sorted.setSortColumn(1);
    QCOMPARE(sortColumnChanged.count(), 1);
    // Numbers by value (not as text), rows without a value last.
    QCOMPARE(column(sorted, KxQItemTableModel::IdRole), (QStringList{"r2", "r1", "r4", "r3"}));

    // Dynamic: a changed value moves its row.
    service.item->itemGet(QStringLiteral("r4/Value"))->produceValue(1);
    QCOMPARE(column(sorted, KxQItemTableModel::IdRole), (QStringList{"r4", "r2", "r1", "r3"}));

    // Texts compare in the user's locale, case aside.
    service.item->itemGet(QStringLiteral("r1/Value"))->produceValue(QStringLiteral("beta"));
    service.item->itemGet(QStringLiteral("r2/Value"))->produceValue(QStringLiteral("Alpha"));
    service.item->itemGet(QStringLiteral("r3/Value"))->produceValue(QStringLiteral("gamma"));
    service.item->itemGet(QStringLiteral("r4/Value"))->produceValue(QStringLiteral("Delta"));
    QCOMPARE(column(sorted, KxQItemTableModel::IdRole), (QStringList{"r2", "r1", "r4", "r3"}));
}

QTEST_GUILESS_MAIN(TstKxQItemModels)
#include "tst_kxqitemmodels.moc"
