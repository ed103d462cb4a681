// The product catalogue of the QML module against the shipped product
// definitions: one row per rule of the chain and its edge cases, the id
// readings, the helper functions, and a lookup from a worker thread through
// the back end's wrapper.
#include "app/shell/PinHelper.h"
#include "devices/products/ProductsHelper.h"
#include "devices/products/ProductsJsHelper.h"
#include "settings/ProfileManager.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QThread>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

class TstProductCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void record_data();
    void record();
    void idReadings_data();
    void idReadings();
    void everyRecordIsNew();
    void helperFunctions();
    void fromWorkerThread();
    void namedResources();

private:
    QVariantMap details(const QVariant& pid);
    QVariant callScript(const QString& expression);

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    ProductsHelper m_productsHelper;
    std::unique_ptr<ProductsJsHelper> m_js;
};

void TstProductCatalogue::initTestCase()
{
    // The module's demo-lock singleton imports the program's PIN helper.
    PinHelper::registerQmlSingleton();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    ProductsHelper::init(*m_engine, QStringLiteral(":/ext/shared-definitions/json/products.json"));
    QVERIFY(!ProductsHelper::device(0xA042ul).isEmpty());
    m_engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                                &m_productsHelper);
    m_engine->rootContext()->setContextProperty(QStringLiteral("ProfileManager"),
                                                ProfileManager::getInstance());
    // No warning may come from creating the wrapper (the start-up used to
    // report that the module lacked it).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_js = std::make_unique<ProductsJsHelper>(m_engine.get());
    QVERIFY(m_js->wrapper());
    QVERIFY(m_js->wrapper()->property("helpersSet").toBool());
}

QVariantMap TstProductCatalogue::details(const QVariant& pid)
{
    return m_js->callQmlFunction("getProductDetails", pid).toMap();
}

// Evaluates an expression over the shared script as pages see it.
QVariant TstProductCatalogue::callScript(const QString& expression)
{
    QQmlComponent component(m_engine.get());
    component.setData(QStringLiteral("import QtQml\nimport qml\nQtObject { property var r: %1 }\n")
                          .arg(expression)
                          .toUtf8(),
                      QUrl(QStringLiteral("qrc:/qml/catalogue_probe.qml")));
    const std::unique_ptr<QObject> object(component.create());
    if (!object)
        qWarning() << component.errorString();
    return object ? object->property("r") : QVariant();
}

