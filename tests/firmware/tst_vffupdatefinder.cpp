// The finder that describes .vff files: the numbers a "Version" stands for,
// and resource files read through a copy of the finder's own.
#include "firmware/library/FirmwareParser.h"
#include "firmware/library/MinimumFirmwareVersionReader.h"
#include "kxbusupdater/VffUpdateFinder.h"
#include "tests/firmware/VffFixture.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QResource>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using vfftest::Part;

namespace {

// Succeeds only when the open worked and every byte was taken, so a QVERIFY around it also catches
// a short write. WriteOnly truncates, which lets the data rows reuse one file name, and f is
// closed on return, before anyone reads the file.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestVffUpdateFinder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firmwareInfo_data();
    void firmwareInfo();
    void resourceFileThroughOwnCopy();
    void parserOverResourceFile();
    void folderIndexAndUpdate();

private:
    // Shared by all test functions and deleted with the test object, so names inside it must not
    // clash. The folder test counts files and therefore works in a subfolder of its own.
    QTemporaryDir mDir;
    // Kept from registration to cleanup, because unregisterResource has to be given the same path.
    QString mResourceFile;
};

// Runs once before the tests, and a failure here skips them all. The order is fixed: firmware
// file, list that names it, compiled resource, registration.
void TestVffUpdateFinder::initTestCase()
{
    QVERIFY(mDir.isValid());
    // A resource file as the program carries them, made with the resource
    // compiler and registered at run time.
    const QString folder = mDir.filePath(QStringLiteral("res"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(folder + QStringLiteral("/2612568.vff"), vfftest::file({Part()})));
    // Prefix and alias together give the path :/kxbus-firmware/2612568.vff that two tests open.
    // The alias drops the res/ folder from it.
    QVERIFY(writeFile(mDir.filePath(QStringLiteral("vff.qrc")),
                      "<RCC><qresource prefix=\"/kxbus-firmware\">"
                      "<file alias=\"2612568.vff\">res/2612568.vff</file>"
                      "</qresource></RCC>"));
    mResourceFile = mDir.filePath(QStringLiteral("vff.rcc"));
    QProcess rcc;
    // The list file is passed by its bare name, so the compiler has to start in this folder.
    rcc.setWorkingDirectory(mDir.path());
    rcc.start(QStringLiteral(TC_RCC), {QStringLiteral("--binary"), QStringLiteral("vff.qrc"),
                                       QStringLiteral("-o"), mResourceFile});
    // Also false when the compiler could not be started, so it must be checked before the exit
    // code means anything.
    QVERIFY(rcc.waitForFinished(60000));
    QCOMPARE(rcc.exitCode(), 0);
    QVERIFY(QResource::registerResource(mResourceFile));
}

void TestVffUpdateFinder::cleanupTestCase()
{
    QResource::unregisterResource(mResourceFile);
}

void TestVffUpdateFinder::firmwareInfo_data()
{
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<bool>("broken");
    QTest::addColumn<uint>("appVersion");
    QTest::addColumn<QString>("prodIds");
    QTest::addColumn<QString>("prodStr");
    // The digits of Version are read as hexadecimal: 0x2612568 splits into the low twelve bits,
    // 0x568, and the product 0x2612, which is reported in decimal as 9746.
    QTest::newRow("inverter") << QByteArray("Part=Main,Version=2612568,Device=ZI.Var 12/800")
                              << false << 0x568u << "9746"
                              << "ZI.Var 12/800";
    // The quotes enclose the whole field, key included, and are gone from the reported name.
    // 0x1146113 splits into 0x1146, decimal 4422, and 0x113.
    QTest::newRow("battery unit, quoted name")
        << QByteArray("Version=1146113,\"Device=Unit v2\"") << false << 0x113u << "4422"
        << "Unit v2";
    // The comma ends the field, which then keeps its opening quote.
    QTest::newRow("quote cut by a comma")
        << QByteArray("Version=1146113,\"Device=Unit, v2\"") << false << 0x113u << "4422"
        << "";
    QTest::newRow("no name") << QByteArray("Version=1146113") << false << 0x113u << "4422"
                             << "";
    // Too few digits give zeros, yet the file still counts as readable and the returned map is not
    // empty.
    QTest::newRow("short version") << QByteArray("Version=123") << false << 0u << "0"
                                   << "";
    // Only the empty map is checked for a broken file. The last three columns are fillers, since
    // the test returns before it compares them.
    QTest::newRow("part checksum") << QByteArray("Version=2612568") << true << 0u << ""
                                   << "";
}

void TestVffUpdateFinder::firmwareInfo()
{
    QFETCH(QByteArray, parameters);
    QFETCH(bool, broken);
    QFETCH(uint, appVersion);
    QFETCH(QString, prodIds);
    QFETCH(QString, prodStr);
    Part p;
    p.parameters = parameters;
    p.partChecksumError = broken ? -1 : 0;
    const QString path = mDir.filePath(QStringLiteral("f.vff"));
    QVERIFY(writeFile(path, vfftest::file({p})));
    const QVariantMap info = VffUpdateFinder::firmwareInfo(path);
    QCOMPARE(VffUpdateFinder::processFileLocation(path), path);
    QCOMPARE(info.isEmpty(), broken);
    if (broken)
        return;
    QCOMPARE(info.value(QStringLiteral("filename")).toString(), path);
    QCOMPARE(info.value(QStringLiteral("appVersion")).toUInt(), appVersion);
    QCOMPARE(info.value(QStringLiteral("prodIds")).toString(), prodIds);
    QCOMPARE(info.value(QStringLiteral("prodStr")).toString(), prodStr);
    // A file on disk is read where it is and left there.
    QVERIFY(QFile::exists(path));
}

// The three calls play different parts: the first records where the copy lies, the second must
// find it there and then deletes it, and the third must make it again under the same path.
void TestVffUpdateFinder::resourceFileThroughOwnCopy()
{
    const QString resource = QStringLiteral(":/kxbus-firmware/2612568.vff");
    // A file of the same name in the shared temporary folder, which is not
    // this firmware, must not be read in its place.
    const QString decoy = QDir::temp().filePath(QStringLiteral("2612568.vff"));
    // A file of this name that was there before is left as it is and serves as the decoy. The flag
    // makes sure that only a file written here is removed at the end.
    const bool decoyWritten = !QFile::exists(decoy) && writeFile(decoy, "not firmware");
    QString first;
    for (int call = 0; call < 3; ++call) {
        const QVariantMap info = VffUpdateFinder::firmwareInfo(resource);
        const QString copy = info.value(QStringLiteral("filename")).toString();
        QVERIFY2(!copy.isEmpty() && copy != decoy, qPrintable(copy));
        QVERIFY(copy.endsWith(QStringLiteral("/2612568.vff")));
        QCOMPARE(info.value(QStringLiteral("appVersion")).toUInt(), 0x568u);
        QCOMPARE(info.value(QStringLiteral("prodIds")).toString(), QStringLiteral("9746"));
        // One copy, used again by the next call: none more beside it.
        if (call == 0)
            first = copy;
        QCOMPARE(copy, first);
        QCOMPARE(QDir(QFileInfo(copy).path()).entryList(QDir::Files).size(), 1);
        QCOMPARE(VffUpdateFinder::processFileLocation(resource), copy);
        // A copy that is gone is made again.
        if (call == 1)
            QVERIFY(QFile::remove(copy));
    }
    if (decoyWritten)
        QFile::remove(decoy);
}

void TestVffUpdateFinder::parserOverResourceFile()
{
    // Declared before the parser built on it, so it is also destroyed after it.
    MinimumFirmwareVersionReader table;
    FirmwareParser parser(table);
    const QString resource = QStringLiteral(":/kxbus-firmware/2612568.vff");
    const auto metadata = parser.parseFirmwareFile(resource, resource);
    QVERIFY(metadata);
    // The parser gives the product as a number, 0x2612, where the finder gives the decimal text
    // 9746 for the same file.
    QCOMPARE(metadata->productIds, QList<uint>{0x2612});
    QCOMPARE(metadata->firmwareVersion, 0x568u);
    QCOMPARE(metadata->originalName, QStringLiteral("2612568.vff"));

    Part broken;
    broken.partChecksumError = 1;
    const QString path = mDir.filePath(QStringLiteral("broken.vff"));
    QVERIFY(writeFile(path, vfftest::file({broken})));
    QVERIFY(!parser.parseFirmwareFile(path, path));
    QVERIFY(QFile::exists(path));
}

// The top folder holds one usable file of version 0x570, a broken one and a text file; the
// subfolder holds one of version 0x568.
void TestVffUpdateFinder::folderIndexAndUpdate()
{
    const QString top = mDir.filePath(QStringLiteral("index"));
    const QString sub = top + QStringLiteral("/older");
    QVERIFY(QDir().mkpath(sub));
    Part newer;
    newer.parameters = "Part=Main,Version=2612570,Device=ZI.Var 12/800";
    Part broken;
    broken.partChecksumError = 1;
    QVERIFY(writeFile(top + QStringLiteral("/a.VFF"), vfftest::file({newer})));
    QVERIFY(writeFile(top + QStringLiteral("/broken.vff"), vfftest::file({broken})));
    QVERIFY(writeFile(top + QStringLiteral("/notes.txt"), "x"));
    QVERIFY(writeFile(sub + QStringLiteral("/b.vff"), vfftest::file({Part()})));

    VffUpdateFinder finder;
    finder.setPathInfos({{top, false, false}});
    // Only a.VFF counts: the suffix matches in upper case too, while the file with a bad checksum
    // and the text file are left out.
    QCOMPARE(finder.fileInfos().size(), 1);
    QCOMPARE(finder.fileInfos().at(0).appVersion, 0x570);
    QCOMPARE(finder.fileInfos().at(0).prodIds, QStringLiteral("9746"));
    // Turning on the second field brings in the subfolder, so b.vff joins a.VFF.
    finder.setPathInfos({{top, true, false}});
    QCOMPARE(finder.fileInfos().size(), 2);

    // Each newer file is compared with the device, not with the best so
    // far: the last newer one in index order is chosen.
    finder.setPathInfos({{top, false, false}, {sub, false, false}});
    VffUpdateFinder::UpdateInfo update;
    // Both 0x570 and 0x568 are newer than 0x560. The subfolder is listed last, so its 0x568 wins
    // over the higher 0x570.
    QVERIFY(finder.findUpdate({9746, 0x560}, update));
    QCOMPARE(update.appVersion, 0x568);
    QCOMPARE(update.filename, sub + QStringLiteral("/b.vff"));
    // Cleared so that the values checked next can only come from the next call.
    update = {};
    QVERIFY(!finder.findUpdate({9746, 0x570}, update));
    // The version is filled in although no update was found, so a caller must go by the return
    // value and not by a non-zero version.
    QCOMPARE(update.appVersion, 0x570);
    // No file is for product 9747, so even a very old device version finds nothing.
    QVERIFY(!finder.findUpdate({9747, 0x100}, update));
}

QTEST_GUILESS_MAIN(TestVffUpdateFinder)
#include "tst_vffupdatefinder.moc"
