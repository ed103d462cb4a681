/*
 * Checks how versions are ordered, stored and read from text, mostly as tables: a _data() slot
 * fills the rows, and Qt Test runs the slot of the same name once per row. AppVersion's ordering
 * and hex parsing are tested next to SettingsFile's conversions from version text and to hex text.
 * The slots share no state, so rows can be added freely. A column's name and type in _data() must
 * match the QFETCH that reads it.
 */
#include "settings/AppVersion.h"
#include "settings/SettingsFile.h"

#include <QtTest/QtTest>

using kx::AppVersion;

class TstAppVersion : public QObject
{
    Q_OBJECT

private slots:
    void isNewerThan_data();
    void isNewerThan();
    void storedNumber();
    void fromHexText_data();
    void fromHexText();
    void versionToHexTC_data();
    void versionToHexTC();
    void intAppVersion_data();
    void intAppVersion();
    void toHexString_data();
    void toHexString();
};

// Numbers carry the u suffix because a row's value must have exactly its column's type; a plain
// int streamed into a uint column fails an assertion. Both directions are listed, so two versions
// of equal rank show as false and false.
void TstAppVersion::isNewerThan_data()
{
    QTest::addColumn<uint>("a");
    QTest::addColumn<uint>("b");
    QTest::addColumn<bool>("aNewer");
    QTest::addColumn<bool>("bNewer");
    // The low byte ranks builds of one number: FF for the release is above 05 for a beta.
    QTest::newRow("release above its beta") << 0x0161FFu << 0x016105u << true << false;
    // A number without that low byte ranks as the release, so 0x000161 counts like 0x0161FF.
    QTest::newRow("legacy equals its release") << 0x000161u << 0x0161FFu << false << false;
    QTest::newRow("plain above marked") << 0x0161FFu << 0x1161FFu << true << false;
    QTest::newRow("higher mark, same number") << 0x2161FFu << 0x1161FFu << true << false;
    // The mark in the top digit counts only between equal numbers: 162 beats 161 although mark 1
    // is below mark 2.
    QTest::newRow("number before mark") << 0x1162FFu << 0x2161FFu << true << false;
    QTest::newRow("wide marks") << 0x11B3FFu << 0x11A3FFu << true << false;
    QTest::newRow("unset above release") << 0xFFFFFFu << 0x0161FFu << true << false;
    QTest::newRow("unset above beta") << 0xFFFFFFu << 0x016105u << true << false;
    QTest::newRow("itself") << 0x0161FFu << 0x0161FFu << false << false;
    QTest::newRow("legacy itself") << 0x000120u << 0x000120u << false << false;
}

void TstAppVersion::isNewerThan()
{
    QFETCH(uint, a);
    QFETCH(uint, b);
    QFETCH(bool, aNewer);
    QFETCH(bool, bNewer);
    QCOMPARE(AppVersion(a).isNewerThan(AppVersion(b)), aNewer);
    QCOMPARE(AppVersion(b).isNewerThan(AppVersion(a)), bNewer);
}

void TstAppVersion::storedNumber()
{
    QCOMPARE(AppVersion().number(), 0xFFFFFFu);
    QVERIFY(AppVersion().isUnset());
    // Only the low 24 bits are kept, so the leading 0x12 is dropped.
    QCOMPARE(AppVersion(0x12345678).number(), 0x345678u);
    // Equality is the raw number, not the ordering.
    QVERIFY(AppVersion(0x000161) != AppVersion(0x0161FF));
    // The operator compares raw numbers, 0x161 against 0x161FF, although isNewerThan() ranks the
    // two alike.
    QVERIFY(AppVersion(0x000161) < AppVersion(0x0161FF));
    // Every pre-release of a legacy minimum counts as at least that version,
    // and 0 wraps to the unset value.
    QVERIFY(AppVersion(0x012001).isAtLeast(AppVersion(0x000120)));
    // One below the minimum, the nearest number that must fail.
    QVERIFY(!AppVersion(0x011FFF).isAtLeast(AppVersion(0x012000)));
    QCOMPARE(AppVersion(0).previous().number(), 0xFFFFFFu);
}

