/*
 * Runs the cache against a tree of fake services and compares what it keeps and publishes with
 * expected texts. A test stores a product in the database, starts the cache, lets a TestService
 * produce values, product id and description, and then waits for a published JSON record or
 * inspects the cache's own Device record. The uid taken from the description ties service and
 * stored product together. The clock is a plain number that tests set by hand, while the refresh
 * timers run in real time, so checks that depend on a timer have to run the event loop.
 */
#include "app/readout/InstantReadoutHelper.h"
#include "app/startup/StartupCommon.h"
#include "devices/products/ProductsHelper.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/app/readout/ReadoutFixture.h"
#include "tests/app/readout/ReadoutRecordTexts.h"
#include "tests/platform/kxqitems/KxTestTree.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QtTest>
#include <memory>

// A statically linked plugin is only registered if something refers to it. The macro has to stand
// at file scope, outside any namespace.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

// The read-out cache of the headless run over the program's own value sets
// and product catalogue: what a device reports becomes the texts and alarm
// lists of its published record.
class TstInstantReadoutSets : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these functions through the private slots section and runs initTestCase once
    // before the others. A slot ending in _data fills the table for the slot of the same name,
    // which then runs once per row, so the two names must change together.
    void initTestCase();
    void followsOnlyDeviceServices_data();
    void followsOnlyDeviceServices();
    void evaluationOutcome_data();
    void evaluationOutcome();
    void storeRecordAndLateDescription();
    void bleSpellingsShareOneRecord();
    void readOutOfValuesAndAlarms();
    void cachedThenExpired();
    void changeBurstRefreshesOnce();
    void snapshot_data();
    void snapshot();

private:
    // One catalogue object for the whole run. The engines only get a pointer to it, and as a
    // member of the test class it outlives the engine of any single test.
    ProductsHelper mProducts;
};

namespace {

using Values = QList<QPair<QString, QVariant>>;
using Texts = QMap<QString, QString>;

constexpr int kSolarCharger = 0xA053; // BroadcastDataMppt.qml
constexpr int kNoReadout = 0xC02F;    // a product without a value set

// The cache over the program's module and catalogue.
// The colour scheme comes first, so that it outlives the engine.
struct SchemeHolder
{
    DesktopColorScheme colorScheme{false};
};

// The order of the bases matters: bases are built from left to right and destroyed in reverse. As
// a plain member of Fixture the scheme would be built after ReadoutFixture and destroyed before
// it, and so before the engine.
struct Fixture : SchemeHolder, ReadoutFixture
{
    // The body runs after both bases are built, so engine and scheme exist here. The context
    // property is set before a test calls start(), so the name is known when the cache creates its
    // first object. The engine does not take ownership of products.
    explicit Fixture(ProductsHelper& products)
    {
        quickpage::prepareEngine(engine, colorScheme);
        engine.rootContext()->setContextProperty(QStringLiteral("ProductsHelper"), &products);
    }
};

// A published record's values by name.
Texts shownTexts(const QJsonObject& record)
{
    // The map sorts by name and a repeated name keeps its last text, so neither order nor
    // duplicates can be checked through it. A record without delegates gives an empty map.
    Texts out;
    for (const QJsonValue& d : record.value("delegates").toArray())
        out.insert(d.toObject().value("name").toString(), d.toObject().value("data").toString());
    return out;
}

} // namespace

void TstInstantReadoutSets::initTestCase()
{
    // The types and names the program's module needs, as the runs give them.
    quickpage::prepareApplication(QStringLiteral("tst_instantreadoutsets"));
    // Comes before the first Fixture, since the tests look up products in this catalogue, for
    // example to name a nameless one.
    ProductsHelper::load(QString::fromLatin1(Startup::kProductsJson));
}

