#include "platform/kxqitems/KxQItemLoader.h"
#include "platform/kxqitems/KxQuickItem.h"
#include "registers/translate/KxregDataTranslator.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsManager.h"
#include "tests/platform/kxqitems/KxTestTree.h"
#include "tests/platform/wholefile/FileSizeLimit.h"
#include "tests/settings/FixtureFile.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cerrno>
#include <memory>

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

// A device behind the item tree: reads are answered on the next event-loop
// turn from `values` (a path it does not have goes offline), writes are taken
// or, with `refuseWrites`, answered with the old value. Reads and writes of a
// path in `lost` go offline, as when the line is gone. A write of a path in
// `refused` is answered with the old value; one in `unanswered` waits for
// an answer that never comes, as when the line goes before the device took
// it. A read of a path in `silent` is never answered, as by a device that is
// slow to.
class TableProducer : public KxQItemProducer
{
public:
    QHash<QString, QVariant> values;
    bool answerReads = true;
    bool refuseWrites = false;
    QSet<QString> lost;
    QSet<QString> refused;
    QSet<QString> unanswered;
    QSet<QString> silent;
    QStringList reads;
    QList<QPair<QString, QVariant>> writes;

    void requestItemValue(KxQItem* item) override
    {
        const QString path = pathOf(item);
        reads.append(path);
        if (!answerReads || silent.contains(path))
            return;
        QPointer<KxQItem> guarded(item);
        QMetaObject::invokeMethod(
            item,
            [this, guarded, path] {
                if (!guarded)
                    return;
                if (values.contains(path) && !lost.contains(path))
                    guarded->produceValue(values.value(path));
                else
                    guarded->setState(KxQItem::Offline);
            },
            Qt::QueuedConnection);
    }
    int writeItemValue(KxQItem* item, const QVariant& value) override
    {
        const QString path = pathOf(item);
        writes.append({path, value});
        if (lost.contains(path)) {
            item->produceValue(QVariant(), KxQItem::Offline);
            return 0;
        }
        if (unanswered.contains(path)) {
            item->setState(KxQItem::Storing);
            return 0;
        }
        if (!refuseWrites && !refused.contains(path))
            values.insert(path, value);
        item->produceValue(values.value(path), KxQItem::Synchronized, true);
        return 0;
    }
    KxQItem* createItem() override { return new KxQItem(this); }

private:
    QString pathOf(const KxQItem* item) const
    {
        QString path = item->uniqueId();
        return path.mid(path.indexOf(u'/'));
    }
};

// A device service with a product id and a firmware version already known.
struct Device
{
    TableProducer producer;
    KxQItem* service = nullptr;
    QString uid;

    Device(const QString& id, uint productId, uint firmware) : uid(id)
    {
        service = new KxQItemLocal(&producer);
        producer.setServices(service);
        KxQItems::getRoot()->itemAddChild(uid, service);
        produce("/ProductId", productId);
        produce("/FirmwareVersion", firmware);
    }
    ~Device()
    {
        if (service->itemParent())
            service->itemParent()->itemRemoveChild(service);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    KxQItem* produce(const QString& path, const QVariant& value)
    {
        producer.values.insert(path, value);
        return service->itemGetOrCreateAndProduce(path, value);
    }
    KxQItem* item(const QString& path) const { return service->itemGet(path); }
};

} // namespace

class TstSettingsManager : public QObject
{
    Q_OBJECT

private slots:
    void init() { emptyRoot(); }
    void cleanup() { emptyRoot(); }
    void errorDescription_data();
    void errorDescription();
    void tooLargeFileNamesItsSize();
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
    void resourceSpellings_data();
    void resourceSpellings();
    void demoNamesInTheLanguage();
    void everyShippedDemoOpens();
    void demoAnswersAFreshRead();
    void fetchAsksAndWaits();
    void busFetchOnlyWatches();
    void saveMarkersAndSecrets();
    void saveOntoAFullDisk_data();
    void saveOntoAFullDisk();
    void loadRefusals_data();
    void loadRefusals();
    void previewRules();
    void unchangedFileLeavesNoPreview();
    void fileValueBetweenSteps_data();
    void fileValueBetweenSteps();
    void unreadSettingCountsOnceRead_data();
    void unreadSettingCountsOnceRead();
    void settingBehindACapability_data();
    void settingBehindACapability();
    void unitsNoPageMadeAreAskedFor_data();
    void unitsNoPageMadeAreAskedFor();
    void demoTakesAFileAtOnce();
    void deviceGoneDuringThePreviewsReads_data();
    void deviceGoneDuringThePreviewsReads();
    void previewOfADeviceNotConnected_data();
    void previewOfADeviceNotConnected();
    void notAvailableMarkers_data();
    void notAvailableMarkers();
    void missingSettingsListed();
    void phaseConfiguration_data();
    void phaseConfiguration();
    void firstUseFlagsAreNotApplied();
    void stationKeepsItsWifiPasswords();
    void busFileWithTooManyUnits();
    void previewIsNotCommittedByARead();
    void copy_data();
    void copy();
    void interruptedRestoreResumes_data();
    void interruptedRestoreResumes();
    void settingTheDeviceLacksIsNotResumed();
    void resumedCutOffOffWritesNoValue();
    void answeredWritesOutliveTheLine_data();
    void answeredWritesOutliveTheLine();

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
    QTest::newRow("not written") << 10 << "#10 The settings file could not be written";
    QTest::newRow("device lost")
        << 13 << "#13 The device stopped answering before the settings file was loaded";
    QTest::newRow("unknown") << 12 << "Unknown error";
    QTest::newRow("negative") << -1 << "Unknown error";
}

// A file over the limit is refused unread on the demo road and by the size
// check of the pages that only read its product ids, with its size and the
// limit in the message, not as an invalid file.
void TstSettingsManager::tooLargeFileNamesItsSize()
{
    const QString path = mDir.filePath(QStringLiteral("big #1.vozo"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(SettingsFile::MaxFileBytes + 1));
    file.close();
    const QString url = QUrl::fromLocalFile(path).toString();
    const QString expected = QStringLiteral(
        "#11 File too large: the file holds 64.1 MiB, a settings file may hold at most 64 MiB");

    SettingsManager manager;
    QSignalSpy errors(&manager, &SettingsManager::error);
    QCOMPARE(manager.createFakeTarget(url), QString());
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toInt(), int(SettingsManager::FileTooLarge));
    QCOMPARE(manager.errorDescription(SettingsManager::FileTooLarge), expected);

    SettingsManager other;
    QCOMPARE(other.sizeRefusal(url), expected);
    QCOMPARE(other.sizeRefusal(
                 QUrl::fromLocalFile(write(QStringLiteral("small.vozo"), "{}")).toString()),
             QString());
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
    QTest::newRow("inverter with solar charger")
        << ":/settings_files/demos/alvest_inverter/Inverter_A235_a235.vozo"
        << "inverter" << 0xA235 << 0x120FFu << "/Mode" << 5;
    QTest::newRow("solar charger")
        << ":/settings_files/demos/solar_charger/Korvel_Charger_MPPT_150_60_a06b.vozo"
        << "solarcharger" << 0xA06B << 0x163FFu << "/Settings/BatteryVoltage" << 48;
    QTest::newRow("smart charger")
        << ":/settings_files/demos/tressan_charger/Tressan_Charger_VU22_24_8_a323.vozo"
        << "charger" << 0xA323 << 0x330FFu << "/Settings/BatteryType" << 255;
    QTest::newRow("PELGAR smart charger")
        << ":/settings_files/demos/alvest_smart_charger/PELGAR_Smart_12_30_a37e.vozo"
        << "charger" << 0xA37E << 0x330FFu << "/Settings/BatteryType" << 255;
    QTest::newRow("IP43 smart charger")
        << ":/settings_files/demos/alvest_smart_charger/Alvest_Smart_IP43_Charger_12_50_a350.vozo"
        << "charger" << 0xA350 << 0x330FFu << "/Settings/Function" << 1;
    // No service type covers these ids: the demo is named as a live unit is.
    QTest::newRow("QF inverter/charger")
        << ":/settings_files/demos/dorva_qf/Dorva_QF_A441_48V_a441.vozo"
        << "other" << 0xA441 << 0x110FFu << "/Mode" << 4;
    QTest::newRow("HS inverter/charger")
        << ":/settings_files/demos/dorva_hs/Dorva_HS19_A480_48V_a480.vozo"
        << "other" << 0xA480 << 0x110FFu << "/Settings/BatteryVoltage" << 48;
    QTest::newRow("Morrin charger")
        << ":/settings_files/demos/morrin_charger/Morrin_IP65_24_30_3_a001.vozo"
        << "other" << 0xA001 << 0x111FFu << "/Settings/Relay/0/Charger/Mode" << 8;
    QTest::newRow("Branvo L charger")
        << ":/settings_files/demos/ostmer/BRANVO_II_L_Smart_a37d.vozo"
        << "charger" << 0xA37D << 0x109FFu << "/Settings/PowerSupplyModeVoltage" << 64;
    QTest::newRow("Quendo XS converter")
        << ":/settings_files/demos/quendosmart/Quendo_XS_12_12_50_a3f0.vozo"
        << "other" << 0xA3F0 << 0x105FFu << "/Settings/InputCurrentLimit" << 100;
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
    QTest::newRow("no template") << demoFile("v6.51", R"("0xB001")", data) << 8;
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
    const QJsonObject expected{{"trends", QJsonArray{QJsonValue(QJsonArray{1, 2})}}};
    QCOMPARE(manager.getExtendedData(), expected);
    // A file without extended data of its own leaves what the last one had.
    const QString plain =
        write(QStringLiteral("plain.vozo"), demoFile("v6.51", R"("0xA389")", R"("/Soc": 60)", ""));
    QVERIFY(!manager.createFakeTarget(plain).isEmpty());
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

// QML hands resources over as "qrc:" URLs; they must name the same file as
// the ":" path does.
void TstSettingsManager::resourceSpellings_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("resource path") << kBatteryDemo;
    QTest::newRow("qrc URL") << QString(QStringLiteral("qrc") + kBatteryDemo);
    QTest::newRow("qrc URL, empty host") << QString(QStringLiteral("qrc://") + kBatteryDemo.mid(1));
    QTest::newRow("qrc URL, escaped")
        << QStringLiteral("qrc:/settings_files/demos/lodrik/Lodrik%5F500A_50mV_a389.vozo");
}

