/*
 * Tests KxQItemChildModel, which turns each row of a source model into an item at or below that
 * row's item and can attach a KxQItemSortDelegate per row to compute a sort value. Devices in the
 * global item tree feed a KxQItemTableModel or a QStandardItemModel, that feeds the child model,
 * and in one test an outer QSortFilterProxyModel sorts the result. Delegates are written as inline
 * QML and compiled by component() on one shared engine. Most checks read the sort values back as a
 * list and count the signals the models send.
 */
#include "devices/models/KxQItemChildModel.h"
#include "devices/models/KxQItemSortDelegate.h"
#include "platform/kxqitems/KxQItemTableModel.h"
#include "tests/devices/models/DeviceListFixture.h"

#include <QtCore/QPointer>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QStandardItemModel>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace DeviceListFixture;

namespace {

// Orders the devices behind a gateway as the gateway page does: custom name,
// then the buddy's (service's) id.
const QByteArray kNameDelegate = R"(
import com.tamselo.kxlib 1.0
KxQItemSortDelegate { sortValue: (item.value || "") + "|" + buddy.id }
)";

// Reads the role at column 0, so the result doesn't depend on where the sortValue column stands,
// and it works on a proxy above the model as well. A row without a sort value gives an empty
// string.
QStringList sortValues(const QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(KxQItemChildModel::SortValueRole).toString();
    return out;
}

} // namespace

class TstKxQItemChildModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { emptyRoot(); }

    void rolesAndColumns();
    void sortValueColumn_data();
    void sortValueColumn();
    void childRowsAndDelegates();
    void itemRowsWithoutChildId();
    void delegateAnnouncesOnlyChanges();
    void delegateWarnings();
    void rowsWithoutItemAreSkipped();
    void sourceChangesUnderTester();
    void removesLastRowFirst();
    void sourceDestroyedAndReplaced();

private:
    QQmlComponent* component(const QByteArray& qml);

    // Declared ahead of m_components: members are destroyed in reverse order, so the components go
    // before the engine they were built on.
    QQmlEngine m_engine;
    // Owns the components for the life of the test object. The models are handed plain pointers,
    // and as locals of the tests they are gone before these are.
    std::vector<std::unique_ptr<QQmlComponent>> m_components;
};

void TstKxQItemChildModel::initTestCase()
{
    // Without this registration the inline QML that imports com.tamselo.kxlib 1.0 could not be
    // compiled. Qt Test calls the slot once, ahead of the tests.
    qmlRegisterType<KxQItemSortDelegate>("com.tamselo.kxlib", 1, 0, "KxQItemSortDelegate");
}

QQmlComponent* TstKxQItemChildModel::component(const QByteArray& qml)
{
    auto c = std::make_unique<QQmlComponent>(&m_engine);
    c->setData(qml, QUrl());
    // An error is logged but the component is still returned, so the test goes on to its own
    // checks; look for this warning first when sort values come out empty.
    if (c->isError())
        qWarning() << c->errors();
    m_components.push_back(std::move(c));
    return m_components.back().get();
}

void TstKxQItemChildModel::rolesAndColumns()
{
    KxQItemChildModel model;
    QCOMPARE(model.flags(), 0x1008);
    const auto names = model.roleNames();
    // The raw numbers, 8 and 9 above Qt::UserRole (256), pin the values, so a role inserted ahead
    // of these in the enum shows up here.
    QCOMPARE(names.value(264), QByteArray("sortValue"));
    QCOMPARE(names.value(265), QByteArray("buddy"));
    QCOMPARE(names.value(KxQItemTableModel::ItemRole), QByteArray("item"));
    // Column 0 stays the row item; the sort value comes after it.
    QCOMPARE(model.columns(), (QStringList{QString(), QStringLiteral("sortValue")}));
    QCOMPARE(model.sortValueColumn(), 1);
}