void TstProductCatalogue::record_data()
{
    QTest::addColumn<QVariant>("pid");
    QTest::addColumn<QVariantMap>("expected");
    using M = QVariantMap;

    QTest::newRow("no product") << QVariant(0xFFFF) << M{{"show", false}, {"page", ""}};
    QTest::newRow("software interface") << QVariant(0xFE10) << M{{"show", false}};
    QTest::newRow("balancer before family row")
        << QVariant(0xA0C1) << M{{"show", false}, {"page", ""}, {"debugPage", ""}};
    QTest::newRow("dongle") << QVariant(0xA184)
                            << M{{"icon", "/theme/ic_bledongle.svg"},
                                 {"page", "PageDeviceProductInfo.qml"},
                                 {"firmwareFileExtension", "*.bup"},
                                 {"hasPukCode", false},
                                 {"hideWithChildDevices", true}};
    QTest::newRow("id 0 is a built-in interface")
        << QVariant(0) << M{{"icon", "/theme/ic_mppt.svg"}, {"page", "PageDeviceProductInfo.qml"}};
    QTest::newRow("monitor interface, family Lodrik")
        << QVariant(0xA192) << M{{"icon", "/theme/ic_lodrik.svg"}};
    QTest::newRow("monitor interface, Lodrik IP65")
        << QVariant(0xA198) << M{{"icon", "/theme/ic_lodrik_ip65.svg"}};
    QTest::newRow("monitor interface, other")
        << QVariant(0xA196) << M{{"icon", "/theme/ic_zcm.svg"}};
    QTest::newRow("ion bms interface")
        << QVariant(0xA193) << M{{"includedFirmwareFolder", "qrc:/ble-firmware/tavok_ion_bms/"}};
    QTest::newRow("other interface") << QVariant(0xA1A0) << M{{"icon", "/theme/ic_bledongle.svg"}};
    QTest::newRow("lithium") << QVariant(0xA0E0)
                             << M{{"page", "PagePramel.qml"},
                                  {"debugPage", "PageDebugPramel.qml"},
                                  {"firmwareFileExtension", "*.bup"}};
    QTest::newRow("ion bms") << QVariant(0xA390) << M{{"firmwareFileExtension", ""}};
    QTest::newRow("rezur digital")
        << QVariant(0xA3E4) << M{{"page", "PageTavokRezurOvaDigital.qml"}};
    QTest::newRow("rezur") << QVariant(0xA3E5) << M{{"page", "PageTavokRezurOVA.qml"}};
    QTest::newRow("solar, Gavrin")
        << QVariant(0xA042) << M{{"page", "PageSolarCharger.qml"}, {"hasPukCode", false}};
    QTest::newRow("solar, Korvel xup qf")
        << QVariant(0xA110)
        << M{{"hasPukCode", true},
             {"firmwareFileExtension", "*.xup"},
             {"includedFirmwareFolder", "qrc:/xup-firmware/MPPTQF/"},
             {"icon", "/theme/ic_mppt_qf.svg"}};
    QTest::newRow("solar, no update 0108") << QVariant(0x0108) << M{{"firmwareFileExtension", ""}};
    QTest::newRow("solar, no update A101") << QVariant(0xA101) << M{{"firmwareFileExtension", ""}};
    QTest::newRow("monitor without Smart")
        << QVariant(0x0200) << M{{"hasPukCode", false}, {"icon", "/theme/ic_zcm.svg"}};
    QTest::newRow("monitor Smart") << QVariant(0x0202) << M{{"hasPukCode", true}};
    QTest::newRow("Lodrik xup") << QVariant(0xA389)
                                << M{{"hasPukCode", true},
                                     {"includedFirmwareFolder", "qrc:/xup-firmware/Lodrik/"}};
    QTest::newRow("monitor xup") << QVariant(0xA381) << M{{"firmwareFileExtension", "*.xup"}};
    QTest::newRow("shunt xup") << QVariant(0xA131)
                               << M{{"includedFirmwareFolder", "qrc:/xup-firmware/TavokShunt/"}};
    QTest::newRow("shunt vup") << QVariant(0x0141) << M{{"firmwareFileExtension", "*.vup"}};
    QTest::newRow("energy meter") << QVariant(0xA1B1)
                                  << M{{"page", "PageEnergyMeter.qml"}, {"hasPukCode", false}};
    QTest::newRow("pack kxcan") << QVariant(0xA1C2) << M{{"page", "PagePimbrel.qml"}};
    QTest::newRow("pack") << QVariant(0xA1D4) << M{{"icon", "/theme/ic_nuvrel_ng.svg"}};
    QTest::newRow("qf inverter") << QVariant(0xA402)
                                 << M{{"page", "PageRodavaviDA.qml"},
                                      {"icon", "/theme/ic_inverter_qf.svg"}};
    QTest::newRow("dorva qf") << QVariant(0xA445)
                              << M{{"firmwareUpdatePage", "PageFirmwareUpdateDorvaQF.qml"},
                                   {"icon", "/theme/ic_dorva_qf.svg"}};
    QTest::newRow("dorva hs by range") << QVariant(0xA480) << M{{"page", "PageDorvaHS.qml"}};
    QTest::newRow("vuravi inverter") << QVariant(0xA200) << M{{"page", "PageAlvestInverter.qml"}};
    QTest::newRow("smart inverter")
        << QVariant(0xA2B2) << M{{"icon", "/theme/ic_inverter_smart_generic.svg"}};
    QTest::newRow("daskel") << QVariant(0xA2B4) << M{{"page", "PageDaskel.qml"}};
    QTest::newRow("inverter with solar charger")
        << QVariant(0xA235)
        << M{{"page", "PageDaskel.qml"},
             {"includedFirmwareFolder", "qrc:/kxdirect-firmware/DASKEL/"}};
    QTest::newRow("smart alvest inverter")
        << QVariant(0xA292) << M{{"page", "PageAlvestInverter.qml"}};
    QTest::newRow("tressan IP65") << QVariant(0xA301) << M{{"icon", "/theme/ic_lmw.svg"}};
    QTest::newRow("branvo xup") << QVariant(0xA341)
                                << M{{"page", "PageBranvoCharger.qml"},
                                     {"includedFirmwareFolder", "qrc:/xup-firmware/BRANVO-II/"}};
    QTest::newRow("branvo L hidden without profile")
        << QVariant(0xA37D) << M{{"page", "PageBranvoLCharger.qml"}, {"show", false}};
    QTest::newRow("pelgar hidden without profile") << QVariant(0xA37E) << M{{"show", false}};
    QTest::newRow("smart charger no-puk") << QVariant(0xA360)
                                          << M{{"page", "PageAlvestSmartCharger.qml"},
                                               {"hasPukCode", false},
                                               {"firmwareFileExtension", "*.xup"}};
    QTest::newRow("IP43 smart charger Rev2")
        << QVariant(0xA350) << M{{"page", "PageAlvestSmartCharger.qml"}, {"remark", "Rev2"}};
    QTest::newRow("morrin IP65") << QVariant(0xA001) << M{{"icon", "/theme/ic_morrin_ip65.svg"}};
    QTest::newRow("morrin i") << QVariant(0xA002) << M{{"icon", "/theme/ic_morrin_i.svg"}};
    QTest::newRow("quendo xs") << QVariant(0xA3F0) << M{{"page", "PageBuckBoost.qml"}};
    QTest::newRow("ombrin") << QVariant(0xA180) << M{{"hasPukCode", false}};
    QTest::newRow("battery sensor") << QVariant(0xA3A4) << M{{"page", "PageQuiltar.qml"}};
    QTest::newRow("alternator sensor") << QVariant(0xA3A6) << M{{"page", "PageRavindel.qml"}};
    QTest::newRow("bus dongle") << QVariant(0xA3A0) << M{{"hideWithChildDevices", true}};
    QTest::newRow("current limiter") << QVariant(0xA3E0) << M{{"page", "PageZezurOroDA.qml"}};
    QTest::newRow("A3E9 names itself")
        << QVariant(0xA3E9) << M{{"family", "Rezur OVA 12-200"}, {"model", "Prototype"}};
    QTest::newRow("A3EC names itself")
        << QVariant(0xA3EC) << M{{"family", "pimbrel"}, {"model", "NG"}};
    QTest::newRow("C0F0 names itself")
        << QVariant(0xC0F0) << M{{"family", "ZI.Var BMS"}, {"model", "Prototype"}};
    QTest::newRow("bus bms v2") << QVariant(0x1146)
                                << M{{"show", false},
                                     {"icon", "/theme/ic_kxbus_bms_v2.svg"},
                                     {"firmwareFileExtension", "*.vff"}};
    QTest::newRow("bus bms old") << QVariant(0x1145)
                                 << M{{"firmwareFileExtension", ""},
                                      {"includedFirmwareFolder", ""}};
    QTest::newRow("bus interface") << QVariant(0x1170) << M{{"showAsParent", false}};
    QTest::newRow("bus inverter by family Inverter") << QVariant(0x2800)
                                                     << M{{"page", "PageKxBus.qml"},
                                                          {"firmwareFileExtension", "*.vff"},
                                                          {"fwVersionFormat", "kxbus"}};
    QTest::newRow("bus compact") << QVariant(0x2101)
                                 << M{{"icon", "/theme/ic_dorvaplus_compact.svg"}};
    QTest::newRow("bus felmar") << QVariant(0x2623) << M{{"icon", "/theme/ic_felmar.svg"}};
    QTest::newRow("guldren 220") << QVariant(0xA3B2)
                                 << M{{"icon", "/theme/ic_smart_guldren_220A.svg"}};
    QTest::newRow("gateway") << QVariant(0xC01F)
                             << M{{"page", "PageOrlinDevice.qml"}, {"fwVersionFormat", "orlin"}};
    QTest::newRow("no gateway C020") << QVariant(0xC020) << M{{"page", ""}};
    QTest::newRow("no gateway C004") << QVariant(0xC004) << M{{"page", ""}};
    QTest::newRow("cellular gateway")
        << QVariant(0xC021)
        << M{{"qpnWebviewOnly", true}, {"qpnPage", "PageRemoteStrevin.qml"}, {"lteM", true}};
    QTest::newRow("cellular 530") << QVariant(0xC02C)
                                  << M{{"model", "Strevin 530"}, {"lteM", false}};
    QTest::newRow("evcs") << QVariant(0xC025) << M{{"icon", "/theme/ic_evcs.svg"}};
    QTest::newRow("evcs v2") << QVariant(0xC070)
                             << M{{"icon", "/theme/ic_evcs_v2.svg"}, {"model", "EVCS 32A"}};
    QTest::newRow("distribution box") << QVariant(0xC060) << M{{"page", "PageLestrane.qml"}};
    QTest::newRow("switching box") << QVariant(0xC0B0) << M{{"page", "PageLestrane.qml"}};
    QTest::newRow("sensor tag") << QVariant(0xC029) << M{{"show", false}, {"family", "Tag sensor"}};
    QTest::newRow("irradiance") << QVariant(0xC050) << M{{"page", "PageBrevan.qml"}};
    QTest::newRow("control unit") << QVariant(0xA170) << M{{"hasPukCode", false}};
    QTest::newRow("test app xup") << QVariant(0xE00B)
                                  << M{{"firmwareFileExtension", "*.xup"},
                                       {"includedFirmwareFolder", "qrc:/xup-firmware/"}};
    QTest::newRow("test app defaults")
        << QVariant(0xE005)
        << M{{"firmwareUpdatePage", "PageFirmwareUpdate.qml"}, {"firmwareFileExtension", "*.dup"}};
    QTest::newRow("meter link") << QVariant(0xC02F) << M{{"family", "Tolvik"}};
    // Ids the definitions lack: a name the lists can show, no PUK reset.
    QTest::newRow("unknown id") << QVariant(0x7777)
                                << M{{"family", "ZA.Vuravi"},
                                     {"model", "Unknown product (7777)"},
                                     {"hasPukCode", false},
                                     {"show", true},
                                     {"page", ""}};
    QTest::newRow("minus one") << QVariant(-1)
                               << M{{"family", "ZA.Vuravi"},
                                    {"model", "Unknown product (-1)"},
                                    {"icon", "/theme/ic_kxdirect.svg"},
                                    {"show", true},
                                    {"hasPukCode", false}};
}

