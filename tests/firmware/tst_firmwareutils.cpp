// The firmware library's record rules and utilities: list equivalence and
// configurations, version texts of each file kind, paths and names, the
// regenerated minimum-version table read back by the reader, and the orphan
// clean-up.
#include "firmware/library/FileMetadata.h"
#include "firmware/library/FirmwareUtils.h"
#include "tests/platform/wholefile/FileSizeLimit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using Ids = QList<quint32>;

namespace {

void touch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

FileMetadata record(const QString& md5, const QString& path, Ids products, quint32 version = 0x100)
{
    FileMetadata m;
    m.md5 = md5;
    m.path = path;
    m.originPath = QStringLiteral(":/xup-firmware/") + QFileInfo(path).fileName();
    m.productIds = products;
    m.firmwareVersion = version;
    return m;
}

} // namespace

class TestFirmwareUtils : public QObject
{
    Q_OBJECT

private slots:
    void addProductId();
    void listsEquivalent_data();
    void listsEquivalent();
    void equalConfiguration_data();
    void equalConfiguration();
    void numberToHex_data();
    void numberToHex();
    void threeBytesVersion();
    void feedNumber_data();
    void feedNumber();
    void parseVersionString_data();
    void parseVersionString();
    void resourcePathToLocal_data();
    void resourcePathToLocal();
    void uniqueFilePath();
    void copyResourceFile();
    void unsafeFeedTexts_data();
    void unsafeFeedTexts();
    void minimalVersionsFile();
    void orphanCleanUp();
};

void TestFirmwareUtils::addProductId()
{
    FileMetadata m;
    for (quint32 id : {7u, 3u, 5u, 3u})
        m.addProductId(id);
    QCOMPARE(m.productIds, (Ids{3, 5, 7}));
    m.addProductId(7);
    QCOMPARE(m.productIds, (Ids{3, 5, 7}));
}

void TestFirmwareUtils::listsEquivalent_data()
{
    QTest::addColumn<Ids>("a");
    QTest::addColumn<Ids>("b");
    QTest::addColumn<bool>("equivalent");
    QTest::newRow("order ignored") << Ids{1, 2} << Ids{2, 1} << true;
    QTest::newRow("length counts") << Ids{1, 2} << Ids{1, 2, 2} << false;
    QTest::newRow("same set, same length") << Ids{1, 1, 2} << Ids{1, 2, 2} << true;
    QTest::newRow("both empty") << Ids{} << Ids{} << true;
    QTest::newRow("other values") << Ids{1, 3} << Ids{1, 2} << false;
}

void TestFirmwareUtils::listsEquivalent()
{
    QFETCH(Ids, a);
    QFETCH(Ids, b);
    QFETCH(bool, equivalent);
    QCOMPARE(FileMetadata::areListsEquivalent(a, b), equivalent);
    FileMetadata m;
    m.unwantedVersions = a;
    QCOMPARE(m.hasEqualUnwantedVersions(b), equivalent);
}

void TestFirmwareUtils::equalConfiguration_data()
{
    QTest::addColumn<FileMetadata>("other");
    QTest::addColumn<bool>("equal");
    const FileMetadata base = record("a", "p/a.xup", {0xA042, 0xA043});
    FileMetadata m = base;
    m.md5 = "b";
    m.path = "q";
    m.originalName = "n";
    m.extension = "dup";
    m.originPath = "o";
    QTest::newRow("names and places differ") << m << true;
    m = base;
    m.productIds = {0xA043, 0xA042};
    QTest::newRow("products in other order") << m << true;
    m = base;
    m.releaseId = 1;
    QTest::newRow("release id differs") << m << false;
    m = base;
    m.minVersionSettings = 1;
    QTest::newRow("settings version differs") << m << false;
    m = base;
    m.unwantedVersions = {0x101};
    QTest::newRow("unwanted versions differ") << m << false;
}

void TestFirmwareUtils::equalConfiguration()
{
    QFETCH(FileMetadata, other);
    QFETCH(bool, equal);
    QCOMPARE(FileMetadata::haveEqualConfiguration(record("a", "p/a.xup", {0xA042, 0xA043}), other),
             equal);
}

