/*
 * Checks which devices the filter proxy shows, in what order, and when a later change takes
 * effect. The tests publish services under the process-wide root, lay a KxQItemListModel over that
 * root and a product store, put DevicesFilter on top and read the rows back as uids. The root is
 * shared, so it is emptied after every test. Store, source and filter are locals declared in that
 * order, so the filter is destroyed first and the store, which the source was given by reference,
 * last. A change made on an attached filter needs a run of the event loop before the rows are
 * compared.
 */
#include "devices/models/DevicesFilter.h"
#include "devices/models/KxQItemListModel.h"
#include "tests/devices/models/DeviceListFixture.h"

#include <QtCore/QLocale>
#include <QtGui/QStandardItemModel>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace DeviceListFixture;

namespace {

using RoleList = QList<int>;

// The same text serves as the parent link of a portal device and, in showModes, as the uid of a
// service that must stay hidden itself.
const QString kQpnParent = QStringLiteral("com.duraraverodiz.swinterface.mqtt_qpn_1");
const QString kLocalParent = QStringLiteral("com.duraraverodiz.swinterface.mqtt_local_1");

// Counts the proxy's passes, so a test can tell a refilter from a re-sort.
class CountingFilter : public DevicesFilter
{
public:
    using DevicesFilter::DevicesFilter;
    // Mutable because the overrides that count are const.
    mutable int filterCalls = 0;
    mutable int lessThanCalls = 0;

protected:
    // Counts each source row looked at, accepted or not, so one full pass over three devices adds
    // exactly 3.
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        ++filterCalls;
        return DevicesFilter::filterAcceptsRow(sourceRow, sourceParent);
    }
    // How many comparisons a sort takes is up to Qt, so the tests hold this count only against
    // zero or an earlier reading.
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        ++lessThanCalls;
        return DevicesFilter::lessThan(left, right);
    }
};

QStringList paths(const QAbstractItemModel& model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(KxQItemListModel::UniqueIdRole).toString();
    return out;
}

// One device of a table: uid, custom name (null: no such item), known to the
// store, favourite.
struct Device
{
    QString uid;
    // An empty name that is not null still creates the item, with an empty value; sortOrder uses
    // both forms.
    QString name;
    bool known = false;
    bool favorite = false;
};

// A known product is entered in the store before its service is published, so the store already
// has it when the service appears.
void addDevices(Store& store, const QList<Device>& devices)
{
    for (const Device& device : devices) {
        QVariantMap items{{QStringLiteral("Description2"), QStringLiteral("BLE ") + device.uid}};
        if (!device.name.isNull())
            items.insert(QStringLiteral("CustomName"), device.name);
        if (device.favorite)
            items.insert(QStringLiteral("IsFavorite"), true);
        if (device.known)
            store.know(device.uid);
        addDevice(device.uid, items);
    }
}

} // namespace

// Lets the device lists travel through the QVariant based test table; the macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Device)

class TstDevicesFilter : public QObject
{
    Q_OBJECT

private slots:
    // Collation depends on the locale, so a fixed default keeps the expected name orders the same
    // on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // QtTest runs this after each test function and each data row, even when a check failed; the
    // models of the test are locals and gone by then.
    void cleanup() { emptyRoot(); }

    void showModes_data();
    void showModes();
    void sortOrder_data();
    void sortOrder();
    void changesWaitForNextPass_data();
    void changesWaitForNextPass();
    void changesWaitWhileInteracting();
    void scriptedTreeUnderTester();
    void refusesOtherSource();
};

void TstDevicesFilter::showModes_data()
{
    QTest::addColumn<int>("show");
    QTest::addColumn<QStringList>("visible");
    // Common to all: a gateway child, a software interface and an offline
    // service are hidden in every mode.
    QTest::newRow("all") << int(DevicesFilter::ShowAll)
                         << QStringList{"dev.local", "dev.plain", "dev.qpn"};
    QTest::newRow("local") << int(DevicesFilter::ShowLocal)
                           << QStringList{"dev.local", "dev.plain"};
    QTest::newRow("portal") << int(DevicesFilter::ShowQpn) << QStringList{"dev.qpn"};
    // The value 7 is cast to Show without matching a mode, and the filter then has to reject every
    // row instead of falling back to showing all.
    QTest::newRow("unknown mode keeps nothing") << 7 << QStringList();
}

