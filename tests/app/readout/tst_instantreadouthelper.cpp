#include "app/readout/InstantReadoutHelper.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/app/readout/ReadoutRecordTexts.h"
#include "tests/platform/kxqitems/KxTestTree.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtTest/QtTest>
#include <memory>

namespace {

constexpr int kCharger = 0xA001; // has the read-out component BroadcastDataMppt.qml
constexpr int kPlain = 0xA002;   // has no read-out component
constexpr int kBroken = 0xA003;  // names a component that does not exist
constexpr int kBare = 0xA005;    // component without signal, alarms or value list

// One cache over the process-wide tree with a store of its own, short
// intervals, a clock the test sets and a record of everything published.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<ProductDb> db;
    QQmlEngine engine;
    qint64 now = 1'700'000'000;
    QList<QPair<QString, QJsonObject>> published;
    std::unique_ptr<InstantReadoutHelper> cache;

    Fixture()
    {
        emptyRoot();
        db = std::make_unique<ProductDb>(ProductDb::Location{dir.path(), QString()});
        engine.addImportPath(QStringLiteral(TC_READOUT_QML_IMPORT_DIR));
    }
    ~Fixture()
    {
        cache.reset();
        emptyRoot();
    }
    void know(const QString& uid, int productId, const QString& name)
    {
        db->syncKnownProducts(QStringLiteral("HQ") + uid, static_cast<uint16_t>(productId), name,
                              uid, 0);
        db->setProductBroadcastDisplayMode(uid, 1);
    }
    InstantReadoutHelper* start(int firstMs = 20, int changeMs = 200, int periodicMs = 60000)
    {
        InstantReadoutHelper::Timing timing;
        timing.firstRefreshMs = firstMs;
        timing.changeRefreshMs = changeMs;
        timing.periodicRefreshMs = periodicMs;
        cache = std::make_unique<InstantReadoutHelper>(
            KxQItems::getRoot(), db.get(), &engine, timing,
            [this](const QString& uid, const QJsonObject& record) {
                published.append({uid, record});
            },
            [this]() { return now; });
        return cache.get();
    }
};

// A device service that reports its product id and description after the
// cache follows it, the way a Bluetooth device does.
void report(TestService& service, const QVariant& productId, const QString& description2)
{
    service.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), productId);
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"), description2);
}

} // namespace

class TstInstantReadoutHelper : public QObject
{
    Q_OBJECT

private slots:
    void followsOnlyDeviceServices_data();
    void followsOnlyDeviceServices();
    void evaluationOutcome_data();
    void evaluationOutcome();
    void storeRecordAndLateDescription();
    void bleSpellingsShareOneRecord();
    void readOutOfValuesAndAlarms();
    void cachedThenExpired();
    void changeBurstRefreshesOnce();
    void orphanedRecordPublishesShortRecord();
    void sortJsonOrdersNumericCaseless();
    void accessorsBlockFromOtherThread();
    void iconsRendered();
    void demoProducts();
};

void TstInstantReadoutHelper::followsOnlyDeviceServices_data()
{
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

void TstInstantReadoutHelper::followsOnlyDeviceServices()
{
    QFETCH(QString, serviceUid);
    QFETCH(QString, description2);
    QFETCH(bool, followed);
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QString());
    InstantReadoutHelper* cache = f.start();
    const QString uid = QString(description2).remove(QStringLiteral("BLE "));
    // The store's own record comes first, without a service.
    QCOMPARE(cache->device(uid) != nullptr, uid == QStringLiteral("HQ001"));

    TestService service(serviceUid);
    report(service, kCharger, description2);
    // Later changes of the description admit again, never twice.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                            description2 + QStringLiteral(" "));
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"), description2);

    const InstantReadoutHelper::Device* record = cache->device(uid);
    QCOMPARE(record && !record->bindPrefix.isEmpty(), followed);
    if (followed) {
        QCOMPARE(record->bindPrefix, serviceUid);
        QCOMPARE(record->broadcastDataComponent, QStringLiteral("BroadcastDataMppt.qml"));
        QVERIFY(record->qmlObject);
        QCOMPARE(record->qmlObject->property("bindPrefix").toString(), serviceUid);
        QVERIFY(record->timer);
        QCOMPARE(record->timer->isSingleShot(), !uid.startsWith(QStringLiteral("demo_")));
    }
}