void TstKxQItemChildModel::sortValueColumn_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("notifications");

    // The default list has sortValue at index 1 and so has this one: the columns change, but the
    // index doesn't, hence no notification.
    QTest::newRow("present: no second one") << QStringList{"", "sortValue", "ProductId"}
                                            << QStringList{"", "sortValue", "ProductId"} << 1 << 0;
    // The index moves from 1 to 0, which is one notification. The name is found where the caller
    // put it and isn't moved to the end.
    QTest::newRow("present, first")
        << QStringList{"sortValue", ""} << QStringList{"sortValue", ""} << 0 << 1;
    // The list lacks the name, so it is added after the three given columns and lands at index 3.
    QTest::newRow("missing: appended")
        << QStringList{"", "ProductId", "CustomName"}
        << QStringList{"", "ProductId", "CustomName", "sortValue"} << 3 << 1;
}

void TstKxQItemChildModel::sortValueColumn()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, expected);
    QFETCH(int, column);
    QFETCH(int, notifications);
    KxQItemChildModel model;
    QSignalSpy changed(&model, &KxQItemChildModel::sortValueColumnChanged);
    model.setColumns(columns);
    QCOMPARE(model.columns(), expected);
    QCOMPARE(model.sortValueColumn(), column);
    QCOMPARE(changed.count(), notifications);
    // New flags must neither append a second sortValue column nor notify again.
    model.setFlags(KxQItemTableModel::AddLeaves);
    QCOMPARE(model.columns(), expected);
    QCOMPARE(changed.count(), notifications);
}

void TstKxQItemChildModel::childRowsAndDelegates()
{
    addDevice(QStringLiteral("gw.b"), {{"CustomName", "Boiler"}});
    addDevice(QStringLiteral("gw.a")); // no custom name yet
    KxQItemTableModel source(KxQItemTableModel::AddNonLeaves);
    source.setUid(QString());
    KxQItemChildModel model;
    // Child id and delegate are in place before the source, so the first rows are built with both.
    // itemRowsWithoutChildId() covers a delegate that comes after the source.
    model.setChildId(QStringLiteral("CustomName"));
    model.setSortDelegate(component(kNameDelegate));
    model.setSourceModel(&source);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.rowCount(), 2);
    // gw.a was added without a CustomName, but its row needs an item to stand for, so the model
    // creates the missing child. Rows follow the ids, which puts gw.a at row 0 although gw.b was
    // added first.
    KxQItem* created = KxQItems::getRoot()->itemGet(QStringLiteral("gw.a/CustomName"));
    QVERIFY(created);
    QCOMPARE(model.rowItem(0), created);
    // The buddy is the source row's own item, here the device, while the row item is its
    // CustomName child.
    QCOMPARE(model.index(0, 0).data(KxQItemChildModel::BuddyRole).value<KxQItem*>(),
             KxQItems::getRoot()->itemGet(QStringLiteral("gw.a")));
    // gw.a's name has no value yet, so the delegate's fallback to "" leaves "|gw.a"; gw.b gives
    // "Boiler" + "|" + "gw.b".
    QCOMPARE(sortValues(model), (QStringList{"|gw.a", "Boiler|gw.b"}));
    // The same value through the display role of its column, any column for
    // the role.
    QCOMPARE(model.index(1, model.sortValueColumn()).data().toString(),
             QStringLiteral("Boiler|gw.b"));
    QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("Boiler"));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    created->produceValue(QStringLiteral("Attic"));
    QCOMPARE(sortValues(model), (QStringList{"Attic|gw.a", "Boiler|gw.b"}));
    // The new name makes the QML binding run again, and the model must then announce exactly the
    // sort value's cell. An empty role list tells views that any role may have changed. The name's
    // own cell may be announced too, so the loop looks for one matching signal among all.
    bool cellAnnounced = false;
    for (const auto& args : changed)
        cellAnnounced |= args[0].toModelIndex() == model.index(0, model.sortValueColumn()) &&
                         args[1].toModelIndex() == args[0].toModelIndex() &&
                         args[2].value<QList<int>>().isEmpty();
    QVERIFY(cellAnnounced);
}

