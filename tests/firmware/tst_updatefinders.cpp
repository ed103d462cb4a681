// The update finders and the firmware file parser over files written by the
// generator script (good and broken ones), and the finder thread re-indexing
// them while the GUI thread keeps asking.
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/finders/UpdateFinder.h"
#include "firmware/finders/VupUpdateFinder.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/library/DetachedUpdateFinderHandler.h"
#include "firmware/library/FirmwareParser.h"
#include "firmware/library/FirmwareUtils.h"
#include "tests/firmware/XupFixture.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

namespace {

// Runs the generator script to its end before returning, so the files are complete when the caller
// goes on. The extra options come after "-o folder"; a script that does not start, hangs for more
// than 120 seconds, crashes or exits with another code than 0 gives false.
bool generate(const QString& folder, const QStringList& extra = {})
{
    QProcess p;
    p.start(QStringLiteral(TC_PYTHON3),
            QStringList{tcSourceFile(MAKE_FIRMWARE), QStringLiteral("-o"), folder} + extra);
    // The wait has to come first: exit status and exit code mean something only once the process
    // has ended.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Replaces a file of the same name, as WriteOnly truncates. A short write counts as a failure, and
// the file is closed on return, so a finder may read it right away.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Wraps one folder as the list that setPathInfos() takes, with both flags set, so the finder tests
// all search under the same conditions.
QList<UpdateFinderBase::PathInfo> folder(const QString& path)
{
    return {{path, true, true}};
}

} // namespace

// Qt Test calls the private slots in the order they are declared, initTestCase() first, and runs a
// test once for each row of the slot with the same name and "_data". The tests share the generated
// files and treat them as read-only: one that needs a changed file writes it to a temporary folder
// of its own.
class TestUpdateFinders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void indexesGoodFilesOnly();
    void deepOrWideFilesLeftOut();
    void parserOverEveryKind_data();
    void parserOverEveryKind();
    void parserRefusals();
    void wideProductIdsRefused_data();
    void wideProductIdsRefused();
    void oversizedDupRefused();
    void xupChoice_data();
    void xupChoice();
    void dupVersionIds_data();
    void dupVersionIds();
    void evcsNames_data();
    void evcsNames();
    void evcsOffersTheNewest();
    void evcsPassesOverTooLargeFile();
    void vupHeaders_data();
    void vupHeaders();
    void reindexWhileAsking();
    void applicationFolderOnly();

private:
    // Lives as long as the test object, so the generated files outlast every test and are deleted
    // with it.
    QTemporaryDir mDir;
    // Set once by initTestCase(). In spite of the folder's name "good" it also holds the broken
    // files, which several tests count on.
    QString mFiles;
};

// If this fails, Qt Test skips the other tests, so they need not check that the shared files
// exist.
void TestUpdateFinders::initTestCase()
{
    QVERIFY(mDir.isValid());
    mFiles = mDir.filePath(QStringLiteral("good"));
    // Count and product are built into the expected values below: file 0 is for 0xA381 at 3.00,
    // file 1 for 0xA382 at 3.01, file 2 for 0xA383 at 3.02. Changing either option here means
    // changing those tests too.
    QVERIFY(generate(mFiles,
                     {QStringLiteral("--count"), QStringLiteral("3"), QStringLiteral("--broken"),
                      QStringLiteral("--product"), QStringLiteral("0xA381")}));
}

