#include "firmware/library/FirmwareDatabase.h"

#include "firmware/formats/FirmwareLog.h"
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QStandardPaths>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include "firmware/library/FirmwarePaths.h"

namespace {

QByteArray unwantedJson(const QList<quint32>& versions, bool bulkForm)
{
    QJsonArray array;
    for (const quint32 version : versions)
        array.append(bulkForm ? FirmwareUtils::numberToHex(version, 3)
                              : QStringLiteral("0x") + QString::number(version, 16));
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QList<quint32> unwantedFromJson(const QString& text)
{
    QList<quint32> out;
    if (text.isEmpty())
        return out;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray())
        return out;
    for (const QJsonValue& element : document.array()) {
        if (!element.isString() || !element.toString().startsWith(QLatin1String("0x")))
            continue;
        bool ok = false;
        const quint32 value = element.toString().mid(2).toUInt(&ok, 16);
        out.append(ok ? value : 0);
    }
    return out;
}

const char* const kCreateStatements[] = {
    "CREATE TABLE IF NOT EXISTS firmware_metadata (id                   INTEGER PRIMARY KEY "
    "AUTOINCREMENT,md5sum               TEXT NOT NULL,original_name        TEXT NOT "
    "NULL,extension            TEXT NOT NULL,path                 TEXT NOT NULL,origin_path   "
    "       TEXT NOT NULL,temp_path            TEXT,min_version          INTEGER NOT "
    "NULL,min_version_settings INTEGER NOT NULL,firmware_version     INTEGER NOT "
    "NULL,unwanted_versions    TEXT)",
    "CREATE TABLE IF NOT EXISTS product_ids (id          INTEGER PRIMARY KEY "
    "AUTOINCREMENT,md5sum      TEXT NOT NULL   ,product_id  INTEGER NOT NULL,release_id  INTEGER "
    "NOT NULL,metadata_id INTEGER NOT NULL,FOREIGN KEY(metadata_id) REFERENCES "
    "firmware_metadata(id))",
    "CREATE INDEX IF NOT EXISTS idx_firmware_md5 ON firmware_metadata (md5sum)",
    "CREATE TABLE IF NOT EXISTS sync_resources_settings (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "last_local_firmware_version_sync INTEGER NOT NULL DEFAULT 0, sync_timestamp DATETIME "
    "DEFAULT CURRENT_TIMESTAMP)",
    "CREATE TABLE IF NOT EXISTS remote_timestamp_settings (id INTEGER PRIMARY KEY "
    "AUTOINCREMENT, last_remote_firmware_sync_timestamp INTEGER NOT NULL DEFAULT 0, "
    "sync_timestamp DATETIME DEFAULT CURRENT_TIMESTAMP)"};
const char* const kCreateErrors[] = {
    "Failed to create firmware_metadata table:", "Failed to create product_ids table:", nullptr,
    "Failed to create sync_resources_settings table:",
    "Failed to create remote_timestamp_settings table:"};

const QString kInsertMetadata = QStringLiteral(
    "INSERT INTO firmware_metadata (md5sum, original_name, extension, path, origin_path, "
    "temp_path, min_version, min_version_settings, firmware_version, unwanted_versions) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertProduct = QStringLiteral(
    "INSERT INTO product_ids (md5sum, product_id, release_id, metadata_id) VALUES (?, ?, ?, ?)");

// A null text would bind as SQL NULL, which the NOT NULL columns refuse.
QString notNull(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

void bindRecord(QSqlQuery& query, const FileMetadata& m, const QVariant& unwanted)
{
    query.bindValue(0, notNull(m.md5));
    query.bindValue(1, notNull(m.originalName));
    query.bindValue(2, notNull(m.extension));
    query.bindValue(3, notNull(m.path));
    query.bindValue(4, notNull(m.originPath));
    query.bindValue(5, notNull(m.tempPath));
    query.bindValue(6, m.minVersion);
    query.bindValue(7, m.minVersionSettings);
    query.bindValue(8, m.firmwareVersion);
    query.bindValue(9, unwanted);
}

// The record row, then its product rows; the first failure is logged.
bool insertRecord(QSqlQuery& record, QSqlQuery& product, const FileMetadata& m,
                  const QVariant& unwanted)
{
    bindRecord(record, m, unwanted);
    if (!record.exec()) {
        tcCritical(lcFirmwareDatabase) << "Failed to insert metadata:" << record.lastError().text();
        return false;
    }
    const int rowId = record.lastInsertId().toInt();
    for (const quint32 id : m.productIds) {
        product.bindValue(0, notNull(m.md5));
        product.bindValue(1, id);
        product.bindValue(2, m.releaseId);
        product.bindValue(3, rowId);
        if (!product.exec()) {
            tcCritical(lcFirmwareDatabase)
                << "Failed to insert product ID:" << product.lastError().text();
            return false;
        }
    }
    return true;
}

} // namespace

FirmwareDatabase::FirmwareDatabase(const QString& path) : mPath(path)
{
    if (mPath.isEmpty())
        mPath = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                QLatin1Char('/') + QLatin1String(FirmwareLibrary::kLibraryFolder) +
                QLatin1Char('/') + QLatin1String(FirmwareLibrary::kDatabaseFile);
    QDir().mkpath(QFileInfo(mPath).path());
    mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(ConnectionName));
    mDb.setDatabaseName(mPath);
}