void TstSettingsManager::resourceSpellings()
{
    QFETCH(QString, file);
    SettingsManager manager;
    QSignalSpy errors(&manager, &SettingsManager::error);
    QCOMPARE(manager.getProductIds(file), QList<uint>{0xA389});
    QCOMPARE(manager.settingsInfo(file).value(QStringLiteral("prodIds")).toString(),
             QString::number(0xA389));
    const QString uid = manager.createFakeTarget(file);
    QVERIFY(uid.contains(QStringLiteral(".faketarget_")));
    QVERIFY(errors.isEmpty());
    QCOMPARE(value(uid, "/ProductId"), QVariant(qint32(0xA389)));
}

// The names the program's own demos give a port or an input are shown in the
// language on screen; the same file kept by a user is the user's, whose
// names stay as written.
void TstSettingsManager::demoNamesInTheLanguage()
{
    class German : public QTranslator
    {
    public:
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            if (qstrcmp(context, "DemoTexts") == 0 && qstrcmp(source, "Solar charger") == 0)
                return QStringLiteral("Solarladeregler");
            return {};
        }
    } german;
    QCoreApplication::installTranslator(&german);
    const QString demo = QStringLiteral(":/settings_files/demos/strevin/Strevin_520_c021.vozo");
    const QString port = QStringLiteral("/Strevin/KXDirect1/CustomName");
    SettingsManager manager;
    // As the demo library hands it over.
    const QString shown = manager.createFakeTarget(QStringLiteral("qrc") + demo);
    QFile file(demo);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString kept =
        manager.createFakeTarget(write(QStringLiteral("my_gateway.vozo"), file.readAll()));
    QCoreApplication::removeTranslator(&german);
    QCOMPARE(value(shown, port), QVariant(QStringLiteral("Solarladeregler")));
    QCOMPARE(value(kept, port), QVariant(QStringLiteral("Solar charger")));
    // A text no catalogue holds is left alone.
    QCOMPARE(value(shown, "/Cellular/Apn"), QVariant(QStringLiteral("internet")));
}

void TstSettingsManager::everyShippedDemoOpens()
{
    QDirIterator it(QStringLiteral(":/settings_files/demos"), {QStringLiteral("*.vozo")},
                    QDir::Files, QDirIterator::Subdirectories);
    int demos = 0;
    while (it.hasNext()) {
        const QString file = it.next();
        SettingsManager manager;
        QSignalSpy errors(&manager, &SettingsManager::error);
        const QString uid = manager.createFakeTarget(file);
        QVERIFY2(errors.isEmpty() && !uid.isEmpty(), qPrintable(file));
        QVERIFY2(value(uid, "/ProductId").toInt() != 0, qPrintable(file));
        ++demos;
    }
    QVERIFY(demos > 0);
}

// A page reads again what was in the tree before it opened: it puts the item
// back to Idle and asks. The demo answers with what the device holds, and the
// item is the device's again.
void TstSettingsManager::demoAnswersAFreshRead()
{
    const auto demoOf = [this](const char* name, const QByteArray& data) {
        return write(QString::fromLatin1(name), R"({"productid": "0xA441",
            "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
            "data": {"/FirmwareVersion": 69887, )" + data +
                                                    "}}");
    };
    SettingsManager manager;
    const QString uid = manager.createFakeTarget(
        demoOf("fresh.vozo", R"("/Mode": 3, "/Settings/AdaptiveMode": 255)"));
    KxQItem* service = KxQItems::getRoot()->itemGet(uid);
    QVERIFY(service);
    const auto readAgain = [](KxQItem* item) {
        item->setState(KxQItem::Idle);
        return item->getValue();
    };

    KxQItem* mode = service->itemGet(QStringLiteral("/Mode"));
    QCOMPARE(readAgain(mode).toInt(), 3);
    QCOMPARE(mode->state(), KxQItem::Synchronized);
    // A setting the unit had no value for: read, and still without one.
    KxQItem* adaptive = service->itemGet(QStringLiteral("/Settings/AdaptiveMode"));
    QVERIFY(!readAgain(adaptive).isValid());
    QCOMPARE(adaptive->state(), KxQItem::Synchronized);
    // Written since: what was written.
    mode->setValue(2);
    QCOMPARE(readAgain(mode).toInt(), 2);
    // Staged from a settings file: what the device holds, not the staged value.
    manager.loadSettings(uid, demoOf("staged.vozo", R"("/Mode": 4)"));
    QCOMPARE(mode->state(), KxQItem::Preview);
    QCOMPARE(readAgain(mode).toInt(), 2);
    QCOMPARE(mode->state(), KxQItem::Synchronized);
    // Nothing from the file: no answer, as before.
    KxQItem* unknown = service->itemGetOrCreate(QStringLiteral("/Dc/0/Voltage"), true, true);
    QVERIFY(!readAgain(unknown).isValid());
    QCOMPARE(unknown->state(), KxQItem::Idle);
}

void TstSettingsManager::fetchAsksAndWaits()
{
    // A solar charger: the template's plain settings, the tracker patterns
    // over the two trackers that exist, and the capability that the load
    // output waits on; the battery preset cannot be had. The device says it
    // has a load output: its setting is read too, once the capability is in.
    Device device(QStringLiteral("com.duraraverodiz.solarcharger.sim_1"), 0xA053, 0x0163FF);
    device.producer.values.insert(QStringLiteral("/Capabilities/HasLoadOutput"), 1);
    device.producer.values.insert(QStringLiteral("/Settings/Load/OperationMode"), 4);
    device.producer.values.insert(QStringLiteral("/Settings/BatteryVoltage"), 12);
    device.producer.values.insert(QStringLiteral("/Pv/0/Enabled"), 1);
    device.producer.values.insert(QStringLiteral("/Pv/1/Enabled"), 0);
    device.service->itemGetOrCreate(QStringLiteral("/Pv/0/Enabled"), true, false);
    device.service->itemGetOrCreate(QStringLiteral("/Pv/1/Enabled"), true, false);
    device.produce(QStringLiteral("/Mgmt/Connection"), QStringLiteral("USB"));

    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy requested(&manager, &SettingsManager::requestedSettingsChanged);
    SettingsFile settingsTemplate(QStringLiteral(":/settings_files/solar_chargers.vozo"));
    QVERIFY(settingsTemplate.readFile());
    int plain = 0;
    for (const SettingsFile::Setting* setting : settingsTemplate.getFilteredSettings(
             kx::AppVersion(0x0163FF), kx::AppVersion(), 0xA053, {}))
        plain += !setting->isRegEx;
    manager.requestSettings(device.uid);
    QCOMPARE(manager.requestedSettings(), plain + 2 + 1);
    QVERIFY(!device.item("/Settings/Load/OperationMode"));
    QCOMPARE(fetched.count(), 0);
    QTRY_COMPARE(fetched.count(), 1);
    QCOMPARE(fetched.at(0).at(0).toString(), device.uid);
    QCOMPARE(manager.requestedSettings(), 0);
    QCOMPARE(manager.fetchedSettings(), 0);
    QCOMPARE(device.item("/Settings/BatteryType")->state(), KxQItem::Offline);
    QCOMPARE(device.item("/Settings/BatteryVoltage")->getLocalValue().toInt(), 12);
    QCOMPARE(device.item("/Settings/Load/OperationMode")->getLocalValue().toInt(), 4);
    QVERIFY(!device.item("/Pv/2"));

    // Everything known now: the next fetch ends at once, asking nothing.
    device.producer.reads.clear();
    manager.requestSettings(device.uid);
    QCOMPARE(fetched.count(), 2);
    QVERIFY(device.producer.reads.isEmpty());
}

void TstSettingsManager::busFetchOnlyWatches()
{
    Device bus(QStringLiteral("com.duraraverodiz.kxbus.sim_2"), 0x1421, 0x0200FF);
    bus.produce(QStringLiteral("/Mgmt/Connection"), QStringLiteral("ZI.Var"));
    KxQItem* waiting = bus.service->itemGetOrCreate("/Devices/0/Settings/Is60Hz", true, false);
    KxQItem* requested = bus.service->itemGetOrCreate("/Devices/1/Settings/Is60Hz", true, false);
    requested->setState(KxQItem::Requested);
    bus.produce(QStringLiteral("/Devices/1/Settings/AcOutVoltage"), 230);

    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    manager.requestSettings(bus.uid);
    // Units' items are neither made nor asked for; one is waited for.
    QCOMPARE(manager.requestedSettings(), 1);
    QVERIFY(bus.producer.reads.isEmpty());
    QVERIFY(!bus.item("/Devices/0/Settings/AcOutVoltage"));
    QVERIFY(!bus.item("/Devices/0/Settings/AbsorptionVoltage"));
    QCOMPARE(fetched.count(), 0);
    waiting->produceValue(0);
    QCOMPARE(fetched.count(), 1);
    QCOMPARE(manager.fetchedSettings(), 0);
}

