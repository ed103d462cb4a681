// The firmware library's SQLite index on real files: the check and recovery
// of new, garbage and emptied files, the two sync markers, and records
// stored by either writer loading back as they were.
#include "firmware/library/FirmwareDatabase.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlQuery>
#include <QtTest/QtTest>

namespace {

// Both limits and the origin path are filled in, so a column lost on the way to disk or back would
// show.
FileMetadata record(const QString& md5, QList<quint32> products, quint32 version,
                    quint32 release = 0)
{
    FileMetadata m;
    m.md5 = md5;
    m.originalName = md5 + ".xup";
    m.extension = "xup";
    m.path = "xup-firmware/" + m.originalName;
    m.originPath = ":/xup-firmware/" + m.originalName;
    m.productIds = products;
    m.firmwareVersion = version;
    m.minVersion = 0x300;
    m.minVersionSettings = 0x321;
    m.releaseId = release;
    return m;
}

QStringList unwantedColumn()
{
    // Uses the connection the database class opened under this name, so a FirmwareDatabase must be
    // open in the calling test.
    QSqlQuery query(QSqlDatabase::database(FirmwareDatabase::ConnectionName));
    // A failed QVERIFY returns without a value, which a function returning a list cannot do, hence
    // the void lambda. After a failure the loop below simply finds no rows.
    [&] {
        QVERIFY(query.exec("SELECT unwanted_versions FROM firmware_metadata ORDER BY id"));
    }();
    QStringList out;
    // The column holds JSON text; simplified() folds its line breaks and indents into single
    // spaces so that it can be compared as one line.
    while (query.next())
        out << QString::fromUtf8(query.value(0).toByteArray()).simplified();
    return out;
}

// Returns -1 when the query fails, so a missing table cannot be mistaken for an empty one. The
// table name goes into the text because SQL cannot bind names.
int count(const char* table)
{
    QSqlQuery query(QSqlDatabase::database(FirmwareDatabase::ConnectionName));
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) ||
        !query.next())
        return -1;
    return query.value(0).toInt();
}

} // namespace

class TestFirmwareDatabase : public QObject
{
    Q_OBJECT

private slots:
    void checkAndRecover_data();
    void checkAndRecover();
    void syncMarkers();
    void recordsRoundTrip();
    void removeOneMatch();
    void lastProductRowWins();
    void clearReplacesFile();

private:
    // Shared by all the tests, so each one uses its own file name.
    QTemporaryDir mDir;
};

void TestFirmwareDatabase::checkAndRecover_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // With no content the test writes no file, so the database starts without tables and the check
    // names the first one it misses.
    QTest::newRow("new file") << QByteArray() << "Table firmware_metadata is corrupted or missing";
    QByteArray garbage(8192, 'g');
    // An empty reason means that any message will do, as long as there is one.
    QTest::newRow("garbage") << garbage << "";
}

void TestFirmwareDatabase::checkAndRecover()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    const QString path = mDir.filePath(QStringLiteral("%1.db").arg(QTest::currentDataTag()));
    // The file object ends with this block, which flushes and closes it before the database opens
    // the same path.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    FirmwareDatabase db(path);
    QString why;
    QVERIFY(!db.checkDatabaseIntegrity(why));
    if (!reason.isEmpty())
        QCOMPARE(why, reason);
    else
        QVERIFY(!why.isEmpty());
    QVERIFY(db.recoverDatabase());
    // Cleared so that the comparison below shows that a passed check leaves no message behind.
    why.clear();
    QVERIFY(db.checkDatabaseIntegrity(why));
    QCOMPARE(why, QString());
    // 0 and not -1: recovery created the table and left it empty.
    QCOMPARE(count("sync_resources_settings"), 0);
}

