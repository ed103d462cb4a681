/*
 * Tests ProductDb against real SQLite files in a temporary folder that is new for each run of a
 * test function. A test writes through one store object, then checks the result through its
 * getters and often through the sqlite3 command-line tool, which shares no code with the store.
 * Old stores are planted as files before the first open to test taking them over. The program also
 * serves as its own second process: started with a special argument, it skips the tests, opens an
 * existing store read-only and prints what it finds. Log lines are recorded throughout, so tests
 * can look for expected warnings and for leaked secrets.
 */
#include "devices/store/ProductDb.h"
#include "tests/platform/qslog/KitLogRecorder.h"

#include "platform/qslog/QsLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

// File name the store is expected to use inside its folder. The old native store had the same
// name, but joined to the folder path without a slash (see oldNativePath).
const QString kStoreName = QStringLiteral("d25b6546b47ebb21a04ff86a2c4fbb76.sqlite");
// First argument that turns this program into the reading child; twoProcesses passes it and main
// compares it, so both use this one constant.
const char kChildArg[] = "--read-only-child";

// Every line the logging kit writes, so a test can look for secrets in them
// (beside gQtMessages, those of Qt's message system).
std::shared_ptr<KitLogRecorder> gLog;
// Filled only while captureQtMessage is installed, which is for part of secretsNeverLogged; that
// test clears it first.
QStringList gQtMessages;

// qInstallMessageHandler takes a plain function pointer, which can carry no state, so the text
// goes into a global list.
void captureQtMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    gQtMessages << message;
}

// The command-line tool, so what the store wrote is checked independently of Qt's driver.
QString sqlite(const QString& path, const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral(TC_SQLITE3), {path, sql});
    // A timeout of 10 seconds or a non-zero exit gives a marker text instead of an empty string.
    // Callers that expect no output, such as the INSERT in storedAdvertisementKey, then fail and
    // show the tool's error text.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed: %1>")
            .arg(QString::fromLocal8Bit(process.readAllStandardError()));
    // Trimming removes the newline the tool prints after its last row; the newlines between rows
    // stay, so callers can split on them or compare several rows at once.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Addresses differ only in the last byte, so they sort by it: mac(1) is a00bc12de301 in hex and
// mac(2) is a00bc12de302. The byte 0x0B checks that a leading zero digit is kept.
ProductDb::Mac mac(unsigned char last)
{
    return {0xA0, 0x0B, 0xC1, 0x2D, 0xE3, last};
}

ProductDb::Key key(unsigned char first)
{
    ProductDb::Key k{};
    // Each byte is 17 more than the one before and wraps at 256, so keys with different first
    // bytes differ in every byte. key(1) runs 01, 12, 23 and so on to ef, then 1 + 15 * 17 = 256
    // wraps to 00.
    for (std::size_t i = 0; i < k.size(); ++i)
        k[i] = static_cast<unsigned char>(first + i * 17);
    return k;
}

QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// Goes through the QByteArray overload, so keys and addresses come out as lower-case hex with two
// digits a byte, the form the tests expect in the tables.
template <std::size_t N> QString hex(const std::array<unsigned char, N>& bytes)
{
    return hex(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(N)));
}

// The child of twoProcesses: opens the store read-only, prints what it
// reads, one value per line, and tries one write.
int readOnlyChild(const QString& folder)
{
    // Only the folder is set. The parent passes the same folder it opened its own store with, so
    // both processes must arrive at the same file.
    ProductDb::Location location;
    location.folder = folder;
    const auto db = ProductDb::createReadOnly(location);
    QStringList out;
    // A failed open puts the error text in the first line, so the parent's comparison shows the
    // reason and not just a difference.
    out << (db->isOpen() ? QStringLiteral("open") : QStringLiteral("closed: ") + db->openError());
    const QVariantList networks = db->getNetworks();
    // A missing value still adds an empty line. The parent compares the whole list, so each value
    // must keep its position.
    out << (networks.isEmpty() ? QString()
                               : networks.first().value<ProductDbNetwork>().networkName);
    out << QString::number(db->getLastConnection(QStringLiteral("BLE uid-1")));
    ProductDb::Mac m = mac(1);
    ProductDb::Key k{};
    out << (db->getStoredAdvertisementKey(m, k) ? hex(k) : QString());
    out << QString::number(db->getDeviceState(QStringLiteral("HQ1")));
    // The result of this write is not printed; the parent looks for the network "ffff" in the
    // store afterwards.
    db->syncNetwork(QStringLiteral("ffff"), QStringLiteral("00"), QStringLiteral("from child"));
    std::fputs(qPrintable(out.join(QLatin1Char('\n'))), stdout);
    return 0;
}

} // namespace

// Qt Test calls init before every test function and again for every data row, so no row sees files
// left by another. Functions ending in _data fill the table for the test of the same name.
class TstProductDb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void createsStore();
    void migration_data();
    void migration();
    void migratesWalCompanions();
    void twoProcesses_data();
    void twoProcesses();
    void openFailureIsReported_data();
    void openFailureIsReported();
    void readOnlyBeforeFirstStart();

    void knownProductChoices_data();
    void knownProductChoices();
    void networks();
    void productMask_data();
    void productMask();
    void forgetKnownProduct_data();
    void forgetKnownProduct();
    void storedAdvertisementKey_data();
    void storedAdvertisementKey();
    void advertisementKeysAndMacs();
    void deviceStates_data();
    void deviceStates();
    void pinRows();
    void boundValues_data();
    void boundValues();
    void secretsNeverLogged();

