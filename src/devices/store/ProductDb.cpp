/*
 * Keeps networks, products, Bluetooth keys, device state bits and settings-lock PIN rows in one
 * SQLite file. Constructing a writable store makes the folder, takes over an older file, narrows
 * the permissions, opens the connection and creates the tables, in that order; a read-only store
 * just opens a file that is already there. Network, product and Bluetooth calls pass to three
 * helpers built on the same connection, while the state and PIN queries run here. Signals are
 * emitted after the database call they report has returned success.
 */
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

// Has no group, other or execute bits; it serves both for making a new file and for narrowing the
// mode of an existing one.
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Moves a database with its companions, all or nothing.
bool moveStore(const QString& from, const QString& to)
{
    // Holds the suffixes already moved, for undoing them after a later failure. The empty suffix
    // stands for the main file, so the undo loop treats it like any companion.
    QStringList moved;
    // QFile::rename does not overwrite: if something already stands at the target, the move fails
    // here before anything has changed.
    if (!QFile::rename(from, to))
        return false;
    moved << QString();
    for (const QString& suffix : ProductDbConnection::companionSuffixes()) {
        // SQLite removes its side files on a clean close, so a missing companion is normal and not
        // a failed move.
        if (!QFile::exists(from + suffix))
            continue;
        if (!QFile::rename(from + suffix, to + suffix)) {
            // If the main file and one companion were moved and the second companion fails, this
            // renames both back, so that the database is not parted from changes still held in a
            // companion.
            for (const QString& back : std::as_const(moved))
                QFile::rename(to + back, from + back);
            return false;
        }
        moved << suffix;
    }
    return true;
}

// Milliseconds when there are any: a password forgotten within the second it
// was synchronised must still read as newer than the portal's copy.
QString isoText(const QDateTime& dateTime)
{
    // Converted first, so the text ends in Z whatever zone the caller used: 12:00:00.000 is
    // written as 12:00:00Z and 12:00:00.250 as 12:00:00.250Z. An invalid date gives an empty text.
    const QDateTime utc = dateTime.toUTC();
    return utc.toString(utc.time().msec() == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}

QDateTime fromIsoText(const QString& text)
{
    // Reading with ISODate also accepts the fraction of a second that isoText may have written. A
    // text that cannot be parsed gives an invalid date.
    QDateTime dateTime = QDateTime::fromString(text, Qt::ISODate);
    // A text without a zone is parsed as local time. setTimeSpec relabels it without moving the
    // clock, so 10:00:00 stays 10:00:00 UTC; toUTC would shift it by the local offset. A text with
    // an offset does need converting: 12:00:00+02:00 becomes 10:00:00 UTC.
    if (dateTime.timeSpec() == Qt::LocalTime)
        dateTime.setTimeSpec(Qt::UTC); // rows are written in UTC
    else
        dateTime = dateTime.toUTC();
    return dateTime;
}

} // namespace

ProductDb::Location ProductDb::defaultLocation(QQmlEngine* engine)
{
    Location location;
    // Must carry no trailing separator: the constructor adds its own, and migrateOldStores appends
    // the file name directly to the folder's name.
    location.folder = QDir::toNativeSeparators(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    // Without an engine the old path stays empty, which migrateOldStores reads as no local-storage
    // file. The engine gives the path without its extension, hence the suffix added here.
    if (engine)
        location.oldLocalStorageFile =
            engine->offlineStorageDatabaseFilePath(QStringLiteral("BleNetworksDB")) +
            QStringLiteral(".sqlite");
    return location;
}

// The name is the MD5 digest of a fixed text as 32 hexadecimal digits plus the extension, so it is
// the same on every run. The digest only forms a name and protects nothing. Changing the text
// would make the program look for a different file and leave the present store behind.
QString ProductDb::fileName()
{
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayLiteral("ProductDb"), QCryptographicHash::Md5);
    return QString::fromLatin1(digest.toHex()) + QStringLiteral(".sqlite");
}