void TstInstantReadoutSets::followsOnlyDeviceServices_data()
{
    // The rows that are not followed differ from the first one in a single respect: the service
    // name, with a uid the store knows, or the uid, with a fitting service name. The demo device
    // is followed although the store has no record of it.
    QTest::addColumn<QString>("serviceUid");
    QTest::addColumn<QString>("description2");
    QTest::addColumn<bool>("followed");
    QTest::newRow("bluetooth device") << "dev.ble_01"
                                      << "BLE HQ001" << true;
    QTest::newRow("bluetooth interface") << "dev.ble_01.swinterface"
                                         << "BLE HQ001" << false;
    QTest::newRow("demo device") << "faketarget_3"
                                 << "demo_bat1" << true;
    QTest::newRow("other service") << "usb_4"
                                   << "BLE HQ001" << false;
    QTest::newRow("unknown bluetooth device") << "dev.ble_02"
                                              << "BLE HQ999" << false;
}

void TstInstantReadoutSets::followsOnlyDeviceServices()
{
    QFETCH(QString, serviceUid);
    QFETCH(QString, description2);
    QFETCH(bool, followed);
    Fixture f(mProducts);
    f.know(QStringLiteral("HQ001"), kSolarCharger, QString());
    InstantReadoutHelper* cache = f.start();
    // Works on a copy, because remove() edits the string in place. "BLE HQ001" becomes "HQ001",
    // while "demo_bat1" has no prefix and stays as it is.
    const QString uid = QString(description2).remove(QStringLiteral("BLE "));
    // The store's own record comes first, without a service.
    QCOMPARE(cache->device(uid) != nullptr, uid == QStringLiteral("HQ001"));

    TestService service(serviceUid);
    reportDevice(service, kSolarCharger, description2);
    // Later changes of the description admit again, never twice.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                            description2 + QStringLiteral(" "));
    // The trailing space made the text a different value, so going back to the first spelling is a
    // change once more.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"), description2);

    // A record alone does not mean that the service is followed, since HQ001 has one from the
    // store in any case. Only a filled bindPrefix shows the link. For HQ999 the pointer may be
    // null, which the comparison below allows for.
    const InstantReadoutHelper::Device* record = cache->device(uid);
    QCOMPARE(record && !record->bindPrefix.isEmpty(), followed);
    if (followed) {
        QCOMPARE(record->bindPrefix, serviceUid);
        QCOMPARE(record->broadcastDataComponent, QStringLiteral("BroadcastDataMppt.qml"));
        QVERIFY(record->qmlObject);
        QCOMPARE(record->qmlObject->property("bindPrefix").toString(), serviceUid);
        QVERIFY(record->timer);
        // For HQ001 the timer must fire once and be armed again by the cache; for demo_bat1 it
        // must repeat by itself.
        QCOMPARE(record->timer->isSingleShot(), !uid.startsWith(QStringLiteral("demo_")));
    }
}

void TstInstantReadoutSets::evaluationOutcome_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("component");
    QTest::addColumn<bool>("object");
    // "none" is the mark of a finished evaluation without a result. It differs from the empty text
    // a record has before its service is known, which storeRecordAndLateDescription checks.
    QTest::newRow("with read-out") << kSolarCharger << "BroadcastDataMppt.qml" << true;
    QTest::newRow("without read-out") << kNoReadout << "none" << false;
    QTest::newRow("unknown product") << 0x7777 << "none" << false;
}