void TstProductCatalogue::record()
{
    QFETCH(QVariant, pid);
    QFETCH(QVariantMap, expected);
    const QVariantMap r = details(pid);
    QVERIFY(!r.isEmpty());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(r.value(it.key()) == it.value(),
                 qPrintable(it.key() + QStringLiteral(": ") + r.value(it.key()).toString()));
    // Only the cellular gateways carry the portal members at all.
    if (!expected.contains(QStringLiteral("qpnPage")) && !expected.contains("lteM"))
        QVERIFY(!r.contains(QStringLiteral("qpnPage")));
}

void TstProductCatalogue::idReadings_data()
{
    QTest::addColumn<QVariant>("pid");
    QTest::addColumn<int>("id");
    QTest::newRow("number") << QVariant(41026) << 0xA042;
    QTest::newRow("fraction dropped") << QVariant(41026.7) << 0xA042;
    QTest::newRow("decimal text") << QVariant(QStringLiteral("41026")) << 0xA042;
    QTest::newRow("hex text") << QVariant(QStringLiteral("0xA042")) << 0xA042;
    QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 41026 ")) << 0xA042;
    QTest::newRow("empty text") << QVariant(QString()) << 0;
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 0xFFFF;
    QTest::newRow("list") << QVariant(QVariantList{1, 2}) << 0xFFFF;
    QTest::newRow("bool") << QVariant(true) << 0xFFFF;
    QTest::newRow("null") << QVariant::fromValue(nullptr) << 0xFFFF;
}