private:
    ProductDb::Location location() const;
    // Where the current store must be: inside the data folder, which init does not create.
    QString storePath() const { return location().folder + QLatin1Char('/') + kStoreName; }
    // There is no slash between the two parts on purpose: with the folder "/tmp/x/data" the old
    // file is a neighbour of that folder, named "data" followed directly by kStoreName.
    QString oldNativePath() const { return location().folder + kStoreName; }
    void writeOldStore(const QString& path, const QString& networkName);
    std::unique_ptr<ProductDb> openStore() const;

    // Deletes the folder and its files when replaced, so a store object must not outlive the test
    // that opened it.
    std::unique_ptr<QTemporaryDir> mDir;
};

void TstProductDb::initTestCase()
{
    // Installed once for the whole run; the tests then drain the same recorder with takeTexts.
    gLog = KitLogRecorder::install();
    // At debug level the recorder also gets the detailed lines, which secretsNeverLogged needs in
    // order to search more than the warnings.
    QsLogging::Logger::instance().setLoggingLevel(QsLogging::DebugLevel);
}

void TstProductDb::init()
{
    // Assigning a new folder destroys the previous object and removes its files.
    mDir = std::make_unique<QTemporaryDir>();
    QVERIFY(mDir->isValid());
    // Only the local-storage folder is made here. The data folder is left out, so opening a store
    // for writing has to create it.
    QDir(mDir->path()).mkpath(QStringLiteral("qml/Databases"));
    // The result is dropped: the call empties the recorder, so a test that looks for warnings, or
    // for none, sees only its own.
    gLog->takeTexts();
}

ProductDb::Location TstProductDb::location() const
{
    // Built anew on each call from mDir, so callers get their own copy and can change the folder,
    // as twoProcesses and openFailureIsReported do.
    ProductDb::Location l;
    l.folder = mDir->path() + QStringLiteral("/data");
    l.oldLocalStorageFile = mDir->path() + QStringLiteral("/qml/Databases/0123abcd.sqlite");
    return l;
}

std::unique_ptr<ProductDb> TstProductDb::openStore() const
{
    return std::make_unique<ProductDb>(location());
}

// An older store: the networks table and the PIN table of the earlier layout.
void TstProductDb::writeOldStore(const QString& path, const QString& networkName)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The name is put into the SQL text as it stands, so it must not contain a single quote. The
    // tests use it as a label ("current", "js", "native") that tells which file a store's rows
    // came from.
    const QString out = sqlite(
        path, QStringLiteral("CREATE TABLE networks (networkId text PRIMARY KEY, networkKey text, "
                             "networkName text); INSERT INTO networks VALUES('00aa', "
                             "'00112233445566778899aabbccddeeff', '%1'); CREATE TABLE "
                             "knowProductsPin (serial text, pin text);")
                  .arg(networkName));
    QVERIFY2(out.isEmpty(), qPrintable(out));
}

void TstProductDb::createsStore()
{
    auto db = openStore();
    QVERIFY(db->isOpen());
    QCOMPARE(db->filePath(), storePath());
    // The scanner and the Bluetooth transport reach it through the interface's name.
    QCOMPARE(static_cast<KxBleStorageInterface*>(db->qt_metacast("KxBleStorageInterface")),
             static_cast<KxBleStorageInterface*>(db.get()));
    // The order is by byte value, so upper case sorts before lower case: "knowProductsPinTable"
    // comes before "knownProducts" because P is less than n.
    QCOMPARE(sqlite(storePath(), QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                                "ORDER BY name"))
                 .split(QLatin1Char('\n')),
             QStringList({"advertisementKeys", "deviceStates", "knowProductsPinTable",
                          "knownProducts", "macAddresses", "networks", "products"}));
    // The write-ahead-log mode is kept in the database file itself, so another process such as the
    // tool sees it too.
    QCOMPARE(sqlite(storePath(), QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));

    // Keys live here: owner-only, the companions included.
    db->storeAdvertisementKey(mac(1), key(1));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The store must still be open here: SQLite normally deletes "-wal" and "-shm" when the last
    // connection closes. The write just before makes sure there is something in the log.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QFileInfo info(storePath() + suffix);
        QVERIFY2(info.exists(), qPrintable(info.filePath()));
        // The mask keeps the read, write and execute bits of owner, user, group and others, one
        // hex digit each. Qt reports the current user's rights beside the owner's, so owner-only
        // read and write gives 0x6600; any group or other bit makes the comparison fail.
        QCOMPARE(info.permissions() & 0x7777,
                 ownerOnly | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }
}