// Gives the same mixed folder to each finder in turn, so each must pick out its own kind of file
// and pass over the rest as well as the broken ones.
void TestUpdateFinders::indexesGoodFilesOnly()
{
    XupUpdateFinder_Qt xup;
    xup.setPathInfos(folder(mFiles));
    XupUpdateFinder::UpdateInfo xi;
    QVERIFY(xup.findUpdate({kx::ProdId(0xA381), kx::AppVersion(0x0200FF)}, xi));
    QVERIFY(QString::fromStdString(xi.fileName).endsWith(QStringLiteral("fw0000.xup")));
    QCOMPARE(xi.appVersion.number(), 0x0300FFu);
    XupUpdateFinder::UpdateInfo none;
    // A device that already has the file's version, 0x0300FF, gets no offer: the file must be
    // strictly newer.
    QVERIFY(!xup.findUpdate({kx::ProdId(0xA381), kx::AppVersion(0x0300FF)}, none));

    DupUpdateFinder dup;
    dup.setPathInfos(folder(mFiles));
    DupUpdateFinder::UpdateInfo di;
    // The second file is the one for 0xA382, hence 3.01. A .dup version is written in two bytes,
    // 0x301, where the .xup above has three.
    QVERIFY(dup.findUpdate({kx::ProdId(0xA382), kx::AppVersion(0x0100)}, di));
    QCOMPARE(di.appVersion.number(), 0x301u);
    QVERIFY(di.mandatory); // no decider

    UpdateFinder ble;
    ble.setPathInfos(folder(mFiles));
    QCOMPARE(ble.fileInfos().size(), 6); // three .bup, three .bin; the broken ones left out
    // An empty path list has to empty the index; entries left from the folder before would still
    // be offered.
    ble.setPathInfos({});
    QVERIFY(ble.fileInfos().isEmpty());

    EvcsUpdateFinder evcs;
    evcs.setPathInfos(folder(mFiles));
    EvcsUpdateFinder::UpdateInfo ei;
    QVERIFY(evcs.findUpdate({kx::ProdId(0xC025), kx::AppVersion(0x0100)}, ei));
    QCOMPARE(ei.appVersion.number(), 0x0302FFu);
    QVERIFY(!ei.mandatory); // no decider
}

// A file nested deep enough to overflow a reader's stack (or, for .bup, to
// hold the finder thread for minutes) is left out of the index like any
// other bad file; a .dup whose product ids lie above 16 bits is offered to
// no device, where cut to 16 bits they would take every device.
void TestUpdateFinders::deepOrWideFilesLeftOut()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Adds 700,000 bytes, three for each opening and four for each closing tag, so it is the depth
    // that is extreme.
    const int levels = 100000;
    const QByteArray deep =
        QByteArray("<n>").repeated(levels) + QByteArray("</n>").repeated(levels);
    // Writes a changed copy of a generated file into this test's folder. Equal length is taken as
    // "pattern not found" and gives false, because an unchanged good file would make the checks
    // below meaningless; a replacement must therefore differ in length from what it replaces.
    const auto variant = [&](const char* source, const char* target, const QString& from,
                             const QString& to) {
        QFile f(QDir(mFiles).filePath(QLatin1String(source)));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        QString text = QString::fromUtf8(f.readAll());
        const qsizetype before = text.size();
        text.replace(QRegularExpression(from, QRegularExpression::DotMatchesEverythingOption), to);
        return text.size() != before &&
               writeFile(dir.filePath(QLatin1String(target)), text.toUtf8());
    };
    const QString nested = QString::fromLatin1(deep);
    // The nested tags go right before a closing tag, so the XML stays well formed and the depth is
    // what the reader has to object to.
    QVERIFY(variant("fw0000.xup", "deep.xup", QStringLiteral("</xup>"), nested + "</xup>"));
    QVERIFY(variant("fw0000.dup", "deep.dup", QStringLiteral("</zcm>"), nested + "</zcm>"));
    QVERIFY(variant("fw0002.bup", "deep.bup", QStringLiteral("</bup>"), nested + "</bup>"));
    // The lazy match runs from the model tag to the next id, and \1 puts back the text between
    // them. Cut to 16 bits, 0x10000:0x1FFFF would become 0x0000:0xFFFF.
    QVERIFY(variant("fw0001.dup", "wide.dup", QStringLiteral("(<model>.*?)<id>[^<]*</id>"),
                    QStringLiteral("\\1<id>0x10000:0x1FFFF</id>")));

    XupUpdateFinder_Qt xup;
    xup.setPathInfos(folder(dir.path()));
    XupUpdateFinder::UpdateInfo xi;
    QVERIFY(!xup.findUpdate({kx::ProdId(0xA381), kx::AppVersion(0x0200FF)}, xi));

    UpdateFinder ble;
    ble.setPathInfos(folder(dir.path()));
    QVERIFY(ble.fileInfos().isEmpty());

    DupUpdateFinder dup;
    dup.setPathInfos(folder(dir.path()));
    // The two files fail at different stages: the deep one yields no information at all, while the
    // wide one is read and reports its range as written, and is turned down when a device is
    // matched against it.
    QVERIFY(dup.firmwareInfo(dir.filePath(QStringLiteral("deep.dup"))).isEmpty());
    QCOMPARE(dup.firmwareInfo(dir.filePath(QStringLiteral("wide.dup")))
                 .value(QStringLiteral("prodIds"))
                 .toString(),
             QStringLiteral("0x10000:0x1FFFF"));
    // Samples from the cut range: its lower end, the products of the first two generated files,
    // and the last id before 0xFFFF, which xupChoice() uses for "no product".
    for (const quint16 id : {quint16(0x0000), quint16(0xA381), quint16(0xA382), quint16(0xFFFE)}) {
        DupUpdateFinder::UpdateInfo di;
        QVERIFY2(!dup.findUpdate({kx::ProdId(id), kx::AppVersion(0x0100)}, di),
                 qPrintable(QString::number(id, 16)));
    }
}

