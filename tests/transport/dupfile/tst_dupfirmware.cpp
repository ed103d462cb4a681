// The .dup reader over hand-made and generated files: what each kind of
// file answers, and that a file whose blocks could not all be programmed is
// refused when it is loaded, long before a device would be erased for it.
#include "tests/qml/SourceFile.h"
#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/dupfile/XmlNesting.h"
#include "transport/kxdirect/engine/EngineErrors.h"

#include <boost/property_tree/exceptions.hpp>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using kxdirect::Firmware;

namespace {

std::string readFile(const QString& name)
{
    QFile file(tcSourceFile(DUP_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

int exitCodeOf(const kxdirect::file_error& e)
{
    const int* code = boost::get_error_info<kxdirect::tag_exit_code>(e);
    return code ? *code : -1;
}

// `levels` elements, each inside the one before.
std::string nested(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "<n>";
    for (int i = 0; i < levels; ++i)
        text += "</n>";
    return text;
}

// A block too short to hold an address gives one no block can have, so the
// comparison fails instead of reading past its end.
unsigned addressOf(const std::string& block)
{
    if (block.size() < 3)
        return 0x10000;
    return std::uint8_t(block[0]) | unsigned(std::uint8_t(block[1])) << 8;
}

} // namespace

class TestDupFirmware : public QObject
{
    Q_OBJECT

private slots:
    void loads_data();
    void loads();
    void refuses_data();
    void refuses();
    void blocksOfAChangedTree_data();
    void blocksOfAChangedTree();
    void identityTexts();
    void decodeBlock_data();
    void decodeBlock();
    void generatedFirmwareOfRealisticSize();
    void nesting_data();
    void nesting();
    void deepNestingRefused();
};

void TestDupFirmware::loads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("versionId"); // -1: too wide for 16 bits
    QTest::addColumn<quint32>("appVer");
    QTest::addColumn<QString>("blockPath");
    QTest::addColumn<QList<unsigned>>("addresses");
    QTest::addColumn<int>("lastBlockSize");

    QTest::newRow("content 1") << "content1.dup" << 1 << 0x4163 << 16739u << "zcm.app"
                               << QList<unsigned>{0x1000, 0x1082, 0x1104} << 2 + 130;
    QTest::newRow("content 2, own settings")
        << "content2-kxregs.dup" << 2 << 0x4163 << 16739u << "zcm.app"
        << QList<unsigned>{0x1000, 0x1040, 0x1080, 0x10C0} << 2 + 8;
    QTest::newRow("battery-monitor generation")
        << "blocks.dup" << 255 << 0x4200 << 16896u << "zcm.blocks"
        << QList<unsigned>{0x0800, 0x0840} << 2 + 64;
    // The comment is dropped by the reader, never programmed as a block.
    QTest::newRow("comment among blocks") << "comment-among-blocks.dup" << 1 << 0x4163 << 16739u
                                          << "zcm.app" << QList<unsigned>{0x1000, 0x1010} << 18;
    QTest::newRow("attribute on the block list")
        << "attribute-on-container.dup" << 1 << 0x4163 << 16739u << "zcm.app"
        << QList<unsigned>{0x1000, 0x1010} << 18;
    QTest::newRow("longest block") << "longest-block.dup" << 1 << 0x4163 << 16739u << "zcm.app"
                                   << QList<unsigned>{0x1000} << 2 + 256;
    QTest::newRow("last byte at 0xFFFF") << "top-of-address-space.dup" << 1 << 0x4163 << 16739u
                                         << "zcm.app" << QList<unsigned>{0xFFF0} << 18;
    QTest::newRow("content \"2 \" is trimmed")
        << "content-trailing-blank.dup" << 2 << 0x4163 << 16739u << "zcm.app"
        << QList<unsigned>{0x1000} << 18;
    QTest::newRow("content \"0x1\" is no number") << "content-hex.dup" << 255 << 0x4163 << 16739u
                                                  << "zcm.blocks" << QList<unsigned>{0x1000} << 18;
    QTest::newRow("application version above 16 bits")
        << "firmware-id-wide.dup" << 1 << -1 << 70000u << "zcm.app" << QList<unsigned>{0x1000}
        << 18;
    // The update refuses an unknown content type before it touches the flash.
    QTest::newRow("unknown content type, no blocks")
        << "content-unknown.dup" << 3 << 0x4163 << 16739u << "zcm.blocks" << QList<unsigned>{} << 0;
    QTest::newRow("unknown content type, sound block")
        << "content-unknown-sound-block.dup" << 4 << 0x4163 << 16739u << "zcm.blocks"
        << QList<unsigned>{0x1000} << 2 + 4;
}

void TestDupFirmware::loads()
{
    QFETCH(QString, file);
    QFETCH(int, fileType);
    QFETCH(int, versionId);
    QFETCH(quint32, appVer);
    QFETCH(QString, blockPath);
    QFETCH(QList<unsigned>, addresses);
    QFETCH(int, lastBlockSize);

    Firmware firmware;
    firmware.set(readFile(file));
    QCOMPARE(int(firmware.getFileType()), fileType);
    if (versionId < 0)
        QVERIFY_THROWS_EXCEPTION(boost::property_tree::ptree_bad_data, firmware.getVersionId());
    else
        QCOMPARE(int(firmware.getVersionId()), versionId);
    QCOMPARE(firmware.getAppVer(), appVer);
    QCOMPARE(QString::fromStdString(firmware.blockPath()), blockPath);

    const std::vector<std::string> blocks = firmware.blocks();
    QList<unsigned> found;
    for (const std::string& block : blocks)
        found.append(addressOf(block));
    QCOMPARE(found, addresses);
    if (!blocks.empty())
        QCOMPARE(int(blocks.back().size()), lastBlockSize);

    // The finders' load: the same answers, no blocks kept.
    Firmware summary;
    summary.setSummary(readFile(file));
    QCOMPARE(int(summary.getFileType()), fileType);
    QCOMPARE(summary.getAppVer(), appVer);
    QCOMPARE(summary.getDeviceIds(), firmware.getDeviceIds());
    QCOMPARE(QString::fromStdString(summary.blockPath()), blockPath);
    QVERIFY(summary.blocks().empty());
}

void TestDupFirmware::refuses_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("not Base64") << "bad-base64.dup";
    QTest::newRow("blank inside a block") << "blank-in-block.dup";
    QTest::newRow("padding inside a block") << "padding-inside.dup";
    QTest::newRow("address only") << "address-only-block.dup";
    QTest::newRow("one byte") << "one-byte-block.dup";
    QTest::newRow("runs past 0xFFFF") << "past-address-space.dup";
    QTest::newRow("block too long") << "block-too-long.dup";
    QTest::newRow("no blocks") << "no-blocks.dup";
    QTest::newRow("no block list") << "no-container.dup";
    QTest::newRow("blocks where the other generation keeps them")
        << "blocks-in-wrong-container.dup";
    QTest::newRow("no firmware version") << "no-firmware-id.dup";
    QTest::newRow("firmware version no number") << "firmware-id-not-a-number.dup";
    // Blocks of a type the update refuses are checked all the same: nothing
    // may hand out a block that was not.
    QTest::newRow("unknown content type, block without data") << "content-unknown-empty-block.dup";
    QTest::newRow("unknown content type, elements without text as blocks")
        << "dup-empty-blocks.dup";
    QTest::newRow("broken XML") << "broken.dup";
    QTest::newRow("empty text") << "does-not-exist.dup";
}

void TestDupFirmware::refuses()
{
    QFETCH(QString, file);

    Firmware firmware;
    firmware.set(readFile(QStringLiteral("content1.dup")));
    QCOMPARE(firmware.blocks().size(), std::size_t(3));

    // The full load and the finders' summary refuse the same files.
    for (const bool summary : {false, true}) {
        bool thrown = false;
        try {
            if (summary)
                firmware.setSummary(readFile(file));
            else
                firmware.set(readFile(file));
        } catch (const kxdirect::file_error& e) {
            thrown = true;
            QCOMPARE(exitCodeOf(e), 29);
        }
        QVERIFY2(thrown, summary ? "summary" : "full load");
        // Nothing of the earlier file may be left to program.
        QVERIFY(firmware.tree.empty());
        QVERIFY(firmware.blocks().empty());
        QCOMPARE(int(firmware.getFileType()), 255);
    }
}

void TestDupFirmware::blocksOfAChangedTree_data()
{
    QTest::addColumn<QString>("added");
    QTest::addColumn<int>("blockCount");

    QTest::newRow("sound block") << "ABAAAQID" << 4;
    QTest::newRow("block without data") << "" << 0;
    QTest::newRow("address-only block") << "ABA=" << 0;
    QTest::newRow("not Base64") << "AB AA" << 0;
}

// The tree is open to the engine; whatever is added to it later, blocks()
// hands out only what loading would have accepted.
void TestDupFirmware::blocksOfAChangedTree()
{
    QFETCH(QString, added);
    QFETCH(int, blockCount);

    Firmware firmware;
    firmware.set(readFile(QStringLiteral("content1.dup")));
    firmware.tree.get_child("zcm.app").add("block", added.toStdString());
    QCOMPARE(int(firmware.blocks().size()), blockCount);
}

void TestDupFirmware::identityTexts()
{
    Firmware firmware;
    firmware.set("<zcm><model><description>  Solar   charger </description><id/></model>"
                 "<firmware><id>17169</id></firmware><blocks><b>ABAA</b></blocks></zcm>");
    QCOMPARE(firmware.getDescription(), std::string("Solar charger"));
    QCOMPARE(firmware.getDeviceIds(), std::string());
    QCOMPARE(firmware.getVersionId(), std::uint16_t(0x4311));
    QCOMPARE(firmware.getAppVer(), std::uint32_t(17169));

    firmware.set("<zcm><firmware><id>1</id></firmware><blocks><b>ABAA</b></blocks></zcm>");
    QVERIFY_THROWS_EXCEPTION(boost::property_tree::ptree_bad_path, firmware.getDescription());
    QVERIFY_THROWS_EXCEPTION(boost::property_tree::ptree_bad_path, firmware.getDeviceIds());
}

void TestDupFirmware::decodeBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("four digits") << "QUJD" << true << QByteArray("ABC");
    QTest::newRow("one pad") << "QUI=" << true << QByteArray("AB");
    QTest::newRow("pad left out") << "QUI" << true << QByteArray("AB");
    QTest::newRow("two pads") << "QQ==" << true << QByteArray("A");
    QTest::newRow("all of the alphabet's end") << "+/+/" << true << QByteArray("\xfb\xff\xbf", 3);
    QTest::newRow("empty") << "" << true << QByteArray();
    QTest::newRow("lone digit") << "QUJDR" << false << QByteArray();
    QTest::newRow("three pads") << "Q===" << false << QByteArray();
    QTest::newRow("pad inside") << "QU=JD" << false << QByteArray();
    QTest::newRow("url alphabet") << "QU-_" << false << QByteArray();
    QTest::newRow("blank") << "QU JD" << false << QByteArray();
}

