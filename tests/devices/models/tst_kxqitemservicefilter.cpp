#include "devices/models/FilteredItem.h"
#include "devices/models/KxQItemServiceFilter.h"
#include "devices/store/ProductDb.h"
#include "tests/devices/models/DeviceChainFixture.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace DeviceChainFixture;

namespace {

QStringList listedServices(const KxQItemServiceFilter& filter)
{
    QStringList uids;
    const QVariantList model = filter.filteredModel();
    for (const QVariant& entry : model)
        uids.append(entry.toMap().value("service").toString());
    return uids;
}

QSet<QString> uidSet(const QStringList& uids)
{
    return QSet<QString>(uids.cbegin(), uids.cend());
}

// Lets the zero-delay rebuild run.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

using Options = KxQItemServiceFilter::FilterOptions;

} // namespace

class TestKxQItemServiceFilter : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { emptyRoot(); }

    void filterOptions_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("readBack");

        QTest::newRow("all") << int(KxQItemServiceFilter::AllMatch)
                             << int(KxQItemServiceFilter::AllMatch);
        QTest::newRow("both modes") << 3 << 1;
        QTest::newRow("neither, cached values") << 4 << 5;
        QTest::newRow("all, no items") << 10 << 10;
        QTest::newRow("both, no items") << 11 << 9;
    }

    void filterOptions()
    {
        QFETCH(int, written);
        QFETCH(int, readBack);
        KxQItemServiceFilter filter;
        filter.setFilterOptions(Options(written));
        QCOMPARE(int(filter.filterOptions()), readBack);
        QSignalSpy changed(&filter, &KxQItemServiceFilter::filterOptionsChanged);
        filter.setFilterOptions(Options(readBack));
        QCOMPARE(changed.count(), 0);
    }

    void uidFilter_data()
    {
        QTest::addColumn<QStringList>("uidFilter");
        QTest::addColumn<QStringList>("listed");

        QTest::newRow("empty lists nothing") << QStringList{} << QStringList{};
        QTest::newRow("literal, anywhere")
            << QStringList{"dev.1"} << QStringList{"dev.1", "xdev.1x"};
        QTest::newRow("dot is literal") << QStringList{"dev.2"} << QStringList{};
        QTest::newRow("caret is a pattern")
            << QStringList{"^dev.1$"} << QStringList{"dev.1", "devX1"};
        QTest::newRow("several") << QStringList{"^dev", "xdev"}
                                 << QStringList{"dev.1", "devX1", "xdev.1x"};
        QTest::newRow("element that does not compile")
            << QStringList{"^(", "dev.1"} << QStringList{};
    }

    void uidFilter()
    {
        QFETCH(QStringList, uidFilter);
        QFETCH(QStringList, listed);

        for (const char* uid : {"dev.1", "devX1", "xdev.1x"})
            produce(uid, "ProductId", "0xA001");
        KxQItemServiceFilter filter;
        filter.setItemsValueFilter({{"ProductId", "A0"}});
        filter.setUidRegExp(uidFilter);
        settle();
        QCOMPARE(uidSet(listedServices(filter)), uidSet(listed));
        QCOMPARE(filter.filteredUids(), uidSet(listed));
    }

    void matchModes_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<QVariantMap>("patterns");
        QTest::addColumn<bool>("listed");

        const int any = KxQItemServiceFilter::AnyMatch;
        const int all = KxQItemServiceFilter::AllMatch;
        QTest::newRow("all, one fails")
            << all << QVariantMap{{"ProductId", "A001"}, {"Serial", "NOPE"}} << false;
        QTest::newRow("all, all match")
            << all << QVariantMap{{"ProductId", "A001"}, {"Serial", "HQ"}} << true;
        QTest::newRow("any, one matches")
            << any << QVariantMap{{"ProductId", "A001"}, {"Serial", "NOPE"}} << true;
        QTest::newRow("any, none match")
            << any << QVariantMap{{"ProductId", "B"}, {"Serial", "NOPE"}} << false;
        QTest::newRow("empty pattern keeps out under all")
            << all << QVariantMap{{"ProductId", "A001"}, {"Serial", ""}} << false;
        QTest::newRow("empty filter") << any << QVariantMap{} << false;
        QTest::newRow("only broken patterns") << any << QVariantMap{{"ProductId", "("}} << false;
        QTest::newRow("broken pattern left out")
            << all << QVariantMap{{"ProductId", "A001"}, {"Serial", "("}} << true;
    }

    void matchModes()
    {
        QFETCH(int, options);
        QFETCH(QVariantMap, patterns);
        QFETCH(bool, listed);

        produce("dev1", "ProductId", "0xA001");
        produce("dev1", "Serial", "HQ123");
        KxQItemServiceFilter filter;
        filter.setFilterOptions(Options(options));
        filter.setItemsValueFilter(patterns);
        filter.setUidRegExp({"dev1"});
        settle();
        QCOMPARE(listedServices(filter), listed ? QStringList{"dev1"} : QStringList{});
        for (auto it = patterns.cbegin(); it != patterns.cend(); ++it) {
            const bool compiles = QRegularExpression(it.value().toString()).isValid();
            QCOMPARE(filter.itemsValueFilter().contains(it.key()), compiles);
        }
    }

    void entriesHandOutRows()
    {
        produce("dev1", "ProductId", "0xA001");
        produce("dev1", "Serial", "HQ123");
        KxQItemServiceFilter filter;
        filter.setUidRegExp({"dev1"});
        filter.setItemsValueFilter({{"ProductId", "A001"}, {"Serial", ""}});
        settle();
        const QVariantMap entry = filter.filteredModel().value(0).toMap();
        QCOMPARE(entry.keys(), (QStringList{"items", "service"}));
        QCOMPARE(entry.value("service").toString(), QStringLiteral("dev1"));
        const QVariantMap items = entry.value("items").toMap();
        auto* serial = qobject_cast<FilteredItem*>(items.value("Serial").value<QObject*>());
        QVERIFY(serial);
        QCOMPARE(serial->value().toString(), QStringLiteral("HQ123"));
        QVERIFY(!serial->accepted());
    }

    void itemsFilterChanges()
    {
        produce("dev1", "ProductId", "0xA001");
        produce("dev1", "Serial", "HQ123");
        KxQItemServiceFilter filter;
        filter.setUidRegExp({"dev1"});
        filter.setItemsValueFilter({{"ProductId", "A001"}, {"Serial", "HQ"}});
        settle();
        QCOMPARE(filter.findChildren<FilteredItem*>().size(), 2);

        QSignalSpy changed(&filter, &KxQItemServiceFilter::itemsValueFilterChanged);
        filter.setItemsValueFilter({{"ProductId", "A001"}, {"Serial", "HQ"}});
        QCOMPARE(changed.count(), 0);

        filter.setItemsValueFilter({{"ProductId", "A001"}});
        settle();
        QCOMPARE(filter.findChildren<FilteredItem*>().size(), 1);
        QCOMPARE(listedServices(filter), QStringList{"dev1"});

        filter.setItemsValueFilter({});
        settle();
        QCOMPARE(filter.findChildren<FilteredItem*>().size(), 0);
        QCOMPARE(listedServices(filter), QStringList{});
    }

    void uidStopsPassing()
    {
        produce("dev1", "ProductId", "0xA001");
        KxQItemServiceFilter filter;
        filter.setItemsValueFilter({{"ProductId", "A001"}});
        filter.setUidRegExp({"dev1"});
        settle();
        QCOMPARE(listedServices(filter), QStringList{"dev1"});
        filter.setUidRegExp({"other"});
        settle();
        QCOMPARE(listedServices(filter), QStringList{});
        QVERIFY(filter.filteredUids().isEmpty());
        QCOMPARE(filter.findChildren<FilteredItem*>().size(), 0);
    }

    void missingItems_data()
    {
        QTest::addColumn<bool>("dontCreate");
        QTest::newRow("created at once") << false;
        QTest::newRow("waits for the item") << true;
    }

    // Also: the item the filter creates announces itself through childAdded;
    // the service must still have exactly one row per path.
    void missingItems()
    {
        QFETCH(bool, dontCreate);
        // Seen before the uid filter lets it pass, as with a QML declaration.
        addService("dev1");
        KxQItemServiceFilter filter;
        filter.setUidRegExp({"dev1"});
        settle();
        Options options = KxQItemServiceFilter::AllMatch;
        if (dontCreate)
            options |= KxQItemServiceFilter::DontCreateItems;
        filter.setFilterOptions(options);
        filter.setItemsValueFilter({{"ProductId", "A001"}, {"Serial", "HQ"}});
        settle();
        QCOMPARE(addService("dev1")->itemGet("ProductId") == nullptr, dontCreate);
        QCOMPARE(filter.findChildren<FilteredItem*>().size(), dontCreate ? 0 : 2);

        produce("dev1", "ProductId", "0xA001");
        produce("dev1", "Serial", "HQ1");
        settle();
        QCOMPARE(filter.findChildren<FilteredItem*>().size(), 2);
        QCOMPARE(listedServices(filter), QStringList{"dev1"});
    }

    void rebuildsAreCoalesced()
    {
        for (const char* uid : {"dev1", "dev2", "dev3"})
            produce(uid, "Serial", "HQ");
        KxQItemServiceFilter filter;
        filter.setItemsValueFilter({{"Serial", "^HQ"}});
        QSignalSpy model(&filter, &KxQItemServiceFilter::filteredModelChanged);
        QSignalSpy uids(&filter, &KxQItemServiceFilter::filteredUidsChanged);
        filter.setUidRegExp({"dev"});
        produce("dev2", "Serial", "XX");
        produce("dev2", "Serial", "HQ2");
        settle();
        QCOMPARE(model.count(), 1);
        QCOMPARE(uids.count(), 1);
        QCOMPARE(filter.filteredUids(), (QSet<QString>{"dev1", "dev2", "dev3"}));

        // Acceptance that flips and flips back within one pass changes nothing.
        produce("dev1", "Serial", "XX");
        produce("dev1", "Serial", "HQ1");
        produce("dev3", "Serial", "HQ3");
        settle();
        QCOMPARE(model.count(), 1);
    }

    void sorting()
    {
        produce("d1", "CustomName", "");
        produce("d1", "Serial", "");
        produce("d2", "CustomName", "beta");
        produce("d2", "Serial", "HQ2");
        produce("d3", "CustomName", "alpha");
        produce("d3", "Serial", "HQ9");
        produce("d4", "CustomName", "");
        produce("d4", "Serial", "");
        produce("d5", "CustomName", "alpha");
        produce("d5", "Serial", "HQ1");
        KxQItemServiceFilter filter;
        filter.setItemsValueFilter({{"CustomName", ".*"}, {"Serial", ".*"}});
        filter.setUidRegExp({"^d"});
        filter.setSortItems({"CustomName|Serial"});
        settle();
        QCOMPARE(listedServices(filter), (QStringList{"d5", "d3", "d2", "d1", "d4"}));

        // A value change without an acceptance change does not re-sort.
        produce("d2", "CustomName", "aaa");
        settle();
        QCOMPARE(listedServices(filter), (QStringList{"d5", "d3", "d2", "d1", "d4"}));
        filter.setSortItems({"Serial"});
        settle();
        QCOMPARE(listedServices(filter), (QStringList{"d5", "d2", "d3", "d1", "d4"}));
    }

    void serviceLeavingTheTree()
    {
        produce("dev1", "Serial", "HQ1");
        produce("dev2", "Serial", "HQ2");
        KxQItemServiceFilter filter;
        filter.setItemsValueFilter({{"Serial", "HQ"}});
        filter.setUidRegExp({"dev"});
        settle();
        QCOMPARE(filter.filteredUids(), (QSet<QString>{"dev1", "dev2"}));
        removeService("dev1");
        settle();
        QCOMPARE(filter.filteredUids(), (QSet<QString>{"dev2"}));
        QCOMPARE(filter.findChildren<FilteredItem*>().size(), 1);

        // A new device of the same uid is seen afresh.
        produce("dev1", "Serial", "HQ9");
        settle();
        QCOMPARE(filter.filteredUids(), (QSet<QString>{"dev1", "dev2"}));
    }

    void knownData_data()
    {
        QTest::addColumn<QString>("description2");
        QTest::addColumn<QVariant>("knownSerial");
        QTest::addColumn<QVariant>("knownOther");

        const QVariant none;
        const QVariant empty = QVariant(QString(""));
        // A row made from a looked-up record gets an empty text for a path the
        // record lacks, also when the store knew nothing.
        QTest::newRow("BLE") << "BLE aabbcc" << QVariant("HQ0000bbcc") << empty;
        QTest::newRow("QPN") << "QPN aabbcc" << QVariant("HQ0000bbcc") << empty;
        QTest::newRow("letter case") << "ble aabbcc" << none << none;
        QTest::newRow("no blank") << "BLEaabbcc" << none << none;
        QTest::newRow("empty unique id") << "BLE " << none << none;
        QTest::newRow("unknown product") << "BLE 000000" << empty << empty;
    }

    void knownData()
    {
        QFETCH(QString, description2);
        QFETCH(QVariant, knownSerial);
        QFETCH(QVariant, knownOther);

        QTemporaryDir dir;
        ProductDb db(ProductDb::Location{dir.path(), QString()});
        db.syncKnownProducts("HQ0000bbcc", 0xA001, "Pump", "aabbcc", 1700000000);

        produce("dev1", "Description2", description2);
        produce("dev1", "Serial", "", KxQItem::Offline);
        KxQItemServiceFilter filter(&db);
        filter.setFilterOptions(KxQItemServiceFilter::CachedValues);
        filter.setItemsValueFilter({{"Serial", "^HQ"}, {"Other", "x"}});
        filter.setUidRegExp({"dev1"});
        settle();
        const auto rows = filter.findChildren<FilteredItem*>();
        QCOMPARE(rows.size(), 2);
        FilteredItem* serial = rows.at(0)->id() == "Serial" ? rows.at(0) : rows.at(1);
        FilteredItem* other = rows.at(0)->id() == "Serial" ? rows.at(1) : rows.at(0);
        QCOMPARE(serial->knownValue(), knownSerial);
        QCOMPARE(other->knownValue(), knownOther);

        // The known serial stands in for the one the device has not reported.
        setState("dev1", "Serial", KxQItem::Synchronized);
        QCOMPARE(serial->accepted(), knownSerial.toString().startsWith("HQ"));
    }

    void knownDataFollowsDescription2()
    {
        QTemporaryDir dir;
        ProductDb db(ProductDb::Location{dir.path(), QString()});
        db.syncKnownProducts("HQ1", 0xA001, "One", "111111", 1700000000);
        db.syncKnownProducts("HQ2", 0xA002, "Two", "222222", 1700000000);

        produce("dev1", "Description2", "BLE 111111");
        KxQItemServiceFilter filter(&db);
        filter.setItemsValueFilter({{"CustomName", ".*"}});
        filter.setUidRegExp({"dev1"});
        settle();
        auto* name = filter.findChild<FilteredItem*>();
        QVERIFY(name);
        QCOMPARE(name->knownValue(), QVariant("One"));
        produce("dev1", "Description2", "QPN 222222");
        QCOMPARE(name->knownValue(), QVariant("Two"));
        // The store is asked once per unique id; the record stays cached.
        db.syncKnownProducts("HQ1", 0xA001, "Renamed", "111111", 1700000001);
        produce("dev1", "Description2", "BLE 111111");
        QCOMPARE(name->knownValue(), QVariant("One"));
    }

    // A page sets the store as a property, possibly after the rows exist.
    void knownDataFromStoreSetLater()
    {
        QTemporaryDir dir;
        ProductDb db(ProductDb::Location{dir.path(), QString()});
        db.syncKnownProducts("HQ1", 0xA001, "One", "111111", 1700000000);

        produce("dev1", "Description2", "BLE 111111");
        KxQItemServiceFilter filter;
        filter.setItemsValueFilter({{"CustomName", ".*"}});
        filter.setUidRegExp({"dev1"});
        settle();
        auto* name = filter.findChild<FilteredItem*>();
        QVERIFY(name);
        QVERIFY(!name->knownValue().isValid());
        QSignalSpy changed(&filter, &KxQItemServiceFilter::productStoreChanged);
        filter.setProductStore(&db);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(name->knownValue(), QVariant("One"));
    }
};

QTEST_GUILESS_MAIN(TestKxQItemServiceFilter)
#include "tst_kxqitemservicefilter.moc"