void TstSettingsManager::saveMarkersAndSecrets()
{
    Device device(QStringLiteral("com.duraraverodiz.solarcharger.sim_3"), 0xA053, 0x0163FF);
    device.produce(QStringLiteral("/Settings/BatteryVoltage"), 24);
    // Answered with the register's not-available marker, which the service
    // shows as no value; and one the device gave nothing for.
    device.service->itemGetOrCreate(QStringLiteral("/Settings/BatteryType"), true, false)
        ->produceValue(QVariant(), KxQItem::Synchronized);
    device.service->itemGetOrCreate(QStringLiteral("/Settings/AbsorptionVoltage"), true, false)
        ->setState(KxQItem::Offline);
    device.service->itemGetOrCreate(QStringLiteral("/History/Summary"), true, false);
    device.produce(QStringLiteral("/PinCode"), QStringLiteral("7531"));
    device.produce(QStringLiteral("/BleNetwork/NetworkKey"), QByteArray(16, '\x5A'));
    device.service->itemGetOrCreate(QStringLiteral("/Ongoing"), true, false)
        ->setState(KxQItem::Requested);

    SettingsManager manager;
    QSignalSpy saved(&manager, &SettingsManager::settingsSaved);
    const QString path = mDir.filePath(QStringLiteral("saved.vozo"));
    manager.saveSettingsFromDevice(device.uid, path,
                                   QVariantMap{{"trends", QVariantList{1, 2, 3}}});
    QCOMPARE(saved.count(), 1);
    QVERIFY(!manager.busy());

    SettingsFile file(path);
    QVERIFY(file.readFile());
    QCOMPARE(file.productIds, QList<uint>{0xA053});
    QCOMPARE(file.dataFwVersion.number(), 0x0163FFu);
    QCOMPARE(file.data.value("/Settings/BatteryVoltage").toInt(), 24);
    // The device's marker is saved as the marker (un8: 255, for the battery
    // type the user-defined type); what it gave nothing for, a template
    // setting or not, as null.
    QCOMPARE(file.data.value("/Settings/BatteryType").toInt(), 255);
    QVERIFY(file.data.contains("/Settings/AbsorptionVoltage"));
    QVERIFY(file.data.value("/Settings/AbsorptionVoltage").isNull());
    QVERIFY(file.data.contains("/History/Summary"));
    QVERIFY(file.data.value("/History/Summary").isNull());
    QVERIFY(!file.data.contains("/Ongoing"));
    QVERIFY(!file.data.contains("/PinCode"));
    QVERIFY(!file.data.contains("/BleNetwork/NetworkKey"));
    QCOMPARE(file.extendedData.value("trends").toArray().size(), 3);

    // Most saves carry no extended data: nothing to warn about.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("extended data")));
    manager.saveSettingsFromDevice(device.uid, mDir.filePath(QStringLiteral("plain.vozo")));
    QCOMPARE(saved.count(), 2);

    // A product without a template writes nothing.
    Device unknown(QStringLiteral("com.duraraverodiz.other.sim_4"), 0xB001, 0x0100FF);
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.saveSettingsFromDevice(unknown.uid, mDir.filePath(QStringLiteral("none.vozo")));
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::SettingsDefinitionNotFound));
    QVERIFY(!QFile::exists(mDir.filePath(QStringLiteral("none.vozo"))));
    QVERIFY(!manager.busy());

    // A file that cannot be written is an error, not silence: a caller
    // waiting for settingsSaved would otherwise wait for ever.
    errors.clear();
    const QString unwritable = mDir.filePath(QStringLiteral("no-such-folder/x/saved.vozo"));
    manager.saveSettingsFromDevice(device.uid, unwritable);
    QCOMPARE(saved.count(), 2);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::FileNotWritten));
    QVERIFY(manager.errorDescription(SettingsManager::FileNotWritten).startsWith("#10 "));
    QVERIFY(!manager.busy());
}

void TstSettingsManager::saveOntoAFullDisk_data()
{
    QTest::addColumn<bool>("replacing");
    QTest::newRow("replacing a file") << true;
    QTest::newRow("new name") << false;
}

// A disk with no room left (a file size limit of nothing): the save is an
// error, and the file the user had stays byte for byte.
void TstSettingsManager::saveOntoAFullDisk()
{
    QFETCH(bool, replacing);
    Device device(QStringLiteral("com.duraraverodiz.solarcharger.sim_5"), 0xA053, 0x0163FF);
    device.produce(QStringLiteral("/Settings/BatteryVoltage"), 24);
    const QString path = mDir.filePath(QStringLiteral("keep.vozo"));
    QFile::remove(path);
    const QByteArray old(5114, 'k');
    if (replacing)
        write(QStringLiteral("keep.vozo"), old);

    SettingsManager manager;
    QSignalSpy saved(&manager, &SettingsManager::settingsSaved);
    QSignalSpy errors(&manager, &SettingsManager::error);
    {
        FileSizeLimit full{0};
        QVERIFY(full.active());
        manager.saveSettingsFromDevice(device.uid, path);
    }
    QCOMPARE(saved.count(), 0);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::FileNotWritten));
    // The system's reason, which the user can act on, ends the message.
    QCOMPARE(manager.writeFailure(), qt_error_string(EFBIG));
    QVERIFY(manager.errorDescription(SettingsManager::FileNotWritten)
                .endsWith(QStringLiteral(": ") + qt_error_string(EFBIG)));
    QVERIFY(!manager.busy());
    if (replacing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    } else {
        QVERIFY(!QFile::exists(path));
    }

    // With room again, the same save is done.
    manager.saveSettingsFromDevice(device.uid, path);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(manager.writeFailure(), QString());
    SettingsFile file(path);
    QVERIFY(file.readFile());
    QCOMPARE(file.data.value("/Settings/BatteryVoltage").toInt(), 24);
}

void TstSettingsManager::loadRefusals_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<uint>("productId");
    QTest::addColumn<int>("code");
    auto file = [](const char* ids, const char* app, const char* firmware) {
        return QByteArray(R"({"productid": )") + ids +
               R"(, "minfwversion": "0x100FF", "appversion": ")" + app +
               R"(", "structureversion": 1, "data": {"/FirmwareVersion": )" + firmware +
               R"(, "/Settings/AuxiliaryInputMode": 2}})";
    };
    QTest::newRow("listed id") << file(R"(["0xA389", "0xA38A"])", "v6.51", "1047") << 0xA38Au << 0;
    QTest::newRow("unlisted id") << file(R"(["0xA389", "0xA38A"])", "v6.51", "1047") << 0xA38Bu
                                 << 1;
    QTest::newRow("not a settings file") << QByteArray("{") << 0xA38Au << 2;
    QTest::newRow("newer application, newer firmware too")
        << file(R"("0xA38A")", "v6.52", "1056") << 0xA38Au << 5;
    QTest::newRow("newer firmware") << file(R"("0xA38A")", "v6.51", "1056") << 0xA38Au << 6;
    QTest::newRow("no template") << file(R"("0xB001")", "v6.51", "1047") << 0xB001u << 8;
}

void TstSettingsManager::loadRefusals()
{
    QFETCH(QByteArray, content);
    QFETCH(uint, productId);
    QFETCH(int, code);
    // Legacy firmware 4.17; the files' 1047 is 4.17, 1056 is 4.20.
    Device device(QStringLiteral("com.duraraverodiz.battery.sim_5"), productId, 0x000417);
    device.produce(QStringLiteral("/Settings/AuxiliaryInputMode"), 0);
    SettingsManager manager;
    QSignalSpy errors(&manager, &SettingsManager::error);
    QSignalSpy busy(&manager, &SettingsManager::busyChanged);
    manager.loadSettings(device.uid, write(QStringLiteral("load.vozo"), content));
    QCOMPARE(errors.count(), code == 0 ? 0 : 1);
    if (code != 0)
        QCOMPARE(errors.at(0).at(0).toInt(), code);
    QVERIFY(!manager.busy());
    QCOMPARE(busy.count(), code == 8 ? 0 : 2);
    QCOMPARE(manager.settingsLoaded(), code == 0);
    QCOMPARE(device.item("/Settings/AuxiliaryInputMode")->state(),
             code == 0 ? KxQItem::Preview : KxQItem::Synchronized);
}

void TstSettingsManager::previewRules()
{
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_6"), 0xA441, 0x0110FF);
    KxQItem* mode = device.produce(QStringLiteral("/Mode"), 3);
    mode->itemProduceProperty("min", 1);
    mode->itemProduceProperty("max", 4);
    mode->itemProduceProperty("defaultValue", 2);
    // Bounds known, value not (the device is asked, and has none): the
    // file's value stays.
    KxQItem* group =
        device.service->itemGetOrCreate("/Settings/System/SwitchPhasesAsGroup", true, false);
    group->itemProduceProperty("min", 0);
    group->itemProduceProperty("max", 1);
    group->itemProduceProperty("defaultValue", 0);
    KxQItem* preset = device.produce(QStringLiteral("/Settings/BatteryType"), 4);

    const QString path = write(QStringLiteral("rules.vozo"), R"({"productid": "0xA441",
        "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 69887, "/Mode": 80,
                 "/Settings/System/SwitchPhasesAsGroup": 80, "/Settings/BatteryType": 255}})");
    SettingsManager manager;
    QSignalSpy outOfBounds(&manager, &SettingsManager::settingOutOfBoundaries);
    manager.loadSettings(device.uid, path);
    QTRY_VERIFY(manager.settingsLoaded());
    QVERIFY(!manager.busy());
    QVERIFY(device.producer.reads.contains(QStringLiteral("/Settings/System/SwitchPhasesAsGroup")));
    QCOMPARE(outOfBounds.count(), 1);
    QCOMPARE(mode->state(), KxQItem::Preview);
    QCOMPARE(mode->getLocalValue().toInt(), 2);
    QCOMPARE(group->state(), KxQItem::Preview);
    QCOMPARE(group->getLocalValue().toInt(), 80);
    // The battery type 255, its register's not-available marker, is the
    // user-defined type, which the template's range holds: a value to write.
    QCOMPARE(preset->state(), KxQItem::Preview);
    QCOMPARE(preset->getLocalValue().toInt(), 255);
    manager.discardSettings();
    QCOMPARE(preset->getLocalValue().toInt(), 4);
    QCOMPARE(mode->getLocalValue().toInt(), 3);
    QCOMPARE(mode->state(), KxQItem::Synchronized);
    QVERIFY(device.producer.writes.isEmpty());
}

// A file that holds what the device holds waits for nothing: no row may keep
// the preview marker once the user is told there are no differences, since
// no card is left to apply or discard it.
void TstSettingsManager::unchangedFileLeavesNoPreview()
{
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_15"), 0xA441, 0x0110FF);
    KxQItem* mode = device.produce(QStringLiteral("/Mode"), 3);
    const QString path = write(QStringLiteral("same.vozo"), R"({"productid": "0xA441",
        "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 69887, "/Mode": 3}})");
    SettingsManager manager;
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    manager.loadSettings(device.uid, path);
    QCOMPARE(noChanges.count(), 1);
    QVERIFY(!manager.settingsLoaded());
    QCOMPARE(mode->state(), KxQItem::Synchronized);
    QCOMPARE(mode->getLocalValue().toInt(), 3);
}

void TstSettingsManager::fileValueBetweenSteps_data()
{
    QTest::addColumn<double>("fileValue");
    QTest::addColumn<bool>("differs");
    QTest::newRow("a hair above") << 14.40000001 << false;
    QTest::newRow("under half a step above") << 14.404 << false;
    // A write rounds halves away from zero: the device would hold 14.41.
    QTest::newRow("half a step above") << 14.405 << true;
    QTest::newRow("a step below") << 14.39 << true;
}

// A file may hold more digits than the register has steps: the device holds
// such a value as it holds the file's value to its step, which is no
// difference to show or write.
void TstSettingsManager::fileValueBetweenSteps()
{
    QFETCH(double, fileValue);
    QFETCH(bool, differs);
    Device device(QStringLiteral("com.duraraverodiz.solarcharger.sim_25"), 0xA053, 0x0163FF);
    KxQItem* absorption = device.produce(QStringLiteral("/Settings/AbsorptionVoltage"), 14.4);
    // As the register service publishes a scale of 100.
    absorption->itemProduceProperty("resolution", double(float(0.01)));
    const QString path = write(QStringLiteral("steps.vozo"),
                               R"({"productid": "0xA053", "minfwversion": "0x163FF",
        "appversion": "v6.51", "structureversion": 1, "data": {"/FirmwareVersion": 91135,
        "/Settings/AbsorptionVoltage": )" +
                                   QByteArray::number(fileValue, 'g', 12) + "}}");
    SettingsManager manager;
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    manager.loadSettings(device.uid, path);
    QCOMPARE(noChanges.count(), differs ? 0 : 1);
    QCOMPARE(manager.settingsLoaded(), differs);
    QCOMPARE(absorption->state(), differs ? KxQItem::Preview : KxQItem::Synchronized);
    manager.discardSettings();
}