void TestFirmwareDatabase::syncMarkers()
{
    FirmwareDatabase db(mDir.filePath("markers.db"));
    QVERIFY(db.initialize());
    // 77 is a marker value that shows whether a getter wrote to its argument.
    quint32 value = 77;
    // The two getters differ on an empty table: this one succeeds and gives 0, while the remote
    // one returns false and leaves the argument alone.
    QVERIFY(db.getResourcesFirmwareLastSyncVersion(value));
    QCOMPARE(value, 0u);
    value = 77;
    QVERIFY(!db.getRemoteFirmwareLastSyncTimestamp(value));
    QCOMPARE(value, 77u);
    for (quint32 v : {0x0651FFu, 0x0700FFu}) {
        QVERIFY(db.setResourcesFirmwareLastSyncVersion(v));
        // v + 1 differs from the other marker, 0x065200 against 0x0651FF in the first round, so
        // mixing up the two tables would show.
        QVERIFY(db.setRemotesFirmwareLastSyncTimestamp(v + 1));
        QVERIFY(db.getResourcesFirmwareLastSyncVersion(value));
        QCOMPARE(value, v);
        QVERIFY(db.getRemoteFirmwareLastSyncTimestamp(value));
        QCOMPARE(value, v + 1);
    }
    // Both tables keep their one row.
    QCOMPARE(count("sync_resources_settings"), 1);
    QCOMPARE(count("remote_timestamp_settings"), 1);
    // The largest unsigned value would come back negative if it passed through a signed 32-bit
    // number.
    QVERIFY(db.setRemotesFirmwareLastSyncTimestamp(0xFFFFFFFFu));
    QVERIFY(db.getRemoteFirmwareLastSyncTimestamp(value));
    QCOMPARE(value, 0xFFFFFFFFu);
}