void TstInstantReadoutHelper::evaluationOutcome_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("component");
    QTest::addColumn<bool>("object");
    QTest::addColumn<bool>("timer");
    QTest::newRow("with read-out") << kCharger << "BroadcastDataMppt.qml" << true << true;
    QTest::newRow("without read-out") << kPlain << "none" << false << false;
    QTest::newRow("component missing") << kBroken << "BroadcastDataMissing.qml" << false << false;
    QTest::newRow("unknown product") << 0x7777 << "none" << false << false;
}

void TstInstantReadoutHelper::evaluationOutcome()
{
    QFETCH(int, productId);
    QFETCH(QString, component);
    QFETCH(bool, object);
    QFETCH(bool, timer);
    Fixture f;
    f.know(QStringLiteral("HQ001"), productId, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start();
    TestService service(QStringLiteral("dev.ble_01"));
    report(service, productId, QStringLiteral("HQ001"));
    const InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QVERIFY(record);
    QCOMPARE(record->broadcastDataComponent, component);
    QCOMPARE(bool(record->qmlObject), object);
    QCOMPARE(record->timer != nullptr, timer);
    QCOMPARE(record->customName, QStringLiteral("Mine"));
    // Evaluated once: a new description does not try again.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                            QStringLiteral("BLE HQ001"));
    QCOMPARE(record->broadcastDataComponent, component);
    QTest::qWait(60);
    QCOMPARE(f.published.isEmpty(), !object);
}

void TstInstantReadoutHelper::storeRecordAndLateDescription()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QString());
    // The service has its product id before the cache starts, but no description.
    TestService service(QStringLiteral("dev.ble_01"));
    service.item->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), kCharger);
    InstantReadoutHelper* cache = f.start();

    const InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QVERIFY(record);
    QCOMPARE(record->customName, QStringLiteral("Chargers")); // the family for a nameless one
    QCOMPARE(record->icon, QStringLiteral("/theme/ic_mppt.svg"));
    QVERIFY(record->bindPrefix.isEmpty());
    QVERIFY(record->broadcastDataComponent.isEmpty());
    QVERIFY(!cache->setDeviceConnected(QStringLiteral("HQ001"), true));
    QVERIFY(!cache->setDeviceConnected(QStringLiteral("nobody"), true));

    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                            QStringLiteral("BLE HQ001"));
    QCOMPARE(record->bindPrefix, QStringLiteral("dev.ble_01"));
    QVERIFY(record->qmlObject);

    QVERIFY(cache->setDeviceConnected(QStringLiteral("HQ001"), true));
    QVERIFY(cache->setDeviceConnected(QStringLiteral("HQ001"), false));
    QCOMPARE(service.producer->writes.size(), 2);
    QCOMPARE(service.producer->writes.at(0).first->id(), QStringLiteral("Connect"));
    QCOMPARE(service.producer->writes.at(0).second, QVariant(1));
    QCOMPARE(service.producer->writes.at(1).second, QVariant(0));
}

void TstInstantReadoutHelper::bleSpellingsShareOneRecord()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start();
    TestService first(QStringLiteral("dev.ble_01"));
    report(first, kCharger, QStringLiteral("BLE HQ001"));
    const InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QVERIFY(record);
    QObject* object = record->qmlObject.data();
    TestService second(QStringLiteral("dev.ble_02"));
    report(second, kCharger, QStringLiteral("HQ001"));
    QCOMPARE(cache->deviceUids().size(), 1);
    QCOMPARE(record->bindPrefix, QStringLiteral("dev.ble_01"));
    QCOMPARE(record->qmlObject.data(), object);
}