// The visible devices are added as plain, qpn, local but expected as local, plain, qpn, so the
// order must come from SortByPath and not from arrival. A parent link alone does not decide:
// dev.local has one and still counts as local.
void TstDevicesFilter::showModes()
{
    QFETCH(int, show);
    QFETCH(QStringList, visible);
    Store store;
    addDevice(QStringLiteral("dev.plain"));
    addDevice(QStringLiteral("dev.qpn"), {{"Interfaces/ParentDevice", kQpnParent}});
    addDevice(QStringLiteral("dev.local"), {{"Interfaces/ParentDevice", kLocalParent}});
    addDevice(QStringLiteral("dev.child"), {{"Interfaces/ParentDevice", "com.x.orlin.3"}});
    addDevice(QStringLiteral("com.duraraverodiz.swinterface.mqtt_qpn_1"));
    addDevice(QStringLiteral("dev.offline"), {}, KxQItem::Offline);
    KxQItemListModel source(*KxQItems::getRoot(), *store.db);
    DevicesFilter filter(DevicesFilter::Show(show), DevicesFilter::SortByPath);
    filter.setSourceModel(&source);
    QCOMPARE(paths(filter), visible);
}

void TstDevicesFilter::sortOrder_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<Device>>("devices");
    QTest::addColumn<QStringList>("order");

    const int listFlags = DevicesFilter::SortKnownFirst | DevicesFilter::SortByName;
    // Character codes would put every capital first ("Zulu" before "alpha").
    QTest::newRow("names by collation")
        << listFlags
        << QList<Device>{{"d1", "Zulu"}, {"d2", "alpha"}, {"d3", "Beta"}, {"d4", "charlie"}}
        << QStringList{"d2", "d3", "d4", "d1"};
    // The known group is d3 (empty name), d5 (Barn), d2 (Yard), then the unknown d4 (no name item)
    // and d1 (Apple). Every device also has a Description2 such as "BLE d4"; were that used as a
    // name, d4 would sort after Apple.
    QTest::newRow("known before unknown, unnamed first within")
        << listFlags
        << QList<Device>{{"d1", "Apple", false},
                         {"d2", "Yard", true},
                         {"d3", "", true},
                         {"d4", QString(), false},
                         {"d5", "Barn", true}}
        << QStringList{"d3", "d5", "d2", "d4", "d1"};
    QTest::newRow("favourites first")
        << int(DevicesFilter::SortFavoritesFirst | DevicesFilter::SortByName)
        << QList<Device>{{"d1", "Apple"}, {"d2", "Yard", false, true}, {"d3", "Barn"}}
        << QStringList{"d2", "d1", "d3"};
    QTest::newRow("known outranks favourite")
        << int(DevicesFilter::SortKnownFirst | DevicesFilter::SortFavoritesFirst |
               DevicesFilter::SortByName)
        << QList<Device>{{"d1", "Apple", false, true}, {"d2", "Yard", true}}
        << QStringList{"d2", "d1"};
    // dev.a is known and the names run the other way, yet neither counts because only the path
    // flag is set.
    QTest::newRow("path only when alone")
        << int(DevicesFilter::SortByPath)
        << QList<Device>{{"dev.c", "A"}, {"dev.a", "C", true}, {"dev.b", "B"}}
        << QStringList{"dev.a", "dev.b", "dev.c"};
    // The names A, B, C belong to dev.c, dev.b, dev.a, so the path order would be the exact
    // reverse.
    QTest::newRow("path with name is by name")
        << int(DevicesFilter::SortByPath | DevicesFilter::SortByName)
        << QList<Device>{{"dev.c", "A"}, {"dev.a", "C"}, {"dev.b", "B"}}
        << QStringList{"dev.c", "dev.b", "dev.a"};
}

void TstDevicesFilter::sortOrder()
{
    QFETCH(int, flags);
    QFETCH(QList<Device>, devices);
    QFETCH(QStringList, order);
    Store store;
    addDevices(store, devices);
    KxQItemListModel source(*KxQItems::getRoot(), *store.db);
    DevicesFilter filter(DevicesFilter::ShowAll, flags);
    filter.setSourceModel(&source);
    QCOMPARE(paths(filter), order);
}

