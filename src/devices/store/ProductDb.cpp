#include "devices/store/ProductDb.h"

#include "devices/store/SettingsLockId.h"

#include "platform/logcore/TaggedCategory.h"
#include "platform/qslog/QsLog.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtQml/QQmlEngine>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>

#include <algorithm>

// The store's errors, which the support log must carry.
TC_DECLARE_TAGGED_CATEGORY(lcProductDb, "[PRODDB]")
Q_LOGGING_CATEGORY(lcProductDb, "kx.devices.productdb")

namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// SQLite keeps the uncheckpointed part of a write-ahead-log database in these
// companions; a database moved without them loses data, and one that meets a
// stranger's companions is corrupted.
const QStringList kCompanionSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm")};

bool storeFilesExist(const QString& path)
{
    if (QFile::exists(path))
        return true;
    return std::any_of(kCompanionSuffixes.cbegin(), kCompanionSuffixes.cend(),
                       [&path](const QString& suffix) { return QFile::exists(path + suffix); });
}

// Moves a database with its companions, all or nothing.
bool moveStore(const QString& from, const QString& to)
{
    QStringList moved;
    if (!QFile::rename(from, to))
        return false;
    moved << QString();
    for (const QString& suffix : kCompanionSuffixes) {
        if (!QFile::exists(from + suffix))
            continue;
        if (!QFile::rename(from + suffix, to + suffix)) {
            for (const QString& back : std::as_const(moved))
                QFile::rename(to + back, from + back);
            return false;
        }
        moved << suffix;
    }
    return true;
}

template <std::size_t N> QString toHex(const std::array<unsigned char, N>& bytes)
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(N)).toHex());
}

// Only a text of exactly the stored length is taken; characters that are not
// hexadecimal digits are skipped, so only the bytes decoded are copied.
template <std::size_t N> bool fromHex(const QString& text, std::array<unsigned char, N>& bytes)
{
    if (text.size() != qsizetype(2 * N))
        return false;
    const QByteArray decoded = QByteArray::fromHex(text.toLatin1());
    std::copy_n(decoded.constData(), std::min<qsizetype>(decoded.size(), qsizetype(N)),
                bytes.begin());
    return true;
}

// Milliseconds when there are any: a password forgotten within the second it
// was synchronised must still read as newer than the portal's copy.
QString isoText(const QDateTime& dateTime)
{
    const QDateTime utc = dateTime.toUTC();
    return utc.toString(utc.time().msec() == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}

QDateTime fromIsoText(const QString& text)
{
    QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
    if (dateTime.timeSpec() == Qt::LocalTime)
        dateTime.setTimeSpec(Qt::UTC); // rows are written in UTC
    else
        dateTime = dateTime.toUTC();
    return dateTime;
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace

ProductDb::Location ProductDb::defaultLocation(QQmlEngine* engine)
{
    Location location;
    location.folder = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    if (engine)
        location.oldLocalStorageFile =
            engine->offlineStorageDatabaseFilePath(QStringLiteral("BleNetworksDB")) +
            QStringLiteral(".sqlite");
    return location;
}

QString ProductDb::fileName()
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayLiteral("ProductDb"), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex()) + QStringLiteral(".sqlite");
}

ProductDb::ProductDb(QQmlEngine* engine, QObject* parent)
    : ProductDb(defaultLocation(engine), false, parent)
{
}

ProductDb::ProductDb(const Location& location, QObject* parent) : ProductDb(location, false, parent)
{
}

std::unique_ptr<ProductDb> ProductDb::createReadOnly(QQmlEngine* engine)
{
    return createReadOnly(defaultLocation(engine));
}

std::unique_ptr<ProductDb> ProductDb::createReadOnly(const Location& location)
{
    return std::unique_ptr<ProductDb>(new ProductDb(location, true, nullptr));
}

