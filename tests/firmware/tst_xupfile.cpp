// The .xup reader: verification codes and texts, blocks, versions and the
// result texts, on documents built by the fixture.
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/formats/XupFile.h"
#include "firmware/updaters/XupUpdaterError.h"
#include "tests/firmware/XupFixture.h"
#include "transport/kxdirect/dupfile/XmlNesting.h"

#include <QtTest/QtTest>

#include <sstream>

using namespace xuptest;

namespace {

// The stream lives only for this call, while the caller keeps the file object and can load into it
// again to see what survives.
Xup::Result load(XupFile& file, const QByteArray& bytes)
{
    std::istringstream stream(bytes.toStdString());
    return file.fromStream(stream);
}

// Keeps the order of the blocks, so one comparison covers their number, lengths and sequence.
QList<int> sizes(const std::vector<XupFile::Block>& blocks)
{
    QList<int> out;
    for (const auto& b : blocks)
        out.append(int(b.size()));
    return out;
}

} // namespace

class TestXupFile : public QObject
{
    Q_OBJECT

private slots:
    void verify_data();
    void verify();
    void malformedKeepsEarlierTree();
    void oversizedFileRefusedUnread();
    void blocksOfRepeatedInstance();
    void looseInstanceLookup();
    void versions_data();
    void versions();
    void resultTexts();
    void baudRates();
};

// Most rows break one field of a valid document. A fresh single() clears the change before; rows
// without one overwrite the same field again.
void TestXupFile::verify_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("valid") << xml(single()) << 0 << QString();
    Document d = single();
    d.format = QStringLiteral("01.00.05");
    // A beta of format 1.00 is refused, while the short form 1.0 in the next row reads as the full
    // 1.00 and passes.
    QTest::newRow("beta format") << xml(d) << 64
                                 << QStringLiteral("version: 1.00-beta-05, expected:1.00");
    d.format = QStringLiteral("1.0");
    QTest::newRow("short format") << xml(d) << 0 << QString();
    d = single();
    d.format = QString();
    QTest::newRow("no format") << xml(d) << 54 << QString();
    d = single();
    d.minUpdVersion = QString();
    QTest::newRow("no minimum updater") << xml(d) << 55 << QString();
    d = single();
    d.fwVersion = QString();
    QTest::newRow("no version") << xml(d) << 56 << QString();
    d.fwVersion = QStringLiteral("zz");
    // Code 56 is for a version that is absent; text that is there but cannot be read passes this
    // check.
    QTest::newRow("unreadable version counts") << xml(d) << 0 << QString();
    d = single();
    d.productId = QStringLiteral("0xFFFF");
    // 0xFFFF stands for no product and ends with the same code as an id that is not there.
    QTest::newRow("product none") << xml(d) << 52 << QString();
    d.productId = QString();
    QTest::newRow("product missing") << xml(d) << 52 << QString();
    // An id wider than 16 bits is there, but names no device.
    d.productId = QStringLiteral("0x1A042");
    QTest::newRow("product beyond 16 bits")
        << xml(d) << 66 << QStringLiteral("product id: 0x1A042, wider than 16 bits");
    d.productId = QStringLiteral("0x10000");
    QTest::newRow("product 0x10000")
        << xml(d) << 66 << QStringLiteral("product id: 0x10000, wider than 16 bits");
    d = single();
    d.blobs.clear();
    QTest::newRow("no blob") << xml(d) << 57 << QString();
    d = single();
    d.blobs[0].blockLength = QStringLiteral("0");
    QTest::newRow("block length 0") << xml(d) << 63 << QStringLiteral("instance: 0");
    d = single();
    // 90 bytes make 120 characters, so position 40 lies inside the text. A line break there is
    // refused, while blanks before and after it are accepted in the next row.
    d.blobs[0].firmwareText = QString::fromLatin1(pattern(90).toBase64()).insert(40, '\n');
    QTest::newRow("broken base64") << xml(d) << 63 << QStringLiteral("instance: 0");
    d.blobs[0].firmwareText = QStringLiteral("\n   ") +
                              QString::fromLatin1(pattern(90).toBase64()) + QStringLiteral("\n  ");
    QTest::newRow("blanks around base64") << xml(d) << 0 << QString();
    d.blobs[0].firmwareText = QStringLiteral("QUJDR");
    // Base64 works in groups of four characters. Five leave one over, which carries six bits and
    // so cannot make up a byte.
    QTest::newRow("one character over") << xml(d) << 63 << QStringLiteral("instance: 0");
    d = single(300, QStringLiteral("2"));
    d.blobs[0].fwVersion = QString();
    QTest::newRow("instance without version") << xml(d) << 61 << QStringLiteral("instance: 2");
    // The asterisk is a mark for the test: some message must be present, but its wording is left
    // open.
    QTest::newRow("not xml") << QByteArray("<xup format=\"01.00.00\"><fwVersion>") << 62
                             << QStringLiteral("*");
    // Nesting far past any real file is refused before the reader recurses
    // into it (25,000 levels used to overflow the stack); within the bound
    // (the root is the first level) the file still reads.
    const auto withNested = [](int levels) {
        return xml(single()).replace("</xup>", QByteArray("<n>").repeated(levels) +
                                                   QByteArray("</n>").repeated(levels) + "</xup>");
    };
    // The root and 63 nested elements make 64 levels, the deepest that is still read.
    QTest::newRow("nested to the bound") << withNested(kxdirect::MaxXmlDepth - 1) << 0 << QString();
    QTest::newRow("nested past the bound")
        << withNested(100000) << 62 << QStringLiteral("elements nested deeper than 64 levels");
}