void TstProductDb::migration_data()
{
    // The first three columns say which files exist before the start. The last two say which old
    // files must still be there after it.
    QTest::addColumn<bool>("current");
    QTest::addColumn<bool>("oldJs");
    QTest::addColumn<bool>("oldNative");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("expected"); // name of the network the store then holds
    QTest::addColumn<bool>("jsLeft");
    QTest::addColumn<bool>("nativeLeft");

    QTest::newRow("none") << false << false << false << false << "" << false << false;
    QTest::newRow("only local storage")
        << false << true << false << false << "js" << false << false;
    QTest::newRow("only old native")
        << false << false << true << false << "native" << false << false;
    // The old native store wins; the local-storage file is kept, not overwritten.
    QTest::newRow("both old") << false << true << true << false << "native" << true << false;
    // A current store is never replaced by an older one.
    QTest::newRow("current and old native")
        << true << false << true << false << "current" << false << true;
    QTest::newRow("current and local storage")
        << true << true << false << false << "current" << true << false;
    QTest::newRow("second start") << true << false << false << false << "current" << false << false;
    // Only the window run migrates; the service run must not move files under it.
    QTest::newRow("read-only leaves old files")
        << false << true << true << true << "" << true << true;
}

void TstProductDb::migration()
{
    QFETCH(bool, current);
    QFETCH(bool, oldJs);
    QFETCH(bool, oldNative);
    QFETCH(bool, readOnly);
    QFETCH(QString, expected);
    QFETCH(bool, jsLeft);
    QFETCH(bool, nativeLeft);

    if (current)
        writeOldStore(storePath(), QStringLiteral("current"));
    if (oldJs)
        writeOldStore(location().oldLocalStorageFile, QStringLiteral("js"));
    if (oldNative)
        writeOldStore(oldNativePath(), QStringLiteral("native"));

    {
        auto db = readOnly ? ProductDb::createReadOnly(location()) : openStore();
        // Opening for writing must succeed in every row. Read-only can succeed only if a current
        // store is already there, because it neither creates nor takes over one.
        QCOMPARE(db->isOpen(), !readOnly || current);
    }

    // The block above has ended, so the store is closed and these checks see what a complete start
    // and stop leaves on disk.
    QCOMPARE(QFile::exists(location().oldLocalStorageFile), jsLeft);
    QCOMPARE(QFile::exists(oldNativePath()), nativeLeft);
    // The read-only run must not have created a store, so there is nothing to query and the
    // remaining checks do not apply.
    if (readOnly) {
        QVERIFY(!QFile::exists(storePath()));
        return;
    }
    // The label tells which file the rows came from. In the row "none" the new table is empty, and
    // so is the expected text.
    QCOMPARE(sqlite(storePath(), QStringLiteral("SELECT networkName FROM networks")), expected);
    // The earlier PIN table is dropped and the missing tables are added.
    QCOMPARE(sqlite(storePath(), QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                "name IN ('knowProductsPin', 'knownProducts')")),
             QStringLiteral("1"));
    // A file that was left in place must also keep its contents, not just its name.
    if (jsLeft)
        QCOMPARE(sqlite(location().oldLocalStorageFile,
                        QStringLiteral("SELECT networkName FROM networks")),
                 QStringLiteral("js"));
}

// An old store in write-ahead-log mode keeps its latest rows in "-wal" until
// a checkpoint; taking over the database alone would lose them.
void TstProductDb::migratesWalCompanions()
{
    const QString scratch = mDir->path() + QStringLiteral("/scratch.sqlite");
    {
        auto writer =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scratch"));
        writer.setDatabaseName(scratch);
        QVERIFY(writer.open());
        QSqlQuery q(writer);
        // Log mode is set before the table is created, so the table and its row both go through
        // the log.
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
        // Zero turns off automatic checkpoints, so SQLite does not move the rows into the main
        // file before they are copied.
        QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE networks (networkId text PRIMARY KEY, "
                                      "networkKey text, networkName text)")));
        QVERIFY(q.exec(QStringLiteral("INSERT INTO networks VALUES('00bb', 'k', 'only in wal')")));
        // Copy while the writer still holds the rows in its log.
        QDir().mkpath(location().folder);
        // Closing the last connection would merge the log into the main file and delete it. The
        // copies must therefore be made before writer.close().
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY(QFile::copy(scratch + suffix, oldNativePath() + suffix));
        writer.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery object for a connection to exist when it is removed,
    // which is why both live in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("scratch"));

    {
        auto db = openStore();
        QVERIFY(db->isOpen());
        QCOMPARE(db->checkNetworkExists(QStringLiteral("00bb")), true);
    }
    // All three files must have left the old place. A log left behind under the old name would
    // show that the database was taken over without it.
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QVERIFY(!QFile::exists(oldNativePath() + suffix));
    QCOMPARE(sqlite(storePath(), QStringLiteral("SELECT networkName FROM networks")),
             QStringLiteral("only in wal"));
}

void TstProductDb::twoProcesses_data()
{
    QTest::addColumn<QString>("folderName");
    // With the writer closed, SQLite has normally removed the log companions, so the child has to
    // open a store that has none. With it open, the child reads beside a live connection.
    QTest::addColumn<bool>("writerOpen");

    QTest::newRow("plain, writer open") << "data" << true;
    QTest::newRow("plain, writer closed") << "data" << false;
    // As a URI, "#" would end the path at "we" and "?mode=rw" would choose the mode.
    QTest::newRow("hash and question mark") << "we#x?mode=rw" << true;
}