ProductDb::ProductDb(const Location& location, bool readOnly, QObject* parent)
    : QObject(parent), mReadOnly(readOnly), mPath(location.folder + QLatin1Char('/') + fileName())
{
    qRegisterMetaType<BleAdvertisementKey>();
    qRegisterMetaType<ProductDbNetwork>();
    qRegisterMetaType<ProductDbProduct>();

    if (!mReadOnly) {
        QDir().mkpath(location.folder);
        migrateOldStores(location);
        // The store holds advertisement and network keys: owner-only from the
        // first byte, and SQLite gives its -wal and -shm the same mode.
        QFile file(mPath);
        if (!file.exists())
            file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
        else
            file.setPermissions(kOwnerOnly);
    }

    // A second instance in one process (a test, or a read-only next to a
    // read-write store) must not take over the first one's connection.
    QString name = fileName() + (mReadOnly ? QStringLiteral("-ro") : QString());
    for (int i = 2; QSqlDatabase::contains(name); ++i)
        name = fileName() + (mReadOnly ? QStringLiteral("-ro") : QString()) + QLatin1Char('-') +
               QString::number(i);
    mConnectionName = name;
    mDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mConnectionName);
    mDb.setDatabaseName(QFileInfo(mPath).absoluteFilePath());
    // The option, not a "file:...?mode=ro" URI: a path is then never parsed
    // as a URI, so "#" or "?" in it cannot name another file or mode.
    if (mReadOnly)
        mDb.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));

    // Before the window run's first start there is no store to read: the
    // service run finds it once it has been made (see refresh()).
    if (mReadOnly && !storeFilesExist(mPath)) {
        QLOG_INFO() << "[PRODDB]"
                    << "No store yet at" << mPath;
        return;
    }
    if (openConnection() && !mReadOnly)
        createTables();
}

void ProductDb::loadDriver()
{
    // A connection of this thread's own, made and removed at once; the
    // driver's library stays loaded for the process.
    const QString name = QStringLiteral("driver-load");
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QSqlDatabase::removeDatabase(name);
}

ProductDb::~ProductDb()
{
    mDb.close();
    mDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(mConnectionName);
}

// An older store is taken over only while there is no current one: the
// current store is never deleted, and an old file not taken over stays where
// it is. The old native store (a file beside the data folder, named by the
// folder's last name run together with the digest) wins over the local-storage one.
void ProductDb::migrateOldStores(const Location& location)
{
    const QString oldNative = location.folder + fileName();
    const QString& oldJs = location.oldLocalStorageFile;
    const bool targetExists = storeFilesExist(mPath);
    const bool jsExists = !oldJs.isEmpty() && QFile::exists(oldJs);
    const bool nativeExists = QFile::exists(oldNative);

    QLOG_DEBUG() << "[PRODDB]"
                 << "Optionally moving old javascript database" << boolText(jsExists)
                 << boolText(targetExists);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Optionally moving old database" << boolText(nativeExists)
                 << boolText(targetExists);

    if (!jsExists && !nativeExists)
        return;
    if (targetExists) {
        QLOG_WARN() << "[PRODDB]"
                    << "Current store exists, older store files left untouched:"
                    << (nativeExists ? oldNative : QString()) << (jsExists ? oldJs : QString());
        return;
    }
    const QString& source = nativeExists ? oldNative : oldJs;
    if (!moveStore(source, mPath)) {
        QLOG_WARN() << "[PRODDB]"
                    << "Could not move old store" << source << "to" << mPath;
        return;
    }
    QLOG_INFO() << "[PRODDB]"
                << "Took over old store" << source;
}

bool ProductDb::openConnection()
{
    if (mDb.open()) {
        mOpenError.clear();
        return true;
    }
    mOpenError = mDb.lastError().text();
    QLOG_WARN() << "[PRODDB]"
                << "Cannot open store" << mPath << (mReadOnly ? "read-only:" : "read-write:")
                << mOpenError;
    return false;
}

bool ProductDb::isOpen() const
{
    return mDb.isOpen();
}