void TestXupFile::verify()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, code);
    QFETCH(QString, message);
    XupFile file;
    const Xup::Result result = load(file, xml);
    QCOMPARE(int(result.code), code);
    if (message == QStringLiteral("*"))
        QVERIFY(!result.message.empty());
    else
        QCOMPARE(QString::fromStdString(result.message), message);
}

// A failed parse must leave the document loaded before in place, so the object can still be used
// after code 62.
void TestXupFile::malformedKeepsEarlierTree()
{
    XupFile file;
    QCOMPARE(load(file, xml(single())).code, 0);
    QCOMPARE(load(file, "<xup><blob></xup>").code, 62);
    QCOMPARE(file.getProductId(), 0xA042);
    QCOMPARE(file.getInstances(), std::vector<quint8>{0});

    Document d = single();
    // The id is also read as hexadecimal without its 0x prefix, so this second good document gives
    // the same number.
    d.productId = QStringLiteral("A042");
    QCOMPARE(load(file, xml(d)).code, 0);
    QCOMPARE(file.getProductId(), 0xA042);
}

void TestXupFile::oversizedFileRefusedUnread()
{
    // A sparse file over the limit: refused by its size, never read into
    // memory, by each road a file takes.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("huge.xup"));
    QFile huge(path);
    QVERIFY(huge.open(QIODevice::WriteOnly));
    // The file begins with a valid document, so its opening content gives no reason to refuse it.
    QVERIFY(huge.write(xml(single())) > 0);
    // One byte over the limit. Growing the file by resize avoids writing 64 MiB of data, and the
    // cast keeps the sum in 64 bits.
    QVERIFY(huge.resize(qint64(XupFile::MaxFileBytes) + 1));
    // Closed first, so that the readers below see the full size on disk.
    huge.close();
    XupFile file;
    Xup::Result result = file.fromFile(path.toStdString());
    QCOMPARE(int(result.code), int(Xup::NotXml));
    QCOMPARE(QString::fromStdString(result.message), QStringLiteral("file larger than 64 MiB"));
    XupUpdateFinder_Qt finder;
    const QVariantMap info = finder.firmwareInfo(path);
    // The finder does not return an empty map here: it leaves out the version and gives the reason
    // and the limit instead, so a caller can tell this case from others.
    QVERIFY(!info.contains(QStringLiteral("appVersion")));
    QCOMPARE(info.value(QStringLiteral("tooLarge")), QVariant(true));
    QCOMPARE(info.value(QStringLiteral("maxFileBytes")).toLongLong(),
             qint64(XupFile::MaxFileBytes));
}

void TestXupFile::blocksOfRepeatedInstance()
{
    Document d;
    for (int seed = 0; seed < 2; ++seed) {
        Blob b;
        b.instance = QStringLiteral("1");
        b.blockLength = QStringLiteral("130");
        b.image = pattern(300, seed);
        d.blobs.append(b);
    }
    XupFile file;
    QCOMPARE(load(file, xml(d)).code, 0);
    // An instance given twice is listed twice and passes the load; it is the update that refuses
    // it, with code 60.
    QCOMPARE(file.getInstances(), (std::vector<quint8>{1, 1}));
    // The smaller of the caller's limit and the file's block length applies, here 130. Each image
    // is cut on its own, 300 into 130, 130 and 40, so a short last block is not filled up from the
    // next image.
    const auto blocks = file.getFwBlocks(1, 65535);
    QCOMPARE(sizes(blocks), (QList<int>{130, 130, 40, 130, 130, 40}));
    QByteArray joined;
    for (const auto& b : blocks)
        joined += QByteArray(reinterpret_cast<const char*>(b.data()), int(b.size()));
    QCOMPARE(joined, pattern(300, 0) + pattern(300, 1));
    // Now the caller's limit of 100 is the smaller one and each image gives three full blocks.
    QCOMPARE(sizes(file.getFwBlocks(1, 100)), (QList<int>{100, 100, 100, 100, 100, 100}));
    // An instance that the file does not hold gives no blocks and no error.
    QVERIFY(file.getFwBlocks(0, 100).empty());
}