void TstInstantReadoutHelper::readOutOfValuesAndAlarms()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start();
    TestService service(QStringLiteral("dev.ble_01"));
    report(service, kCharger, QStringLiteral("BLE HQ001"));
    QObject* object = cache->device(QStringLiteral("HQ001"))->qmlObject.data();
    object->setProperty("customName", QStringLiteral("Roof"));
    QVariantList alarms;
    for (int level : {1, 3, 2, 4})
        alarms.append(QVariantMap{{QStringLiteral("level"), level},
                                  {QStringLiteral("name"), QStringLiteral("L%1").arg(level)}});
    alarms.append(QStringLiteral("no map"));
    object->setProperty("alarmList", alarms);

    QTRY_COMPARE(f.published.size(), 1);
    const QJsonObject record = f.published.at(0).second;
    QCOMPARE(f.published.at(0).first, QStringLiteral("HQ001"));
    QCOMPARE(record.value("uid").toString(), QStringLiteral("HQ001"));
    QCOMPARE(record.value("bindPrefix").toString(), QStringLiteral("dev.ble_01"));
    QCOMPARE(record.value("customName").toString(), QStringLiteral("Roof"));
    QCOMPARE(record.value("icon").toString(), QStringLiteral("/theme/ic_mppt.svg"));
    QCOMPARE(record.value("broadcastDataComponent").toString(),
             QStringLiteral("BroadcastDataMppt.qml"));
    QCOMPARE(record.value("lastUpdate").toInteger(), f.now * 1000);
    QCOMPARE(readoutTexts(record.value("errors")), QStringList{QStringLiteral("L3")});
    QCOMPARE(
        readoutTexts(record.value("alarms")),
        (QStringList{QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L4"), QString()}));
    const QJsonArray delegates = record.value("delegates").toArray();
    // The nameless value and the hidden one are left out.
    QCOMPARE(delegates.size(), 2);
    const QJsonObject battery = delegates.at(0).toObject();
    QCOMPARE(battery.value("name").toString(), QStringLiteral("Battery"));
    QCOMPARE(battery.value("icon").toString(),
             QStringLiteral(":/theme/ic_battery_soc_solid_gray.svg"));
    QCOMPARE(battery.value("data").toString(), QStringLiteral("12.80 V"));
    QCOMPARE(battery.value("show").toBool(), true);
    QCOMPARE(battery.value("summary").toInt(), 1);
    const QJsonObject load = delegates.at(1).toObject();
    QCOMPARE(load.value("name").toString(), QStringLiteral("Load"));
    QCOMPARE(load.value("icon").toString(), QString());
    QCOMPARE(load.value("summary").toInt(), 0);

    QCOMPARE(cache->getDeviceData(QStringLiteral("HQ001")), record);
    QVERIFY(cache->getDeviceData(QStringLiteral("HQ002")).isEmpty());
    QCOMPARE(cache->device(QStringLiteral("HQ001"))->customName, QStringLiteral("Roof"));
}

void TstInstantReadoutHelper::cachedThenExpired()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start(20, 200, 60000);
    TestService service(QStringLiteral("dev.ble_01"));
    report(service, kCharger, QStringLiteral("BLE HQ001"));
    InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QTRY_COMPARE(f.published.size(), 1);
    QCOMPARE(record->timer->interval(), 60000);
    const qint64 good = f.now;

    // No value shown any more: the last good read-out is published again
    // with its own time, and the periodic refresh goes on.
    const QList<QPointer<QObject>> values =
        InstantReadoutHelper::snapshotQmlList(record->qmlObject, "values");
    QCOMPARE(values.size(), 4);
    for (const QPointer<QObject>& value : values)
        value->setProperty("show", false);
    record->timer->stop();
    f.now = good + 61;
    cache->updateDeviceFromQml(record);
    QCOMPARE(f.published.size(), 2);
    QCOMPARE(f.published.at(1).second.value("lastUpdate").toInteger(), good * 1000);
    QCOMPARE(f.published.at(1).second.value("delegates").toArray().size(), 2);
    QVERIFY(record->timer->isActive());
    // Listed for 60 s only.
    QVERIFY(cache->getAllData().isEmpty());
    QVERIFY(cache->getDeviceData(QStringLiteral("HQ001")).isEmpty());

    // Past 120 s the record expires: nothing published, no refresh planned.
    record->timer->stop();
    f.now = good + 121;
    cache->updateDeviceFromQml(record);
    QCOMPARE(f.published.size(), 2);
    QVERIFY(record->data.isEmpty());
    QVERIFY(!record->timer->isActive());

    // A change report brings it back.
    values.at(0)->setProperty("show", true);
    QMetaObject::invokeMethod(record->qmlObject, "instantReadoutChanged");
    QTRY_COMPARE(f.published.size(), 3);
    QCOMPARE(f.published.at(2).second.value("lastUpdate").toInteger(), f.now * 1000);
    QCOMPARE(cache->getAllData().size(), 1);
}

void TstInstantReadoutHelper::changeBurstRefreshesOnce()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start(20, 1000, 60000);
    TestService service(QStringLiteral("dev.ble_01"));
    report(service, kCharger, QStringLiteral("BLE HQ001"));
    InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QTRY_COMPARE(f.published.size(), 1);

    QMetaObject::invokeMethod(record->qmlObject, "instantReadoutChanged");
    QVERIFY(record->updatePending);
    QCOMPARE(record->timer->interval(), 1000);
    // Some of the wait has passed; the refresh has not come yet.
    QTRY_VERIFY(record->timer->remainingTime() < 980);
    QVERIFY(record->updatePending);
    const int remaining = record->timer->remainingTime();
    QMetaObject::invokeMethod(record->qmlObject, "instantReadoutChanged");
    // Counted from the first report: a restarted wait would have the whole
    // second left again.
    QVERIFY2(record->timer->remainingTime() <= remaining,
             qPrintable(QString::number(record->timer->remainingTime())));
    QCOMPARE(f.published.size(), 1);
    QTRY_COMPARE(f.published.size(), 2);
    QVERIFY(!record->updatePending);
    QCOMPARE(record->timer->interval(), 60000);
}