void TstProductDb::twoProcesses()
{
    QFETCH(QString, folderName);
    QFETCH(bool, writerOpen);

    ProductDb::Location l = location();
    l.folder = mDir->path() + QLatin1Char('/') + folderName;
    auto writer = std::make_unique<ProductDb>(l);
    QVERIFY(writer->isOpen());
    // These four writes supply the four values the child prints after "open": the network name,
    // the last connection, the key and the device state.
    writer->syncNetwork(QStringLiteral("00aa"), QStringLiteral("k"), QStringLiteral("home"));
    writer->syncKnownProducts(QStringLiteral("HQ1"), 0xA042, QStringLiteral("Inverter"),
                              QStringLiteral("BLE uid-1"), 1700000000);
    writer->storeAdvertisementKey(mac(1), key(7));
    writer->setDeviceState(QStringLiteral("HQ1"), ProductDb::AcceptUnconfiguredDevice);
    if (!writerOpen)
        writer.reset();

    QProcess child;
    // Starts this same executable with exactly two arguments, the form main checks for.
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kChildArg), l.folder});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    // An exact list also fails on extra output, so the child must print nothing else to standard
    // output.
    QCOMPARE(lines, QStringList({"open", "home", "1700000000", hex(key(7)), "1"}));

    // The child's write failed, and nothing was opened beside the store.
    if (!writer)
        writer = std::make_unique<ProductDb>(l);
    QVERIFY(!writer->checkNetworkExists(QStringLiteral("ffff")));
    // The two entries are "qml", made by init, and the store's folder. A name cut off at "#" or
    // "?" would have created a third one.
    QCOMPARE(QDir(mDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 2);
}

void TstProductDb::openFailureIsReported_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-write, folder under a file") << false;
}