void TstDevicesFilter::changesWaitForNextPass_data()
{
    QTest::addColumn<RoleList>("roles");
    QTest::addColumn<bool>("refilters");
    QTest::addColumn<bool>("resorts");

    // By Qt convention an empty role list means that anything may have changed, so it has to cause
    // both passes.
    QTest::newRow("no roles") << RoleList{} << true << true;
    QTest::newRow("state") << RoleList{KxQItemListModel::StateRole} << true << true;
    QTest::newRow("path") << RoleList{KxQItemListModel::UniqueIdRole} << true << true;
    QTest::newRow("portal") << RoleList{KxQItemListModel::IsQpnDeviceRole} << true << true;
    QTest::newRow("name only") << RoleList{KxQItemListModel::CustomNameRole} << false << true;
    // A sort is expected although the filter under test sorts by name alone: the role decides, not
    // the active flags.
    QTest::newRow("known only") << RoleList{KxQItemListModel::IsKnownProductRole} << false << true;
    // One role that affects filtering is enough for a refilter, whatever else is in the list.
    QTest::newRow("favourite with orlin")
        << RoleList{KxQItemListModel::IsFavoriteRole, KxQItemListModel::IsOrlinChildRole} << true
        << true;
    QTest::newRow("local gateway only")
        << RoleList{KxQItemListModel::IsLocalMqttDeviceRole} << false << false;
}

void TstDevicesFilter::changesWaitForNextPass()
{
    QFETCH(RoleList, roles);
    QFETCH(bool, refilters);
    QFETCH(bool, resorts);
    Store store;
    addDevices(store, {{"d1", "B"}, {"d2", "A"}, {"d3", "C"}});
    KxQItemListModel source(*KxQItems::getRoot(), *store.db);
    CountingFilter filter(DevicesFilter::ShowAll, DevicesFilter::SortByName);
    filter.setSourceModel(&source);
    // Attaching the source already filters and sorts, so the counts start again from here.
    filter.filterCalls = filter.lessThanCalls = 0;

    // Several announcements in one pass merge into one refilter and sort.
    for (int i = 0; i < 3; ++i)
        emit source.dataChanged(source.index(i, 0), source.index(i, 0), roles);
    QCOMPARE(filter.filterCalls, 0);
    QCOMPARE(filter.lessThanCalls, 0);
    QCoreApplication::processEvents();
    // Three announcements over three rows give 3 calls, not 9, because they share a single
    // refilter.
    QCOMPARE(filter.filterCalls, refilters ? 3 : 0);
    QCOMPARE(filter.lessThanCalls > 0, resorts);
    // A second run of the event loop must find nothing pending, or the filter would be scheduling
    // itself again.
    const int sorted = filter.lessThanCalls;
    QCoreApplication::processEvents();
    QCOMPARE(filter.lessThanCalls, sorted);
}