FirmwareDatabase::~FirmwareDatabase()
{
    if (mDb.isOpen())
        mDb.close();
    mDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(ConnectionName));
}

bool FirmwareDatabase::ensureDatabaseConnection()
{
    if (mDb.isOpen())
        return true;
    if (!mDb.open()) {
        tcCritical(lcFirmwareDatabase) << "Failed to open database:" << mDb.lastError().text();
        return false;
    }
    return true;
}

bool FirmwareDatabase::openIfClosed()
{
    if (mDb.isOpen() || mDb.open())
        return true;
    tcCritical(lcFirmwareDatabase) << "Database not open:" << mDb.lastError().text();
    return false;
}

bool FirmwareDatabase::initialize()
{
    if (!mDb.open()) {
        tcCritical(lcFirmwareDatabase) << "Failed to open database:" << mDb.lastError().text();
        return false;
    }
    return createTables();
}

bool FirmwareDatabase::createTables()
{
    if (!openIfClosed())
        return false;
    QSqlQuery query(mDb);
    for (size_t i = 0; i < std::size(kCreateStatements); ++i) {
        if (!query.exec(QLatin1String(kCreateStatements[i])) && kCreateErrors[i]) {
            tcCritical(lcFirmwareDatabase) << kCreateErrors[i] << query.lastError().text();
            return false;
        }
    }
    return true;
}

bool FirmwareDatabase::isEmpty()
{
    if (!ensureDatabaseConnection())
        return false;
    QSqlQuery query(mDb);
    return query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) && query.next() &&
           query.value(0).toInt() == 0;
}

bool FirmwareDatabase::checkDatabaseIntegrity(QString& reason)
{
    if (!ensureDatabaseConnection()) {
        reason = QStringLiteral("Failed to connect to database");
        return false;
    }
    QSqlQuery query(mDb);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        reason = QStringLiteral("Failed to execute integrity check: ") + query.lastError().text();
        return false;
    }
    if (!query.next()) {
        reason = QStringLiteral("No results from integrity check");
        return false;
    }
    const QString result = query.value(0).toString();
    if (result != QLatin1String("ok")) {
        reason = QStringLiteral("Database integrity check failed: ") + result;
        return false;
    }
    for (const char* table : {"firmware_metadata", "product_ids", "sync_resources_settings",
                              "remote_timestamp_settings"}) {
        QSqlQuery probe(mDb);
        if (!probe.exec(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(table)))) {
            reason = QStringLiteral("Table %1 is corrupted or missing").arg(QLatin1String(table));
            return false;
        }
    }
    return true;
}

bool FirmwareDatabase::recoverDatabase()
{
    tcWarning(lcFirmwareDatabase) << "Attempting to recover database...";
    if (mDb.isOpen())
        mDb.close();
    if (QFile::exists(mPath) && !QFile::remove(mPath)) {
        tcCritical(lcFirmwareDatabase) << "Failed to remove corrupted database";
        return false;
    }
    if (!initialize()) {
        tcCritical(lcFirmwareDatabase) << "Failed to reinitialize database";
        return false;
    }
    tcInfo(lcFirmwareDatabase) << "Database successfully recovered";
    return true;
}

bool FirmwareDatabase::clearDatabase()
{
    if (!ensureDatabaseConnection())
        return false;
    mDb.close();
    if (QFile::exists(mPath)) {
        if (!QFile::remove(mPath)) {
            tcWarning(lcFirmwareDatabase) << "Failed to remove database file:" << mPath;
            return false;
        }
        tcDebug(lcFirmwareDatabase) << "Removed database file:" << mPath;
    }
    return initialize();
}