void ProductDb::createTables()
{
    {
        // Scoped: a PRAGMA that returns a row keeps its statement active, and
        // an active statement makes the DROP TABLE below fail as "locked".
        QSqlQuery pragma(mDb);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }

    struct Table
    {
        const char* logName;
        QString statement;
    };
    const Table tables[] = {
        {"networks", QStringLiteral("CREATE TABLE IF NOT EXISTS networks (networkId text PRIMARY "
                                    "KEY, networkKey text, networkName text)")},
        {"products", QStringLiteral("CREATE TABLE IF NOT EXISTS products (productSerial text "
                                    "PRIMARY KEY, productId numeric, productName text)")},
        {"macAddresses", QStringLiteral("CREATE TABLE IF NOT EXISTS macAddresses (address text, "
                                        "macAddress text, PRIMARY KEY ( address ) )")},
        {"advertisementKeys",
         QStringLiteral("CREATE TABLE IF NOT EXISTS advertisementKeys (macAddress text, "
                        "advertisementKey text, PRIMARY KEY ( macAddress ) )")},
        {"knownProducts",
         QStringLiteral("CREATE TABLE IF NOT EXISTS knownProducts (uniqueId text PRIMARY KEY, "
                        "productId numeric, productName text, productSerial text, lastConnection "
                        "number, broadcastDisplayMode number, fav bool)")},
        {nullptr, QStringLiteral("DROP TABLE IF EXISTS knowProductsPin")},
        {"knowProductsPin",
         QStringLiteral("CREATE TABLE IF NOT EXISTS knowProductsPinTable (serial text PRIMARY KEY, "
                        "synchronized BOOLEAN , deleted BOOLEAN ,encryptedProductPIN TEXT , "
                        "modificationDate TEXT)")},
        {"deviceStates", QStringLiteral("CREATE TABLE IF NOT EXISTS deviceStates (uniqueId       "
                                        "text  , states         number, PRIMARY KEY (uniqueId))")},
    };

    // One transaction: a new store is then written and synced once, not once
    // per table, which on a busy disk would hold up the first window.
    const bool inTransaction = mDb.transaction();
    QSqlQuery query(mDb);
    for (const Table& table : tables) {
        const bool ok = query.exec(table.statement);
        const QString error = query.lastError().text();
        if (!table.logName) {
            if (!ok) {
                QLOG_WARN() << "[PRODDB]" << table.statement << error;
            }
            continue;
        }
        const QString label =
            QStringLiteral("Result of creating table %1:").arg(QLatin1String(table.logName));
        if (qstrcmp(table.logName, "deviceStates") == 0) {
            QLOG_DEBUG() << "[PRODDB]" << label << boolText(ok)
                         << (ok ? QStringLiteral("DONE") : error) << "|" << query.lastQuery();
        } else {
            QLOG_DEBUG() << "[PRODDB]" << label << boolText(ok) << error;
        }
        if (!ok) {
            QLOG_WARN() << "[PRODDB]" << label << error;
        }
    }
    query.finish();
    if (inTransaction && !mDb.commit()) {
        QLOG_WARN() << "[PRODDB]"
                    << "Creating the tables not committed:" << mDb.lastError().text();
    }
}

void ProductDb::refresh()
{
    if (mReadOnly) {
        if (!mDb.isOpen() && storeFilesExist(mPath))
            openConnection();
        return;
    }
    mDb.close();
    openConnection();
}

bool ProductDb::run(QSqlQuery& query, bool isWrite)
{
    const bool ok = query.exec();
    if (!ok && isWrite) {
        QLOG_WARN() << "[PRODDB]"
                    << "Write failed:" << query.lastQuery() << query.lastError().text();
    }
    return ok;
}

// ---- Known products and networks -------------------------------------------------------------