void TestXupFile::looseInstanceLookup()
{
    Document d = single();
    Blob odd;
    odd.instance = QStringLiteral("abc");
    odd.fwVersion = QStringLiteral("01.02.FF");
    odd.image = pattern(10);
    // Placed first, so that a lookup meets this blob before the real instance 0.
    d.blobs.prepend(odd);
    XupFile file;
    QCOMPARE(load(file, xml(d)).code, 0);
    QCOMPARE(file.getInstances(), std::vector<quint8>{0});
    // The instance list leaves out the text that is no number, but the version lookup takes it as
    // 0 and returns the first match, 1.02 from the odd blob.
    QCOMPARE(file.getFwVersion(0).value, 0x0102FFu);
}

// Each field is read as hexadecimal and fills one byte, the first field highest. Fields left out
// at the end count as 0.
void TestXupFile::versions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QString>("extended");
    QTest::newRow("padded") << "01.00.00" << 0x010000u << "1.00";
    QTest::newRow("short") << "1.0.0" << 0x010000u << "1.00";
    QTest::newRow("one field") << "1" << 0x010000u << "1.00";
    // A last byte of 0xFF marks a release and is not printed; any other nonzero value appears as a
    // beta number, as the next row shows.
    QTest::newRow("release") << "03.65.FF" << 0x0365FFu << "3.65";
    QTest::newRow("beta") << "03.65.02" << 0x036502u << "3.65-beta-02";
    // Only the low byte of a field is kept, so 123 becomes 0x23 and does not spill into another
    // field.
    QTest::newRow("low byte only") << "123.4.5" << 0x230405u << "23.04-beta-05";
    QTest::newRow("empty part") << "1..2" << 0x010002u << "1.00-beta-02";
    // Empty text gives the value with all bits set, which prints as nothing, and not version 0.
    QTest::newRow("empty") << "" << 0xFFFFFFu << "";
}

void TestXupFile::versions()
{
    QFETCH(QString, text);
    QFETCH(uint, value);
    QFETCH(QString, extended);
    const XupVersion v = XupVersion::parseVersion(text.toStdString());
    QCOMPARE(v.value, value);
    QCOMPARE(QString::fromStdString(v.strExtended()), extended);
    // A fourth field is not ignored, so the two texts must give different values.
    QVERIFY(XupVersion::parseVersion("1.2.3.4").value != XupVersion::parseVersion("1.2.3").value);
    QCOMPARE(QByteArray(XupFile().getFormatVersion().c_str()), QByteArray("01.00.00"));
}

void TestXupFile::resultTexts()
{
    QCOMPARE(QString::fromStdString(Xup::Result{88, "kxreg: 0x0012"}.str()),
             QStringLiteral("ERROR (88): Kxreg Ack timeout (kxreg: 0x0012)"));
    QCOMPARE(QString::fromStdString(Xup::Result{59, {}}.str()),
             QStringLiteral("ERROR (59): Unknown error"));
    QCOMPARE(QString::fromStdString(Xup::Result{}.str()), QStringLiteral("Successful"));
    QCOMPARE(XupUpdaterError().description(59), QStringLiteral("X59 - Unknown error occurred."));
    QCOMPARE(XupUpdaterError::getDescription(96), QStringLiteral("X96 - Unknown error occurred."));
    // The two text tables differ: the result knows code 96, while XupUpdaterError has just its
    // general text for it.
    QVERIFY(QString::fromStdString(Xup::Result{96, {}}.str()).contains("Invalid Network Address"));
    QCOMPARE(XupUpdaterError::getDescription(92),
             QStringLiteral("X92 - Update Error. Update in progress on another interface."));
}

void TestXupFile::baudRates()
{
    Document d = single();
    d.rates = {19200, 115200, 460800};
    XupFile file;
    QCOMPARE(load(file, xml(d)).code, 0);
    // The rates come back in the order of the file. An object that has loaded nothing gives an
    // empty list.
    QCOMPARE(file.getKxDirectBaudRates(), (std::vector<quint32>{19200, 115200, 460800}));
    QVERIFY(XupFile().getKxDirectBaudRates().empty());
}

QTEST_GUILESS_MAIN(TestXupFile)
#include "tst_xupfile.moc"