// The version's form depends on the kind: 3.00 is 0x0300FF in a .xup but 0x300 in a .dup, and a
// .bup at 3.02 gives 0x030200. An empty product list marks a row for which the parser must return
// nothing.
void TestUpdateFinders::parserOverEveryKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<uint>>("productIds");
    QTest::addColumn<uint>("version");
    QTest::addColumn<uint>("minVersion");
    QTest::newRow("xup") << "fw0000.xup" << QList<uint>{0xA381} << 0x0300FFu << 0x403u;
    QTest::newRow("dup") << "fw0000.dup" << QList<uint>{0xA381} << 0x300u << 0x403u;
    QTest::newRow("vup") << "fw0001.vup" << QList<uint>{0xA382} << 0x301u << 0x403u;
    QTest::newRow("bup") << "fw0002.bup" << QList<uint>{0xA383} << 0x030200u << 0x403u;
    QTest::newRow("bin") << "fw0000.v3_00.p0xA381.bin" << QList<uint>() << 0u << 0u;
    QTest::newRow("evcsup") << "evcs_v3.01_C024.evcsup" << QList<uint>{0xC024} << 0x0301FFu
                            << 0x124FFu;
}

void TestUpdateFinders::parserOverEveryKind()
{
    QFETCH(QString, name);
    QFETCH(QList<uint>, productIds);
    QFETCH(uint, version);
    QFETCH(uint, minVersion);
    MinimumFirmwareVersionReader table;
    FirmwareParser parser(table);
    const QString path = QDir(mFiles).filePath(name);
    const auto metadata = parser.parseFirmwareFile(path, path);
    if (productIds.isEmpty()) {
        QVERIFY(!metadata); // .bin images are no kind of the library
        return;
    }
    QVERIFY(metadata);
    QCOMPARE(metadata->productIds, productIds);
    QCOMPARE(metadata->firmwareVersion, version);
    QCOMPARE(metadata->minVersion, minVersion);
    QCOMPARE(metadata->originalName, name);
    // The sum is text, two hex digits for each of the 16 bytes of an MD5.
    QCOMPARE(metadata->md5.size(), 32);
    QCOMPARE(metadata->path, QFileInfo(path).absoluteFilePath());
}

void TestUpdateFinders::parserRefusals()
{
    MinimumFirmwareVersionReader table;
    FirmwareParser parser(table);
    // The kind comes from the last extension and case matters: "FW.XUP" is unknown, while
    // "fw.old.xup" counts as .xup.
    QCOMPARE(FirmwareParser::getFileExtensionType(QStringLiteral("a/FW.XUP")),
             FirmwareParser::Unknown);
    QCOMPARE(FirmwareParser::getFileExtensionType(QStringLiteral("fw.old.xup")),
             FirmwareParser::Xup);
    QCOMPARE(FirmwareParser::getFileExtensionType(QStringLiteral("README")),
             FirmwareParser::Unknown);
    const QString dir = mFiles + QLatin1Char('/');
    QVERIFY(!parser.parseFirmwareFile(dir + "broken.dup", dir + "broken.dup"));
    QVERIFY(!parser.parseFirmwareFile(dir + "broken.vup", dir + "broken.vup"));
    QVERIFY(!parser.parseFirmwareFile(dir + "broken.bup", dir + "broken.bup"));
    // An unreadable .xup still gives a record, with the reader's "nothing".
    const auto xup = parser.parseFirmwareFile(dir + "broken.xup", dir + "broken.xup");
    QVERIFY(xup);
    QCOMPARE(xup->productIds, QList<uint>{0xFFFF});
    QCOMPARE(xup->firmwareVersion, 0xFFFFFFu);
    // A file that can't be opened gives an empty sum, not the sum of empty input, which would look
    // like a real one.
    QCOMPARE(FirmwareParser::calculateMd5Sum(dir + "none.xup"), QString());
    // Ranges are unrolled with both ends included: 0x127 to 0x129 gives three numbers, 0x130 to
    // 0x130 gives one, and the reversed 0x140 to 0x139 gives none.
    QCOMPARE(FirmwareUtils::convertUnwantedVersionsToQList(
                 {{kx::AppVersion(0x127), kx::AppVersion(0x129)},
                  {kx::AppVersion(0x130), kx::AppVersion(0x130)},
                  {kx::AppVersion(0x140), kx::AppVersion(0x139)}}),
             (QList<uint>{0x127, 0x128, 0x129, 0x130}));
}