void TstSettingsManager::unreadSettingCountsOnceRead_data()
{
    QTest::addColumn<int>("held");
    QTest::newRow("device holds the file's value") << 3;
    QTest::newRow("device holds another") << 2;
}

// A setting whose value the device has not told yet is asked for before the
// preview: held as the file has it, it is no difference and is not written.
void TstSettingsManager::unreadSettingCountsOnceRead()
{
    QFETCH(int, held);
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_16"), 0xA441, 0x0110FF);
    device.producer.values.insert(QStringLiteral("/Mode"), held);
    KxQItem* mode = device.service->itemGetOrCreate(QStringLiteral("/Mode"), true, false);
    const QString path = write(QStringLiteral("unread.vozo"), R"({"productid": "0xA441",
        "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 69887, "/Mode": 3}})");
    SettingsManager manager;
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    manager.loadSettings(device.uid, path);
    QTRY_VERIFY(!manager.busy());
    QVERIFY(device.producer.reads.contains(QStringLiteral("/Mode")));
    QCOMPARE(noChanges.count(), held == 3 ? 1 : 0);
    QCOMPARE(manager.settingsLoaded(), held != 3);
    QCOMPARE(mode->state(), held == 3 ? KxQItem::Synchronized : KxQItem::Preview);
    manager.commitSettings();
    const QList<QPair<QString, QVariant>> none;
    QCOMPARE(device.producer.writes,
             held == 3 ? none : (QList<QPair<QString, QVariant>>{{QStringLiteral("/Mode"), 3}}));
}

void TstSettingsManager::settingBehindACapability_data()
{
    // What the device says of its load output, and the absorption voltage
    // it holds; the file has a load output set to 1 and 14.4 V.
    QTest::addColumn<int>("capability");
    QTest::addColumn<double>("absorption");
    QTest::newRow("device has a load output") << 1 << 14.4;
    QTest::newRow("no load output, another setting differs") << 0 << 14.2;
    QTest::newRow("no load output, nothing else differs") << 0 << 14.4;
}

// A charger whose page never asked for its load output, restored as a batch
// row does it (fetch, load, commit): the fetch reads the capability the
// setting waits on and, where the device has it, the setting too, which is
// then written. A device without one cannot take the file's load output:
// the restore names it as not written and never ends as restored.
void TstSettingsManager::settingBehindACapability()
{
    QFETCH(int, capability);
    QFETCH(double, absorption);
    const QString load = QStringLiteral("/Settings/Load/OperationMode");
    Device device(QStringLiteral("com.duraraverodiz.solarcharger.sim_20"), 0xA053, 0x0163FF);
    device.produce(QStringLiteral("/Mgmt/Connection"), QStringLiteral("USB"));
    device.producer.values.insert(QStringLiteral("/Capabilities/HasLoadOutput"), capability);
    if (capability == 1)
        device.producer.values.insert(load, 0);
    device.producer.values.insert(QStringLiteral("/Settings/AbsorptionVoltage"), absorption);
    const QString path = write(QStringLiteral("load output.vozo"), R"({"productid": "0xA053",
        "minfwversion": "0x163FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 91135, "/Capabilities/HasLoadOutput": 1,
                 "/Settings/Load/OperationMode": 1, "/Settings/AbsorptionVoltage": 14.4}})");
    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy confirmed(&manager, &SettingsManager::settingsConfirmed);
    QSignalSpy incomplete(&manager, &SettingsManager::restoreIncomplete);
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.requestSettings(device.uid);
    QTRY_COMPARE(fetched.count(), 1);
    QCOMPARE(bool(device.item(load)), capability == 1);
    manager.loadSettings(device.uid, path);
    QTRY_VERIFY(!manager.busy());
    if (manager.settingsLoaded())
        manager.commitSettings();
    QTRY_VERIFY(confirmed.count() + incomplete.count() + noChanges.count() == 1 && !manager.busy());
    QCOMPARE(noChanges.count(), 0);

    QList<QPair<QString, QVariant>> expected;
    if (absorption != 14.4)
        expected.append({QStringLiteral("/Settings/AbsorptionVoltage"), 14.4});
    if (capability == 1) {
        expected.append({load, 1});
        QCOMPARE(confirmed.count(), 1);
        QVERIFY(errors.isEmpty());
        QCOMPARE(device.item(load)->getLocalValue().toInt(), 1);
    } else {
        QCOMPARE(incomplete.count(), 1);
        QCOMPARE(incomplete.at(0).at(0).toString(), device.uid);
        QCOMPARE(incomplete.at(0).at(1).toStringList(),
                 absorption != 14.4 ? QStringList{QStringLiteral("Absorption voltage")}
                                    : QStringList());
        QCOMPARE(incomplete.at(0).at(2).toStringList(), QStringList{QStringLiteral("Load output")});
        QCOMPARE(incomplete.at(0).at(3).toBool(), false);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::RestoreFailed));
    }
    QCOMPARE(device.producer.writes, expected);
}

// A device asked one by one whose page was never opened: no item stands for
// its trackers. The file's trackers are asked for before they count, and
// what differs is written; a tracker the device does not have (it answers
// without a value) is a system that does not fit the file, and nothing is
// written.
void TstSettingsManager::unitsNoPageMadeAreAskedFor_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<int>("error");
    QTest::newRow("one tracker differs")
        << R"("/Pv/0/Enabled": 1, "/Pv/1/Enabled": 0, "/Pv/2/Enabled": null)" << QVariant(0)
        << int(SettingsManager::NoError);
    QTest::newRow("all as the device holds them") << R"("/Pv/0/Enabled": 1, "/Pv/1/Enabled": 1)"
                                                  << QVariant() << int(SettingsManager::NoError);
    QTest::newRow("a tracker the device lacks")
        << R"("/Pv/0/Enabled": 1, "/Pv/1/Enabled": 0, "/Pv/2/Enabled": 1)" << QVariant()
        << int(SettingsManager::UnexpectedNumberOfDevices);
}

void TstSettingsManager::unitsNoPageMadeAreAskedFor()
{
    QFETCH(QString, data);
    QFETCH(QVariant, written);
    QFETCH(int, error);
    Device device(QStringLiteral("com.duraraverodiz.solarcharger.sim_23"), 0xA053, 0x0163FF);
    device.produce(QStringLiteral("/Mgmt/Connection"), QStringLiteral("USB"));
    device.producer.values.insert(QStringLiteral("/Pv/0/Enabled"), 1);
    device.producer.values.insert(QStringLiteral("/Pv/1/Enabled"), 1);
    const QString path =
        write(QStringLiteral("trackers.vozo"), QStringLiteral(R"({"productid": "0xA053",
        "minfwversion": "0x163FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 91135, %1}})")
                                                   .arg(data)
                                                   .toUtf8());
    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy errors(&manager, &SettingsManager::error);
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    manager.requestSettings(device.uid);
    QTRY_COMPARE(fetched.count(), 1);
    QVERIFY(!device.item("/Pv/0"));

    manager.loadSettings(device.uid, path);
    QTRY_VERIFY(!manager.busy());
    QVERIFY(device.producer.reads.contains(QStringLiteral("/Pv/1/Enabled")));
    // A unit the file holds no value for is not asked for.
    QVERIFY(!device.item("/Pv/2/Enabled") || error != int(SettingsManager::NoError));
    if (error != int(SettingsManager::NoError)) {
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.at(0).at(0).toInt(), error);
        QVERIFY(!manager.settingsLoaded());
    } else if (!written.isValid()) {
        QCOMPARE(noChanges.count(), 1);
        QVERIFY(errors.isEmpty());
    } else {
        QVERIFY(errors.isEmpty());
        QVERIFY(manager.settingsLoaded());
        manager.commitSettings();
        QTRY_VERIFY(!manager.busy() && !device.producer.writes.isEmpty());
    }
    const QList<QPair<QString, QVariant>> writes =
        written.isValid()
            ? QList<QPair<QString, QVariant>>{{QStringLiteral("/Pv/1/Enabled"), written}}
            : QList<QPair<QString, QVariant>>{};
    QCOMPARE(device.producer.writes, writes);
}

// A demo holds what its file gave it and answers nothing else: its fetch
// ends at once, a file restored on it is confirmed, and a file with a unit
// it does not have says so at once.
void TstSettingsManager::demoTakesAFileAtOnce()
{
    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy confirmed(&manager, &SettingsManager::settingsConfirmed);
    QSignalSpy errors(&manager, &SettingsManager::error);
    const QString own = manager.createFakeTarget(
        QStringLiteral(":/settings_files/demos/solar_charger/Gavrin_A040_a040.vozo"));
    KxQItem* absorption = KxQItems::getRoot()->itemGet(own + "/Settings/AbsorptionVoltage");
    QVERIFY(absorption);
    const double higher = absorption->getLocalValue().toDouble() + 0.2;
    manager.requestSettings(own);
    QCOMPARE(fetched.count(), 1);
    const QString changed =
        write(QStringLiteral("changed.vozo"), QStringLiteral(R"({"productid": "0xA040",
        "minfwversion": "0x100FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/Settings/AbsorptionVoltage": %1}})")
                                                  .arg(higher)
                                                  .toUtf8());
    manager.loadSettings(own, changed);
    QVERIFY(manager.settingsLoaded());
    manager.commitSettings();
    QTRY_COMPARE(confirmed.count(), 1);
    QVERIFY(errors.isEmpty());
    QCOMPARE(absorption->getLocalValue().toDouble(), higher);
    QVERIFY(!manager.busy());

    const QString demo = write(QStringLiteral("two trackers.vozo"), R"({"productid": "0xA053",
        "minfwversion": "0x163FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 91135, "/Pv/0/Enabled": 1, "/Pv/1/Enabled": 1}})");
    const QString path = write(QStringLiteral("three trackers.vozo"), R"({"productid": "0xA053",
        "minfwversion": "0x163FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 91135, "/Pv/0/Enabled": 1, "/Pv/1/Enabled": 0,
                 "/Pv/2/Enabled": 1}})");
    const QString uid = manager.createFakeTarget(demo);
    QVERIFY(!uid.isEmpty());
    manager.loadSettings(uid, path);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::UnexpectedNumberOfDevices));
    QVERIFY(!manager.busy());
    QVERIFY(!KxQItems::getRoot()->itemGet(uid + "/Pv/2"));
}