void TstAppVersion::fromHexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("number");
    QTest::newRow("legacy") << "0x100" << 0x100u;
    QTest::newRow("release") << "0x100FF" << 0x100FFu;
    QTest::newRow("no prefix, lower case") << "161ff" << 0x161FFu;
    // Text that is no 32-bit hex number gives 0, not the unset value 0xFFFFFF.
    QTest::newRow("not a number") << "v1.61" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("above 32 bits") << "0x1FFFFFFFF" << 0u;
    QTest::newRow("low 24 bits kept") << "0xAB0161FF" << 0x0161FFu;
}

void TstAppVersion::fromHexText()
{
    QFETCH(QString, text);
    QFETCH(uint, number);
    QCOMPARE(AppVersion::fromHexText(text).number(), number);
}

// The major part is read as decimal, the minor and beta digits are taken as hex digits: 10.2 gives
// 0A 02 FF, and 2.10-beta12 gives 02 10 12. Without a known marker the low byte is FF.
void TstAppVersion::versionToHexTC_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("application") << "v6.51" << 0x0651FF;
    QTest::newRow("release") << "1.61" << 0x0161FF;
    QTest::newRow("beta") << "1.61-beta3" << 0x016103;
    QTest::newRow("hex beta digits") << "2.10-beta12" << 0x021012;
    QTest::newRow("one minor digit") << "1.5" << 0x0105FF;
    QTest::newRow("decimal major") << "10.2" << 0x0A02FF;
    QTest::newRow("dev") << "1.61dev07" << 0x016107;
    QTest::newRow("alpha") << "3.0alpha1" << 0x030001;
    QTest::newRow("major only") << "1" << 0x0100FF;
    QTest::newRow("unknown suffix") << "1.61-rc2" << 0x0161FF;
    QTest::newRow("upper-case V") << "V6.51" << 0x0000FF;
    QTest::newRow("empty") << "" << 0x0000FF;
    QTest::newRow("marker only") << "beta5" << 0x000005;
    QTest::newRow("6.29 below 6.30") << "v6.29" << 0x0629FF;
    QTest::newRow("6.30 beta") << "v6.30beta1" << 0x063001;
}

void TstAppVersion::versionToHexTC()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(SettingsFile::versionToHexTC(text), number);
}

// The rows fit dropping the point and scaling by ten up to four digits: 6.05 gives 605 and then
// 6050, while 10.12 already has four. Text without a point gives 0.
void TstAppVersion::intAppVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("application") << "v6.51" << 6510;
    QTest::newRow("no v") << "6.51" << 6510;
    QTest::newRow("one minor digit") << "6.5" << 6500;
    QTest::newRow("leading zero minor") << "6.05" << 6050;
    QTest::newRow("beta") << "6.51beta2" << 6510;
    QTest::newRow("three parts") << "6.51.2" << 6510;
    QTest::newRow("zero major") << "0.5" << 5000;
    QTest::newRow("two-digit major") << "10.12" << 1012;
    QTest::newRow("no point") << "6" << 0;
    QTest::newRow("not a number") << "a.b" << 0;
}

void TstAppVersion::intAppVersion()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(SettingsFile::intAppVersion(text), number);
}

void TstAppVersion::toHexString_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("product id") << 0xA110 << "0xA110";
    QTest::newRow("upper-case digits") << 0xA32C << "0xA32C";
    QTest::newRow("no leading zeros") << 0x0161FF << "0x161FF";
    QTest::newRow("zero") << 0 << "0x0";
}

void TstAppVersion::toHexString()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(SettingsFile::toHexString(value), text);
}

QTEST_APPLESS_MAIN(TstAppVersion)
#include "tst_appversion.moc"
