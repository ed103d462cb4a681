// The .vff reader inside the bus updater: every checksum and count of the
// layout, the index of a file's parts and lines, and the parameter lookup.
// The reader is no part of the library's API, so this links its objects.
#include "kxbusupdater/VffFile.h"
#include "tests/firmware/VffFixture.h"

#include <QtTest/QtTest>

using vfftest::Part;

// Works on bytes in memory only. The two table-driven tests cover parse results and the parameter
// search; index() reads back what a successful parse stored.
class TestVffFile : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void index();
    void seekParameter_data();
    void seekParameter();
};

// "parts" is the number of parts indexed once parse() returns, after an error as well: parts
// completed before the bad one stay counted, the bad one does not.
void TestVffFile::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("parts");
    Part shortHeader;
    shortHeader.header.chop(1);
    Part otherHeader;
    otherHeader.header[0] = 'X';
    Part headerSum;
    headerSum.headerChecksumError = true;
    Part lineSum;
    // The row expects 56 for this, so a line's checksum is not taken over the bytes as they stand
    // in the file.
    lineSum.checksumOverStoredBytes = true;
    Part partSum;
    partSum.partChecksumError = 1;
    Part format4, format8, format7;
    // 4 and 8 lie outside the accepted formats; 7 and the fixture's usual 6 are read.
    format4.formatVersion = 4;
    format8.formatVersion = 8;
    format7.formatVersion = 7;
    Part text;
    text.textLines = {"release notes", "second line"};
    Part noCounts;
    noCounts.eepromLines.clear();
    noCounts.codeLines.clear();
    // What a device cannot take is refused at load, before anything is sent.
    Part shortEeprom;
    // One byte less leaves 72, so a full EEPROM line has 73.
    shortEeprom.eepromLines[1].chop(1);
    Part longCode;
    longCode.codeLines[2] = QByteArray(127, '\x66');
    Part longestCode;
    // The longest code line still accepted; the 127 bytes above are one too many.
    longestCode.codeLines[2] = QByteArray(126, '\x66');
    // Counts are the file's word: a huge one ends at the first missing line.
    Part hugeCount;
    // The number still fits a 32-bit int (at most 2147483647), so the row tests a count too large
    // for the file, not a failed conversion.
    hugeCount.parameters += ",CL=2000000000";
    hugeCount.codeLines.clear();
    Part negativeCount;
    // A negative count is read as no lines: the part still parses with result 0.
    negativeCount.parameters += ",ML=-5";

    QTest::newRow("one part") << vfftest::file({Part()}) << 0 << 1;
    QTest::newRow("two parts") << vfftest::file({Part(), format7}) << 0 << 2;
    // Reading stops at eight parts and still succeeds with the ninth left over, whereas a stray
    // byte after a single part gives 52.
    QTest::newRow("nine parts: the ninth unread")
        << vfftest::file(QList<Part>(9, Part())) << 0 << 8;
    QTest::newRow("text lines") << vfftest::file({text}) << 0 << 1;
    QTest::newRow("no line counts") << vfftest::file({noCounts}) << 0 << 1;
    QTest::newRow("a byte after the last part") << vfftest::file({Part()}) + '\0' << 52 << 1;
    QTest::newRow("cut in a code line") << vfftest::file({Part()}).chopped(10) << 52 << 0;
    QTest::newRow("empty") << QByteArray() << 52 << 0;
    QTest::newRow("header of 27 characters") << vfftest::file({shortHeader}) << 56 << 0;
    QTest::newRow("other header") << vfftest::file({otherHeader}) << 56 << 0;
    QTest::newRow("header checksum") << vfftest::file({headerSum}) << 56 << 0;
    QTest::newRow("line checksum over stored bytes") << vfftest::file({lineSum}) << 56 << 0;
    // The first part is intact and stays indexed, hence 53 together with a count of 1.
    QTest::newRow("part checksum") << vfftest::file({Part(), partSum}) << 53 << 1;
    QTest::newRow("format 4") << vfftest::file({format4}) << 54 << 0;
    QTest::newRow("format 8") << vfftest::file({format8}) << 54 << 0;
    QTest::newRow("EEPROM line of 72 bytes") << vfftest::file({shortEeprom}) << 56 << 0;
    QTest::newRow("code line of 127 bytes") << vfftest::file({Part(), longCode}) << 56 << 1;
    QTest::newRow("code line of 126 bytes") << vfftest::file({longestCode}) << 0 << 1;
    QTest::newRow("huge line count") << vfftest::file({hugeCount}) << 52 << 0;
    QTest::newRow("negative line count") << vfftest::file({negativeCount}) << 0 << 1;
}