void TestUpdateFinders::wideProductIdsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("id"); // as the file writes it
    QTest::addColumn<int>("device"); // whom the id, cut or unread, would name
    QTest::newRow("xup 0x1A042") << "xup"
                                 << "0x1A042" << 0xA042;
    QTest::newRow("xup 0x10000") << "xup"
                                 << "0x10000" << 0x0000;
    // The same id as in the first row, in decimal: 106562 is 65536 + 41026, and 41026 is 0xA042.
    QTest::newRow("dup 106562") << "dup"
                                << "106562" << 0xA042;
    QTest::newRow("dup 0x10000") << "dup"
                                 << "0x10000" << 0x0000;
    // This is 2^64 + 41026. Qt's number conversions return 0 on overflow, so a reader that ignored
    // the failure would offer the file to device 0x0000.
    QTest::newRow("dup beyond 64 bits") << "dup"
                                        << "18446744073709592642" << 0x0000;
}

// A file for a product id beyond 16 bits is for no device: no finder offers
// it and the library lists it for no product, where cut to 16 bits it would
// name another one.
void TestUpdateFinders::wideProductIdsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, id);
    QFETCH(int, device);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The kind doubles as the extension, by which the finders and the parser tell the files apart.
    const QString path = dir.filePath(QStringLiteral("wide.") + kind);
    if (kind == QLatin1String("xup")) {
        xuptest::Document d = xuptest::single(40);
        d.productId = id;
        d.fwVersion = QStringLiteral("03.65.FF");
        QVERIFY(writeFile(path, xuptest::xml(d)));
    } else {
        QFile good(QDir(mFiles).filePath(QStringLiteral("fw0000.dup")));
        QVERIFY(good.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(good.readAll());
        // The two groups hold the text on either side of the id, so that the id alone is
        // exchanged.
        static const QRegularExpression modelId(QStringLiteral("(<model>.*?<id>)[^<]*(</id>)"),
                                                QRegularExpression::DotMatchesEverythingOption);
        // Without a match the replacement would do nothing and the unchanged file would be tested.
        QVERIFY(text.contains(modelId));
        // The id starts with a digit, yet "\1" followed by "106562" is still read as group 1,
        // because the pattern has no group 11. Adding many groups to it would change that.
        text.replace(modelId, QStringLiteral("\\1") + id + QStringLiteral("\\2"));
        QVERIFY(writeFile(path, text.toUtf8()));
    }
    const kx::ProdId product{quint16(device)};
    // Version 1.00 in the form each kind uses, old enough that the product id is what decides.
    const kx::AppVersion old(kind == QLatin1String("xup") ? 0x0100FF : 0x0100);
    if (kind == QLatin1String("xup")) {
        XupUpdateFinder_Qt finder;
        finder.setPathInfos(folder(dir.path()));
        XupUpdateFinder::UpdateInfo info;
        QVERIFY(!finder.findUpdate({product, old}, info));
        // The page that is handed this file learns why it is refused.
        QCOMPARE(finder.firmwareInfo(path).value(QStringLiteral("readResult")).toUInt(),
                 uint(Xup::WrongProduct));
    } else {
        DupUpdateFinder finder;
        finder.setPathInfos(folder(dir.path()));
        DupUpdateFinder::UpdateInfo info;
        QVERIFY(!finder.findUpdate({product, old}, info));
    }
    MinimumFirmwareVersionReader table;
    FirmwareParser parser(table);
    const auto metadata = parser.parseFirmwareFile(path, path);
    // Both outcomes are accepted: no record at all, or a record that does not name the device.
    QVERIFY(!metadata || !metadata->productIds.contains(uint(device)));
}