void ProductDb::syncKnownProducts(const QString& serial, uint16_t productId,
                                  const QString& productName, const QString& uniqueId,
                                  int lastConnection)
{
    QSqlQuery query(mDb);
    // The sub-selects read the display choices before the row is replaced,
    // so a re-sync keeps them.
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO knownProducts(uniqueId, productId, productName, productSerial, "
        "lastConnection, broadcastDisplayMode, fav)VALUES(?, ?, ?, ?, ?, (SELECT "
        "broadcastDisplayMode FROM knownProducts WHERE uniqueId = ?), (SELECT fav FROM "
        "knownProducts WHERE uniqueId = ?))"));
    query.addBindValue(uniqueId);
    query.addBindValue(int(productId));
    query.addBindValue(productName);
    query.addBindValue(serial);
    query.addBindValue(lastConnection);
    query.addBindValue(uniqueId);
    query.addBindValue(uniqueId);
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of syncing knownProduct:" << lastConnection << uniqueId << boolText(ok)
                 << query.lastError().text() << query.lastInsertId();
    if (ok)
        emit knownProductSynced(uniqueId);
}

void ProductDb::forgetKnownProduct(const QString& uniqueId)
{
    tcCritical(lcProductDb) << "QPNPIN DB ProductDb::forgetKnownProduct" << uniqueId;

    QSqlQuery select(mDb);
    select.prepare(QStringLiteral("SELECT productSerial FROM knownProducts WHERE uniqueId = ?"));
    select.addBindValue(uniqueId);
    const QString deviceId = run(select, false) && select.next()
                                 ? settingsLockDeviceId(select.value(0).toString())
                                 : QString();
    if (!deviceId.isEmpty()) {
        forgetProductSettingsLockPIN(deviceId, QDateTime::currentDateTimeUtc());
    } else {
        QLOG_DEBUG() << "[PRODDB]"
                     << "QPNPIN DB ProductDb::forgetProductSettingsLockPIN NO UNIQUEID" << uniqueId;
    }

    QSqlQuery remove(mDb);
    remove.prepare(QStringLiteral("DELETE FROM knownProducts WHERE uniqueId = ?"));
    remove.addBindValue(uniqueId);
    const bool ok = run(remove, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of removing known product:" << boolText(ok) << remove.lastError().text()
                 << remove.numRowsAffected();
    if (ok)
        emit knownProductForgotten(uniqueId);
}

QVariantMap ProductDb::getKnownProducts()
{
    refresh();
    QVariantMap result;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "SELECT productSerial, productId, productName, uniqueId FROM knownProducts"));
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get known products:" << boolText(ok) << query.lastError().text()
                 << query.size();
    while (ok && query.next()) {
        QVariantMap product;
        product.insert(QStringLiteral("Serial"), query.value(0).toString());
        product.insert(QStringLiteral("ProductId"), query.value(1).toUInt());
        product.insert(QStringLiteral("CustomName"), query.value(2).toString());
        product.insert(QStringLiteral("Description2"), query.value(3).toString());
        result.insert(query.value(3).toString(), product);
    }
    return result;
}

QVariantMap ProductDb::getProductByUniqueId(const QString& uniqueId)
{
    refresh();
    QVariantMap result;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "SELECT productSerial, productId, productName FROM knownProducts WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get Product by uniqueID:" << boolText(ok) << query.lastError().text()
                 << query.size();
    if (ok && query.next()) {
        result.insert(QStringLiteral("Serial"), query.value(0).toString());
        result.insert(QStringLiteral("ProductId"), query.value(1).toUInt());
        result.insert(QStringLiteral("CustomName"), query.value(2).toString());
    }
    return result;
}

int ProductDb::getLastConnection(const QString& uniqueId)
{
    refresh();
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT lastConnection FROM knownProducts WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get timestamp:" << boolText(ok) << query.lastError().text()
                 << query.size();
    return ok && query.next() ? query.value(0).toInt() : 0;
}

bool ProductDb::getProductFav(const QString& uniqueId)
{
    refresh();
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT fav FROM knownProducts WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get fav:" << boolText(ok) << query.lastError().text()
                 << query.size();
    return ok && query.next() && query.value(0).toBool();
}