void TstProductDb::openFailureIsReported()
{
    QFETCH(bool, readOnly);

    ProductDb::Location l = location();
    if (!readOnly) {
        // A regular file stands where a folder is needed, so "file/data" cannot be created,
        // whatever rights the user running the tests has. The file stays on disk after the QFile
        // object is gone.
        QFile blocker(mDir->path() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        l.folder = blocker.fileName() + QStringLiteral("/data");
    }
    auto db = readOnly ? ProductDb::createReadOnly(l) : std::make_unique<ProductDb>(l);
    QVERIFY(!db->isOpen());
    // A real failure must give a text; readOnlyBeforeFirstStart checks the opposite, an empty text
    // when there is simply no store yet.
    QVERIFY(!db->openError().isEmpty());
    QVERIFY(!QFile::exists(l.folder + QLatin1Char('/') + kStoreName));

    // Calls on a store that failed to open must still return. The write has no result to check, so
    // its failure shows only in the read after it and in the log.
    db->syncNetwork(QStringLiteral("00aa"), QStringLiteral("k"), QStringLiteral("n"));
    QVERIFY(!db->checkNetworkExists(QStringLiteral("00aa")));
    const QStringList log = gLog->takeTexts();
    // The filters are chained, so one single line must hold both the warning level and the
    // message.
    QVERIFY(
        !log.filter(QStringLiteral("WARN")).filter(QStringLiteral("Cannot open store")).isEmpty());
    QVERIFY(!log.filter(QStringLiteral("WARN")).filter(QStringLiteral("Write failed")).isEmpty());
}

// The service run before the window run's first start: no store yet is no
// failure, and the store made later is read.
void TstProductDb::readOnlyBeforeFirstStart()
{
    // A statement on the store that is not there yet is refused by Qt with a
    // warning of its own, outside the program's log.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("QSqlQuery")));
    auto readOnly = ProductDb::createReadOnly(location());
    QVERIFY(!readOnly->isOpen());
    // Closed with an empty error is how a caller can tell "no store yet" from a failed open.
    QCOMPARE(readOnly->openError(), QString());
    QVERIFY(readOnly->getNetworks().isEmpty());
    QVERIFY(!readOnly->checkNetworkExists(QStringLiteral("00aa")));
    QVERIFY(readOnly->getKnownProducts().isEmpty());
    QVERIFY(!QFile::exists(storePath()));
    QCOMPARE(gLog->takeTexts().filter(QStringLiteral("WARN")), QStringList());

    // The temporary store is destroyed at the end of this statement, so it is already closed when
    // the read-only object, created before the file existed, reads the row.
    openStore()->syncNetwork(QStringLiteral("00aa"), QStringLiteral("k"), QStringLiteral("made"));
    const QVariantList networks = readOnly->getNetworks();
    QCOMPARE(networks.size(), 1);
    QCOMPARE(networks.first().value<ProductDbNetwork>().networkName, QStringLiteral("made"));
}

void TstProductDb::knownProductChoices_data()
{
    QTest::addColumn<QString>("uniqueId");
    QTest::addColumn<bool>("fav");
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("lastConnection");
    QTest::addColumn<QVariantMap>("byUniqueId");

    // Follows "BLE a" through both syncs: serial, product id, name and last connection come from
    // the second one (100 becomes 200), while favourite and display mode keep what was set in
    // between.
    QTest::newRow("re-synced keeps choices")
        << "BLE a" << true << 1 << 200
        << QVariantMap{{"Serial", "HQ2"}, {"ProductId", 0xA043u}, {"CustomName", "Renamed"}};
    QTest::newRow("first sync: NULL choices")
        << "BLE b" << false << 0 << 100
        << QVariantMap{{"Serial", "HQ3"}, {"ProductId", 0x0300u}, {"CustomName", "Charger"}};
    // The display mode tells the cases apart: 0 for a row where nothing was chosen, -1 for no row.
    // Favourite and last connection have no such value and answer false and 0.
    QTest::newRow("no row") << "BLE none" << false << -1 << 0 << QVariantMap();
}

void TstProductDb::knownProductChoices()
{
    QFETCH(QString, uniqueId);
    QFETCH(bool, fav);
    QFETCH(int, displayMode);
    QFETCH(int, lastConnection);
    QFETCH(QVariantMap, byUniqueId);

    auto db = openStore();
    QSignalSpy synced(db.get(), &ProductDb::knownProductSynced);
    db->syncKnownProducts(QStringLiteral("HQ1"), 0xA042, QStringLiteral("Inverter"),
                          QStringLiteral("BLE a"), 100);
    QVERIFY(db->setProductFav(QStringLiteral("BLE a"), true));
    QVERIFY(db->setProductBroadcastDisplayMode(QStringLiteral("BLE a"), 1));
    db->syncKnownProducts(QStringLiteral("HQ2"), 0xA043, QStringLiteral("Renamed"),
                          QStringLiteral("BLE a"), 200);
    db->syncKnownProducts(QStringLiteral("HQ3"), 0x0300, QStringLiteral("Charger"),
                          QStringLiteral("BLE b"), 100);
    // Setting a choice for an unknown id answers true and stores nothing.
    QVERIFY(db->setProductFav(QStringLiteral("BLE none"), true));
    // Three syncs give three signals; setting the favourite or the display mode must not add one.
    QCOMPARE(synced.count(), 3);
    QCOMPARE(synced.last().first().toString(), QStringLiteral("BLE b"));

    QCOMPARE(db->getProductFav(uniqueId), fav);
    QCOMPARE(db->getProductBroadcastDisplayMode(uniqueId), displayMode);
    QCOMPARE(db->getLastConnection(uniqueId), lastConnection);
    QCOMPARE(db->getProductByUniqueId(uniqueId), byUniqueId);
    if (!byUniqueId.isEmpty()) {
        // The full list holds the same map for each product plus its unique id under
        // "Description2", so the expected map is extended instead of being written twice.
        byUniqueId.insert(QStringLiteral("Description2"), uniqueId);
        QCOMPARE(db->getKnownProducts().value(uniqueId).toMap(), byUniqueId);
    }
    // Two rows for three syncs: the second sync of "BLE a" updated its row, and the choice for
    // "BLE none" created none.
    QCOMPARE(db->getKnownProducts().size(), 2);
}

void TstProductDb::networks()
{
    auto db = openStore();
    db->syncNetwork(QStringLiteral("00aa"), QStringLiteral("key-1"), QStringLiteral("Zeta"));
    db->syncNetwork(QStringLiteral("00bb"), QStringLiteral("key-2"), QStringLiteral("Alpha"));
    // A stored group keeps its key and name.
    db->syncNetwork(QStringLiteral("00aa"), QStringLiteral("other"), QStringLiteral("Other"));

    QStringList rows;
    const QVariantList list = db->getNetworks();
    for (const QVariant& v : list) {
        const auto n = v.value<ProductDbNetwork>();
        rows << n.networkId + QLatin1Char(' ') + n.networkKey + QLatin1Char(' ') + n.networkName;
    }
    // The order is by name: Alpha comes first although it was stored later and has the higher id.
    QCOMPARE(rows, QStringList({"00bb key-2 Alpha", "00aa key-1 Zeta"}));

    QVERIFY(db->checkNetworkExists(QStringLiteral("00aa")));
    db->deleteNetwork(QStringLiteral("00aa"));
    QVERIFY(!db->checkNetworkExists(QStringLiteral("00aa")));
    QVERIFY(db->checkNetworkExists(QStringLiteral("00bb")));
}

void TstProductDb::productMask_data()
{
    QTest::addColumn<QString>("pattern");
    // Ids are decimal here: 0xA043 is 41027 and 0x0300 is 768.
    QTest::addColumn<QStringList>("expected"); // serial:id:name in result order

    QTest::newRow("all by name") << "%"
                                 << QStringList{"HQ2245ABCDE:41027:Alpha", "HQ2101ABCDE:768:Beta",
                                                "XY2201ZZZZZ:1:Gamma"};
    QTest::newRow("year and week masked")
        << "HQ%ABCDE" << QStringList{"HQ2245ABCDE:41027:Alpha", "HQ2101ABCDE:768:Beta"};
    QTest::newRow("exact") << "XY2201ZZZZZ" << QStringList{"XY2201ZZZZZ:1:Gamma"};
    QTest::newRow("none") << "QQ%" << QStringList{};
}

void TstProductDb::productMask()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, expected);

    auto db = openStore();
    db->syncProduct(QStringLiteral("HQ2101ABCDE"), 0x0100, QStringLiteral("Old"));
    db->syncProduct(QStringLiteral("HQ2101ABCDE"), 0x0300, QStringLiteral("Beta")); // replaces
    db->syncProduct(QStringLiteral("HQ2245ABCDE"), 0xA043, QStringLiteral("Alpha"));
    db->syncProduct(QStringLiteral("XY2201ZZZZZ"), 1, QStringLiteral("Gamma"));
    // The existence check compares the whole serial, so "%" is an ordinary character there and
    // "XY%" finds nothing, unlike in getProductMask.
    QVERIFY(db->checkProductExists(QStringLiteral("XY2201ZZZZZ")));
    QVERIFY(!db->checkProductExists(QStringLiteral("XY%")));

    QStringList rows;
    const QVariantList list = db->getProductMask(pattern);
    for (const QVariant& v : list) {
        const auto p = v.value<ProductDbProduct>();
        rows << QStringLiteral("%1:%2:%3").arg(p.serial).arg(p.productId).arg(p.productName);
    }
    QCOMPARE(rows, expected);
}