void TstKxQItemChildModel::itemRowsWithoutChildId()
{
    addDevice(QStringLiteral("gw.a"));
    KxQItemTableModel source(KxQItemTableModel::AddNonLeaves);
    source.setUid(QString());
    KxQItemChildModel model;
    model.setSourceModel(&source);
    // With no child id the row item is the source row's item itself, so item and buddy are the
    // same object; the delegate below confirms that from QML.
    QCOMPARE(model.rowItem(0), KxQItems::getRoot()->itemGet(QStringLiteral("gw.a")));
    QCOMPARE(model.index(0, 0).data(KxQItemChildModel::SortValueRole), QVariant());

    // A component set later makes a delegate for every row and announces the
    // column.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy componentChanged(&model, &KxQItemChildModel::sortDelegateChanged);
    model.setSortDelegate(component(R"(
import com.tamselo.kxlib 1.0
KxQItemSortDelegate { sortValue: item === buddy ? "same" : "different" }
)"));
    QCOMPARE(componentChanged.count(), 1);
    QCOMPARE(sortValues(model), QStringList{"same"});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed[0][0].toModelIndex().column(), model.sortValueColumn());
    // Setting the component that is already set is no change and sends no signal.
    model.setSortDelegate(model.sortDelegate());
    QCOMPARE(componentChanged.count(), 1);
}