// Delegates with readOnly false, as the next constructor does, so both may create, move and alter
// files on disk. The read-only form is made through createReadOnly.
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
    // No QObject parent is given because the unique_ptr is the owner; with a parent as well, the
    // object would have two owners that both delete it.
    return std::unique_ptr<ProductDb>(new ProductDb(location, true, nullptr));
}

// Members are initialised in the order the class declares them, not in the order written here, so
// mPath has to be declared before mConnection, which is built from its value.
ProductDb::ProductDb(const Location& location, bool readOnly, QObject* parent)
    : QObject(parent), mReadOnly(readOnly), mPath(location.folder + QLatin1Char('/') + fileName()),
      mConnection(mPath, readOnly), mNetworks(mConnection), mKnownProducts(mConnection),
      mBluetooth(mConnection)
{
    // Registers the value types with the meta-type system, so they can travel in variants and
    // queued signals. Registering again for a second ProductDb is harmless.
    qRegisterMetaType<BleAdvertisementKey>();
    qRegisterMetaType<ProductDbNetwork>();
    qRegisterMetaType<ProductDbProduct>();

    // A read-only store skips this whole block: it makes no folder, moves no old store and changes
    // no permissions.
    if (!mReadOnly) {
        // Comes first because both the move of an old store and the creation of a new file need
        // the folder to exist.
        QDir().mkpath(location.folder);
        // Has to run before the empty file is created below: with a file already at mPath, the
        // rename in moveStore would fail and the old store could not be taken over.
        migrateOldStores(location);
        // The store holds advertisement and network keys: owner-only from the
        // first byte, and SQLite gives its -wal and -shm the same mode.
        QFile file(mPath);
        // NewOnly makes the open fail rather than truncate if another process creates the file
        // after the check. SQLite accepts the resulting zero-length file as an empty database. The
        // file object closes at the end of this block, before the connection opens the path. A
        // store that was just taken over already exists and goes through the other branch.
        if (!file.exists())
            file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
        else
            file.setPermissions(kOwnerOnly);
    }

    // Before the window run's first start there is no store to read: the
    // service run finds it once it has been made (see refresh()).
    if (mReadOnly && !ProductDbConnection::filesExist(mPath)) {
        QLOG_INFO() << "[PRODDB]"
                    << "No store yet at" << mPath;
        return;
    }
    // Both modes try to open, but only a writable store may create tables; a read-only one relies
    // on those the writable run has made. If opening fails, the constructor still completes, so
    // callers can ask isOpen().
    if (mConnection.open() && !mReadOnly)
        createTables();
}

void ProductDb::loadDriver()
{
    // A connection of this thread's own, made and removed at once; the
    // driver's library stays loaded for the process.
    const QString name = QStringLiteral("driver-load");
    // The connection is not opened, so no database file is touched. The returned handle dies at
    // the end of this statement; a copy still alive would make removeDatabase warn that the
    // connection is in use.
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QSqlDatabase::removeDatabase(name);
}

ProductDb::~ProductDb() = default;

// An older store is taken over only while there is no current one: the
// current store is never deleted, and an old file not taken over stays where
// it is. The old native store (a file beside the data folder, named by the
// folder's last name run together with the digest) wins over the local-storage one.
void ProductDb::migrateOldStores(const Location& location)
{
    // The missing separator is intended: with a slash this would be the path of the current store,
    // mPath, and not that of the file beside the folder.
    const QString oldNative = location.folder + fileName();
    const QString& oldJs = location.oldLocalStorageFile;
    const bool targetExists = ProductDbConnection::filesExist(mPath);
    const bool jsExists = !oldJs.isEmpty() && QFile::exists(oldJs);
    const bool nativeExists = QFile::exists(oldNative);

    QLOG_DEBUG() << "[PRODDB]"
                 << "Optionally moving old javascript database" << productDbBoolText(jsExists)
                 << productDbBoolText(targetExists);
    QLOG_DEBUG() << "[PRODDB]"
                 << "Optionally moving old database" << productDbBoolText(nativeExists)
                 << productDbBoolText(targetExists);

    if (!jsExists && !nativeExists)
        return;
    if (targetExists) {
        QLOG_WARN() << "[PRODDB]"
                    << "Current store exists, older store files left untouched:"
                    << (nativeExists ? oldNative : QString()) << (jsExists ? oldJs : QString());
        return;
    }
    // When both old files exist, the local-storage one is left in place; the next start then finds
    // a current store and logs that file as untouched.
    const QString& source = nativeExists ? oldNative : oldJs;
    // A failed move does not stop start-up: the constructor carries on and makes an empty file at
    // mPath if none is there.
    if (!moveStore(source, mPath)) {
        QLOG_WARN() << "[PRODDB]"
                    << "Could not move old store" << source << "to" << mPath;
        return;
    }
    QLOG_INFO() << "[PRODDB]"
                << "Took over old store" << source;
}