void TstInstantReadoutSets::evaluationOutcome()
{
    QFETCH(int, productId);
    QFETCH(QString, component);
    QFETCH(bool, object);
    Fixture f(mProducts);
    f.know(QStringLiteral("HQ001"), productId, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start();
    TestService service(QStringLiteral("dev.ble_01"));
    // Produced before the device is reported, so that the first refresh already has a value to
    // show.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Dc/0/Voltage"), 12.8);
    reportDevice(service, productId, QStringLiteral("HQ001"));
    const InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QVERIFY(record);
    QCOMPARE(record->broadcastDataComponent, component);
    QCOMPARE(bool(record->qmlObject), object);
    // Timer and object come together: without an object there is nothing to refresh, and the timer
    // stays null.
    QCOMPARE(record->timer != nullptr, object);
    QCOMPARE(record->customName, QStringLiteral("Mine"));
    // Evaluated once: a new description does not try again.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                            QStringLiteral("BLE HQ001"));
    QCOMPARE(record->broadcastDataComponent, component);
    if (object) {
        // The first refresh is a 20 ms timer, but a fixed wait of 60 ms can
        // end on a loaded machine before the event loop looked at it once.
        QTRY_VERIFY(!f.published.isEmpty());
    } else {
        // That nothing comes can only be shown by waiting; 60 ms is three times the first refresh
        // delay.
        QTest::qWait(60);
        QVERIFY(f.published.isEmpty());
    }
}

void TstInstantReadoutSets::storeRecordAndLateDescription()
{
    Fixture f(mProducts);
    f.know(QStringLiteral("HQ001"), kSolarCharger, QString());
    // The service has its product id before the cache starts, but no description.
    TestService service(QStringLiteral("dev.ble_01"));
    // Covers a service that is older than the cache. Without a description there is no uid yet, so
    // the cache must keep watching it until one arrives.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), kSolarCharger);
    InstantReadoutHelper* cache = f.start();

    // The pointer is taken once and read again after the description has arrived, so the test also
    // relies on the cache keeping the record at its address.
    const InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QVERIFY(record);
    // A nameless product goes by its family.
    QCOMPARE(record->customName, QStringLiteral("Korvel Charger"));
    QCOMPARE(record->icon, QStringLiteral("/theme/ic_mppt.svg"));
    QVERIFY(record->bindPrefix.isEmpty());
    QVERIFY(record->broadcastDataComponent.isEmpty());
    // Fails in both cases, for a stored record without a service and for a uid that has no record
    // at all.
    QVERIFY(!cache->setDeviceConnected(QStringLiteral("HQ001"), true));
    QVERIFY(!cache->setDeviceConnected(QStringLiteral("nobody"), true));

    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                            QStringLiteral("BLE HQ001"));
    QCOMPARE(record->bindPrefix, QStringLiteral("dev.ble_01"));
    QVERIFY(record->qmlObject);

    QVERIFY(cache->setDeviceConnected(QStringLiteral("HQ001"), true));
    QVERIFY(cache->setDeviceConnected(QStringLiteral("HQ001"), false));
    // Holds the writes in order as pairs of item and value. A count of two also shows that the
    // refused calls above left no write behind.
    const auto writes = service.producer->writes;
    QCOMPARE(writes.size(), 2);
    QCOMPARE(writes.at(0).first->id(), QStringLiteral("Connect"));
    QCOMPARE(writes.at(0).second, QVariant(1));
    QCOMPARE(writes.at(1).second, QVariant(0));
}