void TestDupFirmware::decodeBlock()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QByteArray, bytes);

    std::string block;
    QCOMPARE(Firmware::decodeBlock(text.toStdString(), block), valid);
    if (valid)
        QCOMPARE(QByteArray::fromStdString(block), bytes);
}

void TestDupFirmware::generatedFirmwareOfRealisticSize()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.dup"));
    const int size = 60000;
    const unsigned start = 0x1000;

    QProcess generator;
    generator.start(QStringLiteral(TC_PYTHON3),
                    {tcSourceFile(DUP_GENERATOR), QStringLiteral("-o"), path,
                     QStringLiteral("--size"), QString::number(size), QStringLiteral("--content"),
                     QStringLiteral("2"), QStringLiteral("--kxregs")});
    QVERIFY(generator.waitForFinished(30000));
    QCOMPARE(generator.exitCode(), 0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    Firmware firmware;
    firmware.set(file.readAll().toStdString());
    QCOMPARE(int(firmware.getFileType()), 2);
    QVERIFY(firmware.tree.get_child_optional("zcm.kxregs"));

    // The blocks cover the image without gaps or overlap.
    const std::vector<std::string> blocks = firmware.blocks();
    QCOMPARE(int(blocks.size()), (size + 129) / 130);
    unsigned next = start;
    int total = 0;
    for (const std::string& block : blocks) {
        QCOMPARE(addressOf(block), next);
        next += unsigned(block.size() - 2);
        total += int(block.size() - 2);
    }
    QCOMPARE(total, size);
}

