#include "FixtureFile.h"
#include "KxTestTree.h"
#include "SettingsManager.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

const QString kBatteryDemo =
    QStringLiteral(":/settings_files/demos/lodrik/Lodrik_500A_50mV_a389.vozo");

// A demo file of a battery monitor; `header` and `data` are spliced in as
// they are.
QByteArray demoFile(const QByteArray& appVersion, const QByteArray& productId,
                    const QByteArray& data, const QByteArray& more = QByteArray())
{
    return R"({"productid": )" + productId + R"(, "minfwversion": "0x417",
        "maxfwversion": "0x417", "appversion": ")" +
           appVersion + R"(", "structureversion": 1, "data": {)" + data + "}" + more + "}";
}

QVariant value(const QString& uid, const QString& path)
{
    KxQItem* item = KxQItems::getRoot()->itemGet(uid + path);
    return item ? item->getLocalValue() : QVariant();
}

} // namespace

class TstSettingsManager : public QObject
{
    Q_OBJECT

private slots:
    void init() { emptyRoot(); }
    void cleanup() { emptyRoot(); }
    void errorDescription_data();
    void errorDescription();
    void builtInDemos_data();
    void builtInDemos();
    void patternRangesAndCapabilities();
    void refusals_data();
    void refusals();
    void productIdChoice_data();
    void productIdChoice();
    void settingsInfo_data();
    void settingsInfo();
    void firmwareFromTemplate();
    void byteArrayItemsDecoded();
    void extendedDataKept();
    void twoCallsTwoServices();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QTemporaryDir mDir;
};

QString TstSettingsManager::write(const QString& name, const QByteArray& bytes)
{
    return writeFixture(mDir, name, bytes);
}

void TstSettingsManager::errorDescription_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "No error";
    QTest::newRow("invalid") << 2 << "#2 Invalid settings file";
    QTest::newRow("newer") << 5
                           << "#5 File created with a newer TamseloConnect version, update first";
    QTest::newRow("definition") << 8 << "#8 Missing settings definition for this product";
    QTest::newRow("unknown") << 10 << "Unknown error";
    QTest::newRow("negative") << -1 << "Unknown error";
}

void TstSettingsManager::errorDescription()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    SettingsManager manager;
    QCOMPARE(manager.errorDescription(code), text);
    const QString older = manager.errorDescription(SettingsManager::FileAppVersionIsOlder);
    QVERIFY(older.startsWith(QStringLiteral("#4 File created with an older TamseloConnect "
                                            "version. <br><br> To open this settings file")));
    QVERIFY(older.contains(QStringLiteral(">see this section in the manual</a>")));
    QVERIFY(older.endsWith(QStringLiteral("</a>.")));
}

void TstSettingsManager::builtInDemos_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("productId");
    QTest::addColumn<uint>("firmware");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("max");
    QTest::newRow("battery monitor")
        << kBatteryDemo << "battery" << 0xA389 << 0x417u << "/Settings/AuxiliaryInputMode" << 3;
    QTest::newRow("inverter") << ":/settings_files/demos/alvest_inverter/"
                                 "Smart_Alvest_Inverter_24_2000_230V_a292.vozo"
                              << "inverter" << 0xA292 << 0x114FFu << "/Mode" << 5;
    QTest::newRow("solar charger")
        << ":/settings_files/demos/solar_charger/Korvel_Charger_MPPT_150_60_a06b.vozo"
        << "solarcharger" << 0xA06B << 0x163FFu << "/Settings/BatteryVoltage" << 48;
}

void TstSettingsManager::builtInDemos()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(int, productId);
    QFETCH(uint, firmware);
    QFETCH(QString, setting);
    QFETCH(int, max);
    SettingsManager manager(KxQItems::getRoot(), nullptr);
    QSignalSpy errors(&manager, &SettingsManager::error);

    const QString uid = manager.createFakeTarget(file);
    QVERIFY(errors.isEmpty());
    QVERIFY2(
        QRegularExpression(QStringLiteral("^com\\.duraraverodiz\\.%1\\.faketarget_\\d+$").arg(type))
            .match(uid)
            .hasMatch(),
        qPrintable(uid));
    KxQItem* service = KxQItems::getRoot()->itemGet(uid);
    QVERIFY(service);
    QCOMPARE(service->producer()->services(), service);

    QCOMPARE(value(uid, "/ProductId"), QVariant(qint32(productId)));
    QCOMPARE(value(uid, "/Connected"), QVariant(qint32(1)));
    QCOMPARE(value(uid, "/Connect"), QVariant(false));
    QCOMPARE(value(uid, "/Disconnected"), QVariant(false));
    QCOMPARE(value(uid, "/FirmwareVersion").toUInt(), firmware);
    // Ranges come from the product's template, the value from the file.
    KxQItem* item = service->itemGet(setting);
    QVERIFY(item);
    QCOMPARE(item->state(), KxQItem::Synchronized);
    QVERIFY(item->getLocalValue().isValid());
    QCOMPARE(item->itemProperty("max").toInt(), max);
    QVERIFY(item->itemProperty("min").isValid());
    QVERIFY(item->itemProperty("defaultValue").isValid());
}