bool ProductDb::isOpen() const
{
    return mConnection.isOpen();
}

// Runs at each writable opening, so every statement must be repeatable: IF NOT EXISTS keeps a
// present table with its rows. It also leaves that table's columns as they are, so adding a column
// to a statement here does not add it to existing stores; that takes a migration of its own.
void ProductDb::createTables()
{
    {
        // Scoped: a PRAGMA that returns a row keeps its statement active, and
        // an active statement makes the DROP TABLE below fail as "locked".
        QSqlQuery pragma(mConnection.db());
        // Stands ahead of the transaction below because SQLite cannot switch to WAL inside one. In
        // this mode another process can go on reading the store while this one writes.
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    }

    struct Table
    {
        // Null marks a clean-up statement, which is logged only when it fails.
        const char* logName;
        QString statement;
    };
    // Executed from top to bottom. The DROP removes a table called knowProductsPin, whereas the
    // PIN methods use knowProductsPinTable, so their rows survive each start; the entry after the
    // DROP has the shorter name only as its log label.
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
    const bool inTransaction = mConnection.db().transaction();
    QSqlQuery query(mConnection.db());
    for (const Table& table : tables) {
        // A failure is logged and the loop goes on, so one statement that fails does not keep the
        // remaining tables from being tried.
        const bool ok = query.exec(table.statement);
        // Taken right after exec, since the query object is reused and the next statement replaces
        // its error.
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
            QLOG_DEBUG() << "[PRODDB]" << label << productDbBoolText(ok)
                         << (ok ? QStringLiteral("DONE") : error) << "|" << query.lastQuery();
        } else {
            QLOG_DEBUG() << "[PRODDB]" << label << productDbBoolText(ok) << error;
        }
        // The failure is repeated as a warning, so it still shows where debug messages are
        // filtered out.
        if (!ok) {
            QLOG_WARN() << "[PRODDB]" << label << error;
        }
    }
    // Resets the last statement, so that none is still active on the connection when the
    // transaction is committed.
    query.finish();
    // If the transaction could not be started, each statement was committed by itself and there is
    // nothing left to commit.
    if (inTransaction && !mConnection.db().commit()) {
        QLOG_WARN() << "[PRODDB]"
                    << "Creating the tables not committed:" << mConnection.db().lastError().text();
    }
}

void ProductDb::refresh()
{
    // Matters most to a read-only object built before the store existed, whose constructor
    // returned without opening anything.
    mConnection.refresh();
}

// ---- Known products and networks -------------------------------------------------------------

bool ProductDb::syncNetwork(const QString& networkId, const QString& networkKey,
                            const QString& networkName)
{
    return mNetworks.syncNetwork(networkId, networkKey, networkName);
}

bool ProductDb::setNetworkKey(const QString& networkId, const QString& networkKey)
{
    return mNetworks.setNetworkKey(networkId, networkKey);
}

bool ProductDb::deleteNetwork(const QString& networkId)
{
    return mNetworks.deleteNetwork(networkId);
}

