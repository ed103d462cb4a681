/*
 * Checks which setting paths SettingsSyncHelper reports as shared for a product id and a version,
 * both with the shipped table and with a small fixture of awkward entries. The data rows pick the
 * table and give the expected answer, and a new helper is built for each row. A last test reads
 * the shipped JSON directly and looks its names up in the register dictionary, which has to be
 * filled before any of this runs.
 */
#include "registers/helpers/KxRegsHelper.h"
#include "settings/SettingsSyncHelper.h"
#include "tests/settings/FixtureFile.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

class TstSettingsSyncHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void checkPath_data();
    void checkPath();
    void shippedTableNamesAreKnown();

private:
    // Takes sync.json for the fixture rows and is deleted with its contents when the test object
    // goes.
    QTemporaryDir mDir;
};

void TstSettingsSyncHelper::initTestCase()
{
    // The register dictionary comes first, as at start-up.
    KxRegsHelper::init();
}

void TstSettingsSyncHelper::checkPath_data()
{
    QTest::addColumn<bool>("fixture"); // the table below, else the shipped one
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("productId");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("shared");
    QTest::newRow("mode, version 1") << false << "/Mode" << 0xA401 << 1 << true;
    QTest::newRow("battery preset, version 2")
        << false << "/Settings/BatteryType" << 0xA445 << 2 << true;
    // Product 0xA401 and version 2 each pass in a row above, so the path alone accounts for the
    // false.
    QTest::newRow("not shared") << false << "/Settings/RestoreDefaults" << 0xA401 << 2 << false;
    QTest::newRow("version 3") << false << "/Mode" << 0xA401 << 3 << false;
    // Differs from the first row in the product id only.
    QTest::newRow("product not listed") << false << "/Mode" << 0xA441 << 1 << false;
    QTest::newRow("unknown path") << false << "/No/Such/Path" << 0xA401 << 1 << false;
    // The system page's counts and multi-phase options are shared in both
    // versions.
    QTest::newRow("islanding count, version 1")
        << false << "/Settings/System/NumberOfInveters" << 0xA401 << 1 << true;
    QTest::newRow("missing phase, version 2")
        << false << "/Settings/System/ContinueWithMissingPhase" << 0xA445 << 2 << true;
    QTest::newRow("phases as group, version 1")
        << false << "/Settings/System/SwitchPhasesAsGroup" << 0xA402 << 1 << true;
    // 0xA441 is written as 0x1A441 in the fixture.
    QTest::newRow("only in version 2, asked for 2") << true << "/Mode" << 0xA441 << 2 << true;
    QTest::newRow("only in version 2, asked for 1") << true << "/Mode" << 0xA441 << 1 << false;
    QTest::newRow("in both") << true << "/Settings/BatteryType" << 0xA441 << 1 << true;
    // The key "10" has to be read as a whole number; read by its first digit it would land under
    // version 1.
    QTest::newRow("two-digit version")
        << true << "/Settings/BatteryVoltage" << 0xA401 << 10 << true;
    // The entry "none" does not parse, and the row expects it to stand for product id 0.
    QTest::newRow("id that is no number") << true << "/Mode" << 0 << 2 << true;
}

void TstSettingsSyncHelper::checkPath()
{
    QFETCH(bool, fixture);
    QFETCH(QString, path);
    QFETCH(int, productId);
    QFETCH(int, version);
    QFETCH(bool, shared);
    SettingsSyncHelper helper;
    if (fixture) {
        helper.loadKxRegDataFromFile(writeFixture(mDir, QStringLiteral("sync.json"), R"({
            "device": ["0xA401", "0x1A441", "none"],
            "kxregs_settings_sync": {
                "1": ["KX_REG_BAT_TYPE", "KX_REG_NOT_A_REGISTER"],
                "2": ["KX_REG_BAT_TYPE", "KX_REG_DEVICE_MODE"],
                "10": ["KX_REG_BAT_VOLTAGE"]}})"));
    }
    QCOMPARE(helper.checkPath(path, ushort(productId), ushort(version)), shared);
}

void TstSettingsSyncHelper::shippedTableNamesAreKnown()
{
    QFile file(SettingsSyncHelper::jsonFileList.constFirst());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QCOMPARE(root.value("device").toArray().size(), 8);
    const QJsonObject versions = root.value("kxregs_settings_sync").toObject();
    QSet<QString> second;
    const QJsonArray secondNames = versions.value("2").toArray();
    for (const QJsonValue& name : secondNames) {
        // Code 0 means the dictionary does not know the name.
        QVERIFY2(KxRegsHelper::getKxRegCodeFromKxRegName(name.toString()) != 0,
                 qPrintable(name.toString()));
        second.insert(name.toString());
    }
    // A setting shared by the first generation stays shared in the second.
    const QJsonArray firstNames = versions.value("1").toArray();
    // A missing "1" list reads as an empty array, and the loop below would then pass without
    // checking a name. A missing "2" list fails in that loop, as nothing is in the set.
    QVERIFY(!firstNames.isEmpty());
    for (const QJsonValue& name : firstNames)
        QVERIFY2(second.contains(name.toString()), qPrintable(name.toString()));
}

QTEST_GUILESS_MAIN(TstSettingsSyncHelper)
#include "tst_settingssynchelper.moc"