// The depth as the reader would nest it: only real elements count, whatever
// other markup holds or looks like.
void TestDupFirmware::nesting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("tooDeep");

    QTest::newRow("at the limit") << "<a><b><c/></b></a>" << 2 << false;
    QTest::newRow("past the limit") << "<a><b><c>x</c></b></a>" << 2 << true;
    QTest::newRow("siblings do not add up") << "<a><b></b><b></b><b></b></a>" << 2 << false;
    QTest::newRow("markup in comments") << "<a><!-- <b><c> --></a>" << 1 << false;
    QTest::newRow("markup in CDATA") << "<a><![CDATA[<b><c>]]></a>" << 1 << false;
    QTest::newRow("processing instruction") << "<?xml version=\"1.0\"?><a/>" << 0 << false;
    QTest::newRow("document type with subset")
        << "<!DOCTYPE a [<!ELEMENT a ANY>]><a><b/></a>" << 1 << false;
    QTest::newRow("quoted > and />") << "<a x=\"/>\" y='>'><b/></a>" << 1 << false;
    QTest::newRow("quoted /> is no self-closing") << "<a x=\"/>\"><b></b></a>" << 1 << true;
    // Stray end tags must not bank levels for the elements after them.
    QTest::newRow("stray end tags") << "</x></x><a><b></b></a>" << 1 << true;
    QTest::newRow("unclosed elements count") << "<a><b><c>" << 2 << true;
}

void TestDupFirmware::nesting()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(bool, tooDeep);
    QCOMPARE(kxdirect::xmlNestsDeeperThan(text.toStdString(), limit), tooDeep);
}

// A file nested far deeper than any real one is refused with the reader's
// own error instead of running the reader out of stack; one that stays
// within the bound still loads.
void TestDupFirmware::deepNestingRefused()
{
    const std::string good = readFile(QStringLiteral("content1.dup"));
    const std::size_t end = good.rfind("</zcm>");
    QVERIFY(end != std::string::npos);
    const auto withNested = [&](int levels) {
        return std::string(good).insert(end, nested(levels));
    };

    Firmware firmware;
    firmware.set(withNested(kxdirect::MaxXmlDepth - 1));
    QCOMPARE(firmware.blocks().size(), std::size_t(3));

    bool thrown = false;
    try {
        firmware.set(withNested(100000));
    } catch (const kxdirect::file_error& e) {
        thrown = true;
        QCOMPARE(exitCodeOf(e), 29);
    }
    QVERIFY(thrown);
    QVERIFY(firmware.tree.empty());
}

QTEST_GUILESS_MAIN(TestDupFirmware)
#include "tst_dupfirmware.moc"
