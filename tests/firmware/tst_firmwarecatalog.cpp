// The firmware library's maps and rules: adding, splitting and removing
// records, the choice of each product's active file, the built-in exception
// table and the rules that decide what is taken in.
#include "firmware/library/FirmwareCatalog.h"
#include "firmware/library/FirmwareDatabase.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using Ids = QList<quint32>;

namespace {

// The md5 also gives the file name, so record("x", ...) describes x.xup. Any short text will do,
// since the catalog is not asked to read the files.
FileMetadata record(const QString& md5, Ids products, quint32 version, quint32 release = 0)
{
    FileMetadata m;
    m.md5 = md5;
    m.originalName = md5 + ".xup";
    m.extension = "xup";
    m.path = "xup-firmware/" + m.originalName;
    m.productIds = products;
    m.firmwareVersion = version;
    m.releaseId = release;
    return m;
}

// A limit written in the older 16-bit form.
FileMetadata currentRecord()
{
    // Version 0x0200FF is in the wider form, while the limit 0x0161 below is not; comparing the
    // two forms is what the first newFirmwareBetter row is about.
    FileMetadata m = record("a", {1}, 0x0200FF);
    m.minVersion = 0x0161;
    m.minVersionSettings = 0;
    return m;
}

} // namespace

class TestFirmwareCatalog : public QObject
{
    Q_OBJECT

private slots:
    void addTwiceChangesNothing();
    void splitTakesProductsAway();
    void activeChoice_data();
    void activeChoice();
    void removeClearsAllProducts();
    void newFirmwareBetter_data();
    void newFirmwareBetter();
    void shouldUpdate();
    void exceptionTable();
    void builtInExceptions();
};

void TestFirmwareCatalog::addTwiceChangesNothing()
{
    FirmwareCatalog catalog;
    // The second argument decides whether the change is also written to the database; it is false
    // wherever the catalog has none.
    QVERIFY(catalog.addFileMetadata(record("x", {1, 2}, 0x100), false));
    // The same products in another order count as the same record, so the call reports no change.
    QVERIFY(!catalog.addFileMetadata(record("x", {2, 1}, 0x100), false));
    QCOMPARE(catalog.metadata.value("x").size(), 1);
}

void TestFirmwareCatalog::splitTakesProductsAway()
{
    // The order of these locals matters: the catalog holds a pointer to the database, whose file
    // lies in the folder, so they must be destroyed in reverse.
    QTemporaryDir dir;
    FirmwareDatabase db(dir.filePath("firmware.db"));
    QVERIFY(db.initialize());
    FirmwareCatalog catalog;
    catalog.setDatabase(&db);
    catalog.addFileMetadata(record("x", {0xA, 0xB}, 0x100), true);
    catalog.addFileMetadata(record("z", {0xC}, 0x100), true);
    // File y for A with another version: x keeps only B, in memory and on disk.
    catalog.addFileMetadata(record("y", {0xA}, 0x200), true);
    QCOMPARE(catalog.metadata.value("x").value(0).productIds, Ids{0xB});
    QCOMPARE(catalog.active.value(0xA).md5, QStringLiteral("y"));
    QCOMPARE(catalog.active.value(0xB).md5, QStringLiteral("x"));

    // Loaded into fresh maps, so these checks see what was written to disk and not the catalog's
    // own state.
    MetadataMap stored;
    ActiveFirmwareMap active;
    QMap<quint32, quint32> releases;
    QVERIFY(db.loadAllMetadata(stored, active, releases));
    QCOMPARE(stored.value("x").size(), 1);
    QCOMPARE(stored.value("x").value(0).productIds, Ids{0xB});
    QCOMPARE(active.keys(), (Ids{0xA, 0xB, 0xC}));

    // A record whose products are all taken leaves its md5 with no entry.
    catalog.addFileMetadata(record("w", {0xC}, 0x300), false);
    // The key stays with an empty list, so contains() alone does not tell whether a record exists.
    QVERIFY(catalog.metadata.contains("z"));
    QVERIFY(catalog.metadata.value("z").isEmpty());
}

void TestFirmwareCatalog::activeChoice_data()
{
    QTest::addColumn<FileMetadata>("second");
    QTest::addColumn<QString>("active");
    QTest::newRow("newer version wins") << record("b", {1}, 0x200, 1) << "b";
    // Version 0x050 replaces 0x100: the record taken last wins, with no ordering by version.
    QTest::newRow("older version wins too") << record("b", {1}, 0x050, 1) << "b";
    // The md5 is the same but the release goes from 1 to 2, which is enough to count as a change
    // and update the active entry.
    FileMetadata sameFile = record("a", {1}, 0x100, 2);
    QTest::newRow("same file, other release") << sameFile << "a";
}

void TestFirmwareCatalog::activeChoice()
{
    QFETCH(FileMetadata, second);
    QFETCH(QString, active);
    FirmwareCatalog catalog;
    QVERIFY(catalog.addFileMetadata(record("a", {1}, 0x100, 1), false));
    // Called directly, so only the active map is tested and not the list of records.
    QVERIFY(catalog.updateActiveFirmwareMap(second));
    QCOMPARE(catalog.active.value(1).md5, active);
    QCOMPARE(catalog.active.value(1).releaseId, second.releaseId);
    // The same record again changes nothing.
    QVERIFY(!catalog.updateActiveFirmwareMap(second));
}

void TestFirmwareCatalog::removeClearsAllProducts()
{
    FirmwareCatalog catalog;
    const FileMetadata both = record("a", {1, 2}, 0x100);
    catalog.addFileMetadata(both, false);
    // This makes b the active file of product 2, while the record removed next still names
    // products 1 and 2.
    catalog.addFileMetadata(record("b", {2}, 0x200), false);
    catalog.removeFileMetadata(both, false);
    QVERIFY(!catalog.active.contains(1));
    // Also the product whose active file is another one.
    QVERIFY(!catalog.active.contains(2));
    QVERIFY(!catalog.metadata.contains("a"));
    // The record of b survives, although product 2 is left without an active file.
    QVERIFY(catalog.metadata.contains("b"));
}