void TstSettingsManager::deviceGoneDuringThePreviewsReads_data()
{
    QTest::addColumn<int>("how");
    // The reads fail on the way before the service hears of the loss.
    QTest::newRow("the reads failed on the way") << 0;
    QTest::newRow("the line lost") << 1;
    QTest::newRow("the service removed") << 2;
}

// The preview waits for a slow device's values of the trackers no page made,
// and the device goes: the user hears that it went, neither that its product
// has no definition nor that it lacks the trackers, and the manager is free
// again (a batch row waits for that). As the device's service loses a line:
// it says so first, then its items go offline, the product id kept.
void TstSettingsManager::deviceGoneDuringThePreviewsReads()
{
    QFETCH(int, how);
    auto device = std::make_unique<Device>(QStringLiteral("com.duraraverodiz.solarcharger.sim_21"),
                                           0xA053, 0x0163FF);
    KxQItem* connected = device->produce(QStringLiteral("/Connected"), true);
    const QStringList trackers{QStringLiteral("/Pv/0/Enabled"), QStringLiteral("/Pv/1/Enabled")};
    for (const QString& tracker : trackers)
        device->producer.silent.insert(tracker);
    const QString path = write(QStringLiteral("going.vozo"), R"({"productid": "0xA053",
        "minfwversion": "0x163FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 91135, "/Pv/0/Enabled": 1, "/Pv/1/Enabled": 0}})");
    SettingsManager manager;
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.loadSettings(device->uid, path);
    QVERIFY(manager.busy());
    QVERIFY(errors.isEmpty());
    for (const QString& tracker : trackers)
        QVERIFY2(device->producer.reads.contains(tracker), qPrintable(tracker));
    if (how == 0) {
        for (const QString& tracker : trackers) {
            KxQItem* item = device->item(tracker);
            item->itemProduceProperty(KxregDataTranslator::FailedOnTheWayProperty, true);
            item->produceValue(QVariant(), KxQItem::Offline);
        }
    } else if (how == 2) {
        device.reset();
    } else {
        connected->produceValue(false);
        const QList<KxQItem*> items = RestoreValues::itemsBelow(device->service);
        for (KxQItem* item : items) {
            if (item != connected && item != device->item(SettingsFile::productIdPath))
                item->produceValue(QVariant(), KxQItem::Offline);
        }
    }
    QTRY_COMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::DeviceLost));
    QVERIFY(!manager.busy());
    QVERIFY(!manager.settingsLoaded());
}

void TstSettingsManager::previewOfADeviceNotConnected_data()
{
    QTest::addColumn<QVariant>("connected");
    QTest::addColumn<int>("state");
    QTest::newRow("disconnected, still listed") << QVariant(false) << int(KxQItem::Synchronized);
    QTest::newRow("gone") << QVariant() << int(KxQItem::Offline);
}

// A device that stays listed while its line is down is sent nothing, so no
// read of the preview could end: the preview ends at once and says why.
void TstSettingsManager::previewOfADeviceNotConnected()
{
    QFETCH(QVariant, connected);
    QFETCH(int, state);
    Device device(QStringLiteral("com.duraraverodiz.solarcharger.sim_24"), 0xA053, 0x0163FF);
    device.produce(QStringLiteral("/Connected"), true)
        ->produceValue(connected, KxQItem::State(state));
    const QString path = write(QStringLiteral("listed.vozo"), R"({"productid": "0xA053",
        "minfwversion": "0x163FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 91135, "/Settings/BatteryType": 1}})");
    SettingsManager manager;
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.loadSettings(device.uid, path);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::DeviceLost));
    QVERIFY(!manager.busy());
    QVERIFY(!manager.settingsLoaded());
    QVERIFY(device.producer.reads.isEmpty());
    QVERIFY(!device.item(QStringLiteral("/Settings/BatteryType")));
}

void TstSettingsManager::notAvailableMarkers_data()
{
    // Files saved before null stood for a setting the device had no value
    // for hold the register's raw not-available pattern, whatever the
    // register's scale. It stands for no value unless the template's
    // definition of the setting names it (`isValue`): its default, one of
    // its values, or a range narrower than the register type's.
    QTest::addColumn<uint>("productId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<bool>("isValue");
    const uint inverter = 0xA441;
    QTest::newRow("un8") << inverter << QStringLiteral("/Settings/AdaptiveMode")
                         << QByteArray("255") << false;
    QTest::newRow("un16 scaled") << inverter << QStringLiteral("/Settings/ChargeCurrentLimit")
                                 << QByteArray("65535") << false;
    QTest::newRow("un32") << inverter << QStringLiteral("/Settings/Ac/In/FeedInPowerLimit")
                          << QByteArray("4294967295") << false;
    QTest::newRow("sn8 scaled") << inverter << QStringLiteral("/TxPowerLevel") << QByteArray("127")
                                << false;
    QTest::newRow("sn16 scaled") << inverter << QStringLiteral("/Settings/TemperatureCompensation")
                                 << QByteArray("32767") << false;
    QTest::newRow("register by product")
        << inverter << QStringLiteral("/Mode") << QByteArray("2147483647") << false;
    QTest::newRow("byte array") << inverter << QStringLiteral("/Settings/Network/Ipv4Address")
                                << QByteArray("2147483647") << false;
    QTest::newRow("null where the marker is a value")
        << inverter << QStringLiteral("/Settings/BatteryType") << QByteArray("null") << false;
    // A range that is only the register type's own holds every marker and
    // names none: a battery monitor's remote control over 0 to 0xFFFFFFFF,
    // the ESS setpoint over the whole signed range.
    QTest::newRow("un32 over the type's range")
        << 0xA381u << QStringLiteral("/Settings/RemoteControlUsed") << QByteArray("4294967295")
        << false;
    QTest::newRow("sn32 over the type's range")
        << inverter << QStringLiteral("/Settings/Ess/AcPowerUserSetpoint")
        << QByteArray("2147483647") << false;
    // 255 is the user-defined battery type, listed beside the type's range.
    QTest::newRow("un8 listed") << inverter << QStringLiteral("/Settings/BatteryType")
                                << QByteArray("255") << true;
    // The solar charger's relay mode has no range: 255 is manual control.
    QTest::newRow("un8 listed without a range")
        << 0xA053u << QStringLiteral("/Settings/Relay/0/Charger/Mode") << QByteArray("255") << true;
    // The load-disconnect switch's preset 255 is "User defined".
    QTest::newRow("un8 listed, load-disconnect preset")
        << 0xA3B0u << QStringLiteral("/Settings/GrtProfile") << QByteArray("255") << true;
    // A QF inverter's low-temperature current 65535 is the cut-off off.
    QTest::newRow("un16 scaled listed, cut-off off")
        << inverter << QStringLiteral("/Settings/LowBatteryTempCurrent") << QByteArray("65535")
        << true;
    // The Morrin chargers' presets run from 1 to 255.
    QTest::newRow("un8 in a narrower range")
        << 0xA001u << QStringLiteral("/Settings/BatteryType") << QByteArray("255") << true;
}

void TstSettingsManager::notAvailableMarkers()
{
    QFETCH(uint, productId);
    QFETCH(QString, path);
    QFETCH(QByteArray, marker);
    QFETCH(bool, isValue);
    const QString file = write(QStringLiteral("markers.vozo"),
                               R"({"productid": "0x)" + QByteArray::number(productId, 16) + R"(",
        "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 69887, ")" +
                                   path.toLatin1() + "\": " + marker + "}}");
    SettingsFile read(file);
    QVERIFY(read.readFile());
    QCOMPARE(read.data.value(path).isValid(), marker != "null");

    // The file's own view: the row shows what a device without the value
    // shows, or the value.
    SettingsManager manager;
    const QString uid = manager.createFakeTarget(file);
    QVERIFY(!uid.isEmpty());
    KxQuickItem row;
    row.setUnit(QStringLiteral("V"));
    row.setDecimals(2);
    row.setUid(uid + path);
    QCOMPARE(row.state(), KxQuickItem::Synchronized);
    QCOMPARE(row.value().isValid(), isValue);
    if (!isValue)
        QCOMPARE(row.text(), QStringLiteral("--"));

    // Restored onto a device that has a value: no value is nothing to
    // write, not even the default that stands in for one out of bounds; a
    // value is written.
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_14"), productId, 0x0110FF);
    KxQItem* held = device.produce(path, 2);
    if (!isValue) {
        held->itemProduceProperty("min", 1);
        held->itemProduceProperty("max", 4);
        held->itemProduceProperty("defaultValue", 3);
    }
    QSignalSpy noChanges(&manager, &SettingsManager::noChangesFound);
    QSignalSpy outOfBounds(&manager, &SettingsManager::settingOutOfBoundaries);
    manager.loadSettings(device.uid, file);
    QCOMPARE(outOfBounds.count(), 0);
    QCOMPARE(noChanges.count(), isValue ? 0 : 1);
    QCOMPARE(held->state(), isValue ? KxQItem::Preview : KxQItem::Synchronized);
    manager.commitSettings();
    if (!isValue) {
        QCOMPARE(held->getLocalValue(), QVariant(2));
        QVERIFY(device.producer.writes.isEmpty());
        return;
    }
    QCOMPARE(device.producer.writes.size(), 1);
    QCOMPARE(device.producer.writes.at(0).first, path);
    QCOMPARE(device.producer.writes.at(0).second.toDouble(), marker.toDouble());
}

void TstSettingsManager::missingSettingsListed()
{
    // The device has a setting that came with firmware 1.10; the file was
    // saved from firmware 1.05, before it existed.
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_7"), 0xA441, 0x0112FF);
    device.produce(QStringLiteral("/Mode"), 3);
    device.produce(QStringLiteral("/Settings/System/ContinueWithMissingPhase"), 0);
    const QString path = write(QStringLiteral("older.vozo"), R"({"productid": "0xA441",
        "minfwversion": "0x105FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 67071, "/Mode": 4,
                 "/Settings/System/ContinueWithMissingPhase": 1}})");
    SettingsManager manager;
    QSignalSpy missing(&manager, &SettingsManager::missingSettings);
    manager.loadSettings(device.uid, path);
    QCOMPARE(missing.count(), 1);
    QCOMPARE(missing.at(0).at(0).toStringList(), QStringList{"Continue with a missing phase"});
    QCOMPARE(device.item("/Settings/System/ContinueWithMissingPhase")->state(),
             KxQItem::Synchronized);
    QCOMPARE(device.item("/Mode")->state(), KxQItem::Preview);
}