void TestUpdateFinders::oversizedDupRefused()
{
    // A sound .dup made larger than the limit by trailing blanks, which XML
    // allows: the finder refuses it by its size.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.dup"));
    QVERIFY(QFile::copy(QDir(mFiles).filePath(QStringLiteral("fw0000.dup")), path));
    DupUpdateFinder finder;
    // Shows that the copy is readable before it grows, so the refusal afterwards can be put down
    // to its size.
    QVERIFY(!finder.firmwareInfo(path).isEmpty());
    QFile big(path);
    QVERIFY(big.open(QIODevice::Append));
    // Fills up to exactly one byte over the limit, counting what the file already holds.
    const QByteArray blanks(DupUpdateFinder::MaxFileBytes + 1 - big.size(), ' ');
    QCOMPARE(big.write(blanks), blanks.size());
    // Closing flushes the buffered blanks; until then the finder could see a shorter file.
    big.close();
    const QVariantMap info = finder.firmwareInfo(path);
    // The map is not empty here: in place of a version it carries the reason and the limit, which
    // a caller can show.
    QVERIFY(!info.contains(QStringLiteral("appVersion")));
    QCOMPARE(info.value(QStringLiteral("tooLarge")), QVariant(true));
    QCOMPARE(info.value(QStringLiteral("maxFileBytes")).toLongLong(),
             DupUpdateFinder::MaxFileBytes);
}

void TestUpdateFinders::xupChoice_data()
{
    QTest::addColumn<uint>("device");
    QTest::addColumn<int>("productId");
    QTest::addColumn<uint>("offered"); // 0: nothing
    QTest::newRow("newest release") << 0x0364FFu << 0xA042 << 0x0365FFu;
    QTest::newRow("same version") << 0x0365FFu << 0xA042 << 0u;
    // 0xFFFFFF is the highest three-byte number, so a plain comparison would find nothing newer;
    // as a device version it has to bring the newest file instead.
    QTest::newRow("forced") << 0xFFFFFFu << 0xA042 << 0x0365FFu;
    QTest::newRow("no product") << 0x0100FFu << 0xFFFF << 0u;
}

void TestUpdateFinders::xupChoice()
{
    QFETCH(uint, device);
    QFETCH(int, productId);
    QFETCH(uint, offered);
    QTemporaryDir dir;
    // Of the four files a.xup is the one to offer: b.XUP carries the higher 3.67.02 but must not
    // win, c.xup is newer but for another product, and d.xup is older.
    const struct
    {
        const char* name;
        const char* product;
        const char* version;
    } files[] = {{"a.xup", "0xA042", "03.65.FF"},
                 {"b.XUP", "0xA042", "03.67.02"},
                 {"c.xup", "0xA043", "03.70.FF"},
                 {"d.xup", "0xA042", "03.64.00"}};
    for (const auto& f : files) {
        xuptest::Document d = xuptest::single(40);
        d.productId = QString::fromLatin1(f.product);
        d.fwVersion = QString::fromLatin1(f.version);
        QVERIFY(writeFile(dir.filePath(QString::fromLatin1(f.name)), xuptest::xml(d)));
    }
    XupUpdateFinder_Qt finder;
    finder.setPathInfos(folder(dir.path()));
    XupUpdateFinder::UpdateInfo info;
    const bool found =
        finder.findUpdate({kx::ProdId(quint16(productId)), kx::AppVersion(device)}, info);
    QCOMPARE(found, offered != 0);
    if (found) {
        QCOMPARE(info.appVersion.number(), offered);
        QVERIFY(info.mandatory);
    }
    // Even a missing file yields a filled map, with 16777215 (0xFFFFFF) as version and 0xFFFF as
    // product, so an empty map is not the sign of failure here.
    const QVariantMap missing = finder.firmwareInfo(dir.filePath(QStringLiteral("none.xup")));
    QCOMPARE(missing.value(QStringLiteral("appVersion")).toUInt(), 16777215u);
    QCOMPARE(missing.value(QStringLiteral("prodIds")).toString(), QStringLiteral("0xFFFF"));
}