bool ProductDb::setProductFav(const QString& uniqueId, bool fav)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("UPDATE knownProducts SET fav = ? WHERE uniqueId = ?"));
    query.addBindValue(fav);
    query.addBindValue(uniqueId);
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Setting fav:" << boolText(ok) << query.lastError().text();
    return ok;
}

int ProductDb::getProductBroadcastDisplayMode(const QString& uniqueId)
{
    refresh();
    QSqlQuery query(mDb);
    query.prepare(
        QStringLiteral("SELECT broadcastDisplayMode FROM knownProducts WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get broadcastDisplayMode:" << boolText(ok)
                 << query.lastError().text() << query.size() << uniqueId;
    return ok && query.next() ? query.value(0).toInt() : -1;
}

bool ProductDb::setProductBroadcastDisplayMode(const QString& uniqueId, int displayMode)
{
    QSqlQuery query(mDb);
    query.prepare(
        QStringLiteral("UPDATE knownProducts SET broadcastDisplayMode = ? WHERE uniqueId = ?"));
    query.addBindValue(displayMode);
    query.addBindValue(uniqueId);
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Setting broadcastDisplayMode:" << boolText(ok) << query.lastError().text();
    return ok;
}

bool ProductDb::syncNetwork(const QString& networkId, const QString& networkKey,
                            const QString& networkName)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO networks VALUES(?, ?, ?)"));
    query.addBindValue(networkId);
    query.addBindValue(networkKey);
    query.addBindValue(networkName);
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of syncing network:" << boolText(ok) << query.lastError().text()
                 << query.lastInsertId();
    return ok;
}

bool ProductDb::setNetworkKey(const QString& networkId, const QString& networkKey)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("UPDATE networks SET networkKey = ? WHERE networkId = ?"));
    query.addBindValue(networkKey);
    query.addBindValue(networkId);
    const bool ok = run(query, true) && query.numRowsAffected() == 1;
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of rewriting network key:" << boolText(ok) << query.lastError().text();
    return ok;
}

bool ProductDb::deleteNetwork(const QString& networkId)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("DELETE FROM networks WHERE networkId = ?"));
    query.addBindValue(networkId);
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of deleting network:" << boolText(ok) << query.lastError().text();
    return ok;
}

bool ProductDb::checkNetworkExists(const QString& networkId)
{
    refresh();
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT networkId FROM networks WHERE networkId = ?"));
    query.addBindValue(networkId);
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of checking network existance:" << boolText(ok)
                 << query.lastError().text() << query.size();
    return ok && query.next();
}

QVariantList ProductDb::getNetworks()
{
    refresh();
    QVariantList result;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "SELECT networkId, networkKey, networkName FROM networks ORDER BY networkName ASC"));
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get networks:" << boolText(ok) << query.lastError().text()
                 << query.size();
    while (ok && query.next()) {
        ProductDbNetwork network;
        network.networkId = query.value(0).toString();
        network.networkKey = query.value(1).toString();
        network.networkName = query.value(2).toString();
        result.append(QVariant::fromValue(network));
    }
    return result;
}

void ProductDb::syncProduct(const QString& serial, uint16_t productId, const QString& productName)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO products VALUES(?, ?, ?)"));
    query.addBindValue(serial);
    query.addBindValue(int(productId));
    query.addBindValue(productName);
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of syncing product:" << boolText(ok) << query.lastError().text()
                 << query.lastInsertId();
}

bool ProductDb::checkProductExists(const QString& serial)
{
    refresh();
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT productSerial FROM products WHERE productSerial = ?"));
    query.addBindValue(serial);
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of checking product existance:" << boolText(ok)
                 << query.lastError().text() << query.size();
    return ok && query.next();
}