void TstProductCatalogue::idReadings()
{
    QFETCH(QVariant, pid);
    QFETCH(int, id);
    QCOMPARE(details(pid).value(QStringLiteral("pid")).toInt(), id);
}

void TstProductCatalogue::everyRecordIsNew()
{
    QCOMPARE(
        callScript(QStringLiteral("(function() { var a = Products.getDeviceDetails(0xA042); "
                                  "a.page = 'x'; return Products.getDeviceDetails(0xA042).page "
                                  "})()"))
            .toString(),
        QStringLiteral("PageSolarCharger.qml"));
    QCOMPARE(callScript(QStringLiteral("Products.getDeviceDetails(undefined).pid")).toInt(),
             0xFFFF);
}

void TstProductCatalogue::helperFunctions()
{
    const auto call = [this](const char* e) {
        return callScript(QString::fromLatin1(e));
    };
    QCOMPARE(call("Products.getAlvestInverterMaxPower(0xA293)").toInt(), 2500);
    QCOMPARE(call("Products.getAlvestInverterMaxPower(0xA291)").toInt(), 2000);
    QCOMPARE(call("Products.getAlvestInverterMaxPower(0xA2B3)").toInt(), 6000);
    QCOMPARE(call("Products.getAlvestInverterMaxPower(0xA2B2)").toInt(), 5000);
    QCOMPARE(call("Products.getAlvestInverterMaxPower(0xA042)").toInt(), 250);
    QCOMPARE(call("Products.getAlvestInverterMaxPower()").toInt(), 250);
    QCOMPARE(call("Products.getAlvestInverterBatteryVoltage(0xA291)").toInt(), 12);
    QCOMPARE(call("Products.getAlvestInverterBatteryVoltage(0xA293)").toInt(), 36);
    QCOMPARE(call("Products.getAlvestInverterBatteryVoltage(0xA294)").toInt(), 48);
    QCOMPARE(call("Products.getKxregDetails(0xED8D, true).name").toString(),
             QStringLiteral("Output battery voltage"));
    QCOMPARE(call("Products.getKxregDetails(0xED7D, true).name").toString(),
             QStringLiteral("Starter voltage"));
    QCOMPARE(call("Products.getKxregDetails(0x0100).icon").toString(), QString());
    QCOMPARE(call("Products.getDevice(41026).family").toString(), QStringLiteral("Gavrin"));
    // Read as a decimal number, so a hexadecimal text finds nothing.
    QCOMPARE(call("Object.keys(Products.getDevice('0xA042')).length").toInt(), 0);
}