void TstDevicesFilter::changesWaitWhileInteracting()
{
    Store store;
    addDevices(store, {{"d1", "B"}, {"d2", "C"}});
    KxQItemListModel source(*KxQItems::getRoot(), *store.db);
    CountingFilter filter(DevicesFilter::ShowAll, DevicesFilter::SortByName);
    filter.setSourceModel(&source);
    QAbstractItemModelTester tester(&filter,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(paths(filter), (QStringList{"d1", "d2"}));

    filter.setUserInteracting(true);
    // Reset only after the hold begins, so what is counted from here on happened during it.
    filter.filterCalls = filter.lessThanCalls = 0;
    addDevices(store, {{"d0", "Z"}});
    KxQItems::getRoot()->itemGet(QStringLiteral("d2/CustomName"))->produceValue("A");
    KxQItems::getRoot()->itemGet(QStringLiteral("d1"))->setState(KxQItem::Offline);
    QTest::qWait(20);
    // Nothing moves: the new device was looked at once as it appeared (not yet
    // synchronized, so not shown), the offline one stays, the renamed one
    // keeps its place.
    QCOMPARE(paths(filter), (QStringList{"d1", "d2"}));
    QCOMPARE(filter.lessThanCalls, 0);
    const int filterCallsWhileHeld = filter.filterCalls;
    QCOMPARE(filterCallsWhileHeld, 1);

    filter.setUserInteracting(true); // unchanged: nothing
    // Ending the hold only schedules the work: the rows are still the old ones on the next line
    // and change once events are processed.
    filter.setUserInteracting(false);
    QCOMPARE(paths(filter), (QStringList{"d1", "d2"}));
    QCoreApplication::processEvents();
    QCOMPARE(paths(filter), (QStringList{"d2", "d0"}));
    // One pass over the source rows d0, d1 and d2 adds 3. It drops the offline d1 and puts d2, now
    // named A, before d0, named Z.
    QCOMPARE(filter.filterCalls, filterCallsWhileHeld + 3);
}

void TstDevicesFilter::scriptedTreeUnderTester()
{
    Store store;
    KxQItemListModel source(*KxQItems::getRoot(), *store.db);
    DevicesFilter filter(DevicesFilter::ShowLocal,
                         DevicesFilter::SortKnownFirst | DevicesFilter::SortByName);
    // The source gets a tester too, so a wrong signal from it is reported there and not mistaken
    // for a fault of the proxy.
    QAbstractItemModelTester sourceTester(&source,
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
    filter.setSourceModel(&source);
    QAbstractItemModelTester tester(&filter,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);

    addDevices(store, {{"d1", "Pump"}, {"d2", "Attic", true}, {"d3", "Barn"}});
    // Requested is not Synchronized, so d4 is missing from the rows compared below.
    addDevice(QStringLiteral("d4"), {}, KxQItem::Requested);
    QCoreApplication::processEvents();
    QCOMPARE(paths(filter), (QStringList{"d2", "d3", "d1"}));

    // The device behind d4 synchronizes and turns out to be a known product.
    KxQItem* d4 = KxQItems::getRoot()->itemGet(QStringLiteral("d4"));
    store.know(QStringLiteral("d4"));
    d4->itemGetOrCreateAndProduce(QStringLiteral("Description2"), QStringLiteral("QPN d4"));
    d4->setState(KxQItem::Synchronized);
    KxQItems::getRoot()->itemGet(QStringLiteral("d3/CustomName"))->produceValue("Zoo");
    QCoreApplication::processEvents();
    // d4 has no custom name and leads the known group before d2 (Attic); among the unknown, d1
    // (Pump) now comes before d3, renamed from Barn to Zoo.
    QCOMPARE(paths(filter), (QStringList{"d4", "d2", "d1", "d3"}));

    // d2 becomes a portal gateway, d1 is forgotten by the store, d3 leaves.
    KxQItems::getRoot()
        ->itemGet(QStringLiteral("d2"))
        ->itemGetOrCreateAndProduce(QStringLiteral("Interfaces/ParentDevice"), kQpnParent);
    // Makes d1 a known product. It then shares a group with d4, and the unnamed d4 still comes
    // before Pump.
    store.know(QStringLiteral("d1"));
    removeDevice(QStringLiteral("d3"));
    QCoreApplication::processEvents();
    QCOMPARE(paths(filter), (QStringList{"d4", "d1"}));
    // Losing its known state only costs d4 its rank: it stays visible but falls behind d1, which
    // is still known.
    store.db->forgetKnownProduct(QStringLiteral("d4"));
    QCoreApplication::processEvents();
    QCOMPARE(paths(filter), (QStringList{"d1", "d4"}));
}

void TstDevicesFilter::refusesOtherSource()
{
    // Two rows, so the row count of 0 below proves that nothing of this model gets through.
    QStandardItemModel other(2, 1);
    DevicesFilter filter(DevicesFilter::ShowAll, DevicesFilter::SortByName);
    // Has to be set up before the call; QtTest fails the test if the message does not arrive with
    // exactly this text.
    QTest::ignoreMessage(QtCriticalMsg,
                         "[DEVFIL] setSourceModel source model is not derived of KxQItemListModel");
    filter.setSourceModel(&other);
    QCOMPARE(filter.sourceModel(), nullptr);
    QCOMPARE(filter.rowCount(), 0);
}

// The event loop runs used above need the application object this creates. The moc output is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstDevicesFilter)
#include "tst_devicesfilter.moc"