// The top two bits choose how the number is read: 11 keeps all 16 bits, 01 drops those two bits
// (0x6ABC becomes 0x2ABC), and 00 drops the top four (0x3ABC becomes 0x0ABC). Id 0 stands for no
// version and gives 0xFFFFFF.
void TestUpdateFinders::dupVersionIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<uint>("number");
    QTest::newRow("none") << 0 << 0xFFFFFFu;
    QTest::newRow("top bits 11") << 0xC123 << 0xC123u;
    QTest::newRow("top bits 01") << 0x4123 << 0x0123u;
    QTest::newRow("top bits 01, high") << 0x6ABC << 0x2ABCu;
    QTest::newRow("top bits 00") << 0x3ABC << 0x0ABCu;
}

void TestUpdateFinders::dupVersionIds()
{
    QFETCH(int, id);
    QFETCH(uint, number);
    QCOMPARE(DupUpdateFinder::versionNumber(quint16(id)), number);
}

// The digits of the name are taken over as hex digits: 1.23 becomes 0x0123 and major 10 becomes
// 0x10. The low byte is the beta number, or FF for a release, so beta 99 (0x012399) still sorts
// below the release 0x0123FF.
void TestUpdateFinders::evcsNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("version"); // 0: refused
    QTest::addColumn<QString>("prodIds");
    QTest::newRow("short") << "evcs_v1.23_C024.evcsup" << 0x0123FFu << "0xC024";
    QTest::newRow("long, beta, suffix")
        << "x/EVCS_Main_FW_OTA_V1.23-beta-05_C024_rev2.evcsup" << 0x012305u << "0xC024";
    QTest::newRow("beta 10") << "evcs_v1.23-beta-10_C024.evcsup" << 0x012310u << "0xC024";
    QTest::newRow("beta 99") << "evcs_v1.23-beta-99_C0a1.evcsup" << 0x012399u << "0xC0a1";
    QTest::newRow("major 10") << "evcs_v10.5_C024.evcsup" << 0x1005FFu << "0xC024";
    QTest::newRow("capital extension") << "evcs_v1.23_C024.EVCSUP" << 0u << "";
    QTest::newRow("further extension") << "evcs_v1.23_C024.evcsup.bak" << 0u << "";
}

void TestUpdateFinders::evcsNames()
{
    QFETCH(QString, name);
    QFETCH(uint, version);
    QFETCH(QString, prodIds);
    // No file is written for these rows: version and product have to come from the name alone,
    // with or without a folder in front of it.
    const QVariantMap info = EvcsUpdateFinder().firmwareInfo(name);
    QCOMPARE(info.isEmpty(), version == 0);
    if (version) {
        QCOMPARE(info.value(QStringLiteral("appVersion")).toUInt(), version);
        QCOMPARE(info.value(QStringLiteral("prodIds")).toString(), prodIds);
    }
}

void TestUpdateFinders::evcsPassesOverTooLargeFile()
{
    // The newest file is over the limit: the offer, whose content the
    // upload reads whole, is the newest file within it.
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath(QStringLiteral("evcs_v1.30_C024.evcsup")), "fw"));
    QFile big(dir.filePath(QStringLiteral("evcs_v1.40_C024.evcsup")));
    // Resizing sets the length without writing the content out, so passing the limit by one byte
    // stays cheap.
    QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(EvcsUpdateFinder::MaxFileBytes + 1));
    big.close();
    EvcsUpdateFinder finder;
    finder.setPathInfos(folder(dir.path()));
    EvcsUpdateFinder::UpdateInfo info;
    QVERIFY(finder.findUpdate({kx::ProdId(0xC024), kx::AppVersion(0x0120)}, info));
    QVERIFY2(info.fileName.endsWith(QStringLiteral("evcs_v1.30_C024.evcsup")),
             qPrintable(info.fileName));
}