void TstProductCatalogue::fromWorkerThread()
{
    QVariantMap folders;
    // The firmware library's way in: a blocking queued call from its thread.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QMetaObject::invokeMethod(m_js.get(), "getIncludedFirmwareFolderList",
                                  Qt::BlockingQueuedConnection, Q_RETURN_ARG(QVariantMap, folders),
                                  Q_ARG(QList<quint16>, (QList<quint16>{0xA042, 0xA110, 0x1145})));
    }));
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 5000);
    const QVariantMap expected{{QStringLiteral("41026"), "qrc:/kxdirect-firmware/MPPT/"},
                               {QStringLiteral("41232"), "qrc:/xup-firmware/MPPTQF/"}};
    QCOMPARE(folders, expected);
    // And a single record straight through the wrapper's blocking call.
    QVariant record;
    worker.reset(QThread::create(
        [&] { record = m_js->callQmlFunction("getProductDetails", QVariant(0xC021)); }));
    worker->start();
    QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 5000);
    QCOMPARE(record.toMap().value(QStringLiteral("page")).toString(),
             QStringLiteral("PageStrevin.qml"));
}

namespace {

// What the catalogue names that later parts of the program bring: pages,
// firmware folders. Each entry leaves this list with the change that adds
// it; the test fails on an entry that exists or that nothing names anymore.
const QStringList kPending = {
    // Built-in firmware folders
    QStringLiteral("qrc:/ble-firmware/"),
    QStringLiteral("qrc:/ble-firmware/branvo_l/"),
    QStringLiteral("qrc:/ble-firmware/kpl/"),
    QStringLiteral("qrc:/ble-firmware/kxbus_smart_dongle/"),
    QStringLiteral("qrc:/ble-firmware/kxdirect/"),
    QStringLiteral("qrc:/ble-firmware/pramel/"),
    QStringLiteral("qrc:/ble-firmware/quiltar/"),
    QStringLiteral("qrc:/ble-firmware/tavok_ion_bms/"),
    QStringLiteral("qrc:/kxbus-firmware/bms/"),
    QStringLiteral("qrc:/kxbus-firmware/bms/ng/"),
    QStringLiteral("qrc:/kxbus-firmware/inverters_chargers/"),
    QStringLiteral("qrc:/kxdirect-firmware/"),
    QStringLiteral("qrc:/kxdirect-firmware/ALVEST_INVERTER/"),
    QStringLiteral("qrc:/kxdirect-firmware/DASKEL/"),
    QStringLiteral("qrc:/kxdirect-firmware/MPPT/"),
    QStringLiteral("qrc:/kxdirect-firmware/MPPTControl/"),
    QStringLiteral("qrc:/kxdirect-firmware/ZCM/"),
    QStringLiteral("qrc:/other-firmware/evcs/"),
    QStringLiteral("qrc:/xup-firmware/"),
    QStringLiteral("qrc:/xup-firmware/BRANVO-II/"),
    QStringLiteral("qrc:/xup-firmware/Brevan/"),
    QStringLiteral("qrc:/xup-firmware/DorvaHS/"),
    QStringLiteral("qrc:/xup-firmware/DorvaQF/"),
    QStringLiteral("qrc:/xup-firmware/EnergyMeter/"),
    QStringLiteral("qrc:/xup-firmware/FetBms/"),
    QStringLiteral("qrc:/xup-firmware/GRT/"),
    QStringLiteral("qrc:/xup-firmware/HWN/"),
    QStringLiteral("qrc:/xup-firmware/Lodrik/"),
    QStringLiteral("qrc:/xup-firmware/MPPT/"),
    QStringLiteral("qrc:/xup-firmware/MPPTQF/"),
    QStringLiteral("qrc:/xup-firmware/Pimbrel/"),
    QStringLiteral("qrc:/xup-firmware/QuendoSmart/"),
    QStringLiteral("qrc:/xup-firmware/QuendoXS/"),
    QStringLiteral("qrc:/xup-firmware/RezurOVA/"),
    QStringLiteral("qrc:/xup-firmware/RodavaviDA/"),
    QStringLiteral("qrc:/xup-firmware/SmartKxbusBms/"),
    QStringLiteral("qrc:/xup-firmware/TavokRezurOVA/"),
    QStringLiteral("qrc:/xup-firmware/TavokShunt/"),
    QStringLiteral("qrc:/xup-firmware/ZCM/"),
    QStringLiteral("qrc:/xup-firmware/ZezurOroDA/"),
    QStringLiteral("qrc:/xup-firmware/lestrane/"),
    QStringLiteral("qrc:/xup-firmware/pelgar/")};

QStringList idsOfDefinitions()
{
    QFile file(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    QStringList ids;
    const QJsonArray products = doc.object().value(QStringLiteral("products")).toArray();
    for (const QJsonValue& product : products)
        ids << product.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

} // namespace

// Every page, icon and firmware folder a record names exists in the program,
// or is still listed as pending.
void TstProductCatalogue::namedResources()
{
    QSet<QString> qmlFiles;
    for (QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        qmlFiles << QFileInfo(it.next()).fileName();

    QStringList ids = idsOfDefinitions();
    QVERIFY(ids.size() > 100);
    // Ids the rows name themselves, whether or not the definitions list them.
    for (int id : {0, 0xA3E9, 0xA3EC, 0xC0F0, 0xA170, 0xC02C, 0xE008, 0xE010, 0xE018, -1})
        ids << QString::number(id);

    QSet<QString> named;
    QSet<QString> missingIcons;
    for (const QString& id : std::as_const(ids)) {
        bool ok = false;
        const int pid =
            id.startsWith(QLatin1String("0x")) ? id.mid(2).toInt(&ok, 16) : id.toInt(&ok);
        QVERIFY2(ok, qPrintable(id));
        const QVariantMap r = details(pid);
        for (const char* key :
             {"page", "firmwareUpdatePage", "debugPage", "broadcastDataComponent", "qpnPage"}) {
            const QString page = r.value(QLatin1String(key)).toString();
            if (!page.isEmpty() && !qmlFiles.contains(page))
                named << page;
        }
        const QString folder = r.value(QStringLiteral("includedFirmwareFolder")).toString();
        if (!folder.isEmpty() && !QDir(folder.mid(3)).exists())
            named << folder;
        const QString icon = r.value(QStringLiteral("icon")).toString();
        if (!QFile::exists(QLatin1Char(':') + icon))
            missingIcons << icon;
    }
    QVERIFY2(missingIcons.isEmpty(), qPrintable(missingIcons.values().join(u' ')));
    for (int kxreg : {0xED8D, 0xEDEC, 0xED7D, 0xED8C, 0xEC3E, 0x1200, 0x1201, 0x1202}) {
        const QString icon =
            callScript(QStringLiteral("Products.getKxregDetails(%1).icon").arg(kxreg)).toString();
        QVERIFY2(QFile::exists(icon.mid(3)), qPrintable(icon));
    }

    QStringList notPending;
    for (const QString& n : std::as_const(named))
        if (!kPending.contains(n))
            notPending << n;
    notPending.sort();
    for (const QString& n : std::as_const(notPending))
        qWarning().noquote() << "neither present nor pending:" << n;
    QVERIFY2(notPending.isEmpty(), qPrintable(QStringLiteral("neither present nor pending: ") +
                                              notPending.join(QStringLiteral("\", \""))));
    QStringList stale;
    for (const QString& p : kPending)
        if (!named.contains(p))
            stale << p;
    QVERIFY2(stale.isEmpty(),
             qPrintable(QStringLiteral("present or no longer named: ") + stale.join(u' ')));
}

QTEST_MAIN(TstProductCatalogue)
#include "tst_productcatalogue.moc"