void TestFirmwareCatalog::newFirmwareBetter_data()
{
    QTest::addColumn<FileMetadata>("candidate");
    QTest::addColumn<bool>("better");
    const FileMetadata current = currentRecord();
    FileMetadata m = current;
    // 0x0161 widened to the longer form is 0x0161FF, so both limits are equal and the candidate is
    // no better.
    m.minVersion = 0x0161FF;
    QTest::newRow("widened limit is equal") << m << false;
    m = current;
    m.firmwareVersion = 0x0100FF;
    // "Better" means different here: 0x0100FF is below the current 0x0200FF and still counts.
    QTest::newRow("lower version") << m << true;
    m = current;
    m.md5 = "b";
    QTest::newRow("other md5") << m << true;
    m = current;
    m.minVersionSettings = 0x0162;
    QTest::newRow("other settings limit") << m << true;
    m = current;
    m.unwantedVersions = {0x0101FF};
    m.releaseId = 9;
    // Two fields differ from the current record at once, and the answer is still no.
    QTest::newRow("unwanted and release not compared") << m << false;
}

void TestFirmwareCatalog::newFirmwareBetter()
{
    QFETCH(FileMetadata, candidate);
    QFETCH(bool, better);
    QCOMPARE(FirmwareCatalog::isNewFirmwareBetter(candidate, currentRecord()), better);
}

void TestFirmwareCatalog::shouldUpdate()
{
    FirmwareCatalog catalog;
    catalog.addFileMetadata(record("a", {1}, 0x100), false);
    QVERIFY(!catalog.shouldUpdateFirmware(record("a", {1}, 0x100)));
    // The file is known, but product 2 has no active entry yet, and one such product is enough.
    QVERIFY(catalog.shouldUpdateFirmware(record("a", {1, 2}, 0x100)));
    QVERIFY(catalog.shouldUpdateFirmware(record("b", {1}, 0x100)));
    // Without products there is nothing the file could be active for, so even an unknown md5 asks
    // for no update.
    QVERIFY(!catalog.shouldUpdateFirmware(record("b", {}, 0x100)));
}

void TestFirmwareCatalog::exceptionTable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("exceptions.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Ten entries go in and six are kept. The checks below find five of them: the md5, the two
    // products, the extension and BLE.bin. The action may be a number or a number in quotes.
    file.write(R"({"doc": "ignored", "exceptions": [
        {"action": 4, "fileName": "a"},
        {"action": "x", "fileName": "b"},
        {"action": "1", "md5sum": "ABCDEF"},
        {"action": 2, "productId": ""},
        {"action": 2, "productId": "0xc024"},
        {"action": 2, "productId": "A042"},
        {"action": 3, "fileName": "noextension"},
        {"action": 3, "fileName": "*.SWU"},
        {"action": 0, "fileName": "BLE.bin"},
        {"action": 0, "fileName": "", "md5sum": ""}
    ]})");
    // Closed before loading, so that the buffered text is in the file when load() reads it.
    file.close();
    FirmwareCatalog catalog;
    catalog.exceptions.load(path);
    QCOMPARE(catalog.exceptions.entries().size(), 6);

    // Matches "ABCDEF" in the table: md5 sums are compared without regard to case.
    FileMetadata m = record("abcdef", {0x1}, 0x100);
    QVERIFY(catalog.shouldSkipDownload(m));
    // Product ids are read as hex with or without the prefix, so "A042" and "0xc024" both work.
    m = record("other", {0xA042}, 0x100);
    QVERIFY(catalog.shouldSkipDownload(m));
    m = record("other", {0xC024}, 0x100);
    QVERIFY(catalog.shouldSkipDownload(m));
    m = record("other", {0x1}, 0x100);
    m.extension = "swu";
    QVERIFY(catalog.shouldSkipDownload(m));
    // Only the extension changes back, which proves that it alone caused the skip.
    m.extension = "xup";
    QVERIFY(!catalog.shouldSkipDownload(m));

    // The name matches in any case, while fileNames() returns it as the table spells it.
    m.originalName = "ble.BIN";
    QVERIFY(catalog.exceptions.matches(m, FirmwareFileExceptions::CopyOnly));
    QCOMPARE(catalog.exceptions.fileNames(FirmwareFileExceptions::CopyOnly),
             QStringList{"BLE.bin"});
    // The product entries carry no file name, so they add nothing to this list.
    QCOMPARE(catalog.exceptions.fileNames(FirmwareFileExceptions::NoDownloadProduct),
             QStringList{});

    // A missing table keeps what was loaded.
    catalog.exceptions.load(dir.filePath("none.json"));
    QCOMPARE(catalog.exceptions.entries().size(), 6);
}

void TestFirmwareCatalog::builtInExceptions()
{
    FirmwareFileExceptions exceptions;
    // Without a path, the built-in table is loaded.
    exceptions.load();
    FileMetadata m = record("any", {0xC024}, 0x100);
    QVERIFY(exceptions.matches(m, FirmwareFileExceptions::NoDownloadProduct));
    // Asking for one action at a time shows which rule matched: here the extension, whatever the
    // product.
    m = record("any", {0xA042}, 0x100);
    m.extension = "swu";
    QVERIFY(exceptions.matches(m, FirmwareFileExceptions::NoDownloadExtension));
}

QTEST_GUILESS_MAIN(TestFirmwareCatalog)
#include "tst_firmwarecatalog.moc"