void TstSettingsManager::phaseConfiguration_data()
{
    QTest::addColumn<uint>("productId");
    QTest::addColumn<bool>("skipped");
    QTest::newRow("QF inverter/charger") << 0xA442u << true;
    QTest::newRow("QF inverter") << 0xA401u << true;
    QTest::newRow("other QF model") << 0xA446u << false;
}

void TstSettingsManager::phaseConfiguration()
{
    QFETCH(uint, productId);
    QFETCH(bool, skipped);
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_8"), productId, 0x0110FF);
    KxQItem* phases = device.produce(QStringLiteral("/Settings/System/MultiPhaseConfiguration"), 0);
    KxQItem* group = device.produce(QStringLiteral("/Settings/System/SwitchPhasesAsGroup"), 0);
    const QString path = write(QStringLiteral("phases.vozo"),
                               QByteArray(R"({"productid": ")") +
                                   SettingsFile::toHexString(int(productId)).toLatin1() +
                                   R"(", "minfwversion": "0x110FF", "appversion": "v6.51",
        "structureversion": 1, "data": {"/FirmwareVersion": 69887,
        "/Settings/System/MultiPhaseConfiguration": 2,
        "/Settings/System/SwitchPhasesAsGroup": 1}})");
    SettingsManager manager;
    manager.loadSettings(device.uid, path);
    QCOMPARE(phases->state(), skipped ? KxQItem::Synchronized : KxQItem::Preview);
    QCOMPARE(group->state(), KxQItem::Preview);
}

// A charging station's file: its settings preview, the first-use setup's
// flags never do, since each is a view of one register.
void TstSettingsManager::firstUseFlagsAreNotApplied()
{
    Device device(QStringLiteral("com.duraraverodiz.evcs.sim_9"), 0xC025, 0x0208FF);
    KxQItem* price = device.produce(QStringLiteral("/EVCS/EnergyPrice"), 13);
    KxQItem* pending = device.produce(QStringLiteral("/Settings/FirstUseSetup/Pending"), 0);
    KxQItem* step1 = device.produce(QStringLiteral("/Settings/FirstUseSetup/Step1"), 0);
    const QString path = write(QStringLiteral("evcs.vozo"), QByteArray(R"({"productid": "0xC025",
        "minfwversion": "0x208FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 133375, "/EVCS/EnergyPrice": 25,
        "/Settings/FirstUseSetup/Pending": 1, "/Settings/FirstUseSetup/Step1": 1}})"));
    SettingsManager manager;
    manager.loadSettings(device.uid, path);
    QCOMPARE(price->state(), KxQItem::Preview);
    QCOMPARE(pending->state(), KxQItem::Synchronized);
    QCOMPARE(step1->state(), KxQItem::Synchronized);
}

// A saved file holds the station's Wi-Fi list with its passwords blanked;
// applying it must not wipe the passwords the station has.
void TstSettingsManager::stationKeepsItsWifiPasswords()
{
    Device device(QStringLiteral("com.duraraverodiz.evcs.sim_8"), 0xC025, 0x0208FF);
    const auto wifi = [](const QVariant& home, const QVariant& shed, bool shedOn,
                         const QVariant& apPass) {
        QVariantList list{0, QVariantList{QVariantList{0, QStringLiteral("Home"), home, true},
                                          QVariantList{1, QStringLiteral("Shed"), shed, shedOn}}};
        while (list.size() < 10)
            list.append(QString());
        list.append(apPass);
        list.append(QStringLiteral("192.0.2.1"));
        list.append(QStringLiteral("255.255.255.0"));
        return QVariant(list);
    };
    KxQItem* settings =
        device.produce(QStringLiteral("/EVCS/Network/Settings"),
                       wifi(QStringLiteral("Home-S3cret"), QStringLiteral("Shed-S3cret"), false,
                            QStringLiteral("Ap-S3cret")));
    SettingsFile saved(mDir.filePath(QStringLiteral("station-wifi.vozo")));
    saved.insertData(QStringLiteral("/EVCS/Network/Settings"),
                     wifi(QStringLiteral("Home-S3cret"), QStringLiteral("Shed-S3cret"), true,
                          QStringLiteral("Ap-S3cret")));
    const QJsonObject root = QJsonDocument::fromJson(saved.toJson()).object();
    QJsonObject data = root.value(QLatin1String("data")).toObject();
    QVERIFY(!QJsonDocument(data).toJson().contains("S3cret"));
    data.insert(QStringLiteral("/FirmwareVersion"), 133375);
    QJsonObject file{{QStringLiteral("productid"), QStringLiteral("0xC025")},
                     {QStringLiteral("minfwversion"), QStringLiteral("0x208FF")},
                     {QStringLiteral("appversion"), QStringLiteral("v6.51")},
                     {QStringLiteral("structureversion"), 1},
                     {QStringLiteral("data"), data}};
    const QString path = write(QStringLiteral("station-wifi.vozo"), QJsonDocument(file).toJson());
    SettingsManager manager;
    manager.loadSettings(device.uid, path);
    // The file's change (the shed network switched on) with the station's
    // own passwords in it.
    QCOMPARE(settings->state(), KxQItem::Preview);
    QCOMPARE(settings->getLocalValue(),
             wifi(QStringLiteral("Home-S3cret"), QStringLiteral("Shed-S3cret"), true,
                  QStringLiteral("Ap-S3cret")));
}

void TstSettingsManager::busFileWithTooManyUnits()
{
    Device bus(QStringLiteral("com.duraraverodiz.kxbus.sim_9"), 0x1421, 0x0200FF);
    // As the bus interface tells it: its units are watched, not asked for.
    bus.produce(QStringLiteral("/Mgmt/Connection"), QStringLiteral("ZI.Var"));
    KxQItem* unit0 = bus.produce(QStringLiteral("/Devices/0/Settings/Is60Hz"), 0);
    KxQItem* unit1 = bus.produce(QStringLiteral("/Devices/1/Settings/Is60Hz"), 0);
    const QString path = write(QStringLiteral("three units.vozo"), R"({"productid": "0x1421",
        "minfwversion": "0x200FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 131327, "/Devices/0/Settings/Is60Hz": 1,
                 "/Devices/1/Settings/Is60Hz": 1, "/Devices/2/Settings/Is60Hz": 1}})");
    SettingsManager manager;
    QSignalSpy errors(&manager, &SettingsManager::error);
    manager.loadSettings(bus.uid, path);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(SettingsManager::UnexpectedNumberOfDevices));
    QCOMPARE(unit0->state(), KxQItem::Synchronized);
    QCOMPARE(unit1->state(), KxQItem::Synchronized);
    QVERIFY(!manager.busy());
    QVERIFY(!manager.settingsLoaded());
    QVERIFY(!bus.item("/Devices/2"));
}

void TstSettingsManager::previewIsNotCommittedByARead()
{
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_10"), 0xA441, 0x0110FF);
    KxQItem* mode = device.produce(QStringLiteral("/Mode"), 3);
    device.service->itemGetOrCreate(QStringLiteral("/Settings/BatteryType"), true, false);
    const QString path = write(QStringLiteral("preview.vozo"), R"({"productid": "0xA441",
        "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 69887, "/Mode": 4}})");
    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    manager.loadSettings(device.uid, path);
    QVERIFY(manager.settingsLoaded());
    // A page reads the device while the preview is shown: its end writes
    // nothing the user has not accepted.
    manager.requestSettings(device.uid);
    QTRY_COMPARE(fetched.count(), 1);
    QVERIFY(device.producer.writes.isEmpty());

    // After a commit the read-back applies the file once more, then stops.
    manager.loadSettings(device.uid, path);
    manager.commitSettings();
    QCOMPARE(device.producer.writes.size(), 1);
    QTRY_COMPARE(fetched.count(), 2);
    QCOMPARE(mode->getLocalValue().toInt(), 4);
    QCOMPARE(device.producer.writes.size(), 1);
    QVERIFY(!manager.busy());
    QVERIFY(!manager.settingsLoaded());
    // The read-back left nothing staged: once the device changes, the same
    // file is a change again and is written again.
    QCOMPARE(mode->state(), KxQItem::Synchronized);
    mode->produceValue(3);
    manager.loadSettings(device.uid, path);
    QVERIFY(manager.settingsLoaded());
    manager.commitSettings();
    QCOMPARE(device.producer.writes.size(), 2);
    QTRY_COMPARE(fetched.count(), 3);
    QCOMPARE(mode->getLocalValue().toInt(), 4);
}

void TstSettingsManager::copy_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<bool>("refuse");
    QTest::addColumn<int>("writes");
    // Two destinations, two pattern settings each that differ.
    QTest::newRow("already equal") << 0 << false << 0;
    QTest::newRow("taken") << 1 << false << 4;
    QTest::newRow("refused every time") << 1 << true << 4 * (SettingsManager::MaxCopyPasses + 1);
}

void TstSettingsManager::copy()
{
    QFETCH(int, origin);
    QFETCH(bool, refuse);
    QFETCH(int, writes);
    Device bus(QStringLiteral("com.duraraverodiz.kxbus.sim_11"), 0x1421, 0x0200FF);
    bus.produce(QStringLiteral("/Mgmt/Connection"), QStringLiteral("ZI.Var"));
    bus.producer.refuseWrites = refuse;
    for (int unit = 0; unit < 3; ++unit) {
        const int v = unit == 0 ? origin : 0;
        bus.produce(QStringLiteral("/Devices/%1/Settings/Is60Hz").arg(unit), v);
        bus.produce(QStringLiteral("/Devices/%1/Settings/AcOutVoltage").arg(unit), 230 + v);
        bus.produce(QStringLiteral("/Devices/%1/State").arg(unit), 9 + unit);
    }
    const QString prefix = bus.uid + QStringLiteral("/Devices/");
    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    manager.copySettings(bus.uid, prefix + "0/Settings",
                         {prefix + "1/Settings", prefix + "2/Settings"});
    QTRY_VERIFY(!manager.busy());
    QCOMPARE(bus.producer.writes.size(), writes);
    QCOMPARE(fetched.isEmpty(), writes == 0);
    for (int unit = 1; unit < 3; ++unit) {
        const QString settings = QStringLiteral("/Devices/%1/Settings/").arg(unit);
        QCOMPARE(bus.item(settings + "Is60Hz")->getLocalValue().toInt(), refuse ? 0 : origin);
        QCOMPARE(bus.item(settings + "AcOutVoltage")->getLocalValue().toInt(),
                 refuse ? 230 : 230 + origin);
    }
    // Only settings are copied; the job is over, a new one starts afresh.
    QCOMPARE(bus.item("/Devices/1/State")->getLocalValue().toInt(), 10);
    bus.producer.writes.clear();
    bus.producer.refuseWrites = false;
    manager.copySettings(bus.uid, prefix + "0/Settings", {prefix + "1/Settings"});
    QTRY_VERIFY(!manager.busy());
    QCOMPARE(bus.producer.writes.size(), refuse ? 2 : 0);
}