void TestUpdateFinders::evcsOffersTheNewest()
{
    // Whatever order the folder lists them in, the newest file newer than
    // the station is offered.
    QTemporaryDir dir;
    // For 0xC024 the candidates are 1.30, 1.25 and a beta of 1.24; 1.50 is the highest but belongs
    // to 0xC025.
    for (const char* name : {"evcs_v1.30_C024.evcsup", "evcs_v1.25_C024.evcsup",
                             "evcs_v1.24-beta-01_C024.evcsup", "evcs_v1.50_C025.evcsup"})
        QVERIFY(writeFile(dir.filePath(QString::fromLatin1(name)), "fw"));
    EvcsUpdateFinder finder;
    finder.setPathInfos(folder(dir.path()));
    EvcsUpdateFinder::UpdateInfo info;
    QVERIFY(finder.findUpdate({kx::ProdId(0xC024), kx::AppVersion(0x0120)}, info));
    QCOMPARE(info.appVersion.number(), 0x0130FFu);
    QVERIFY(info.fileName.endsWith(QStringLiteral("evcs_v1.30_C024.evcsup")));
    QCOMPARE(finder.readFile(info.fileName), QByteArray("fw"));

    EvcsUpdateFinder::UpdateInfo none;
    // The station reports two bytes, 0x0130, and the file 0x0130FF. Compared as bare numbers the
    // file would look newer, and a station would be offered the release it already runs.
    QVERIFY(!finder.findUpdate({kx::ProdId(0xC024), kx::AppVersion(0x0130)}, none));
    // The result carries a version even when nothing is offered, so callers must go by the return
    // value.
    QCOMPARE(none.appVersion.number(), 0x0130FFu);
    EvcsUpdateFinder::UpdateInfo beta;
    // A station running 1.23 beta 5 reports three bytes, and this form too must compare as older
    // than 1.30.
    QVERIFY(finder.findUpdate({kx::ProdId(0xC024), kx::AppVersion(0x012305)}, beta));
}

// All fields are little-endian. In the first row 6699 is the magic, 1000 the header size 16,
// 00A00000 the product 0xA000 and 2301 the version 0x123; the tail brings the bytes to 16. Product
// 0xA000 stands for a family and is spelled out as eight ids.
void TestUpdateFinders::vupHeaders_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("version"); // -1: refused
    QTest::addColumn<QString>("prodIds");
    const QByteArray tail(6, '\0');
    QTest::newRow("family") << QByteArray::fromHex("66991000 00A00000 2301") + tail << 0x123
                            << "0xA001,0xA002,0xA005,0xA006,0xA003,0xA004,0xA007,0xA008";
    QTest::newRow("one product") << QByteArray::fromHex("66992000 23A10000 2301") + tail << 0x123
                                 << "0xA123";
    QTest::newRow("header 15") << QByteArray::fromHex("66990F00 23A10000 2301") + tail << -1 << "";
    QTest::newRow("big-endian magic")
        << QByteArray::fromHex("99661000 23A10000 2301") + tail << -1 << "";
    // Ten bytes are just enough to reach the end of the version. With nine the version reads as 0
    // while the product is still known, which is why refusal is marked by -1 and not by 0.
    QTest::newRow("ten bytes") << QByteArray::fromHex("66991000 00000000 2301") << 0x123
                               << "0x0000";
    QTest::newRow("nine bytes") << QByteArray::fromHex("66991000 23A10000 23") << 0 << "0xA123";
}

void TestUpdateFinders::vupHeaders()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, version);
    QFETCH(QString, prodIds);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.vup"));
    QVERIFY(writeFile(path, bytes));
    const QVariantMap info = VupUpdateFinder().firmwareInfo(path);
    QCOMPARE(info.isEmpty(), version < 0);
    if (version >= 0) {
        QCOMPARE(info.value(QStringLiteral("appVersion")).toInt(), version);
        QCOMPARE(info.value(QStringLiteral("prodIds")).toString(), prodIds);
    }
}