void TstKxQItemChildModel::delegateAnnouncesOnlyChanges()
{
    KxQItemSortDelegate delegate;
    QSignalSpy changed(&delegate, &KxQItemSortDelegate::valueChanged);
    // The first 3 counts and its repeat doesn't; 4 and the invalid variant then count as changes
    // too, which makes three.
    delegate.setSortValue(3);
    delegate.setSortValue(3);
    QCOMPARE(changed.count(), 1);
    delegate.setSortValue(4);
    delegate.setSortValue(QVariant());
    QCOMPARE(changed.count(), 3);

    addDevice(QStringLiteral("gw.a"), {{"CustomName", "Same"}});
    KxQItemTableModel source(KxQItemTableModel::AddNonLeaves);
    source.setUid(QString());
    KxQItemChildModel model;
    model.setChildId(QStringLiteral("CustomName"));
    model.setSortDelegate(component(R"(
import com.tamselo.kxlib 1.0
KxQItemSortDelegate { sortValue: item.value.length }
)"));
    model.setSourceModel(&source);
    QSignalSpy modelChanged(&model, &QAbstractItemModel::dataChanged);
    KxQItem* name = KxQItems::getRoot()->itemGet(QStringLiteral("gw.a/CustomName"));
    // "Same" and "Sand" both have length 4. The binding runs again but gives an equal value, so
    // the delegate stays silent and the sort value's column must not be announced, while the
    // name's column may be.
    name->produceValue(QStringLiteral("Sand")); // same length: same sort value
    for (const auto& args : modelChanged)
        QVERIFY(args[0].toModelIndex().column() != model.sortValueColumn());
}

void TstKxQItemChildModel::delegateWarnings()
{
    addDevice(QStringLiteral("gw.a"));
    KxQItemTableModel source(KxQItemTableModel::AddNonLeaves);
    source.setUid(QString());
    KxQItemChildModel model;
    model.setSourceModel(&source);
    // ignoreMessage() has to come before the call that warns. It covers one message, and the test
    // fails if that message doesn't arrive.
    QTest::ignoreMessage(QtWarningMsg, "the sort delegate must be a KxQItemSortDelegate");
    model.setSortDelegate(component("import QtQml 2.15\nQtObject {}\n"));
    // A component of the wrong type costs the row its sort value, not its place in the model.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 0).data(KxQItemChildModel::SortValueRole), QVariant());

    // Rows added later get no delegate either, and the next rows still line up.
    QTest::ignoreMessage(QtWarningMsg, "the sort delegate must be a KxQItemSortDelegate");
    addDevice(QStringLiteral("gw.b"));
    model.setSortDelegate(component(kNameDelegate));
    // A valid component replaces the wrong one for rows that are already there, so both rows now
    // get a delegate.
    QCOMPARE(sortValues(model), (QStringList{"|gw.a", "|gw.b"}));
}

void TstKxQItemChildModel::rowsWithoutItemAreSkipped()
{
    QStandardItemModel plain(2, 1);
    KxQItemChildModel model;
    // One expected warning for each of the two source rows, since neither has an item under
    // ItemRole.
    QTest::ignoreMessage(QtWarningMsg, "The model must have a valid ItemRole");
    QTest::ignoreMessage(QtWarningMsg, "The model must have a valid ItemRole");
    model.setSourceModel(&plain);
    QCOMPARE(model.rowCount(), 0);
}

void TstKxQItemChildModel::sourceChangesUnderTester()
{
    // A sorted source whose order changes (a layout change), with the child
    // model under an outer sort by its sort value, as a page stacks them.
    addDevice(QStringLiteral("gw.c"), {{"CustomName", "Cellar"}});
    addDevice(QStringLiteral("gw.a"), {{"CustomName", "Attic"}});
    KxQItemTableModel table(KxQItemTableModel::AddNonLeaves);
    table.setUid(QString());
    QSortFilterProxyModel sortedSource;
    sortedSource.setSourceModel(&table);
    sortedSource.setSortRole(KxQItemTableModel::IdRole);
    // Descending by id: gw.c becomes row 0 and gw.a row 1, the reverse of the table below it.
    sortedSource.sort(0, Qt::DescendingOrder);

    KxQItemChildModel model;
    model.setChildId(QStringLiteral("CustomName"));
    model.setSortDelegate(component(kNameDelegate));
    model.setSourceModel(&sortedSource);
    QSortFilterProxyModel outer;
    outer.setSortRole(KxQItemChildModel::SortValueRole);
    outer.setSourceModel(&model);
    outer.sort(0);
    // The testers check the item model rules on every change signal and report a breach as a test
    // failure, so each step from here on is checked twice: by them and by the explicit
    // comparisons.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester outerTester(&outer,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(sortValues(model), (QStringList{"Cellar|gw.c", "Attic|gw.a"}));

    // A device joins: the outer sort places it by the value its delegate had
    // already computed when the row appeared.
    addDevice(QStringLiteral("gw.b"), {{"CustomName", "Barn"}});
    QCOMPARE(sortValues(outer), (QStringList{"Attic|gw.a", "Barn|gw.b", "Cellar|gw.c"}));
    QCOMPARE(sortValues(model), (QStringList{"Cellar|gw.c", "Barn|gw.b", "Attic|gw.a"}));

    // The source re-orders: rows and delegates are rebuilt in the new order.
    sortedSource.sort(0, Qt::AscendingOrder);
    QCOMPARE(sortValues(model), (QStringList{"Attic|gw.a", "Barn|gw.b", "Cellar|gw.c"}));
    // Rows come back with their sort values in place, so the outer sort has
    // them without any later change.
    sortedSource.sort(0, Qt::DescendingOrder);
    QCOMPARE(sortValues(outer), (QStringList{"Attic|gw.a", "Barn|gw.b", "Cellar|gw.c"}));
    sortedSource.sort(0, Qt::AscendingOrder);
    // Rows and delegates are kept side by side. If a rebuild let them drift apart, a row's buddy
    // would no longer be the parent of its item.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(model.rowItem(row)->itemParent(),
                 model.index(row, 0).data(KxQItemChildModel::BuddyRole).value<KxQItem*>());

    // "Aaa" sorts ahead of "Attic", so gw.c moves from last to first in the outer order without
    // another call of sort().
    KxQItems::getRoot()->itemGet(QStringLiteral("gw.c/CustomName"))->produceValue("Aaa");
    QCOMPARE(sortValues(outer), (QStringList{"Aaa|gw.c", "Attic|gw.a", "Barn|gw.b"}));

    removeDevice(QStringLiteral("gw.a"));
    QCOMPARE(sortValues(outer), (QStringList{"Aaa|gw.c", "Barn|gw.b"}));

    // A reset of the source (a new uid) and a new child id both rebuild.
    table.setUid(QStringLiteral("nothing.here"));
    QCOMPARE(model.rowCount(), 0);
    table.setUid(QString());
    QCOMPARE(model.rowCount(), 2);
    QSignalSpy childIdChanged(&model, &KxQItemChildModel::childIdChanged);
    model.setChildId(QString());
    QCOMPARE(childIdChanged.count(), 1);
    // The row items are now the devices, which have no value of their own, so the name part is
    // empty. gw.a is gone since the removal above, and the source is still in ascending order.
    QCOMPARE(sortValues(model), (QStringList{"|gw.b", "|gw.c"}));
}