void TestFirmwareDatabase::recordsRoundTrip()
{
    FirmwareDatabase db(mDir.filePath("records.db"));
    QVERIFY(db.initialize());
    FileMetadata first = record("aa", {0xA042, 0x0300}, 0x0123FF, 7);
    first.unwantedVersions = {0x1A2, 0x40};
    first.productIds = {0x0300, 0xA042};
    FileMetadata second = record("bb", {}, 0x10);

    // The single writer spells the versions one way...
    QVERIFY(db.insertMetadataInDatabase(first));
    // Lower-case digits without padding, in the order given.
    QCOMPARE(unwantedColumn(), QStringList{R"([ "0x1a2", "0x40" ])"});
    // ... the bulk writer another; both load back alike.
    MetadataMap map;
    map["aa"] = {first};
    map["bb"] = {second};
    // Replaces what was stored: the row inserted above is gone, and two rows remain, one for each
    // record in the map.
    QVERIFY(db.saveMetadataMap(map));
    // Upper-case digits padded to three places, so 0x40 becomes 0x040. A record without unwanted
    // versions stores an empty array and not a null.
    QCOMPARE(unwantedColumn(), (QStringList{R"([ "0x1A2", "0x040" ])", "[ ]"}));
    // Both rows belong to aa, as bb has no products.
    QCOMPARE(count("product_ids"), 2);

    MetadataMap byMd5;
    ActiveFirmwareMap byProduct;
    // Filled beforehand with a product that no record names, to see whether loading keeps it.
    QMap<quint32, quint32> releases{{0x9999, 3}};
    QVERIFY(db.loadAllMetadata(byMd5, byProduct, releases));
    QCOMPARE(byMd5.size(), 2);
    const FileMetadata loaded = byMd5.value("aa").value(0);
    QVERIFY(FileMetadata::haveEqualConfiguration(loaded, first));
    QCOMPARE(loaded.unwantedVersions, (QList<quint32>{0x1A2, 0x40}));
    QCOMPARE(loaded.path, first.path);
    QCOMPARE(loaded.originPath, first.originPath);
    QCOMPARE(byProduct.keys(), (QList<quint32>{0x0300, 0xA042}));
    QCOMPARE(byMd5.value("bb").value(0).productIds, QList<quint32>{});
    // The release map is only added to.
    QCOMPARE(releases, (QMap<quint32, quint32>{{0x0300, 7}, {0xA042, 7}, {0x9999, 3}}));

    // Entries the loader does not take.
    QSqlQuery query(QSqlDatabase::database(FirmwareDatabase::ConnectionName));
    // Written with plain SQL, because neither writer produces such entries. Of the four, two
    // values come back: 0 and 7.
    QVERIFY(query.exec(R"(UPDATE firmware_metadata SET unwanted_versions =
        '["0X12", 5, "0x123456789", "0x7"]' WHERE md5sum = 'aa')"));
    // A product row whose md5 and metadata id belong to no record; loading must skip it and still
    // succeed.
    QVERIFY(query.exec("INSERT INTO product_ids (md5sum, product_id, release_id, metadata_id) "
                       "VALUES ('zz', 5, 1, 9999)"));
    // The md5 map still holds the earlier load, and the first record under aa is now the changed
    // one, so loading replaced the old entry and did not append to it.
    QVERIFY(db.loadAllMetadata(byMd5, byProduct, releases));
    QCOMPARE(byMd5.value("aa").value(0).unwantedVersions, (QList<quint32>{0, 7}));
    QVERIFY(!byProduct.contains(5));

    // Saving an empty map empties both tables.
    QVERIFY(db.saveMetadataMap({}));
    QCOMPARE(count("firmware_metadata"), 0);
    QCOMPARE(count("product_ids"), 0);
}

void TestFirmwareDatabase::removeOneMatch()
{
    FirmwareDatabase db(mDir.filePath("remove.db"));
    QVERIFY(db.initialize());
    const FileMetadata m = record("cc", {1, 2}, 0x100);
    QVERIFY(db.insertMetadataInDatabase(m));
    // Inserting does not look for duplicates, so the same record now has two rows, with two
    // product rows each.
    QVERIFY(db.insertMetadataInDatabase(m));
    FileMetadata other = m;
    other.firmwareVersion = 0x101;
    // The md5 is the same but the version differs, so nothing matches, nothing is deleted and the
    // result is false.
    QVERIFY(!db.removeMetadataFromDatabase(other));
    QCOMPARE(count("firmware_metadata"), 2);
    QVERIFY(db.removeMetadataFromDatabase(m));
    QCOMPARE(count("firmware_metadata"), 1);
    // One twin went with its own two product rows; the other two still belong to the twin that
    // stays.
    QCOMPARE(count("product_ids"), 2);
    QVERIFY(db.removeMetadataFromDatabase(m));
    QCOMPARE(count("firmware_metadata"), 0);
    QCOMPARE(count("product_ids"), 0);
}

void TestFirmwareDatabase::lastProductRowWins()
{
    FirmwareDatabase db(mDir.filePath("last.db"));
    QVERIFY(db.initialize());
    QVERIFY(db.insertMetadataInDatabase(record("dd", {1}, 0x100, 4)));
    // Both records name product 1 and both stay stored. On loading, the later row decides the
    // active file and the release, here ee and 5.
    QVERIFY(db.insertMetadataInDatabase(record("ee", {1}, 0x200, 5)));
    MetadataMap byMd5;
    ActiveFirmwareMap byProduct;
    QMap<quint32, quint32> releases;
    QVERIFY(db.loadAllMetadata(byMd5, byProduct, releases));
    QCOMPARE(byProduct.value(1).md5, QStringLiteral("ee"));
    QCOMPARE(releases.value(1), 5u);
}

void TestFirmwareDatabase::clearReplacesFile()
{
    FirmwareDatabase db(mDir.filePath("clear.db"));
    QVERIFY(db.initialize());
    QVERIFY(db.insertMetadataInDatabase(record("ff", {1}, 0x100)));
    // A marker other than 0, so that the 0 read after clearing proves it was wiped.
    QVERIFY(db.setResourcesFirmwareLastSyncVersion(0x0651FF));
    QVERIFY(db.clearDatabase());
    quint32 version = 1;
    // The object is used again without another initialize(), so clearing has to leave an open
    // database with its tables in place.
    QVERIFY(db.getResourcesFirmwareLastSyncVersion(version));
    QCOMPARE(version, 0u);
    QCOMPARE(count("firmware_metadata"), 0);
    QString why;
    QVERIFY(db.checkDatabaseIntegrity(why));
}

QTEST_GUILESS_MAIN(TestFirmwareDatabase)
#include "tst_firmwaredatabase.moc"