QVariantList ProductDb::getProductMask(const QString& serial)
{
    refresh();
    QVariantList result;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT productSerial, productId, productName FROM products WHERE "
                                 "productSerial LIKE ? ORDER BY productName ASC"));
    query.addBindValue(serial);
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get product mask:" << boolText(ok) << query.lastError().text()
                 << query.size();
    while (ok && query.next()) {
        ProductDbProduct product;
        product.serial = query.value(0).toString();
        product.productId = uint16_t(query.value(1).toUInt());
        product.productName = query.value(2).toString();
        result.append(QVariant::fromValue(product));
    }
    return result;
}

// ---- Bluetooth storage -----------------------------------------------------------------------

bool ProductDb::getStoredMacAddress(const QString& address, Mac& mac)
{
    refresh();
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT macAddress FROM macAddresses WHERE address = ?"));
    query.addBindValue(address);
    return run(query, false) && query.next() && fromHex(query.value(0).toString(), mac);
}

void ProductDb::storeMacAddress(const QString& address, const Mac& mac)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO macAddresses VALUES(?, ?)"));
    query.addBindValue(address);
    query.addBindValue(toHex(mac));
    run(query, true);
}

void ProductDb::deleteMacAddress(const QString& macText)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("DELETE FROM macAddresses WHERE macAddress = ?"));
    query.addBindValue(macText);
    run(query, true);
}

bool ProductDb::getStoredAdvertisementKey(Mac& mac, Key& key)
{
    refresh();
    QSqlQuery query(mDb);
    query.prepare(
        QStringLiteral("SELECT advertisementKey FROM advertisementKeys WHERE macAddress = ?"));
    query.addBindValue(toHex(mac));
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get stored advertisement key:" << boolText(ok)
                 << query.lastError().text() << query.size();
    return ok && query.next() && fromHex(query.value(0).toString(), key);
}

void ProductDb::storeAdvertisementKey(const Mac& mac, const Key& key)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("INSERT OR REPLACE INTO advertisementKeys VALUES(?, ?)"));
    query.addBindValue(toHex(mac));
    query.addBindValue(toHex(key));
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of store advertisement key:" << boolText(ok) << query.lastError().text()
                 << query.numRowsAffected();
}

void ProductDb::deleteAdvertisementKey(const Mac& mac)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("DELETE FROM advertisementKeys WHERE macAddress = ?"));
    query.addBindValue(toHex(mac));
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of deleting advertisement key:" << boolText(ok)
                 << query.lastError().text();
}

QVariant ProductDb::getAdvertisementKey(const QString& macAddress)
{
    refresh();
    BleAdvertisementKey key;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "SELECT macAddress, advertisementKey FROM advertisementKeys WHERE macAddress=? "));
    query.addBindValue(macAddress);
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of getAdvertisementKey:" << boolText(ok) << query.lastError().text()
                 << query.size();
    if (ok && query.next()) {
        key.macAddress = query.value(0).toString();
        key.advertisementKey = query.value(1).toString();
    }
    return QVariant::fromValue(key);
}

QVariantList ProductDb::getAdvertisementKeys()
{
    refresh();
    QVariantList result;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT macAddress, advertisementKey FROM advertisementKeys ORDER "
                                 "BY macAddress ASC"));
    const bool ok = run(query, false);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of getAdvertisementKeys:" << boolText(ok) << query.lastError().text()
                 << query.size();
    while (ok && query.next()) {
        BleAdvertisementKey key;
        key.macAddress = query.value(0).toString();
        key.advertisementKey = query.value(1).toString();
        result.append(QVariant::fromValue(key));
    }
    return result;
}

// ---- Device user states ----------------------------------------------------------------------

quint64 ProductDb::getDeviceState(const QString& uniqueId)
{
    QSqlQuery query(mDb);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT uniqueId    , states        FROM  deviceStates WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    // SQLite integers are signed 64-bit: the bits go through unchanged.
    return run(query, false) && query.next() ? quint64(query.value(1).toLongLong()) : 0;
}

bool ProductDb::checkDeviceState(const QString& uniqueId, quint64 state)
{
    return (getDeviceState(uniqueId) & state) == state;
}