// The two parts differ in name, version and lines, so an accessor that reads the wrong part is
// noticed.
void TestVffFile::index()
{
    Part main;
    main.textLines = {"notes"};
    Part boot;
    boot.parameters = "Part=Bootblock,Version=2612100";
    boot.eepromLines.clear();
    boot.codeLines = {QByteArray(20, '\x77')};
    VffFile file;
    QCOMPARE(file.parse(vfftest::file({main, boot})), 0);
    QCOMPARE(file.findPart("Main"), 0);
    QCOMPARE(file.findPart("Bootblock"), 1);
    // The second argument is the part to start from: starting at 1 skips the only Main part, at 0.
    QCOMPARE(file.findPart("Main", 1), -1);
    QCOMPARE(file.formatVersion(0), quint16(6));
    QCOMPARE(file.headerText(1).toByteArray(), QByteArray(VffFile::Magic));
    QCOMPARE(file.calibrationMapLine(0).toByteArray(), QByteArray(33, '\x01'));
    // Each text line comes back with a newline after it, the last one too.
    QCOMPARE(file.textLines(0), QByteArray("notes\n"));
    QCOMPARE(file.eepromLines(0).size(), 2);
    QCOMPARE(file.eepromLines(0).at(1).toByteArray(), main.eepromLines.at(1));
    QCOMPARE(file.codeLines(0).size(), 3);
    QCOMPARE(file.codeLines(0).at(2).toByteArray(), main.codeLines.at(2));
    QCOMPARE(file.eepromLines(1).size(), 0);
    QCOMPARE(file.codeLines(1).at(0).toByteArray(), boot.codeLines.at(0));
    int version = 0;
    // The Main part's version is 2612568, so 2612100 can only come from part 1.
    QVERIFY(file.intParameter(1, "Version", version));
    QCOMPARE(version, 2612100);
    // A part the file does not have finds nothing.
    QVERIFY(!file.intParameter(2, "Version", version));
    // An unknown part gives 0, not the -1 that seekParameter() gives for a missing name, and the
    // value pointer may be null here.
    QCOMPARE(file.parameter(7, "Part", 20, nullptr), 0);
}

void TestVffFile::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(int, parts);
    VffFile file;
    QCOMPARE(file.parse(bytes), result);
    QCOMPARE(file.partCount(), parts);
    // Checked after failed parses as well, since the first part must stay readable. Every row that
    // counts a part starts with one whose line begins this way.
    if (parts > 0)
        QVERIFY(file.parameterLine(0).startsWith("Part=Main,Version=2612568,"));
}

// "result" is the length of the value, 0 when the name is matched without a usable value, and -1
// when it is missing.
void TestVffFile::seekParameter_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("found") << QByteArray("A=1,CL=10") << QByteArray("CL") << 2 << QByteArray("10");
    // The search stops at the CL inside CLK, where no = follows, and does not go on to CL=10.
    QTest::newRow("first match without =")
        << QByteArray("CLK=5,CL=10") << QByteArray("CL") << 0 << QByteArray();
    QTest::newRow("missing") << QByteArray("Part=Main") << QByteArray("Version") << -1
                             << QByteArray();
    // Three characters cannot hold the seven of Version, yet the answer is 0 rather than -1.
    QTest::newRow("line shorter than the name")
        << QByteArray("V=1") << QByteArray("Version") << 0 << QByteArray();
    // The limit of 20 passed by the test lets at most 19 characters through; the value has 25.
    QTest::newRow("cut to 19") << QByteArray("Nonce=0123456789ABCDEF012345678")
                               << QByteArray("Nonce") << 19 << QByteArray("0123456789ABCDEF012");
    // The name is found behind the opening quote, and the closing quote ends the value.
    QTest::newRow("quoted field") << QByteArray("Part=Main,\"Device=ABC\"") << QByteArray("Device")
                                  << 3 << QByteArray("ABC");
    QTest::newRow("empty value") << QByteArray("Device=,X=1") << QByteArray("Device") << 0
                                 << QByteArray();
}

void TestVffFile::seekParameter()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, name);
    QFETCH(int, result);
    QFETCH(QByteArray, value);
    QByteArray found;
    QCOMPARE(VffFile::seekParameter(line, name, 20, &found), result);
    QCOMPARE(found, value);
}

QTEST_GUILESS_MAIN(TestVffFile)
#include "tst_vfffile.moc"