void TstSettingsManager::interruptedRestoreResumes_data()
{
    QTest::addColumn<QString>("serialBack"); // of the device that answers on the service
    QTest::addColumn<QString>("meanwhile");  // what the user does before it is back
    QTest::addColumn<bool>("resumed");
    // Why the user is told the rest will not follow; -1: not told.
    QTest::addColumn<int>("abandoned");
    const QString sameSerial = QStringLiteral("HQ1");
    QTest::newRow("same device") << sameSerial << QString() << true << -1;
    QTest::newRow("another device on the port") << QStringLiteral("HQ2") << QString() << false
                                                << int(RestoreResume::Abandoned::OtherDevice);
    // The user's next file replaces the restore, and the user hears that
    // its rest is not written.
    QTest::newRow("another file loaded")
        << sameSerial << QStringLiteral("load") << false << int(RestoreResume::Abandoned::Replaced);
    // The device is back and slow to answer the resume's reads: the user's
    // file goes first, and the page stops saying the rest is being written.
    QTest::newRow("another file loaded while it resumes")
        << sameSerial << QStringLiteral("load while resuming") << false
        << int(RestoreResume::Abandoned::Replaced);
    QTest::newRow("the page closed") << sameSerial << QStringLiteral("close") << false
                                     << int(RestoreResume::Abandoned::PageClosed);
    // The units of a bus are being copied when it is back: the copy waits
    // for a unit's answer.
    QTest::newRow("the manager busy at the return")
        << sameSerial << QStringLiteral("busy") << false << int(RestoreResume::Abandoned::Busy);
    // A file for another device of the same model, on that device's page:
    // the first one's wait is not the user's to replace there.
    QTest::newRow("another device's file discarded")
        << sameSerial << QStringLiteral("other discarded") << true << -1;
    QTest::newRow("another device's file applied")
        << sameSerial << QStringLiteral("other applied") << true << -1;
    QTest::newRow("another device's restore waits too")
        << sameSerial << QStringLiteral("other waits") << true << -1;
    // Two chargers on one hub, unplugged and plugged in together: the second
    // is resumed once the first is done, not given up as busy.
    QTest::newRow("another device's restore waits, both back together")
        << sameSerial << QStringLiteral("other waits, both back") << true << -1;
    QTest::newRow("another device's file in preview at the return")
        << sameSerial << QStringLiteral("other in preview") << false
        << int(RestoreResume::Abandoned::Busy);
}

void TstSettingsManager::interruptedRestoreResumes()
{
    QFETCH(QString, serialBack);
    QFETCH(QString, meanwhile);
    QFETCH(bool, resumed);
    QFETCH(int, abandoned);
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_11"), 0xA441, 0x0110FF);
    KxQItem* mode = device.produce(QStringLiteral("/Mode"), 3);
    KxQItem* serial = device.produce(QStringLiteral("/Serial"), QStringLiteral("HQ1"));
    KxQItem* connected = device.produce(QStringLiteral("/Connected"), true);
    const QString path = write(QStringLiteral("resume.vozo"), R"({"productid": "0xA441",
        "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 69887, "/Mode": 4}})");
    SettingsManager manager;
    QSignalSpy incomplete(&manager, &SettingsManager::restoreIncomplete);
    QSignalSpy resumedSpy(&manager, &SettingsManager::restoreResumed);
    QSignalSpy abandonedSpy(&manager, &SettingsManager::restoreAbandoned);
    std::unique_ptr<Device> other;
    QList<bool> taken;
    // The service whose rest is being written, each time it changes, and
    // as each end is told: the page's notice is gone by then.
    QStringList resuming;
    QStringList resumingAtEnd;
    connect(&manager, &SettingsManager::resumingServiceChanged, this,
            [&] { resuming << manager.resumingService(); });
    connect(&manager, &SettingsManager::restoreResumed, this, [&] {
        taken << manager.takeMessage() << manager.takeMessage();
        resumingAtEnd << manager.resumingService();
    });

    // The line goes while the restore writes: both passes' writes are lost.
    device.producer.lost.insert(QStringLiteral("/Mode"));
    manager.loadSettings(device.uid, path);
    manager.commitSettings();
    QTRY_COMPARE(incomplete.count(), 1);
    QVERIFY(incomplete.at(0).at(2).toStringList().size() == 1);
    QCOMPARE(incomplete.at(0).at(3).toBool(), true);
    const int writesBefore = int(device.producer.writes.size());
    QVERIFY(writesBefore >= 1);
    if (meanwhile == QLatin1String("load")) {
        manager.loadSettings(device.uid, path);
        manager.discardSettings();
    } else if (meanwhile == QLatin1String("close")) {
        // As the tool bar does when its page goes: it tells what is left.
        QCOMPARE(manager.forgetRestore(device.uid), incomplete.at(0).at(2).toStringList());
        QVERIFY(manager.forgetRestore(device.uid).isEmpty());
    } else if (meanwhile.startsWith(QLatin1String("other "))) {
        other = std::make_unique<Device>(QStringLiteral("com.duraraverodiz.inverter.sim_12"),
                                         0xA441, 0x0110FF);
        KxQItem* otherMode = other->produce(QStringLiteral("/Mode"), 3);
        other->produce(QStringLiteral("/Serial"), QStringLiteral("HQ9"));
        other->produce(QStringLiteral("/Connected"), true);
        if (meanwhile.startsWith(QLatin1String("other waits")))
            other->producer.lost.insert(QStringLiteral("/Mode"));
        manager.loadSettings(other->uid, path);
        QVERIFY(manager.settingsLoaded());
        if (meanwhile == QLatin1String("other discarded")) {
            manager.discardSettings();
        } else if (meanwhile != QLatin1String("other in preview")) {
            manager.commitSettings();
            if (meanwhile.startsWith(QLatin1String("other waits"))) {
                QTRY_COMPARE(incomplete.count(), 2);
                QCOMPARE(incomplete.at(1).at(0).toString(), other->uid);
                QCOMPARE(incomplete.at(1).at(3).toBool(), true);
            } else {
                QTRY_VERIFY(!manager.busy() && otherMode->getLocalValue().toInt() == 4);
            }
        }
    } else if (meanwhile == QLatin1String("busy")) {
        other = std::make_unique<Device>(QStringLiteral("com.duraraverodiz.kxbus.sim_13"), 0x1421,
                                         0x0200FF);
        other->produce(QStringLiteral("/Mgmt/Connection"), QStringLiteral("ZI.Var"));
        for (int unit = 0; unit < 2; ++unit)
            other->produce(QStringLiteral("/Devices/%1/Settings/Is60Hz").arg(unit), unit);
        // The unit takes the copy, and its answer is still on the way.
        other->producer.unanswered.insert(QStringLiteral("/Devices/1/Settings/Is60Hz"));
        const QString units = other->uid + QStringLiteral("/Devices/");
        manager.copySettings(other->uid, units + "0/Settings", {units + "1/Settings"});
        QVERIFY(manager.busy());
    }

    // Gone, then back: the service asks its items again, as on a reconnection.
    const auto replug = [](Device& unit, const QString& serialNow, bool asked) {
        KxQItem* number = unit.item(QStringLiteral("/Serial"));
        KxQItem* link = unit.item(QStringLiteral("/Connected"));
        number->produceValue(QVariant(), KxQItem::Offline);
        link->produceValue(false);
        unit.producer.lost.clear();
        unit.producer.values.insert(QStringLiteral("/Serial"), serialNow);
        unit.item(QStringLiteral("/Mode"))->setState(KxQItem::Idle);
        number->setState(KxQItem::Idle);
        link->produceValue(true);
        // A page asks for the serial number when nothing else does.
        if (asked)
            number->getValue();
    };
    const bool slowBack = meanwhile == QLatin1String("load while resuming");
    if (slowBack)
        device.producer.silent.insert(QStringLiteral("/Mode"));
    replug(device, serialBack, !meanwhile.isEmpty());
    const bool bothBack = meanwhile == QLatin1String("other waits, both back");
    if (bothBack)
        replug(*other, QStringLiteral("HQ9"), true);
    QTRY_COMPARE(serial->state(), KxQItem::Synchronized);
    if (slowBack) {
        QTRY_COMPARE(manager.resumingService(), device.uid);
        manager.loadSettings(device.uid, path);
        manager.discardSettings();
        QCOMPARE(manager.resumingService(), QString());
    }

    if (!resumed) {
        // Given time to go wrong: nothing may reach a device that is not the
        // one the restore began on, or a restore the user replaced.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCOMPARE(device.producer.writes.size(), writesBefore);
        QCOMPARE(resumedSpy.count(), 0);
        QCOMPARE(resuming, slowBack ? (QStringList{device.uid, QString()}) : QStringList());
        QCOMPARE(abandonedSpy.count(), abandoned < 0 ? 0 : 1);
        if (abandoned >= 0) {
            QCOMPARE(abandonedSpy.at(0).at(0).toString(), device.uid);
            QCOMPARE(abandonedSpy.at(0).at(1).toInt(), abandoned);
            QCOMPARE(abandonedSpy.at(0).at(2).toStringList(),
                     incomplete.at(0).at(2).toStringList());
        }
        return;
    }
    QTRY_COMPARE(resumedSpy.count(), bothBack ? 2 : 1);
    QCOMPARE(abandonedSpy.count(), 0);
    QCOMPARE(device.producer.writes.size(), writesBefore + 1);
    QCOMPARE(device.producer.writes.last().first, QStringLiteral("/Mode"));
    QCOMPARE(device.producer.writes.last().second.toInt(), 4);
    QCOMPARE(mode->getLocalValue().toInt(), 4);
    QCOMPARE(resumedSpy.at(0).at(0).toString(), device.uid);
    QCOMPARE(resumedSpy.at(0).at(1).toStringList(), incomplete.at(0).at(2).toStringList());
    QVERIFY(resumedSpy.at(0).at(2).toStringList().isEmpty());
    if (bothBack) {
        QCOMPARE(resumedSpy.at(1).at(0).toString(), other->uid);
        QCOMPARE(resumedSpy.at(1).at(1).toStringList(), incomplete.at(1).at(2).toStringList());
        QVERIFY(resumedSpy.at(1).at(2).toStringList().isEmpty());
        QCOMPARE(other->item(QStringLiteral("/Mode"))->getLocalValue().toInt(), 4);
    }
    QCOMPARE(taken,
             bothBack ? (QList<bool>{true, false, true, false}) : (QList<bool>{true, false}));
    QCOMPARE(resuming, bothBack ? (QStringList{device.uid, QString(), other->uid, QString()})
                                : (QStringList{device.uid, QString()}));
    QCOMPARE(resumingAtEnd, QStringList(bothBack ? 2 : 1, QString()));
    QVERIFY(!manager.busy());
    // The other device's restore still waits for its own device.
    if (meanwhile == QLatin1String("other waits"))
        QCOMPARE(manager.forgetRestore(other->uid), incomplete.at(1).at(2).toStringList());
    // Once: the next return of the device writes nothing more.
    serial->produceValue(QVariant(), KxQItem::Offline);
    serial->setState(KxQItem::Idle);
    connected->produceValue(false);
    connected->produceValue(true);
    serial->getValue();
    QTRY_COMPARE(serial->state(), KxQItem::Synchronized);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCOMPARE(device.producer.writes.size(), writesBefore + 1);
    QCOMPARE(resumedSpy.count(), bothBack ? 2 : 1);
}