void TstProductDb::forgetKnownProduct_data()
{
    QTest::addColumn<QString>("storedSerial"); // empty: no known-product row
    QTest::addColumn<QString>("pinMarked");    // serial whose PIN row becomes deleted
    QTest::addColumn<bool>("forgets");         // a PIN row is asked to be forgotten

    // The rows cover how the PIN key is found in a stored serial. "Solar HQ222" and "0A1BHQ222"
    // both lead to HQ222, so text before "HQ" is dropped. With a trailing blank a key is still
    // asked for and signalled but matches neither PIN row, and without "HQ" nothing is asked for.
    QTest::newRow("one word") << "HQ111"
                              << "HQ111" << true;
    QTest::newRow("words in front") << "Solar HQ222"
                                    << "HQ222" << true;
    QTest::newRow("unique id glued in front") << "0A1BHQ222"
                                              << "HQ222" << true;
    QTest::newRow("trailing blank: another key") << "HQ111 "
                                                 << "" << true;
    QTest::newRow("no HQ: no key") << "111"
                                   << "" << false;
    QTest::newRow("no row") << ""
                            << "" << false;
}

void TstProductDb::forgetKnownProduct()
{
    QFETCH(QString, storedSerial);
    QFETCH(QString, pinMarked);
    QFETCH(bool, forgets);

    auto db = openStore();
    const QDateTime date(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);
    // Both PIN rows start as synchronized and not deleted, with an old date, so any change to one
    // of them shows.
    for (const QString& serial : {QStringLiteral("HQ111"), QStringLiteral("HQ222")})
        db->setProductSettingsLockPIN(serial, QStringLiteral("cipher"), date, true);
    if (!storedSerial.isEmpty())
        db->syncKnownProducts(storedSerial, 1, QStringLiteral("n"), QStringLiteral("BLE x"), 1);
    // A second product that must survive, so a delete that hits too many rows is noticed.
    db->syncKnownProducts(QStringLiteral("HQ9"), 1, QStringLiteral("n"), QStringLiteral("BLE keep"),
                          1);

    QSignalSpy pinDeleted(db.get(), &ProductDb::settingsLockPINDeleted);
    QSignalSpy forgotten(db.get(), &ProductDb::knownProductForgotten);
    db->forgetKnownProduct(QStringLiteral("BLE x"));

    QCOMPARE(pinDeleted.count(), forgets ? 1 : 0);
    // The signal comes once in every row, also when there was no known product to remove.
    QCOMPARE(forgotten.count(), 1);
    QCOMPARE(forgotten.first().first().toString(), QStringLiteral("BLE x"));
    QVERIFY(db->getProductByUniqueId(QStringLiteral("BLE x")).isEmpty());
    QVERIFY(!db->getProductByUniqueId(QStringLiteral("BLE keep")).isEmpty());
    const auto rows = db->getProductsSettingsLockPIN();
    // Forgetting keeps the PIN row and only marks it. It becomes deleted and not synchronized,
    // with a newer date, and the other row must stay as it was.
    QCOMPARE(rows.size(), 2);
    for (const auto& row : rows) {
        QCOMPARE(row.deleted, row.serial == pinMarked);
        QCOMPARE(row.synchronized, row.serial != pinMarked);
        QCOMPARE(row.modificationDate > date, row.serial == pinMarked);
    }
}

void TstProductDb::storedAdvertisementKey_data()
{
    QTest::addColumn<QString>("stored"); // key text in the table; empty: no row
    QTest::addColumn<bool>("found");

    const QString good = hex(key(3));
    QTest::newRow("32 digits") << good << true;
    QTest::newRow("upper case") << good.toUpper() << true;
    QTest::newRow("31 digits") << good.left(31) << false;
    QTest::newRow("33 digits") << good + QLatin1Char('0') << false;
    QTest::newRow("no row") << "" << false;
}

void TstProductDb::storedAdvertisementKey()
{
    QFETCH(QString, stored);
    QFETCH(bool, found);

    auto db = openStore();
    // Written with the tool instead of the store, because storeAdvertisementKey takes a full
    // binary key and could not produce a text of 31 or 33 digits.
    if (!stored.isEmpty())
        QCOMPARE(
            sqlite(storePath(), QStringLiteral("INSERT INTO advertisementKeys VALUES('%1', '%2')")
                                    .arg(hex(mac(1)), stored)),
            QString());
    ProductDb::Mac m = mac(1);
    ProductDb::Key k;
    // A recognisable fill shows whether a failed read has written part of a key. The caller's
    // buffer must be unchanged unless the answer is true.
    k.fill(0x5A);
    const ProductDb::Key untouched = k;
    QCOMPARE(db->getStoredAdvertisementKey(m, k), found);
    QCOMPARE(k, found ? key(3) : untouched);
    QCOMPARE(m, mac(1));
}