void ProductDb::setDeviceState(const QString& uniqueId, quint64 state)
{
    if (checkDeviceState(uniqueId, state))
        return;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO deviceStates ( uniqueId    , states        ) VALUES(?, ?)"));
    query.addBindValue(uniqueId);
    query.addBindValue(qint64(getDeviceState(uniqueId) | state));
    run(query, true);
}

void ProductDb::clearDeviceState(const QString& uniqueId, quint64 state)
{
    if (!checkDeviceState(uniqueId, state))
        return;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO deviceStates ( uniqueId    , states        ) VALUES(?, ?)"));
    query.addBindValue(uniqueId);
    query.addBindValue(qint64(getDeviceState(uniqueId) & ~state));
    run(query, true);
}

// ---- Settings-lock PIN rows ------------------------------------------------------------------

void ProductDb::setProductSettingsLockPIN(const QString& serial, const QString& encryptedPin,
                                          const QDateTime& modificationDate, bool synchronized,
                                          bool deleted)
{
    QSqlQuery query(mDb);
    query.prepare(
        QStringLiteral("INSERT OR REPLACE INTO knowProductsPinTable VALUES(?, ?, ?, ?, ?)"));
    query.addBindValue(serial);
    query.addBindValue(synchronized);
    query.addBindValue(deleted);
    query.addBindValue(encryptedPin);
    query.addBindValue(isoText(modificationDate));
    const bool ok = run(query, true);
    const QString error = query.lastError().text();
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of setProductSettingsLockPIN:" << boolText(ok) << error
                 << query.numRowsAffected();
    QLOG_DEBUG() << "QPNPIN DB SET PIN " << serial << boolText(ok) << error;
}

void ProductDb::forgetProductSettingsLockPIN(const QString& serial,
                                             const QDateTime& modificationDate)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("UPDATE knowProductsPinTable SET synchronized = ?, deleted = ?, "
                                 "modificationDate = ? WHERE serial = ?"));
    query.addBindValue(false);
    query.addBindValue(true);
    query.addBindValue(isoText(modificationDate));
    query.addBindValue(serial);
    const bool ok = run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "QPNPIN Result of UPDATE DELETE product PIN:" << boolText(ok)
                 << query.lastError().text() << query.numRowsAffected();
    if (ok)
        emit settingsLockPINDeleted();
}

void ProductDb::dbRemoveProductSettingsLockPIN(const QString& serial)
{
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("DELETE FROM knowProductsPinTable WHERE serial = ?"));
    query.addBindValue(serial);
    const bool ok = run(query, true);
    const QString error = query.lastError().text();
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of DELETE product PIN:" << boolText(ok) << error
                 << query.numRowsAffected();
    QLOG_DEBUG() << "FORGET PIN " << serial << boolText(ok) << error;
    qCCritical(lcProductDb) << "QPNPIN DB ProductDb::dbRemoveProductSettingsLockPIN" << serial
                            << boolText(ok) << error;
}

QList<ProductDb::KnownProductEncryptedPin> ProductDb::getProductsSettingsLockPIN()
{
    refresh();
    QList<KnownProductEncryptedPin> result;
    QSqlQuery query(mDb);
    query.prepare(QStringLiteral("SELECT serial , synchronized , deleted, encryptedProductPIN , "
                                 "modificationDate FROM knowProductsPinTable"));
    const bool ok = run(query, false);
    const QString error = query.lastError().text();
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get product PIN:" << boolText(ok) << error << query.size();
    QLOG_DEBUG() << "QPNPIN DB GET PIN " << boolText(ok) << error << query.size();
    while (ok && query.next()) {
        KnownProductEncryptedPin row;
        row.serial = query.value(0).toString();
        row.synchronized = query.value(1).toBool();
        row.deleted = query.value(2).toBool();
        row.encryptedProductPIN = query.value(3).toString();
        row.modificationDate = fromIsoText(query.value(4).toString());
        result.append(row);
    }
    return result;
}