void TstKxQItemChildModel::removesLastRowFirst()
{
    for (const char* uid : {"gw.0", "gw.1", "gw.2", "gw.3", "gw.4", "gw.5"})
        addDevice(QString::fromLatin1(uid));
    // A plain item model is used as source because it can drop several rows in one step.
    QStandardItemModel source;
    for (int row = 0; row < 6; ++row) {
        auto* cell = new QStandardItem;
        cell->setData(QVariant::fromValue(KxQItems::getRoot()->itemChild(row)),
                      KxQItemTableModel::ItemRole);
        source.appendRow(cell);
    }
    KxQItemChildModel model;
    model.setSortDelegate(component(kNameDelegate));
    model.setSourceModel(&source);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // A QPointer turns null when its object is destroyed, which lets the test count the surviving
    // delegates afterwards. findChildren() finds them because the model is their parent.
    QList<QPointer<QObject>> delegates;
    for (QObject* child : model.findChildren<KxQItemSortDelegate*>())
        delegates.append(child);
    QCOMPARE(delegates.size(), 6);
    QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);

    // Takes out rows 2, 3 and 4 with a single signal from the source. The child model passes this
    // on as three removals of one row each, at 4, 3 and 2: going downwards, the indexes still to
    // be removed stay valid.
    source.removeRows(2, 3);
    QCOMPARE(removing.count(), 3);
    QCOMPARE(removing[0][1].toInt(), 4);
    QCOMPARE(removing[1][1].toInt(), 3);
    QCOMPARE(removing[2][1].toInt(), 2);
    QCOMPARE(sortValues(model), (QStringList{"|gw.0", "|gw.1", "|gw.5"}));
    int alive = 0;
    for (const auto& delegate : delegates)
        alive += delegate ? 1 : 0;
    // Six delegates less the three of the removed rows. They must be gone by now, without a turn
    // of the event loop.
    QCOMPARE(alive, 3);
}

void TstKxQItemChildModel::sourceDestroyedAndReplaced()
{
    addDevice(QStringLiteral("gw.a"));
    auto source = std::make_unique<KxQItemTableModel>(KxQItemTableModel::AddNonLeaves);
    source->setUid(QString());
    KxQItemChildModel model;
    model.setSortDelegate(component(kNameDelegate));
    QSignalSpy sourceChanged(&model, &KxQItemChildModel::sourceModelChanged);
    model.setSourceModel(source.get());
    // The same source again: no second signal and no rebuild to announce.
    model.setSourceModel(source.get());
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(model.rowCount(), 1);

    // Destroying the source under the model must count as a source change: the pointer is cleared,
    // and rows and delegates go with it.
    source.reset();
    QCOMPARE(sourceChanged.count(), 2);
    QCOMPARE(model.sourceModel(), nullptr);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.findChildren<KxQItemSortDelegate*>().isEmpty());
}

QTEST_MAIN(TstKxQItemChildModel)
#include "tst_kxqitemchildmodel.moc"