void TestFirmwareUtils::numberToHex_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded id") << 0xA30Cu << 4 << "0xA30C";
    QTest::newRow("short id") << 0x12u << 4 << "0x0012";
    QTest::newRow("exact") << 0x300u << 3 << "0x300";
    QTest::newRow("never shortened") << 0x0310FFu << 3 << "0x310FF";
    QTest::newRow("no width") << 0x1Fu << 0 << "0x1F";
    QTest::newRow("zero") << 0u << 3 << "0x000";
}

void TestFirmwareUtils::numberToHex()
{
    QFETCH(quint32, value);
    QFETCH(int, width);
    QFETCH(QString, text);
    QCOMPARE(FirmwareUtils::numberToHex(value, width), text);
}

void TestFirmwareUtils::threeBytesVersion()
{
    QCOMPARE(FirmwareUtils::getThreeBytesFwVersion(0), 0u);
    QCOMPARE(FirmwareUtils::getThreeBytesFwVersion(0x0161), 0x0161FFu);
    QCOMPARE(FirmwareUtils::getThreeBytesFwVersion(0xFFFF), 0xFFFFFFu);
    QCOMPARE(FirmwareUtils::getThreeBytesFwVersion(0x10000), 0x10000u);
    QCOMPARE(FirmwareUtils::getThreeBytesFwVersion(0x0161FF), 0x0161FFu);
    QCOMPARE(FirmwareUtils::versionToHexTC(QStringLiteral("v6.51")), 0x0651FFu);
}

void TestFirmwareUtils::feedNumber_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<quint32>("number");
    QTest::newRow("number") << QJsonValue(42) << 42u;
    QTest::newRow("text") << QJsonValue(QStringLiteral("42")) << 42u;
    QTest::newRow("fraction cut off") << QJsonValue(3.7) << 3u;
    QTest::newRow("largest") << QJsonValue(4294967295.0) << 4294967295u;
    // A number the field cannot hold reads as none, as such a text does.
    QTest::newRow("negative") << QJsonValue(-1) << 0u;
    QTest::newRow("past 32 bits") << QJsonValue(1e10) << 0u;
    QTest::newRow("huge") << QJsonValue(5.5e70) << 0u;
    QTest::newRow("text past 32 bits") << QJsonValue(QStringLiteral("10000000000")) << 0u;
}

void TestFirmwareUtils::feedNumber()
{
    QFETCH(QJsonValue, value);
    QFETCH(quint32, number);
    QCOMPARE(FirmwareUtils::feedNumber(value), number);
}

void TestFirmwareUtils::parseVersionString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<quint32>("version");
    QTest::newRow("xup") << "1.23"
                         << "xup" << 0x0123FFu;
    QTest::newRow("xup two digits") << "10.2"
                                    << "xup" << 0x1002FFu;
    QTest::newRow("bup") << "3.41"
                         << "bup" << 0x0341FFu;
    QTest::newRow("evcsup") << "1.05"
                            << "evcsup" << 0x0105FFu;
    QTest::newRow("dup is hexadecimal") << "4.10"
                                        << "dup" << 0x0410u;
    QTest::newRow("vup is decimal") << "4.10"
                                    << "vup" << 0x040Au;
    QTest::newRow("vff dotted") << "1.23"
                                << "vff" << 0x123u;
    QTest::newRow("vff plain") << "123"
                               << "vff" << 0x123u;
    QTest::newRow("three parts") << "1.2.3"
                                 << "xup" << 0u;
    QTest::newRow("empty part") << "1."
                                << "xup" << 0u;
    QTest::newRow("not a number") << "1.G"
                                  << "vup" << 0u;
    QTest::newRow("extension case counts") << "1.23"
                                           << "XUP" << 0u;
    QTest::newRow("no dot") << "123"
                            << "xup" << 0u;
    QTest::newRow("empty") << ""
                           << "xup" << 0u;
}

void TestFirmwareUtils::parseVersionString()
{
    QFETCH(QString, text);
    QFETCH(QString, extension);
    QFETCH(quint32, version);
    QCOMPARE(FirmwareUtils::parseVersionString(text, extension), version);
}

void TestFirmwareUtils::resourcePathToLocal_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("local");
    QTest::newRow("file") << ":/xup-firmware/a.xup"
                          << "/data/localFirmware"
                          << "/data/localFirmware/xup-firmware/a.xup";
    QTest::newRow("qrc url, trailing slash") << "qrc:/ble-firmware"
                                             << "/data/localFirmware/"
                                             << "/data/localFirmware/ble-firmware";
    QTest::newRow("one separator dropped") << ":/ble-firmware"
                                           << "/data//"
                                           << "/data//ble-firmware";
}