bool FirmwareDatabase::getResourcesFirmwareLastSyncVersion(quint32& version)
{
    if (!ensureDatabaseConnection())
        return false;
    QSqlQuery query(mDb);
    if (!query.exec(QStringLiteral(
            "SELECT last_local_firmware_version_sync FROM sync_resources_settings WHERE id = 1"))) {
        tcCritical(lcFirmwareDatabase)
            << "Failed to get last sync version:" << query.lastError().text();
        return false;
    }
    version = query.next() ? query.value(0).toUInt() : 0;
    return true;
}

bool FirmwareDatabase::getRemoteFirmwareLastSyncTimestamp(quint32& timestamp)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT last_remote_firmware_sync_timestamp FROM "
                                 "remote_timestamp_settings WHERE id = 1"));
    if (query.exec() && query.next()) {
        timestamp = query.value(0).toUInt();
        return true;
    }
    tcWarning(lcFirmwareDatabase) << "Failed to get remote sync timestamp:"
                                  << query.lastError().text();
    return false;
}

bool FirmwareDatabase::setResourcesFirmwareLastSyncVersion(quint32 version)
{
    return setMarker("sync_resources_settings", "last_local_firmware_version_sync", version,
                     "Failed to check sync resources settings:",
                     "Failed to update resources firmware sync version:",
                     "Failed to create initial sync resources settings:");
}

bool FirmwareDatabase::setRemotesFirmwareLastSyncTimestamp(quint32 timestamp)
{
    return setMarker("remote_timestamp_settings", "last_remote_firmware_sync_timestamp", timestamp,
                     "Failed to check remote timestamp settings:",
                     "Failed to update remote firmware sync timestamp:",
                     "Failed to create initial remote timestamp settings:");
}

bool FirmwareDatabase::setMarker(const char* table, const char* column, quint32 value,
                                 const char* checkError, const char* updateError,
                                 const char* insertError)
{
    if (!ensureDatabaseConnection())
        return false;
    const QString tableName = QLatin1String(table);
    const QString columnName = QLatin1String(column);
    QSqlQuery check(mDb);
    if (!check.exec(QStringLiteral("SELECT id FROM %1 WHERE id = 1").arg(tableName))) {
        tcCritical(lcFirmwareDatabase) << checkError << check.lastError().text();
        return false;
    }
    const bool exists = check.next();
    QSqlQuery write(mDb);
    write.prepare(
        exists
            ? QStringLiteral("UPDATE %1 SET %2 = ? WHERE id = 1").arg(tableName, columnName)
            : QStringLiteral("INSERT INTO %1 (id, %2) VALUES (1, ?)").arg(tableName, columnName));
    write.bindValue(0, value);
    if (write.exec())
        return true;
    if (exists)
        tcCritical(lcFirmwareDatabase) << updateError << value << write.lastError().text();
    else
        tcCritical(lcFirmwareDatabase) << insertError << write.lastError().text();
    return false;
}

bool FirmwareDatabase::insertMetadataInDatabase(const FileMetadata& metadata)
{
    if (!openIfClosed())
        return false;
    mDb.transaction();
    QSqlQuery record(mDb);
    QSqlQuery product(mDb);
    record.prepare(kInsertMetadata);
    product.prepare(kInsertProduct);
    if (!insertRecord(record, product, metadata, unwantedJson(metadata.unwantedVersions, false))) {
        mDb.rollback();
        return false;
    }
    if (!mDb.commit()) {
        tcCritical(lcFirmwareDatabase) << "Failed to commit transaction:" << mDb.lastError().text();
        mDb.rollback();
        return false;
    }
    return true;
}

bool FirmwareDatabase::removeMetadataFromDatabase(const FileMetadata& metadata)
{
    if (!ensureDatabaseConnection())
        return false;
    mDb.transaction();
    const auto fail = [this] {
        mDb.rollback();
        return false;
    };
    QSqlQuery find(mDb);
    find.prepare(QStringLiteral("SELECT id FROM firmware_metadata WHERE md5sum = ? AND "
                                "original_name = ? AND min_version = ? AND "
                                "min_version_settings = ? AND firmware_version = ?"));
    find.bindValue(0, notNull(metadata.md5));
    find.bindValue(1, notNull(metadata.originalName));
    find.bindValue(2, metadata.minVersion);
    find.bindValue(3, metadata.minVersionSettings);
    find.bindValue(4, metadata.firmwareVersion);
    if (!find.exec()) {
        tcCritical(lcFirmwareDatabase)
            << "Failed to find metadata to remove (internal):" << find.lastError().text();
        return fail();
    }
    if (!find.next()) {
        tcWarning(lcFirmwareDatabase)
            << "No matching metadata found to remove for MD5:" << metadata.md5;
        return fail();
    }
    const int rowId = find.value(0).toInt();
    find.finish();
    QSqlQuery remove(mDb);
    remove.prepare(QStringLiteral("DELETE FROM product_ids WHERE metadata_id = ?"));
    remove.bindValue(0, rowId);
    if (!remove.exec()) {
        tcCritical(lcFirmwareDatabase)
            << "Failed to delete product IDs (internal):" << remove.lastError().text();
        return fail();
    }
    remove.prepare(QStringLiteral("DELETE FROM firmware_metadata WHERE id = ?"));
    remove.bindValue(0, rowId);
    if (!remove.exec()) {
        tcCritical(lcFirmwareDatabase)
            << "Failed to delete metadata (internal):" << remove.lastError().text();
        return fail();
    }
    if (!mDb.commit()) {
        tcCritical(lcFirmwareDatabase)
            << "Failed to commit remove transaction:" << mDb.lastError().text();
        return fail();
    }
    tcInfo(lcFirmwareDatabase) << "Successfully removed metadata entry for MD5:" << metadata.md5;
    return true;
}