void TstInstantReadoutHelper::orphanedRecordPublishesShortRecord()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QStringLiteral("Mine"));
    f.know(QStringLiteral("HQ005"), kBare, QStringLiteral("Bare one"));
    InstantReadoutHelper* cache = f.start();
    TestService service(QStringLiteral("dev.ble_01"));
    report(service, kCharger, QStringLiteral("BLE HQ001"));
    InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QTRY_COMPARE(f.published.size(), 1);

    delete record->qmlObject.data();
    cache->updateDeviceFromQml(record);
    QCOMPARE(f.published.size(), 2);
    const QJsonObject shortRecord = f.published.at(1).second;
    QCOMPARE(shortRecord.value("delegates"), QJsonValue(QString()));
    QCOMPARE(shortRecord.keys().size(), 6);
    QVERIFY(record->data.isEmpty());

    // A component without value list, alarms or signal yields nothing shown.
    TestService bare(QStringLiteral("dev.ble_05"));
    report(bare, kBare, QStringLiteral("HQ005"));
    InstantReadoutHelper::Device* bareRecord = cache->device(QStringLiteral("HQ005"));
    QVERIFY(bareRecord->qmlObject);
    cache->updateDeviceFromQml(bareRecord);
    QCOMPARE(f.published.size(), 2);
    QCOMPARE(InstantReadoutHelper::callQmlFunction(bareRecord->qmlObject, "getAlarms", QVariant()),
             QVariant(QStringLiteral("{}")));
}

void TstInstantReadoutHelper::sortJsonOrdersNumericCaseless()
{
    // The C locale's collator compares plainly; the order below is a
    // natural-language one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto entry = [](const char* name, int tag) {
        return QJsonObject{{"customName", QString::fromLatin1(name)}, {"tag", tag}};
    };
    const QJsonArray input{entry("b", 1),  entry("A10", 2), 7,
                           entry("a9", 3), entry("b", 4),   QJsonObject{{"tag", 5}}};
    const QJsonArray sorted = InstantReadoutHelper::sortJson(input, QStringLiteral("customName"));
    QList<int> tags;
    for (const QJsonValue& v : sorted)
        tags.append(v.toObject().value("tag").toInt());
    QCOMPARE(tags, (QList<int>{5, 3, 2, 1, 4}));
}

void TstInstantReadoutHelper::accessorsBlockFromOtherThread()
{
    Fixture f;
    QQmlComponent component(&f.engine);
    component.setData("import qml\nBroadcastDataMppt { customName: \"Far\"; alarmList: [{level: 3, "
                      "name: \"E\"}] }\n",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));

    QVariant name;
    QVariant alarms;
    QVariant missing;
    QList<QPointer<QObject>> values;
    std::unique_ptr<QThread> thread(QThread::create([&]() {
        name = InstantReadoutHelper::safeReadQmlProp(object.get(), "customName");
        alarms = InstantReadoutHelper::callQmlFunction(object.get(), "getAlarms", QVariant());
        missing = InstantReadoutHelper::callQmlFunction(object.get(), "nothing", 1);
        values = InstantReadoutHelper::snapshotQmlList(object.get(), "values");
    }));
    thread->start();
    // The main thread keeps its event loop running so the reads can be done.
    QTRY_VERIFY(thread->isFinished());
    QCOMPARE(name.toString(), QStringLiteral("Far"));
    QCOMPARE(alarms.toList().size(), 1);
    QCOMPARE(alarms.toList().at(0).toMap().value("name").toString(), QStringLiteral("E"));
    QCOMPARE(missing, QVariant(QStringLiteral("{}")));
    QCOMPARE(values.size(), 4);
    QCOMPARE(values.at(1)->property("name").toString(), QStringLiteral("Load"));
    QVERIFY(!InstantReadoutHelper::safeReadQmlProp(nullptr, "customName").isValid());
}