void TestFirmwareUtils::resourcePathToLocal()
{
    QFETCH(QString, resource);
    QFETCH(QString, folder);
    QFETCH(QString, local);
    QCOMPARE(FirmwareUtils::convertResourcePathToLocalPath(resource, folder), local);
}

void TestFirmwareUtils::uniqueFilePath()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("new/folder");
    QCOMPARE(FirmwareUtils::getUniqueFilePath(folder, "fw.xup"), folder + "/fw.xup");
    QVERIFY(QDir(folder).exists());
    touch(folder + "/fw.xup");
    touch(folder + "/fw_1.xup");
    QCOMPARE(FirmwareUtils::getUniqueFilePath(folder, "fw.xup"), folder + "/fw_2.xup");
    touch(folder + "/fw.4.16.xup");
    QCOMPARE(FirmwareUtils::getUniqueFilePath(folder, "fw.4.16.xup"), folder + "/fw_1.4.16.xup");
    touch(folder + "/plain");
    QCOMPARE(FirmwareUtils::getUniqueFilePath(folder, "plain"), folder + "/plain_1.");
}

void TestFirmwareUtils::copyResourceFile()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src/xup-firmware/fw.xup");
    touch(source, "content");
    const QString library = dir.filePath("lib");
    // The copy mirrors the source's folder below the library.
    const auto named = FirmwareUtils::copyResourceFileToLocal(source, library, "fw_0123");
    const QString expected =
        FirmwareUtils::convertResourcePathToLocalPath(QFileInfo(source).path(), library) +
        "/fw_0123.xup";
    QCOMPARE(named.value_or(QString()), expected);
    touch(expected, "older");
    QCOMPARE(FirmwareUtils::copyResourceFileToLocal(source, library, "fw_0123.xup"), named);
    QFile copy(expected);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("content"));
    QVERIFY(!FirmwareUtils::copyResourceFileToLocal(dir.filePath("none.xup"), library, {}));
}

void TestFirmwareUtils::unsafeFeedTexts_data()
{
    QTest::addColumn<QString>("md5");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("md5Ok");
    QTest::addColumn<bool>("nameOk");
    QTest::addColumn<bool>("extensionOk");
    const QString good = QString(32, 'a');
    QTest::newRow("good") << good << "fw.xup"
                          << "xup" << true << true << true;
    QTest::newRow("upper-case md5") << QString(32, 'F') << "a"
                                    << "XUP" << true << true << true;
    QTest::newRow("short md5") << QString(31, 'a') << "a"
                               << "x" << false << true << true;
    QTest::newRow("md5 not hex") << QString(31, 'a') + "g"
                                 << "a"
                                 << "x" << false << true << true;
    QTest::newRow("path in name") << good << "../fw.xup"
                                  << "xup" << true << false << true;
    QTest::newRow("dot dot") << good << ".."
                             << "a" << true << false << true;
    QTest::newRow("backslash") << good << "a\\b"
                               << "a" << true << false << true;
    QTest::newRow("empty") << ""
                           << ""
                           << "" << false << false << false;
    QTest::newRow("extension with path") << good << "a"
                                         << "x/y" << true << true << false;
    QTest::newRow("extension with dot") << good << "a"
                                        << ".xup" << true << true << false;
}

void TestFirmwareUtils::unsafeFeedTexts()
{
    QFETCH(QString, md5);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(bool, md5Ok);
    QFETCH(bool, nameOk);
    QFETCH(bool, extensionOk);
    QCOMPARE(FirmwareUtils::isValidMd5(md5), md5Ok);
    QCOMPARE(FirmwareUtils::isSafeFileName(name), nameOk);
    QCOMPARE(FirmwareUtils::isValidExtension(extension), extensionOk);
}