bool FirmwareDatabase::saveMetadataMap(const MetadataMap& map)
{
    if (!openIfClosed())
        return false;
    mDb.transaction();
    QSqlQuery clear(mDb);
    if (!clear.exec(QStringLiteral("DELETE FROM product_ids")) ||
        !clear.exec(QStringLiteral("DELETE FROM firmware_metadata"))) {
        tcCritical(lcFirmwareDatabase)
            << "Failed to clear existing data:" << clear.lastError().text();
        mDb.rollback();
        return false;
    }
    QSqlQuery record(mDb);
    QSqlQuery product(mDb);
    record.prepare(kInsertMetadata);
    product.prepare(kInsertProduct);
    for (const QList<FileMetadata>& records : map) {
        for (const FileMetadata& m : records) {
            const QString unwanted = QString::fromUtf8(unwantedJson(m.unwantedVersions, true));
            if (!insertRecord(record, product, m, unwanted)) {
                mDb.rollback();
                return false;
            }
        }
    }
    if (!mDb.commit()) {
        tcCritical(lcFirmwareDatabase) << "Failed to commit transaction:" << mDb.lastError().text();
        mDb.rollback();
        return false;
    }
    return true;
}

bool FirmwareDatabase::loadAllMetadata(MetadataMap& byMd5, ActiveFirmwareMap& byProduct,
                                       QMap<quint32, quint32>& releases)
{
    if (!ensureDatabaseConnection()) {
        tcCritical(lcFirmwareDatabase) << "Database connection failed";
        return false;
    }
    byMd5.clear();
    byProduct.clear();
    QSqlQuery query(mDb);
    if (!query.exec(QStringLiteral(
            "SELECT id, md5sum, original_name, extension, path, origin_path, temp_path, "
            "min_version, min_version_settings, firmware_version, unwanted_versions FROM "
            "firmware_metadata"))) {
        tcCritical(lcFirmwareDatabase)
            << "Failed to load metadata from database:" << query.lastError().text();
        return false;
    }
    QMap<int, FileMetadata> byRow;
    while (query.next()) {
        FileMetadata m;
        m.md5 = query.value(1).toString();
        m.originalName = query.value(2).toString();
        m.extension = query.value(3).toString();
        m.path = query.value(4).toString();
        m.originPath = query.value(5).toString();
        m.tempPath = query.value(6).toString();
        m.minVersion = query.value(7).toUInt();
        m.minVersionSettings = query.value(8).toUInt();
        m.firmwareVersion = query.value(9).toUInt();
        m.unwantedVersions = unwantedFromJson(query.value(10).toString());
        byRow.insert(query.value(0).toInt(), m);
    }
    if (!query.exec(QStringLiteral("SELECT metadata_id , product_id  , release_id    FROM "
                                   "product_ids"))) {
        tcCritical(lcFirmwareDatabase) << "Failed to load product IDs:" << query.lastError().text();
        return false;
    }
    while (query.next()) {
        const auto record = byRow.find(query.value(0).toInt());
        if (record == byRow.end())
            continue;
        const quint32 productId = query.value(1).toUInt();
        const quint32 releaseId = query.value(2).toUInt();
        record->addProductId(productId);
        record->releaseId = releaseId;
        releases.insert(productId, releaseId);
        byProduct.insert(productId, *record);
    }
    for (const FileMetadata& m : std::as_const(byRow))
        byMd5[m.md5].append(m);
    tcInfo(lcFirmwareDatabase) << "Successfully loaded" << byRow.size() << "metadata entries and"
                               << byProduct.size() << "product IDs from database";
    return true;
}