void TstSettingsManager::patternRangesAndCapabilities()
{
    // The solar template's tracker setting is a pattern; the load output
    // needs a capability this product does not have.
    const QString path = write(QStringLiteral("solar.vozo"), R"({"productid": "0xA04A",
        "minfwversion": "0x163FF", "maxfwversion": "0x163FF", "appversion": "v6.51",
        "structureversion": 1, "data": {"/Pv/0/Enabled": 1, "/Pv/1/Enabled": 0,
        "/Pv/V": 61.3, "/ProductId": 41034}})");
    SettingsManager manager;
    const QString uid = manager.createFakeTarget(path);
    KxQItem* service = KxQItems::getRoot()->itemGet(uid);
    QVERIFY(service);
    for (const char* tracker : {"/Pv/0/Enabled", "/Pv/1/Enabled"}) {
        KxQItem* item = service->itemGet(QString::fromLatin1(tracker));
        QVERIFY(item);
        QCOMPARE(item->itemProperty("max").toInt(), 1);
    }
    QVERIFY(!service->itemGet(QStringLiteral("/Pv/V"))->itemProperty("max").isValid());
    // 0xA04A has the load output: the file's capabilities come from the file
    // alone, and this file lists none.
    QVERIFY(service->itemGet(QStringLiteral("/Settings/Load/OperationMode")));
    QVERIFY(!service->itemGet(QStringLiteral("/Capabilities/HasLoadOutput")));

    const QString other =
        write(QStringLiteral("solar other.vozo"), QByteArray(R"({"productid": "0xA06B",
        "minfwversion": "0x163FF", "maxfwversion": "0x163FF", "appversion": "v6.51",
        "structureversion": 1, "data": {"/ProductId": 41067}})"));
    const QString noLoad = manager.createFakeTarget(other);
    QVERIFY(!KxQItems::getRoot()->itemGet(noLoad + "/Settings/Load/OperationMode"));
    QVERIFY(!KxQItems::getRoot()->itemGet(noLoad + "/Pv"));
}

void TstSettingsManager::refusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("code");
    const QByteArray data = R"("/Soc": 50)";
    QTest::newRow("not a settings file") << QByteArray("{\"productid\":") << 2;
    QTest::newRow("no data") << demoFile("v6.51", R"("0xA389")", QByteArray()) << 2;
    QTest::newRow("newer application") << demoFile("v6.52", R"("0xA389")", data) << 5;
    QTest::newRow("newer major") << demoFile("v7.00", R"("0xA389")", data) << 5;
    QTest::newRow("6.29") << demoFile("v6.29", R"("0xA389")", data) << 4;
    QTest::newRow("6.30 beta") << demoFile("v6.30beta1", R"("0xA389")", data) << 4;
    QTest::newRow("no application version") << demoFile("", R"("0xA389")", data) << 4;
    QTest::newRow("no template") << demoFile("v6.51", R"("0xA001")", data) << 8;
    QTest::newRow("6.30 accepted") << demoFile("v6.30", R"("0xA389")", data) << 0;
}

void TstSettingsManager::refusals()
{
    QFETCH(QByteArray, content);
    QFETCH(int, code);
    SettingsManager manager;
    QSignalSpy errors(&manager, &SettingsManager::error);
    const QString uid = manager.createFakeTarget(write(QStringLiteral("refused.vozo"), content));
    QCOMPARE(KxQItems::getRoot()->itemChildCount(), code == 0 ? 1 : 0);
    QCOMPARE(uid.isEmpty(), code != 0);
    if (code == 0) {
        QVERIFY(errors.isEmpty());
        return;
    }
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), code);
}

void TstSettingsManager::productIdChoice_data()
{
    QTest::addColumn<QByteArray>("productIds");
    QTest::addColumn<int>("pid");
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("type");
    QTest::newRow("first of several")
        << QByteArray(R"(["0xA38A", "0xA389"])") << 0 << 0xA38A << "battery";
    QTest::newRow("listed pid") << QByteArray(R"(["0xA38A", "0xA389"])") << 0xA389 << 0xA389
                                << "battery";
    // A pid the file does not list still counts when a template defines it;
    // the type word stays the file's.
    QTest::newRow("pid of another family")
        << QByteArray(R"("0xA389")") << 0xA292 << 0xA292 << "battery";
}