void TstProductDb::advertisementKeysAndMacs()
{
    auto db = openStore();
    db->storeAdvertisementKey(mac(2), key(1));
    db->storeAdvertisementKey(mac(2), key(9)); // replaces
    db->storeAdvertisementKey(mac(1), key(4));
    QCOMPARE(sqlite(storePath(), QStringLiteral("SELECT macAddress || ' ' || advertisementKey FROM "
                                                "advertisementKeys ORDER BY macAddress")),
             QStringLiteral("a00bc12de301 %1\na00bc12de302 %2").arg(hex(key(4)), hex(key(9))));

    // mac(1) was stored last but is expected first in the list.
    const QVariantList all = db->getAdvertisementKeys();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.first().value<BleAdvertisementKey>().macAddress, QStringLiteral("a00bc12de301"));
    QCOMPARE(db->getAdvertisementKey(QStringLiteral("a00bc12de302"))
                 .value<BleAdvertisementKey>()
                 .advertisementKey,
             hex(key(9)));
    // The text lookup is case-sensitive, unlike the reading of the key digits. A miss gives an
    // item with empty fields, so callers must test those.
    const auto upper =
        db->getAdvertisementKey(QStringLiteral("A00BC12DE302")).value<BleAdvertisementKey>();
    QVERIFY(upper.macAddress.isEmpty() && upper.advertisementKey.isEmpty());
    db->deleteAdvertisementKey(mac(2));
    QCOMPARE(db->getAdvertisementKeys().size(), 1);

    db->storeMacAddress(QStringLiteral("/org/bluez/hci0/dev_1"), mac(7));
    ProductDb::Mac out{};
    QVERIFY(db->getStoredMacAddress(QStringLiteral("/org/bluez/hci0/dev_1"), out));
    QCOMPARE(out, mac(7));
    QVERIFY(!db->getStoredMacAddress(QStringLiteral("/org/bluez/hci0/dev_2"), out));
    // The delete matches the MAC text, not the address.
    db->deleteMacAddress(QStringLiteral("/org/bluez/hci0/dev_1"));
    QVERIFY(db->getStoredMacAddress(QStringLiteral("/org/bluez/hci0/dev_1"), out));
    db->deleteMacAddress(hex(mac(7)));
    QVERIFY(!db->getStoredMacAddress(QStringLiteral("/org/bluez/hci0/dev_1"), out));
}

void TstProductDb::deviceStates_data()
{
    QTest::addColumn<qint64>("initial"); // -1: no row
    QTest::addColumn<bool>("set");       // set, else clear
    QTest::addColumn<quint64>("bits");
    QTest::addColumn<bool>("row");
    QTest::addColumn<quint64>("expected");

    QTest::newRow("set on no row") << qint64(-1) << true << quint64(1) << true << quint64(1);
    QTest::newRow("set 0 makes no row") << qint64(-1) << true << quint64(0) << false << quint64(0);
    QTest::newRow("set adds a bit") << qint64(1) << true << quint64(2) << true << quint64(3);
    // Clearing is all or nothing: the state 1 lacks bit 2, so clearing 3 leaves it at 1 instead of
    // removing the bit that is set.
    QTest::newRow("clear with a bit not set")
        << qint64(1) << false << quint64(3) << true << quint64(1);
    QTest::newRow("clear keeps a row of 0")
        << qint64(1) << false << quint64(1) << true << quint64(0);
    // Stored as SQLite's signed 64-bit integer, read back bit for bit.
    QTest::newRow("bit 63") << qint64(1) << true << (quint64(1) << 63) << true
                            << ((quint64(1) << 63) | 1);
}

void TstProductDb::deviceStates()
{
    QFETCH(qint64, initial);
    QFETCH(bool, set);
    QFETCH(quint64, bits);
    QFETCH(bool, row);
    QFETCH(quint64, expected);

    auto db = openStore();
    const QString id = QStringLiteral("HQ1");
    // -1 means that no row is written first, which differs from a row holding 0.
    if (initial >= 0)
        db->setDeviceState(id, quint64(initial));
    if (set)
        db->setDeviceState(id, bits);
    else
        db->clearDeviceState(id, bits);

    QCOMPARE(sqlite(storePath(), QStringLiteral("SELECT count(*) FROM deviceStates")),
             QString::number(row ? 1 : 0));
    QCOMPARE(db->getDeviceState(id), expected);
    // Asking for no bits is true for any state, even without a row.
    QVERIFY(db->checkDeviceState(id, 0));
    // The check asks for all the given bits at once. After setting they are all there; after each
    // clear row at least one is missing, as with the state 1 and the bits 3.
    QCOMPARE(db->checkDeviceState(id, bits), set);
}