bool ProductDb::checkNetworkExists(const QString& networkId)
{
    return mNetworks.checkNetworkExists(networkId);
}

QVariantList ProductDb::getNetworks()
{
    return mNetworks.getNetworks();
}

QVariantMap ProductDb::getKnownProducts()
{
    return mKnownProducts.getKnownProducts();
}

QVariantMap ProductDb::getProductByUniqueId(const QString& uniqueId)
{
    return mKnownProducts.getProductByUniqueId(uniqueId);
}

int ProductDb::getLastConnection(const QString& uniqueId)
{
    return mKnownProducts.getLastConnection(uniqueId);
}

bool ProductDb::getProductFav(const QString& uniqueId)
{
    return mKnownProducts.getProductFav(uniqueId);
}

bool ProductDb::setProductFav(const QString& uniqueId, bool fav)
{
    return mKnownProducts.setProductFav(uniqueId, fav);
}

int ProductDb::getProductBroadcastDisplayMode(const QString& uniqueId)
{
    return mKnownProducts.getProductBroadcastDisplayMode(uniqueId);
}

bool ProductDb::setProductBroadcastDisplayMode(const QString& uniqueId, int displayMode)
{
    return mKnownProducts.setProductBroadcastDisplayMode(uniqueId, displayMode);
}

void ProductDb::syncProduct(const QString& serial, uint16_t productId, const QString& productName)
{
    mKnownProducts.syncProduct(serial, productId, productName);
}

bool ProductDb::checkProductExists(const QString& serial)
{
    return mKnownProducts.checkProductExists(serial);
}

QVariantList ProductDb::getProductMask(const QString& serial)
{
    return mKnownProducts.getProductMask(serial);
}

void ProductDb::syncKnownProducts(const QString& serial, uint16_t productId,
                                  const QString& productName, const QString& uniqueId,
                                  int lastConnection)
{
    // The signal follows only when the helper answers true, so listeners are not told of a sync
    // that did not succeed. syncProduct above emits nothing.
    if (mKnownProducts.syncKnownProducts(serial, productId, productName, uniqueId, lastConnection))
        emit knownProductSynced(uniqueId);
}

// The product's settings-lock password goes with it, marked deleted so that
// the portal's copy is removed at the next synchronisation.
void ProductDb::forgetKnownProduct(const QString& uniqueId)
{
    tcCritical(lcProductDb) << "QPNPIN DB ProductDb::forgetKnownProduct" << uniqueId;

    // The serial comes from the product's own row, so this must be read before removeKnownProduct
    // deletes it; afterwards the PIN row could no longer be found.
    const QString deviceId = settingsLockDeviceId(mKnownProducts.serialOf(uniqueId));
    if (!deviceId.isEmpty()) {
        // Emits settingsLockPINDeleted while the product row still exists, so a directly connected
        // slot runs before the product is removed and before knownProductForgotten.
        forgetProductSettingsLockPIN(deviceId, QDateTime::currentDateTimeUtc());
    } else {
        QLOG_DEBUG() << "[PRODDB]"
                     << "QPNPIN DB ProductDb::forgetProductSettingsLockPIN NO UNIQUEID" << uniqueId;
    }
    // Runs whether or not a device id was found: a product without a usable serial is still
    // forgotten, only without touching a PIN row.
    if (mKnownProducts.removeKnownProduct(uniqueId))
        emit knownProductForgotten(uniqueId);
}

// ---- Bluetooth storage -----------------------------------------------------------------------

bool ProductDb::getStoredMacAddress(const QString& address, Mac& mac)
{
    return mBluetooth.getStoredMacAddress(address, mac);
}

void ProductDb::storeMacAddress(const QString& address, const Mac& mac)
{
    mBluetooth.storeMacAddress(address, mac);
}

void ProductDb::deleteMacAddress(const QString& macText)
{
    mBluetooth.deleteMacAddress(macText);
}

bool ProductDb::getStoredAdvertisementKey(Mac& mac, Key& key)
{
    return mBluetooth.getStoredAdvertisementKey(mac, key);
}