void TstInstantReadoutHelper::iconsRendered()
{
    Fixture f;
    InstantReadoutHelper* cache = f.start();
    auto decode = [](const QString& base64) {
        return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    };

    const QString viaQrc = cache->rasterizeIcon(QStringLiteral("qrc:/theme/ic_mppt.svg"), 64, 64);
    const QString viaSlash = cache->getIcon(QStringLiteral("/theme/ic_mppt.svg"), 64, 64);
    QVERIFY(!viaQrc.isEmpty());
    QCOMPARE(viaSlash, viaQrc);
    QCOMPARE(cache->getIcon(QStringLiteral(":/theme/ic_mppt.svg"), 64, 64), viaQrc);
    const QImage square = decode(viaQrc);
    QCOMPARE(square.size(), QSize(64, 64));
    QCOMPARE(square.pixelColor(32, 32), QColor(0x20, 0x80, 0xff));

    // A wide icon in a square leaves transparent bands above and below.
    const QImage wide = decode(cache->getIcon(QStringLiteral("/theme/ic_wide.svg"), 64, 64));
    QCOMPARE(wide.size(), QSize(64, 64));
    QCOMPARE(wide.pixelColor(32, 2).alpha(), 0);
    QCOMPARE(wide.pixelColor(32, 32), QColor(Qt::red));
    QCOMPARE(wide.pixelColor(32, 61).alpha(), 0);

    // An unreadable SVG gives a transparent image; a missing file nothing.
    const QImage broken = decode(cache->getIcon(QStringLiteral("/theme/ic_broken.svg"), 8, 4));
    QCOMPARE(broken.size(), QSize(8, 4));
    QCOMPARE(broken.pixelColor(4, 2).alpha(), 0);
    QVERIFY(cache->getIcon(QStringLiteral("/theme/ic_none.svg"), 64, 64).isEmpty());
    QVERIFY(cache->getIcon(QStringLiteral("/theme/ic_mppt.svg"), 0, 64).isEmpty());
}

void TstInstantReadoutHelper::demoProducts()
{
    Fixture f;
    InstantReadoutHelper* cache = f.start();
    KxQItem* root = KxQItems::getRoot();
    const QStringList uids{"demo_bat1", "demo_bat2", "demo_inverter", "demo_solarcharger"};

    cache->addDemoProducts();
    QCOMPARE(root->itemChildCount(), 4);
    QStringList found = cache->deviceUids();
    found.sort();
    QCOMPARE(found, uids);
    QHash<QString, QString> services;
    for (const QString& uid : uids) {
        const InstantReadoutHelper::Device* record = cache->device(uid);
        QVERIFY(record->bindPrefix.contains(QStringLiteral(".faketarget_")));
        QCOMPARE(f.db->getProductBroadcastDisplayMode(uid), -1);
        services.insert(uid, record->bindPrefix);
    }
    // The second battery's state of charge is a text, as the file gives it.
    const QVariant soc = root->itemGet(services.value("demo_bat2") + "/Soc")->getLocalValue();
    QCOMPARE(soc.metaType().id(), QMetaType::QString);
    QVERIFY(
        !root->itemGet(services.value("demo_bat1") + "/Dc/1/Voltage")->getLocalValue().isValid());
    QCOMPARE(root->itemGet(services.value("demo_inverter") + "/CustomName")->getLocalValue(),
             QVariant(QStringLiteral("[DEMO] RV Inverter")));

    // Again: four more services, the records keep their first ones.
    cache->addDemoProducts();
    QCOMPARE(root->itemChildCount(), 8);
    QCOMPARE(cache->deviceUids().size(), 4);
    for (const QString& uid : uids)
        QCOMPARE(cache->device(uid)->bindPrefix, services.value(uid));
}

QTEST_MAIN(TstInstantReadoutHelper)
#include "tst_instantreadouthelper.moc"
