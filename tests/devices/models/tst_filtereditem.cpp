/*
 * Checks a FilteredItem, a row object that reads one KxQItem's value and matches it as text
 * against a regular-expression filter. The tests produce an item in the fixture's tree, wrap it in
 * a row, then drive the row's setters or the item itself and compare results and signal counts.
 * Value and filter cases are table driven: a slot ending in _data fills the columns that the slot
 * of the same base name fetches. The item tree is shared, so it is emptied after every test
 * function and data row.
 */
#include "devices/models/FilteredItem.h"
#include "tests/devices/models/DeviceChainFixture.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace DeviceChainFixture;

class TestFilteredItem : public QObject
{
    Q_OBJECT

private slots:
    // Runs once the test function has returned, so rows on its stack are already destroyed when
    // their items go. outlivesItsItem() is the one test that removes an item under a live row.
    void cleanup() { emptyRoot(); }

    void identity()
    {
        // For dev1/Interfaces/ParentDevice, id() gives the last path segment and serviceUid() the
        // topmost one, not the Interfaces level in between.
        KxQItem* item = produce("dev1", "Interfaces/ParentDevice", "gw");
        FilteredItem row(item, nullptr);
        QCOMPARE(row.id(), QStringLiteral("ParentDevice"));
        QCOMPARE(row.serviceUid(), QStringLiteral("dev1"));
    }

    void value_data()
    {
        QTest::addColumn<QVariant>("own");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("useCached");
        QTest::addColumn<QVariant>("cached");
        QTest::addColumn<QVariant>("known");
        QTest::addColumn<QVariant>("expected");

        // An invalid variant: as input it means there is no such value, as expectation that
        // value() must be invalid.
        const QVariant none;
        QTest::newRow("own value") << QVariant("HQ1") << int(KxQItem::Synchronized) << false << none
                                   << QVariant("K") << QVariant("HQ1");
        // The state is decisive: own value HQ1 and known value K both exist, yet an Offline item
        // gives an invalid value.
        QTest::newRow("not synchronized")
            << QVariant("HQ1") << int(KxQItem::Offline) << true << none << QVariant("K") << none;
        QTest::newRow("bytes as upper-case hex")
            << QVariant(QByteArray("\x01\xab", 2)) << int(KxQItem::Synchronized) << false << none
            << none << QVariant(QByteArray("01AB"));
        QTest::newRow("known stands in without cache")
            << QVariant("HQ1") << int(KxQItem::Synchronized) << true << none << QVariant("K")
            << QVariant("K");
        QTest::newRow("cached wins over known")
            << QVariant("HQ1") << int(KxQItem::Synchronized) << true << QVariant("C")
            << QVariant("K") << QVariant("C");
        // An empty string is still a valid variant, so it hides HQ1. An invalid one, as in the
        // next row, falls through to the own value.
        QTest::newRow("empty known text stands")
            << QVariant("HQ1") << int(KxQItem::Synchronized) << true << none
            << QVariant(QString("")) << QVariant(QString(""));
        QTest::newRow("no known value, own one") << QVariant("HQ1") << int(KxQItem::Synchronized)
                                                 << true << none << none << QVariant("HQ1");
    }

    void value()
    {
        QFETCH(QVariant, own);
        QFETCH(int, state);
        QFETCH(bool, useCached);
        QFETCH(QVariant, cached);
        QFETCH(QVariant, known);
        QFETCH(QVariant, expected);

        KxQItem* item = produce("dev1", "Serial", own, KxQItem::State(state));
        // Producing a Synchronized value fills the cache; each case sets its own.
        if (cached.isValid())
            item->setCachedValue(cached);
        else
            item->clearCachedValue();
        FilteredItem row(item, nullptr);
        row.setKnownValue(known);
        row.setUseCachedValues(useCached);
        QCOMPARE(row.value(), expected);
    }

    void accepted_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");

        // As an expression an empty pattern would match any text, but here it means that nothing
        // is accepted.
        QTest::newRow("empty pattern") << "" << QVariant("abc") << false;
        QTest::newRow("match anywhere") << "b" << QVariant("abc") << true;
        QTest::newRow("anchored") << "^b" << QVariant("abc") << false;
        // This pattern isn't empty; its empty left alternative matches the empty text.
        QTest::newRow("empty alternative") << "|zzz" << QVariant(QString("")) << true;
        QTest::newRow("hex text") << "^01AB$" << QVariant(QByteArray("\x01\xab", 2)) << true;
        QTest::newRow("number") << "^42$" << QVariant(42) << true;
        QTest::newRow("does not compile") << "(" << QVariant("(") << false;
    }

    void accepted()
    {
        QFETCH(QString, pattern);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);

        FilteredItem row(produce("dev1", "Serial", value), nullptr);
        // A new row starts out not accepted, so a match gives one change and a mismatch none.
        QSignalSpy spy(&row, &FilteredItem::acceptedChanged);
        row.setFilter(pattern);
        QCOMPARE(row.accepted(), accepted);
        QCOMPARE(spy.count(), accepted ? 1 : 0);
    }

    void followsStateAndValue()
    {
        KxQItem* item = produce("dev1", "Serial", "HQ123");
        FilteredItem row(item, nullptr);
        row.setFilter("^HQ");
        QVERIFY(row.accepted());
        QSignalSpy accepted(&row, &FilteredItem::acceptedChanged);
        QSignalSpy value(&row, &FilteredItem::valueChanged);

        item->setState(KxQItem::Offline);
        QVERIFY(!row.accepted());
        QVERIFY(!row.value().isValid());
        // Going offline makes value() invalid without valueChanged; what a listener hears is
        // acceptedChanged.
        QCOMPARE(value.count(), 0);
        item->setState(KxQItem::Synchronized);
        QVERIFY(row.accepted());
        QCOMPARE(accepted.count(), 2);

        item->produceValue("XY1");
        QVERIFY(!row.accepted());
        QCOMPARE(value.count(), 1);
    }

    void cachedValuesFlag()
    {
        KxQItem* item = produce("dev1", "Serial", "HQ123");
        // produce() has left HQ123 in the cache. It would win over KNOWN once cached values are
        // used, and the row would stay accepted.
        item->clearCachedValue();
        FilteredItem row(item, nullptr);
        row.setKnownValue("KNOWN");
        row.setFilter("^HQ");
        QVERIFY(row.accepted());

        QSignalSpy flag(&row, &FilteredItem::useCachedValuesChanged);
        QSignalSpy accepted(&row, &FilteredItem::acceptedChanged);
        // The flag starts as false, so this call changes nothing and must stay silent.
        row.setUseCachedValues(false);
        QCOMPARE(flag.count(), 0);
        row.setUseCachedValues(true);
        QCOMPARE(flag.count(), 1);
        QCOMPARE(accepted.count(), 1);
        // The filter is applied again to the new value: KNOWN doesn't match ^HQ.
        QVERIFY(!row.accepted());
    }

    void outlivesItsItem()
    {
        KxQItem* item = produce("dev1", "Serial", "HQ123");
        auto* row = new FilteredItem(item, nullptr);
        removeService("dev1");
        flushDeletes();
        // The row must notice that its item is destroyed and give empty results instead of reading
        // through the old pointer. The delete below runs its destructor in that same state.
        QVERIFY(!row->value().isValid());
        QCOMPARE(row->id(), QString());
        delete row;
    }
};

QTEST_GUILESS_MAIN(TestFilteredItem)
#include "tst_filtereditem.moc"