void TestUpdateFinders::reindexWhileAsking()
{
    // Two folders that index to different tables; the GUI thread must only
    // ever see one of them whole.
    QTemporaryDir other;
    QVERIFY(generate(other.path(),
                     {QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--product"),
                      QStringLiteral("0xA381"), QStringLiteral("--seed"), QStringLiteral("7")}));
    // Held by pointer so that the test can destroy it at a moment of its choosing, in the middle
    // of an index run.
    auto handler = std::make_unique<DetachedUpdateFinderHandler>(mDir.filePath("app"));
    bool deciderAsked = false;
    handler->setMandatoryUpdateDecider([&deciderAsked](kx::ProdId, kx::AppVersion) {
        deciderAsked = true;
        return false;
    });
    FirmwarePaths a{mFiles, mFiles, mFiles, mFiles, {}, {}, {}};
    FirmwarePaths b{other.path(), other.path(), other.path(), other.path(), {}, {}, {}};
    // The requests follow each other without a wait, so new paths arrive while earlier ones may
    // still be indexing. Round 19 is the last and sets b, the table that must remain.
    for (int round = 0; round < 20; ++round)
        handler->setFirmwarePaths(round % 2 ? b : a);
    QElapsedTimer clock;
    clock.start();
    int answers = 0;
    while (clock.elapsed() < 3000) {
        XupUpdateFinder::UpdateInfo xi;
        handler->getXupUpdateFinder()->findUpdate({kx::ProdId(0xA381), kx::AppVersion(0x0100)}, xi);
        // Table a's newest file for 0xA381 is 3.00, table b's 3.00 as well
        // but never an empty or half table once the first is in.
        if (xi.updateAvailable)
            QCOMPARE(xi.appVersion.number(), 0x0300FFu);
        const int bup = int(handler->getBleUpdateFinder()->fileInfos().size());
        // 0 is the state before the first index, 6 is folder a (three .bup and three .bin) and 4
        // is folder b (two of each). Another number would mean a half-built or mixed table.
        QVERIFY2(bup == 0 || bup == 4 || bup == 6, qPrintable(QString::number(bup)));
        DupUpdateFinder::UpdateInfo di;
        handler->getDupUpdateFinder()->findUpdate({kx::ProdId(0xA381), kx::AppVersion(0x100)}, di);
        ++answers;
        // Lets events queued for this thread be delivered, which a loop without it would hold back
        // for the whole three seconds.
        QCoreApplication::processEvents();
    }
    QVERIFY(answers > 0);
    XupUpdateFinder::UpdateInfo last;
    QVERIFY(handler->getXupUpdateFinder()->findUpdate({kx::ProdId(0xA381), kx::AppVersion(0x100)},
                                                      last));
    QVERIFY(deciderAsked);
    // Quitting during a re-index stops it and returns.
    handler->setFirmwarePaths(a);
    handler.reset();
}

void TestUpdateFinders::applicationFolderOnly()
{
    // A run without a firmware library: the files lying in the application's
    // folder are offered, those of its sub-folders are not.
    QTemporaryDir app;
    QVERIFY(generate(app.path(), {QStringLiteral("--kinds"), QStringLiteral("xup,bup")}));
    // Five newer files for the same product lie one level down, so a search that entered
    // sub-folders would show up as a wrong version and not just as a longer list.
    QVERIFY(generate(QDir(app.path()).filePath(QStringLiteral("sub")),
                     {QStringLiteral("--kinds"), QStringLiteral("xup"), QStringLiteral("--count"),
                      QStringLiteral("5"), QStringLiteral("--product"), QStringLiteral("0xA042")}));
    // The sub-folder's fw0004.xup (3.04) would win for 0xA042 if it were seen.
    DetachedUpdateFinderHandler handler(app.path());
    handler.indexApplicationFolder();
    XupUpdateFinder::UpdateInfo info;
    const XupUpdateFinder::DeviceInfo device{kx::ProdId(0xA042), kx::AppVersion(0x0100)};
    // Indexing runs on the finder thread and the call above does not wait for it, so the question
    // is repeated until an answer comes or Qt Test's time limit ends it.
    QTRY_VERIFY(handler.getXupUpdateFinder()->findUpdate(device, info));
    QCOMPARE(QString::fromStdString(info.fileName), QDir(app.path()).filePath("fw0000.xup"));
    QCOMPARE(info.appVersion.number(), 0x0300FFu);
    // Polled separately, as the .xup answer does not prove that this index is ready too. The one
    // entry is the .bup of the application's folder.
    QTRY_COMPARE(int(handler.getBleUpdateFinder()->fileInfos().size()), 1);
}

// Runs the tests under a QCoreApplication, which gives them an event loop without needing a
// display. The moc file has to be included after it because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TestUpdateFinders)
#include "tst_updatefinders.moc"