void ProductDb::storeAdvertisementKey(const Mac& mac, const Key& key)
{
    mBluetooth.storeAdvertisementKey(mac, key);
}

void ProductDb::deleteAdvertisementKey(const Mac& mac)
{
    mBluetooth.deleteAdvertisementKey(mac);
}

QVariant ProductDb::getAdvertisementKey(const QString& macAddress)
{
    return mBluetooth.getAdvertisementKey(macAddress);
}

QVariantList ProductDb::getAdvertisementKeys()
{
    return mBluetooth.getAdvertisementKeys();
}

// ---- Device user states ----------------------------------------------------------------------

quint64 ProductDb::getDeviceState(const QString& uniqueId)
{
    // Yields the stored bits, or 0 when the device has no row or the query fails, so callers
    // cannot tell these cases from a stored 0. uniqueId is the primary key, hence one next() is
    // enough.
    QSqlQuery query(mConnection.db());
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT uniqueId    , states        FROM  deviceStates WHERE uniqueId = ?"));
    query.addBindValue(uniqueId);
    // SQLite integers are signed 64-bit: the bits go through unchanged.
    return mConnection.run(query, false) && query.next() ? quint64(query.value(1).toLongLong()) : 0;
}

bool ProductDb::checkDeviceState(const QString& uniqueId, quint64 state)
{
    // True only when all the asked bits are set. With 6 stored, asking for 2 gives 6 & 2 = 2,
    // true; asking for 3 gives 6 & 3 = 2, false. Asking for 0 is true for every device, even one
    // without a row.
    return (getDeviceState(uniqueId) & state) == state;
}

void ProductDb::setDeviceState(const QString& uniqueId, quint64 state)
{
    // Saves a write when the bits are already there; a state of 0 also ends here and creates no
    // row.
    if (checkDeviceState(uniqueId, state))
        return;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO deviceStates ( uniqueId    , states        ) VALUES(?, ?)"));
    query.addBindValue(uniqueId);
    // Adds to the stored bits instead of replacing them: 4 stored and 3 given writes 7. A value
    // with the top bit set is stored as a negative number, and getDeviceState casts it back to the
    // same bits. REPLACE rewrites the whole row, which loses nothing while these two are its only
    // columns.
    query.addBindValue(qint64(getDeviceState(uniqueId) | state));
    mConnection.run(query, true);
}

void ProductDb::clearDeviceState(const QString& uniqueId, quint64 state)
{
    if (!checkDeviceState(uniqueId, state))
        return;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral(
        "INSERT OR REPLACE INTO deviceStates ( uniqueId    , states        ) VALUES(?, ?)"));
    query.addBindValue(uniqueId);
    // Removes the given bits and keeps the others: 7 stored and 2 given writes 7 & ~2 = 5. When no
    // bit is left the row stays with 0, which reads the same as having no row.
    query.addBindValue(qint64(getDeviceState(uniqueId) & ~state));
    mConnection.run(query, true);
}

// ---- Settings-lock PIN rows ------------------------------------------------------------------

void ProductDb::setProductSettingsLockPIN(const QString& serial, const QString& encryptedPin,
                                          const QDateTime& modificationDate, bool synchronized,
                                          bool deleted)
{
    QSqlQuery query(mConnection.db());
    // The statement names no columns, so the bound values must follow the order in createTables:
    // serial, synchronized, deleted, encrypted PIN, modification date. A change to the table needs
    // the same change here. serial is the primary key, so saving again for a device replaces its
    // row.
    query.prepare(
        QStringLiteral("INSERT OR REPLACE INTO knowProductsPinTable VALUES(?, ?, ?, ?, ?)"));
    query.addBindValue(serial);
    query.addBindValue(synchronized);
    query.addBindValue(deleted);
    query.addBindValue(encryptedPin);
    query.addBindValue(isoText(modificationDate));
    const bool ok = mConnection.run(query, true);
    const QString error = query.lastError().text();
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of setProductSettingsLockPIN:" << productDbBoolText(ok) << error
                 << query.numRowsAffected();
    QLOG_DEBUG() << "QPNPIN DB SET PIN " << serial << productDbBoolText(ok) << error;
}

