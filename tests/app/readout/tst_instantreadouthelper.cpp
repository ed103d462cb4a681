#include "app/readout/InstantReadoutHelper.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/app/readout/ReadoutFixture.h"
#include "tests/app/readout/ReadoutRecordTexts.h"
#include "tests/platform/kxqitems/KxTestTree.h"
#include "tests/qml/SourceFile.h"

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

// The cache over a stand-in product script and value sets, for what the
// program's own sets never do; tst_instantreadoutsets runs it over those.
constexpr int kCharger = 0xA001; // its set's values and alarms are set by the test
constexpr int kBroken = 0xA003;  // names a component that does not exist
constexpr int kBare = 0xA005;    // component without signal, alarms or value list

// The cache over the test's stand-in module.
struct Fixture : ReadoutFixture
{
    Fixture() { engine.addImportPath(tcSourceFile(TC_READOUT_QML_IMPORT_DIR)); }
};

} // namespace

class TstInstantReadoutHelper : public QObject
{
    Q_OBJECT

private slots:
    void missingComponentMakesNoObject();
    void readOutOfValuesAndAlarms();
    void orphanedRecordPublishesShortRecord();
    void sortJsonOrdersNumericCaseless();
    void accessorsBlockFromOtherThread();
    void iconsRendered();
    void demoProducts();
};

// The catalogue names only sets that exist (the catalogue test holds it to
// that), so a product naming a missing one comes from the stand-in script.
void TstInstantReadoutHelper::missingComponentMakesNoObject()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kBroken, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start();
    TestService service(QStringLiteral("dev.ble_01"));
    reportDevice(service, kBroken, QStringLiteral("HQ001"));
    const InstantReadoutHelper::Device* record = cache->device(QStringLiteral("HQ001"));
    QVERIFY(record);
    QCOMPARE(record->broadcastDataComponent, QStringLiteral("BroadcastDataMissing.qml"));
    QVERIFY(!record->qmlObject);
    QVERIFY(!record->timer);
    QCOMPARE(record->customName, QStringLiteral("Mine"));
    // Evaluated once: a new description does not try again.
    service.item->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                            QStringLiteral("BLE HQ001"));
    QCOMPARE(record->broadcastDataComponent, QStringLiteral("BroadcastDataMissing.qml"));
    QTest::qWait(60);
    QVERIFY(f.published.isEmpty());
}

// Every real set names its values and hands back alarm records; the scripted
// set gives a nameless value, a hidden one and an entry that is no record,
// which the cache must leave out.
void TstInstantReadoutHelper::readOutOfValuesAndAlarms()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QStringLiteral("Mine"));
    InstantReadoutHelper* cache = f.start();
    TestService service(QStringLiteral("dev.ble_01"));
    reportDevice(service, kCharger, QStringLiteral("BLE HQ001"));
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
             QStringLiteral("BroadcastDataScripted.qml"));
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

void TstInstantReadoutHelper::orphanedRecordPublishesShortRecord()
{
    Fixture f;
    f.know(QStringLiteral("HQ001"), kCharger, QStringLiteral("Mine"));
    f.know(QStringLiteral("HQ005"), kBare, QStringLiteral("Bare one"));
    InstantReadoutHelper* cache = f.start();
    TestService service(QStringLiteral("dev.ble_01"));
    reportDevice(service, kCharger, QStringLiteral("BLE HQ001"));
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
    reportDevice(bare, kBare, QStringLiteral("HQ005"));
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
    component.setData(
        "import qml\nBroadcastDataScripted { customName: \"Far\"; alarmList: [{level: 3, "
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