void TstInstantReadoutSets::bleSpellingsShareOneRecord()
{
    Fixture f(mProducts);
    f.know(QStringLiteral("HQ001"), kSolarCharger, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start();
    TestService first(QStringLiteral("dev.ble_01"));
    reportDevice(first, kSolarCharger, QStringLiteral("BLE HQ001"));
    const InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QVERIFY(record);
    // Kept to compare identity later: the second service must not replace the object made for the
    // first.
    QObject* object = record->qmlObject.data();
    TestService second(QStringLiteral("dev.ble_02"));
    reportDevice(second, kSolarCharger, QStringLiteral("HQ001"));
    QCOMPARE(cache->deviceUids().size(), 1);
    // The service that came first keeps the record; a later one with the same uid does not take
    // over the prefix.
    QCOMPARE(record->bindPrefix, QStringLiteral("dev.ble_01"));
    QCOMPARE(record->qmlObject.data(), object);
}

// The solar charger's set over its items: the device's own name, the values
// it reports with their icons as files, those without a value left out, and
// its error code as the only error.
void TstInstantReadoutSets::readOutOfValuesAndAlarms()
{
    Fixture f(mProducts);
    f.know(QStringLiteral("HQ001"), kSolarCharger, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start();
    TestService service(QStringLiteral("dev.ble_01"));
    // Competes with the stored name "Mine". The name the device reports wins, in the published
    // record as well as in the cache's own, which the last line of this test checks.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("CustomName"), QStringLiteral("Roof"));
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Dc/0/Voltage"), 12.8);
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Yield/Power"), 310);
    service.item->itemGetOrCreateAndProduce(QStringLiteral("ErrorCode"), 2);
    reportDevice(service, kSolarCharger, QStringLiteral("BLE HQ001"));

    QTRY_VERIFY(!f.published.isEmpty());
    const QJsonObject record = f.published.last().second;
    QCOMPARE(f.published.last().first, QStringLiteral("HQ001"));
    QCOMPARE(record.value("uid").toString(), QStringLiteral("HQ001"));
    QCOMPARE(record.value("bindPrefix").toString(), QStringLiteral("dev.ble_01"));
    QCOMPARE(record.value("customName").toString(), QStringLiteral("Roof"));
    QCOMPARE(record.value("icon").toString(), QStringLiteral("/theme/ic_mppt.svg"));
    QCOMPARE(record.value("broadcastDataComponent").toString(),
             QStringLiteral("BroadcastDataMppt.qml"));
    // The clock counts seconds, lastUpdate milliseconds. toInteger() reads 64 bits, as a
    // present-day time in milliseconds does not fit into an int.
    QCOMPARE(record.value("lastUpdate").toInteger(), f.now * 1000);
    QCOMPARE(readoutTexts(record.value("errors")),
             QStringList{QStringLiteral("#2 Battery voltage too high")});
    QVERIFY(readoutTexts(record.value("alarms")).isEmpty());

    const QJsonArray delegates = record.value("delegates").toArray();
    QStringList names;
    for (const QJsonValue& d : delegates)
        names << d.toObject().value("name").toString();
    // The inner parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces. The comparison covers the order too, so it reads
    // the array and not the sorted map of shownTexts.
    QCOMPARE(names, (QStringList{QStringLiteral("Battery voltage"), QStringLiteral("Power")}));
    const QJsonObject battery = delegates.at(0).toObject();
    QCOMPARE(battery.value("icon").toString(),
             QStringLiteral(":/theme/ic_battery_voltage_solid_gray.svg"));
    QCOMPARE(battery.value("data").toString(), QStringLiteral("12.80V"));
    QCOMPARE(battery.value("show").toBool(), true);
    QCOMPARE(battery.value("summary").toInt(), 0);
    QCOMPARE(delegates.at(1).toObject().value("summary").toInt(), 1);

    // The lookup hands out the same content as was published, and an empty object for a uid
    // without a record.
    QCOMPARE(cache->getDeviceData(QStringLiteral("HQ001")), record);
    QVERIFY(cache->getDeviceData(QStringLiteral("HQ002")).isEmpty());
    QCOMPARE(cache->device(QStringLiteral("HQ001"))->customName, QStringLiteral("Roof"));
}

void TstInstantReadoutSets::cachedThenExpired()
{
    Fixture f(mProducts);
    f.know(QStringLiteral("HQ001"), kSolarCharger, QStringLiteral("Mine"));
    // First refresh, wait after a change and periodic refresh, in milliseconds. The periodic one
    // is a full minute, so it does not fire between the steps below.
    InstantReadoutHelper* cache = f.start(20, 50, 60000);
    TestService service(QStringLiteral("dev.ble_01"));
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Dc/0/Voltage"), 12.8);
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Yield/Power"), 310);
    reportDevice(service, kSolarCharger, QStringLiteral("BLE HQ001"));
    InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QTRY_COMPARE(f.published.size(), 1);
    QCOMPARE(record->timer->interval(), 60000);
    const qint64 good = f.now;

    // The device stops sending: no value shown any more, so the last good
    // read-out is published again with its own time, and the periodic
    // refresh goes on.
    for (const char* path : {"Dc/0/Voltage", "Yield/Power"})
        service.item->itemGet(QString::fromLatin1(path))
            ->produceValue(QVariant(), KxQItem::Offline);
    QTRY_VERIFY(!record->updatePending && record->timer->interval() == 60000);
    // From here on the refreshes are the direct calls below, so the number of published records
    // can be compared exactly.
    record->timer->stop();
    // 61 s lies between the two limits: too old to be listed, which ends at 60 s, but young enough
    // to be published again, which ends at 120 s.
    f.now = good + 61;
    const int before = int(f.published.size());
    cache->updateDeviceFromQml(record);
    QCOMPARE(f.published.size(), before + 1);
    QCOMPARE(f.published.last().second.value("lastUpdate").toInteger(), good * 1000);
    QCOMPARE(shownTexts(f.published.last().second).value("Battery voltage"),
             QStringLiteral("12.80V"));
    // The timer was stopped by hand, so it can only be active because the refresh started it
    // again.
    QVERIFY(record->timer->isActive());
    // Listed for 60 s only.
    QVERIFY(cache->getAllData().isEmpty());
    QVERIFY(cache->getDeviceData(QStringLiteral("HQ001")).isEmpty());

    // Past 120 s the record expires: nothing published, no refresh planned.
    record->timer->stop();
    f.now = good + 121;
    cache->updateDeviceFromQml(record);
    QCOMPARE(f.published.size(), before + 1);
    QVERIFY(record->data.isEmpty());
    QVERIFY(!record->timer->isActive());

    // A value again brings it back, through the set's change report.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Dc/0/Voltage"), 13.1);
    // The clock still stands at good + 121, so the new record carries that time and counts as
    // fresh, which puts it back into getAllData.
    QTRY_COMPARE(f.published.size(), before + 2);
    QCOMPARE(f.published.last().second.value("lastUpdate").toInteger(), f.now * 1000);
    QCOMPARE(shownTexts(f.published.last().second).value("Battery voltage"),
             QStringLiteral("13.10V"));
    QCOMPARE(cache->getAllData().size(), 1);
}

// Values that change one after the other are read once, a change wait after
// the first of them.
void TstInstantReadoutSets::changeBurstRefreshesOnce()
{
    Fixture f(mProducts);
    f.know(QStringLiteral("HQ001"), kSolarCharger, QStringLiteral("Mine"));
    // A change wait of a whole second leaves time to look at the timer while a refresh is pending.
    InstantReadoutHelper* cache = f.start(20, 1000, 60000);
    TestService service(QStringLiteral("dev.ble_01"));
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Dc/0/Voltage"), 12.8);
    reportDevice(service, kSolarCharger, QStringLiteral("BLE HQ001"));
    InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QTRY_COMPARE(f.published.size(), 1);

    service.item->itemGetOrCreateAndProduce(QStringLiteral("Dc/0/Voltage"), 12.9);
    QTRY_VERIFY(record->updatePending);
    QCOMPARE(record->timer->interval(), 1000);
    // Some of the wait has passed; the refresh has not come yet.
    QTRY_VERIFY(record->timer->remainingTime() < 980);
    QVERIFY(record->updatePending);
    const int remaining = record->timer->remainingTime();
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Yield/Power"), 120);
    // Counted from the first report: a restarted wait would have the whole
    // second left again.
    QVERIFY2(record->timer->remainingTime() <= remaining,
             qPrintable(QString::number(record->timer->remainingTime())));
    QCOMPARE(f.published.size(), 1);
    // One more record for two changes, and it must hold both new values.
    QTRY_COMPARE(f.published.size(), 2);
    QVERIFY(!record->updatePending);
    QCOMPARE(record->timer->interval(), 60000);
    const Texts shown = shownTexts(f.published.last().second);
    QCOMPARE(shown.value("Battery voltage"), QStringLiteral("12.90V"));
    QCOMPARE(shown.value("Power"), QStringLiteral("120W"));
}

void TstInstantReadoutSets::snapshot_data()
{
    // The columns are checked differently: shown lists texts that must be there and allows others
    // beside them, hidden lists names that must be absent, and alarms and errors must match
    // completely, order included.
    QTest::addColumn<int>("productId");
    QTest::addColumn<Values>("values");
    QTest::addColumn<Texts>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QStringList>("alarms");
    QTest::addColumn<QStringList>("errors");

    // A positive current means the battery is being charged, so the remaining time is the infinity
    // sign.
    QTest::newRow("monitor charging")
        << 0x0200 << Values{{"Dc/0/Current", 2.0}, {"Soc", 57}}
        << Texts{{"Remaining time", QStringLiteral("\u221E")}, {"State of charge", "57%"}}
        << QStringList() << QStringList() << QStringList();
    // Power is not reported but calculated: 12.5 V times -3.2 A gives -40 W, with the sign kept.
    QTest::newRow("monitor power in watts")
        << 0x0200 << Values{{"Dc/0/Voltage", 12.5}, {"Dc/0/Current", -3.2}}
        << Texts{{"Power", "-40W"}, {"Battery voltage", "12.50V"}} << QStringList() << QStringList()
        << QStringList();
    // 24 V times 514.4 A is 12345.6 W, shown as 12.3kW. The fuse alarm is produced first but
    // expected last, so the order comes from the value set and not from the order of arrival.
    QTest::newRow("monitor power in kilowatts, alarms in order")
        << 0x0200
        << Values{{"Dc/0/Voltage", 24},
                  {"Dc/0/Current", 514.4},
                  {"Alarms/FuseBlown", 2},
                  {"Alarms/LowSoc", 1}}
        << Texts{{"Power", "12.3kW"}} << QStringList() << QStringList{"Low SOC", "Fuse blown"}
        << QStringList();
    // 0x9800 has bits 11, 12 and 15 set (0x0800 + 0x1000 + 0x8000), and the alarm texts carry
    // these bit numbers in rising order. The error code 119 goes to the errors, not to the alarms.
    QTest::newRow("alternator bms flags")
        << 0xA3E8 << Values{{"Bms/Flags", 0x9800}, {"Io/AllowToCharge", 1}, {"ErrorCode", 119}}
        << Texts{{"BMS ATC", "On"}} << QStringList()
        << QStringList{"A-B11: Under voltage", "W-B12: Under voltage warning",
                       "A-B15: Over temperature"}
        << QStringList{"E-B119: Settings data invalid/corrupt"};
    // 26.4 V is eight cells of 3.3 V, but only the cells 0 to 6 report. The three cell lines then
    // disappear, while the battery voltage stays.
    QTest::newRow("24 V battery with a cell missing")
        << 0xA0EA
        << Values{{"Dc/0/Voltage", 26.4},  {"Dc/0/0/Voltage", 3.3}, {"Dc/0/1/Voltage", 3.3},
                  {"Dc/0/2/Voltage", 3.3}, {"Dc/0/3/Voltage", 3.3}, {"Dc/0/4/Voltage", 3.3},
                  {"Dc/0/5/Voltage", 3.3}, {"Dc/0/6/Voltage", 3.3}}
        << Texts{{"Battery voltage", "26.40V"}}
        << QStringList{"Highest cell", "Average cell", "Lowest cell"} << QStringList()
        << QStringList();
    // 3.86 V is above the 3.85 V that can be shown, so the highest cell gets a ">" and the average
    // becomes "--", as it would rest on an unknown value. The lowest cell is not affected. The
    // divisor must stay 100.0, since 386 / 100 is 3 in integers.
    QTest::newRow("battery at the top of its range")
        << 0xA0E0
        << Values{{"Dc/0/Voltage", 13.2},
                  {"Dc/0/0/Voltage", 386 / 100.0},
                  {"Dc/0/1/Voltage", 3.3},
                  {"Dc/0/2/Voltage", 3.3},
                  {"Dc/0/3/Voltage", 3.3}}
        << Texts{{"Highest cell", ">3.85V"}, {"Average cell", "--"}, {"Lowest cell", "3.30V"}}
        << QStringList() << QStringList() << QStringList();
}

void TstInstantReadoutSets::snapshot()
{
    QFETCH(int, productId);
    // The type needs its one-word alias: written out, the comma in QPair<QString, QVariant> would
    // split the macro's arguments.
    QFETCH(Values, values);
    QFETCH(Texts, shown);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, alarms);
    QFETCH(QStringList, errors);

    // The item tree is shared by the tests. It is emptied here as well as at the end, because a
    // failed check returns early and skips the last call.
    emptyRoot();
    QTemporaryDir dir;
    ProductDb db(ProductDb::Location{dir.path(), QString()});
    // Declared before the engine, so that it is destroyed after it; in the same way the directory
    // above outlives the database that uses it.
    DesktopColorScheme colorScheme(false);
    QQmlEngine engine;
    quickpage::prepareEngine(engine, colorScheme);
    engine.rootContext()->setContextProperty(QStringLiteral("ProductsHelper"), &mProducts);
    const QString uid = QStringLiteral("HQ001");
    db.syncKnownProducts(QStringLiteral("HQ") + uid, static_cast<uint16_t>(productId), QString(),
                         uid, 0);
    db.setProductBroadcastDisplayMode(uid, 1);

    // Stands outside the block below because the cache's callback appends to it by reference and
    // must not outlive it.
    QList<QJsonObject> published;
    InstantReadoutHelper::Timing timing;
    timing.firstRefreshMs = 20;
    timing.changeRefreshMs = 50;
    {
        // The block ends the cache first and then the service, both before the tree is emptied.
        TestService service(QStringLiteral("dev.ble_01"));
        InstantReadoutHelper cache(
            KxQItems::getRoot(), &db, &engine, timing,
            [&](const QString&, const QJsonObject& record) { published.append(record); },
            []() { return qint64(1'700'000'000); });
        // The values come before product id and description, so they are in place when the
        // description lets the cache admit the device.
        for (const auto& value : values)
            service.item->itemGetOrCreateAndProduce(value.first, value.second);
        service.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), productId);
        service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                                QStringLiteral("BLE ") + uid);
        QVERIFY(cache.device(uid));
        QTRY_VERIFY(cache.device(uid)->qmlObject);

        // Looks at the newest record only, so an earlier one with part of the values does no harm.
        // A name that is not shown yields an empty text and fails against the expected one.
        const auto matches = [&]() {
            if (published.isEmpty())
                return false;
            QMap<QString, QString> got;
            for (const QJsonValue& d : published.last().value("delegates").toArray())
                got.insert(d.toObject().value("name").toString(),
                           d.toObject().value("data").toString());
            for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
                if (got.value(it.key()) != it.value())
                    return false;
            }
            return readoutTexts(published.last().value("alarms")) == alarms &&
                   readoutTexts(published.last().value("errors")) == errors;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(matches(),
                                  published.isEmpty()
                                      ? "nothing published"
                                      : QJsonDocument(published.last()).toJson().constData(),
                                  3000);
        const QJsonArray delegates = published.last().value("delegates").toArray();
        // Hidden means that the name is missing from the list altogether, unlike an average cell
        // that is listed with "--".
        for (const QJsonValue& d : delegates)
            QVERIFY2(!hidden.contains(d.toObject().value("name").toString()),
                     qPrintable(d.toObject().value("name").toString()));
    }
    emptyRoot();
}

// Supplies main() with the application object and event loop. The moc file is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TstInstantReadoutSets)
#include "tst_instantreadoutsets.moc"