void TstProductDb::pinRows()
{
    auto db = openStore();
    QSignalSpy pinDeleted(db.get(), &ProductDb::settingsLockPINDeleted);
    const QDateTime utc(QDate(2024, 3, 31), QTime(1, 30, 15), Qt::UTC);
    const QDateTime offset(QDate(2024, 3, 31), QTime(4, 30, 15), Qt::OffsetFromUTC, 3 * 3600);
    db->setProductSettingsLockPIN(QStringLiteral("HQA"), QStringLiteral("c1+/=="), utc, true);
    db->setProductSettingsLockPIN(QStringLiteral("HQB"), QStringLiteral("c2"), offset, false);
    // Replaces the date stored for HQB with the one given here, so its row reads
    // 2024-04-01T01:30:15Z, one day after utc.
    db->forgetProductSettingsLockPIN(QStringLiteral("HQB"), utc.addDays(1));
    db->forgetProductSettingsLockPIN(QStringLiteral("none"), utc); // no row: still signalled
    QCOMPARE(pinDeleted.count(), 2);

    const auto rows = db->getProductsSettingsLockPIN();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].serial, QStringLiteral("HQA"));
    QCOMPARE(rows[0].encryptedProductPIN, QStringLiteral("c1+/=="));
    QCOMPARE(rows[0].modificationDate, utc);
    // QDateTime compares points in time, so the line above would also accept a local time; the
    // time spec needs its own check.
    QCOMPARE(rows[0].modificationDate.timeSpec(), Qt::UTC);
    QVERIFY(rows[0].synchronized && !rows[0].deleted);
    QCOMPARE(rows[1].modificationDate, utc.addDays(1));
    QVERIFY(!rows[1].synchronized && rows[1].deleted);
    QCOMPARE(sqlite(storePath(), QStringLiteral("SELECT modificationDate FROM knowProductsPinTable "
                                                "ORDER BY serial")),
             QStringLiteral("2024-03-31T01:30:15Z\n2024-04-01T01:30:15Z"));

    // Unlike forgetting, this really deletes the row, and it sends no signal: the count stays at
    // 2.
    db->dbRemoveProductSettingsLockPIN(QStringLiteral("HQB"));
    QCOMPARE(pinDeleted.count(), 2);
    QCOMPARE(db->getProductsSettingsLockPIN().size(), 1);
}

void TstProductDb::boundValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << "O'Brien's inverter";
    QTest::newRow("statement") << "x'); DROP TABLE networks; --";
    QTest::newRow("like wildcards") << "50%_off";
    QTest::newRow("unicode") << QString::fromUtf8("Ñandú \xe2\x9a\xa1");
}

void TstProductDb::boundValues()
{
    QFETCH(QString, text);
    auto db = openStore();
    // The same text serves as key and as value, so it must pass unchanged through both the writing
    // and the lookup statements.
    db->syncNetwork(text, text, text);
    db->syncKnownProducts(text, 1, text, text, 5);
    QVERIFY(db->checkNetworkExists(text));
    QCOMPARE(db->getNetworks().first().value<ProductDbNetwork>().networkName, text);
    QCOMPARE(db->getProductByUniqueId(text).value(QStringLiteral("CustomName")).toString(), text);
    QCOMPARE(db->getLastConnection(text), 5);
    // Still the seven tables that createsStore lists, so the text with DROP TABLE was stored and
    // not run.
    QCOMPARE(sqlite(storePath(),
                    QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table'")),
             QStringLiteral("7"));
}

void TstProductDb::secretsNeverLogged()
{
    const QString networkKey = QStringLiteral("0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    const QString pinCipher = QStringLiteral("U2VjcmV0UElOY2lwaGVy");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Run on both stores, so the secrets pass through the successful paths and through the failing
    // ones, where the log lines are written about the failed statements.
    auto exercise = [&](ProductDb& db) {
        db.syncNetwork(QStringLiteral("00aa"), networkKey, QStringLiteral("n"));
        db.getNetworks();
        db.storeAdvertisementKey(mac(1), key(1));
        ProductDb::Mac m = mac(1);
        ProductDb::Key k{};
        db.getStoredAdvertisementKey(m, k);
        db.getAdvertisementKey(hex(mac(1)));
        db.getAdvertisementKeys();
        db.deleteAdvertisementKey(mac(1));
        db.setProductSettingsLockPIN(QStringLiteral("HQ1"), pinCipher, now, true);
        db.getProductsSettingsLockPIN();
        db.dbRemoveProductSettingsLockPIN(QStringLiteral("HQ1"));
    };

    gQtMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureQtMessage);
    {
        // The writable store comes first because it creates the file; without it the read-only one
        // would have nothing to open.
        auto db = openStore();
        exercise(*db);
        auto readOnly = ProductDb::createReadOnly(location()); // every write fails and is logged
        exercise(*readOnly);
    }
    // Restored before the first QVERIFY, because a failing one returns at once and would leave the
    // capturing handler installed for the tests that follow.
    qInstallMessageHandler(previous);

    const QStringList lines = gLog->takeTexts() + gQtMessages;
    // Without this the search below could pass merely because nothing was recorded.
    QVERIFY(!lines.filter(QStringLiteral("Write failed")).isEmpty()); // the failures were logged
    // Case is ignored because a key could also be printed in upper-case hex.
    for (const QString& secret : {networkKey, hex(key(1)), pinCipher})
        QVERIFY2(lines.filter(secret, Qt::CaseInsensitive).isEmpty(), qPrintable(secret));
}

int main(int argc, char** argv)
{
    // Must come before the tests: Qt Test would try to read the argument as one of its own
    // options. The count of 3 is the program name, the marker and the folder.
    if (argc == 3 && qstrcmp(argv[1], kChildArg) == 0) {
        // The child needs an application object too, as Qt uses it to find its plugins, among them
        // the SQL driver. It never runs initTestCase, so gLog is null there and must not be used.
        QCoreApplication app(argc, argv);
        return readOnlyChild(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TstProductDb test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ProductDb.moc"