void TestFirmwareUtils::minimalVersionsFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("minFwVersions.json");
    MinimumFirmwareVersionReader builtIn;
    QCOMPARE(builtIn.init(QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath)),
             QStringList());

    // The library serves 0xA301 to 0xA304 and 0xA306 with its own limits.
    MetadataMap metadata;
    ActiveFirmwareMap active;
    FileMetadata served = record("m1", "xup-firmware/a.xup", {0xA301, 0xA302, 0xA303, 0xA304});
    served.minVersion = 0x400;
    served.minVersionSettings = 0x401;
    served.unwantedVersions = {0x1A2};
    FileMetadata single = record("m2", "xup-firmware/b.xup", {0xA306});
    metadata["m1"] = {served};
    metadata["m2"] = {single};
    for (const FileMetadata& m : {served, single})
        for (quint32 id : m.productIds)
            active.insert(id, m);
    QVERIFY(FirmwareUtils::generateMinimalVersionsJsonCompact(path, metadata, active));

    // Read back by the program's own reader: every row loads.
    MinimumFirmwareVersionReader reader;
    QCOMPARE(reader.init(path), QStringList());
    // The reader widens the older 16-bit form.
    QCOMPARE(reader.minimalFwVersion(kx::ProdId(0xA302)), 0x0400FFu);
    QCOMPARE(reader.minimalFwVersion(kx::ProdId(0xA306)), 0xFFu);
    // Products no file serves keep the built-in limits.
    for (quint16 id : {0xA305, 0xA307, 0xA308, 0xA309, 0xA30C, 0xA33A})
        QCOMPARE(reader.minimalFwVersion(kx::ProdId(id)), builtIn.minimalFwVersion(kx::ProdId(id)));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray rows =
        QJsonDocument::fromJson(file.readAll()).object().value("minimalVersions").toArray();
    QCOMPARE(rows.at(0).toObject().value("productId").toArray().size(), 4);
    QCOMPARE(rows.at(0).toObject().value("unwantedVersions").toArray(), QJsonArray{"0x1A2"});
    QVERIFY(!rows.at(1).toObject().contains("unwantedVersions"));
    QCOMPARE(rows.at(1).toObject().value("productId").toArray(), QJsonArray{"0xA306"});
    // The first built-in range is cut to what the library leaves over, its
    // neighbouring ids written as one range.
    QCOMPARE(rows.at(2).toObject().value("productId").toArray(),
             (QJsonArray{"0xA305", "0xA307:0xA309"}));
    QCOMPARE(rows.at(2).toObject().value("minVersion").toString(), QStringLiteral("0x300"));
    QCOMPARE(rows.at(3).toObject().value("productId").toString(), QStringLiteral("0xA30A:0xA30B"));

    // An unwritable target changes nothing.
    QVERIFY(!FirmwareUtils::generateMinimalVersionsJsonCompact(dir.filePath("no/such/dir/x.json"),
                                                               metadata, active));

    // Nor does a disk that fills half-way (a file size limit): the file
    // that was there keeps its bytes.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    metadata.remove("m2");
    {
        FileSizeLimit bound{rlim_t(before.size() / 2)};
        QVERIFY(bound.active());
        QVERIFY(!FirmwareUtils::generateMinimalVersionsJsonCompact(path, metadata, active));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"minFwVersions.json"});
}

void TestFirmwareUtils::orphanCleanUp()
{
    QTemporaryDir dir;
    const QString library = dir.path();
    const QString folder = library + "/xup-firmware";
    touch(folder + "/kept.xup");
    touch(folder + "/sub/kept2.xup");
    touch(folder + "/orphan.xup");
    touch(folder + "/Copied.BIN");
    touch(folder + "/moved.xup");
    touch(folder + "/.hidden");
    MetadataMap metadata;
    metadata["a"] = {record("a", "xup-firmware/kept.xup", {1})};
    metadata["b"] = {record("b", "xup-firmware/sub/kept2.xup", {2})};
    metadata["c"] = {record("c", "xup-firmware/elsewhere/moved.xup", {3})};
    // One file in two folders: the second record's copy stays too.
    metadata["e"] = {record("e", "dup-firmware/two.xup", {4}),
                     record("e", "xup-firmware/two.xup", {5})};
    touch(folder + "/two.xup");
    metadata["d"] = {};
    FirmwareUtils::cleanOrphanedFilesFast(folder, metadata, {"copied.bin"}, library);

    QStringList left;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        left << QDir(folder).relativeFilePath(walk.next());
    left.sort();
    QCOMPARE(left, (QStringList{".hidden", "Copied.BIN", "kept.xup", "sub/kept2.xup", "two.xup"}));
    QVERIFY(QDir(folder + "/sub").exists());
    // A missing folder is only reported.
    FirmwareUtils::cleanOrphanedFilesFast(library + "/none", metadata, {}, library);
}

QTEST_GUILESS_MAIN(TestFirmwareUtils)
#include "tst_firmwareutils.moc"