void TstSettingsManager::productIdChoice()
{
    QFETCH(QByteArray, productIds);
    QFETCH(int, pid);
    QFETCH(int, productId);
    QFETCH(QString, type);
    SettingsManager manager;
    const QString uid = manager.createFakeTarget(
        write(QStringLiteral("pid.vozo"), demoFile("v6.51", productIds, R"("/Soc": 50)")), pid);
    QVERIFY(uid.startsWith(QStringLiteral("com.duraraverodiz.%1.faketarget_").arg(type)));
    QCOMPARE(value(uid, "/ProductId"), QVariant(qint32(productId)));
}

void TstSettingsManager::settingsInfo_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("prodIds");
    QTest::newRow("one product") << demoFile("v6.51", R"("0xA389")", R"("/Soc": 50)") << "41865";
    QTest::newRow("several products")
        << demoFile("v6.51", R"(["0xA38A", "0xA389"])", R"("/Soc": 50)") << "41866,41865";
    QTest::newRow("not a settings file") << QByteArray("no json here") << "";
}

void TstSettingsManager::settingsInfo()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, prodIds);
    SettingsManager manager;
    QSignalSpy errors(&manager, &SettingsManager::error);
    const QVariantMap info = manager.settingsInfo(write(QStringLiteral("info.vozo"), content));
    QCOMPARE(info.value(QStringLiteral("prodIds")).toString(), prodIds);
    QVERIFY(info.contains(QStringLiteral("description")));
    // Only a look: nothing is built and nothing is reported.
    QVERIFY(errors.isEmpty());
    QCOMPARE(KxQItems::getRoot()->itemChildCount(), 0);
}

void TstSettingsManager::firmwareFromTemplate()
{
    // No "/FirmwareVersion" in the data: the battery template's maximum 0x420
    // in the comparable form.
    SettingsManager manager;
    const QString uid = manager.createFakeTarget(write(
        QStringLiteral("no firmware.vozo"), demoFile("v6.51", R"("0xA389")", R"("/Soc": 50)")));
    QCOMPARE(value(uid, "/FirmwareVersion"), QVariant(uint(0x0420FF)));
    QCOMPARE(value(uid, "/Soc").toInt(), 50);
}

void TstSettingsManager::byteArrayItemsDecoded()
{
    // Items whose register is a byte array hold bytes; the files hold base64.
    const QString path = write(QStringLiteral("bytes.vozo"), R"({"productid": "0xA389",
        "minfwversion": "0x417", "maxfwversion": "0x417", "appversion": "v6.51",
        "structureversion": 1,
        "settings": [{"path": "/SettingsLock/Key", "defaultvalue": "AQID"},
                     {"path": "/CustomName", "defaultvalue": "AQID"}],
        "data": {"/SettingsLock/Recover": "BAUG"}})");
    SettingsManager manager;
    const QString uid = manager.createFakeTarget(path);
    QCOMPARE(value(uid, "/SettingsLock/Key"), QVariant(QByteArray("\x01\x02\x03")));
    QCOMPARE(value(uid, "/SettingsLock/Recover"), QVariant(QByteArray("\x04\x05\x06")));
    QCOMPARE(value(uid, "/CustomName"), QVariant(QStringLiteral("AQID")));
}

void TstSettingsManager::extendedDataKept()
{
    SettingsManager manager;
    QVERIFY(manager.getExtendedData().isEmpty());
    const QString trends =
        write(QStringLiteral("trends.vozo"), demoFile("v6.51", R"("0xA389")", R"("/Soc": 50)",
                                                      R"(, "extendedData": {"trends": [[1, 2]]})"));
    QVERIFY(!manager.createFakeTarget(trends).isEmpty());
    const QJsonObject expected{{"trends", QJsonArray{QJsonArray{1, 2}}}};
    QCOMPARE(manager.getExtendedData(), expected);
    QVERIFY(!manager.createFakeTarget(kBatteryDemo).isEmpty());
    QCOMPARE(manager.getExtendedData(), expected);
}

void TstSettingsManager::twoCallsTwoServices()
{
    SettingsManager manager;
    const QString first = manager.createFakeTarget(kBatteryDemo);
    const QString second = manager.createFakeTarget(kBatteryDemo);
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    QVERIFY(first != second);
    QCOMPARE(KxQItems::getRoot()->itemChildCount(), 2);
}

QTEST_MAIN(TstSettingsManager)
#include "tst_settingsmanager.moc"