void ProductDb::forgetProductSettingsLockPIN(const QString& serial,
                                             const QDateTime& modificationDate)
{
    QSqlQuery query(mConnection.db());
    // Updates the row instead of deleting it, because the deletion itself still has to be
    // synchronised: synchronized becomes false, deleted true, and the new date lets it count as
    // later than the portal's copy. Columns not named here keep their values.
    query.prepare(QStringLiteral("UPDATE knowProductsPinTable SET synchronized = ?, deleted = ?, "
                                 "modificationDate = ? WHERE serial = ?"));
    query.addBindValue(false);
    query.addBindValue(true);
    query.addBindValue(isoText(modificationDate));
    query.addBindValue(serial);
    const bool ok = mConnection.run(query, true);
    QLOG_DEBUG() << "[PRODDB]"
                 << "QPNPIN Result of UPDATE DELETE product PIN:" << productDbBoolText(ok)
                 << query.lastError().text() << query.numRowsAffected();
    // In SQL an UPDATE that matches no row is not an error, so the signal says that the statement
    // ran, not that a PIN row existed.
    if (ok)
        emit settingsLockPINDeleted();
}

void ProductDb::dbRemoveProductSettingsLockPIN(const QString& serial)
{
    QSqlQuery query(mConnection.db());
    // Deletes the row for good and emits no signal, unlike forgetProductSettingsLockPIN. Calling
    // it before the portal has learned of a deletion would discard the mark that the next
    // synchronisation relies on.
    query.prepare(QStringLiteral("DELETE FROM knowProductsPinTable WHERE serial = ?"));
    query.addBindValue(serial);
    const bool ok = mConnection.run(query, true);
    const QString error = query.lastError().text();
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of DELETE product PIN:" << productDbBoolText(ok) << error
                 << query.numRowsAffected();
    QLOG_DEBUG() << "FORGET PIN " << serial << productDbBoolText(ok) << error;
    qCCritical(lcProductDb) << "QPNPIN DB ProductDb::dbRemoveProductSettingsLockPIN" << serial
                            << productDbBoolText(ok) << error;
}

QList<ProductDb::KnownProductEncryptedPin> ProductDb::getProductsSettingsLockPIN()
{
    // Done before the query so that a run which began without a store can read one made since.
    refresh();
    QList<KnownProductEncryptedPin> result;
    QSqlQuery query(mConnection.db());
    query.prepare(QStringLiteral("SELECT serial , synchronized , deleted, encryptedProductPIN , "
                                 "modificationDate FROM knowProductsPinTable"));
    const bool ok = mConnection.run(query, false);
    const QString error = query.lastError().text();
    // Qt's SQLite driver does not report result sizes, so size() logs -1 even when rows follow; it
    // must not be used as a row count.
    QLOG_DEBUG() << "[PRODDB]"
                 << "Result of get product PIN:" << productDbBoolText(ok) << error << query.size();
    QLOG_DEBUG() << "QPNPIN DB GET PIN " << productDbBoolText(ok) << error << query.size();
    // ok is tested first, so a failed query gives an empty list. Rows marked deleted are returned
    // too, and callers have to look at that flag before using a PIN.
    while (ok && query.next()) {
        KnownProductEncryptedPin row;
        // The numbers are positions in the SELECT list above, so the two must be changed together.
        row.serial = query.value(0).toString();
        row.synchronized = query.value(1).toBool();
        row.deleted = query.value(2).toBool();
        row.encryptedProductPIN = query.value(3).toString();
        // Goes through fromIsoText so that each date comes back in UTC and can be compared
        // directly, whether or not its text names a zone.
        row.modificationDate = fromIsoText(query.value(4).toString());
        result.append(row);
    }
    return result;
}