// The device has no remote mode (it answers every read and write of it as
// missing) and the line goes while the restore writes the mode: only the
// mode is waited for and written once the device is back; the remote mode
// stays refused.
void TstSettingsManager::settingTheDeviceLacksIsNotResumed()
{
    const QString lacking = QStringLiteral("/Settings/RemoteMode");
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_12"), 0xA441, 0x0110FF);
    KxQItem* mode = device.produce(QStringLiteral("/Mode"), 3);
    KxQItem* serial = device.produce(QStringLiteral("/Serial"), QStringLiteral("HQ1"));
    KxQItem* connected = device.produce(QStringLiteral("/Connected"), true);
    device.producer.lost.insert(lacking);
    const QString path = write(QStringLiteral("lacking.vozo"), R"({"productid": "0xA441",
        "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 69887, "/Mode": 4, "/Settings/RemoteMode": 1}})");
    SettingsManager manager;
    QSignalSpy fetched(&manager, &SettingsManager::settingsFetched);
    QSignalSpy incomplete(&manager, &SettingsManager::restoreIncomplete);
    QSignalSpy resumed(&manager, &SettingsManager::restoreResumed);
    // The page reads the device first: it tells it has no remote mode.
    manager.requestSettings(device.uid);
    QTRY_COMPARE(fetched.count(), 1);
    QCOMPARE(device.item(lacking)->state(), KxQItem::Offline);

    device.producer.lost.insert(QStringLiteral("/Mode"));
    manager.loadSettings(device.uid, path);
    manager.commitSettings();
    QTRY_COMPARE(incomplete.count(), 1);
    QCOMPARE(incomplete.at(0).at(2).toStringList().size(), 2);
    QCOMPARE(incomplete.at(0).at(3).toBool(), true);
    const int writesBefore = int(device.producer.writes.size());

    serial->produceValue(QVariant(), KxQItem::Offline);
    connected->produceValue(false);
    device.producer.lost.remove(QStringLiteral("/Mode"));
    mode->setState(KxQItem::Idle);
    serial->setState(KxQItem::Idle);
    connected->produceValue(true);
    QTRY_COMPARE(resumed.count(), 1);
    QCOMPARE(device.producer.writes.size(), writesBefore + 1);
    QCOMPARE(device.producer.writes.last().first, QStringLiteral("/Mode"));
    QCOMPARE(mode->getLocalValue().toInt(), 4);
    const QStringList stillRefused = resumed.at(0).at(2).toStringList();
    QCOMPARE(stillRefused.size(), 1);
    QVERIFY(incomplete.at(0).at(2).toStringList().contains(stillRefused.first()));
    QVERIFY(!resumed.at(0).at(1).toStringList().contains(stillRefused.first()));
}

// A smart charger's file with its low-temperature cut-off off (the
// register's all-ones marker) whose write is lost with the line: written
// again once the device is back, it is "no value", as on the first pass and
// as the page's switch writes it, never 65535 A.
void TstSettingsManager::resumedCutOffOffWritesNoValue()
{
    const QString cutOff = QStringLiteral("/Settings/LowBatteryTempCurrent");
    Device device(QStringLiteral("com.duraraverodiz.charger.sim_15"), 0xA320, 0x0399FF);
    KxQItem* current = device.produce(cutOff, 0.0);
    // In tenths of an ampere, as the charger's service tells it.
    current->itemProduceProperty("resolution", 0.1);
    KxQItem* serial = device.produce(QStringLiteral("/Serial"), QStringLiteral("HQ1"));
    KxQItem* connected = device.produce(QStringLiteral("/Connected"), true);
    const QString path = write(QStringLiteral("cut-off-off.vozo"), R"({"productid": "0xA320",
        "minfwversion": "0x399FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 235007, "/Settings/LowBatteryTempCurrent": 65535}})");
    SettingsManager manager;
    QSignalSpy incomplete(&manager, &SettingsManager::restoreIncomplete);
    QSignalSpy resumed(&manager, &SettingsManager::restoreResumed);

    device.producer.lost.insert(cutOff);
    manager.loadSettings(device.uid, path);
    manager.commitSettings();
    QTRY_COMPARE(incomplete.count(), 1);
    const int writesBefore = int(device.producer.writes.size());
    QVERIFY(writesBefore >= 1);
    QCOMPARE(device.producer.writes.last().first, cutOff);
    QVERIFY(!device.producer.writes.last().second.isValid());

    serial->produceValue(QVariant(), KxQItem::Offline);
    connected->produceValue(false);
    device.producer.lost.remove(cutOff);
    current->setState(KxQItem::Idle);
    serial->setState(KxQItem::Idle);
    connected->produceValue(true);
    QTRY_COMPARE(resumed.count(), 1);
    QCOMPARE(device.producer.writes.size(), writesBefore + 1);
    QCOMPARE(device.producer.writes.last().first, cutOff);
    QVERIFY2(!device.producer.writes.last().second.isValid(),
             qPrintable(device.producer.writes.last().second.toString()));
    QVERIFY(resumed.at(0).at(2).toStringList().isEmpty());
}

void TstSettingsManager::answeredWritesOutliveTheLine_data()
{
    // The device's identity goes with the line too: nothing of the device
    // can be read back.
    QTest::addColumn<bool>("removed");
    QTest::newRow("read back offline") << false;
    QTest::newRow("identity gone too") << true;
}

// The line goes after the device answered the mode's write as stored and
// the battery type's with its old value, while the phases' write waits for
// its answer: the first report names the mode written and the other two not,
// and only the unanswered one is written again once the device is back.
void TstSettingsManager::answeredWritesOutliveTheLine()
{
    QFETCH(bool, removed);
    const QString mode = QStringLiteral("/Mode");
    const QString preset = QStringLiteral("/Settings/BatteryType");
    const QString phases = QStringLiteral("/Settings/System/SwitchPhasesAsGroup");
    Device device(QStringLiteral("com.duraraverodiz.inverter.sim_13"), 0xA441, 0x0110FF);
    const QList<KxQItem*> items = {device.produce(mode, 3), device.produce(preset, 4),
                                   device.produce(phases, 0)};
    KxQItem* serial = device.produce(QStringLiteral("/Serial"), QStringLiteral("HQ1"));
    KxQItem* connected = device.produce(QStringLiteral("/Connected"), true);
    const QString path = write(QStringLiteral("answered.vozo"), R"({"productid": "0xA441",
        "minfwversion": "0x110FF", "appversion": "v6.51", "structureversion": 1,
        "data": {"/FirmwareVersion": 69887, "/Mode": 4, "/Settings/BatteryType": 2,
                 "/Settings/System/SwitchPhasesAsGroup": 1}})");
    SettingsManager manager;
    QSignalSpy incomplete(&manager, &SettingsManager::restoreIncomplete);
    QSignalSpy resumed(&manager, &SettingsManager::restoreResumed);
    device.producer.refused.insert(preset);
    device.producer.unanswered.insert(phases);
    manager.loadSettings(device.uid, path);
    // The template's names of the three.
    const QStringList names = {QStringLiteral("Mode"), QStringLiteral("Battery preset"),
                               QStringLiteral("Switch phases as a group")};
    manager.commitSettings();
    QCOMPARE(items.at(2)->state(), KxQItem::Storing);
    QCOMPARE(incomplete.count(), 0);

    // The line goes: the answered item first, the waiting one last.
    device.producer.lost = {mode, preset};
    if (!removed)
        device.producer.lost.insert(phases);
    for (KxQItem* item : items)
        item->produceValue(QVariant(), KxQItem::Offline);
    serial->produceValue(QVariant(), KxQItem::Offline);
    const int writesBeforeTheLoss = int(device.producer.writes.size());
    connected->produceValue(false);
    if (removed)
        device.item(QStringLiteral("/ProductId"))->produceValue(QVariant(), KxQItem::Offline);
    QTRY_COMPARE(incomplete.count(), 1);
    // No second pass writes to a device whose line is down.
    QCOMPARE(device.producer.writes.size(), writesBeforeTheLoss);
    QCOMPARE(incomplete.at(0).at(1).toStringList(), QStringList{names.at(0)});
    QCOMPARE(incomplete.at(0).at(2).toStringList(), names.mid(1));
    QCOMPARE(incomplete.at(0).at(3).toBool(), true);
    if (removed)
        return;

    const int writesBefore = int(device.producer.writes.size());
    device.producer.lost.clear();
    device.producer.unanswered.clear();
    for (KxQItem* item : items)
        item->setState(KxQItem::Idle);
    serial->setState(KxQItem::Idle);
    connected->produceValue(true);
    QTRY_COMPARE(resumed.count(), 1);
    QCOMPARE(device.producer.writes.size(), writesBefore + 1);
    QCOMPARE(device.producer.writes.last().first, phases);
    QCOMPARE(device.producer.values.value(mode).toInt(), 4);
    QCOMPARE(device.producer.values.value(preset).toInt(), 4);
    QCOMPARE(resumed.at(0).at(2).toStringList(), QStringList{names.at(1)});
}

QTEST_MAIN(TstSettingsManager)
#include "tst_settingsmanager.moc"
