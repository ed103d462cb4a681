// The engine's small value types: version texts, the two number parsers,
// the memory stream and how an escaped engine error becomes a result code.
#include "transport/kxdirect/engine/EngineErrors.h"
#include "transport/kxdirect/engine/MemBufferStream.h"
#include "transport/kxdirect/engine/Versions.h"

#include <QtTest/QtTest>

#include <stdexcept>
#include <string>

using namespace kxdirect;

class TestEngineValues : public QObject
{
    Q_OBJECT

private slots:
    void versionIdText_data();
    void versionIdText();
    void threeByteVersions_data();
    void threeByteVersions();
    void versionStrToInt2_data();
    void versionStrToInt2();
    void strToDec_data();
    void strToDec();
    void memBufferStream();
    void resultOfException_data();
    void resultOfException();
};

void TestEngineValues::versionIdText_data()
{
    QTest::addColumn<uint>("version");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("application") << 0x4115u << "application"
                                 << "application v1.15";
    QTest::newRow("keyloader") << 0x1203u << "keyloader"
                               << "keyloader v2.03";
    QTest::newRow("universal bootloader") << 0x2105u << "universal bootloader"
                                          << "universal bootloader v1.05";
    QTest::newRow("bootloader 0") << 0x0105u << "bootloader"
                                  << "bootloader v1.05";
    QTest::newRow("bootloader 3") << 0x3FFFu << "bootloader"
                                  << "bootloader vF.FF";
    QTest::newRow("tester") << 0x8115u << "tester"
                            << "tester v1.15";
    QTest::newRow("release candidate") << 0xC115u << "release candidate"
                                       << "release candidate vC1.15";
}

void TestEngineValues::versionIdText()
{
    QFETCH(uint, version);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    const VersionId id{std::uint16_t(version)};
    QCOMPARE(QString::fromStdString(id.typeToString()), kind);
    QCOMPARE(QString::fromStdString(id.toString()), text);
    QCOMPARE(id.isBootLoader(), version < 0x4000);
}

void TestEngineValues::threeByteVersions_data()
{
    QTest::addColumn<bool>("udf");
    QTest::addColumn<uint>("version");
    QTest::addColumn<QString>("text");
    QTest::newRow("app B3 zero") << false << 0x00011500u << "1.15";
    QTest::newRow("app release") << false << 0x0115FF00u << "1.15";
    QTest::newRow("app beta") << false << 0x01150300u << "1.15-beta-03";
    QTest::newRow("app B0 never shown") << false << 0x000115AAu << "1.15";
    QTest::newRow("udf B2 zero") << true << 0x000115u << "1.15";
    QTest::newRow("udf release") << true << 0x0115FFu << "1.15";
    QTest::newRow("udf beta") << true << 0x011503u << "1.15-beta-03";
    QTest::newRow("udf high byte ignored") << true << 0xAA000115u << "1.15";
}

void TestEngineValues::threeByteVersions()
{
    QFETCH(bool, udf);
    QFETCH(uint, version);
    QFETCH(QString, text);
    const std::string got =
        udf ? UdfVer{version}.versionToString() : AppVer{version}.versionToString();
    QCOMPARE(QString::fromStdString(got), text);
}

void TestEngineValues::versionStrToInt2_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("1.15") << "1.15" << 0x0115;
    QTest::newRow("2.1") << "2.1" << 0x0201;
    QTest::newRow("FF.FF") << "FF.FF" << 0xFFFF;
    QTest::newRow("three parts") << "1.2.3" << -1;
    QTest::newRow("major too big") << "100.1" << -1;
    QTest::newRow("minor too big") << "1.100" << -1;
    QTest::newRow("one part") << "115" << -1;
}

void TestEngineValues::versionStrToInt2()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(kxdirect::versionStrToInt2(text.toStdString()), value);
}

void TestEngineValues::strToDec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("asRegister");
    QTest::addColumn<uint>("asByte");
    QTest::newRow("hex") << "0x1A" << 26u << 26u;
    QTest::newRow("decimal") << "26" << 26u << 26u;
    QTest::newRow("upper-case X is no prefix") << "0X1A" << 0u << 0u;
    QTest::newRow("not a number") << "rate" << 0u << 0u;
    QTest::newRow("wide value keeps low bits") << "0x1FF" << 0x1FFu << 0xFFu;
    QTest::newRow("register id") << "0xEDF0" << 0xEDF0u << 0xF0u;
}

void TestEngineValues::strToDec()
{
    QFETCH(QString, text);
    QFETCH(uint, asRegister);
    QFETCH(uint, asByte);
    RegisterId id = 1;
    std::uint8_t byte = 1;
    QCOMPARE(uint(StrToDec(text.toStdString(), id)), asRegister);
    QCOMPARE(uint(id), asRegister);
    QCOMPARE(uint(StrToDec(text.toStdString(), byte)), asByte);
    QCOMPARE(uint(byte), asByte);
}

void TestEngineValues::memBufferStream()
{
    const char block[] = "first line\nsecond\0binary";
    MemBufferStream stream(block, block + sizeof block - 1);
    std::string line;
    QVERIFY(std::getline(stream, line));
    QCOMPARE(QString::fromStdString(line), "first line");
    char rest[13] = {};
    QVERIFY(stream.read(rest, 13));
    QCOMPARE(QByteArray(rest, 13), QByteArray("second\0binary", 13));
    QCOMPARE(stream.get(), std::char_traits<char>::eof());
    // Read once only: no seeking back.
    stream.clear();
    stream.seekg(0);
    QVERIFY(stream.fail());

    MemBufferStream empty(block, block);
    QCOMPARE(empty.get(), std::char_traits<char>::eof());
}

void TestEngineValues::resultOfException_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("result");
    QTest::newRow("no response, no text") << 0 << 26;
    QTest::newRow("no response with text") << 1 << 26;
    QTest::newRow("update error with code") << 2 << 93;
    QTest::newRow("file error: code, no text") << 3 << 29;
    QTest::newRow("settings error: text, no code") << 4 << -1;
    QTest::newRow("standard exception") << 5 << -1;
    QTest::newRow("anything else") << 6 << -1;
}

void TestEngineValues::resultOfException()
{
    QFETCH(int, kind);
    QFETCH(int, result);
    int got = 0;
    try {
        switch (kind) {
        case 0:
            throw no_response();
        case 1:
            throw no_response() << tag_what("no response");
        case 2:
            throw update_error() << tag_what("Firmware not for this device. Aborting")
                                 << tag_exit_code(93);
        case 3:
            throw file_error() << tag_exit_code(29);
        case 4:
            throw settings_error() << tag_what("Duplicate kxreg");
        case 5:
            throw std::runtime_error("broken");
        default:
            throw 7;
        }
    } catch (...) {
        got = resultOfCurrentException();
    }
    QCOMPARE(got, result);
}

QTEST_APPLESS_MAIN(TestEngineValues)
#include "tst_enginevalues.moc"
