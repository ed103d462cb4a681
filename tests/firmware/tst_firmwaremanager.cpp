// The firmware library's manager on its own thread over a temporary data
// folder and built-in firmware packed at run time: seeding, a second start,
// a newer program version, a garbage database, clearing and the built-in-only
// switch, with the list model checked by Qt's model tester on this thread.
#include "firmware/library/FirmwareDatabase.h"
#include "firmware/library/FirmwareListModel.h"
#include "firmware/library/FirmwareManagerIface.h"
#include "tests/firmware/LibraryFixture.h"
#include "tests/sim/PrivateFolders.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QMutex>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QtTest>

#include <sys/stat.h>

namespace {

constexpr int kStartTimeoutMs = 120000;
constexpr quint32 kVersion = 0x0651FF;

QString md5Of(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

quint64 inode(const QString& path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// Every file below `folder` by its path relative to it.
QMap<QString, quint64> filesBelow(const QString& folder)
{
    QMap<QString, quint64> files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        files.insert(QDir(folder).relativeFilePath(path), inode(path));
    }
    return files;
}

// The library's records as its database holds them.
struct StoredLibrary
{
    bool read = false;
    MetadataMap metadata;
    ActiveFirmwareMap active;
    QMap<quint32, quint32> releases;
};

StoredLibrary readDatabase(const QString& library)
{
    StoredLibrary stored;
    FirmwareDatabase db(library + "/firmware.db");
    stored.read = db.loadAllMetadata(stored.metadata, stored.active, stored.releases);
    return stored;
}

// The warnings and errors logged on any thread while one is alive.
class ComplaintLog
{
public:
    ComplaintLog()
    {
        lines().clear();
        previous() = qInstallMessageHandler(&ComplaintLog::handler);
    }
    ~ComplaintLog() { qInstallMessageHandler(previous()); }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler p = nullptr;
        return p;
    }
    static QMutex& mutex()
    {
        static QMutex m;
        return m;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg) {
            QMutexLocker lock(&mutex());
            lines().append(text);
        }
        previous()(type, context, text);
    }
};

struct Started
{
    std::unique_ptr<FirmwareManagerIface> iface;
    FirmwarePaths paths;
    FirmwareCatalog catalog;
    QList<bool> processing;
};

} // namespace

class TestFirmwareManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void firstStartSeeds();
    void laterStarts();
    void oversizedFilesStayOut();
    void garbageDatabaseRecovered();
    void clearEmptiesLibrary();
    void builtInOnly();
    void safeCopyKeepsDestination();

private:
    Started start(const QString& dataFolder, quint32 version);
    // What the library should hold: the newest generated file per product.
    QStringList expectedFiles() const;

    QTemporaryDir mDir;
    QString mBuiltIn;
    QStringList mRegistered;
};

void TestFirmwareManager::initTestCase()
{
    QVERIFY(privatefolders::use());
    QCoreApplication::setOrganizationName("TamseloTest");
    QCoreApplication::setApplicationName("tst_firmwaremanager");
    QSettings().remove("FirmwareManager");
    qRegisterMetaType<FirmwarePaths>();

    mBuiltIn = mDir.filePath("builtin");
    // Four products with two versions each for the first two; a copy of the
    // newest file of one product; a file that does not parse.
    QCOMPARE(LibraryFixture::generate(mBuiltIn, "xup-firmware", "xup", 6, 0xA042), QString());
    QCOMPARE(LibraryFixture::generate(mBuiltIn, "kxdirect-firmware", "dup", 2, 0x0300), QString());
    QVERIFY(QDir().mkpath(mBuiltIn + "/xup-firmware/sub"));
    QVERIFY(QFile::copy(mBuiltIn + "/xup-firmware/fw0005.xup",
                        mBuiltIn + "/xup-firmware/sub/copy.xup"));
    QFile broken(mBuiltIn + "/xup-firmware/sub/broken.vup");
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("no firmware");
    broken.close();
    const QString rcc = mDir.filePath("builtin.rcc");
    QCOMPARE(LibraryFixture::pack(mBuiltIn, rcc), QString());
    mRegistered << rcc;
}

void TestFirmwareManager::cleanupTestCase()
{
    for (const QString& rcc : std::as_const(mRegistered))
        QResource::unregisterResource(rcc);
    QSettings().remove("FirmwareManager");
}

void TestFirmwareManager::cleanup()
{
    // Only the first resource stays from one test to the next.
    while (mRegistered.size() > 1)
        QResource::unregisterResource(mRegistered.takeLast());
}

Started TestFirmwareManager::start(const QString& dataFolder, quint32 version)
{
    Started started;
    FirmwareManagerSetup setup;
    setup.dataFolder = dataFolder;
    setup.appVersion = version;
    // No feed request while the test looks.
    setup.firstRequestDelayMs = 3600 * 1000;
    started.iface = std::make_unique<FirmwareManagerIface>(setup);
    FirmwareManagerIface* iface = started.iface.get();
    QSignalSpy ready(iface, &FirmwareManagerIface::firmwaresReady);
    connect(iface, &FirmwareManagerIface::processingFirmwareChanged, this,
            [&started](bool value) { started.processing << value; });
    iface->start(0);
    [&] {
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, kStartTimeoutMs);
    }();
    if (ready.size() == 1)
        started.paths = ready.at(0).at(0).value<FirmwarePaths>();
    // processingFirmware turns false right after firmwaresReady.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(!started.processing.isEmpty() && !started.processing.last(),
                                 kStartTimeoutMs);
    }();
    disconnect(iface, &FirmwareManagerIface::processingFirmwareChanged, this, nullptr);
    // The manager is idle now; its maps are read after the queued signals.
    started.catalog = iface->manager()->catalog();
    return started;
}

QStringList TestFirmwareManager::expectedFiles() const
{
    QStringList files;
    for (const char* name : {"fw0002", "fw0003", "fw0004", "fw0005"})
        files << QStringLiteral("xup-firmware/%1_%2.xup")
                     .arg(QLatin1String(name),
                          md5Of(mBuiltIn + "/xup-firmware/" + QLatin1String(name) + ".xup"));
    for (const char* name : {"fw0000", "fw0001"})
        files << QStringLiteral("kxdirect-firmware/%1_%2.dup")
                     .arg(QLatin1String(name),
                          md5Of(mBuiltIn + "/kxdirect-firmware/" + QLatin1String(name) + ".dup"));
    files.sort();
    return files;
}

void TestFirmwareManager::firstStartSeeds()
{
    QTemporaryDir data;
    const QString library = data.path() + "/localFirmware";
    Started s;
    {
        // The model is watched on this thread while the manager fills it.
        FirmwareManagerSetup setup;
        setup.dataFolder = data.path();
        setup.appVersion = kVersion;
        setup.firstRequestDelayMs = 3600 * 1000;
        s.iface = std::make_unique<FirmwareManagerIface>(setup);
        // A new, empty database is made, not reported as damaged.
        ComplaintLog complaints;
        QAbstractItemModelTester tester(s.iface->firmwareListModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy ready(s.iface.get(), &FirmwareManagerIface::firmwaresReady);
        QSignalSpy processing(s.iface.get(), &FirmwareManagerIface::processingFirmwareChanged);
        s.iface->start(0);
        QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, kStartTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(processing.size(), 2, kStartTimeoutMs);
        QCOMPARE(processing.at(0).at(0).toBool(), true);
        QCOMPARE(processing.at(1).at(0).toBool(), false);
        QVERIFY(!s.iface->processingFirmware());
        s.paths = ready.at(0).at(0).value<FirmwarePaths>();
        // Records go out as the library's maps hold them: 4 + 2 files.
        QTRY_COMPARE_WITH_TIMEOUT(s.iface->firmwareListModel()->rowCount(), 8, kStartTimeoutMs);
        s.catalog = s.iface->manager()->catalog();
    }
    const QStringList complaints = ComplaintLog::lines().filter(QStringLiteral("atabase"));
    QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join(QLatin1Char('|'))));
    QCOMPARE(s.paths.xupFolder, library + "/xup-firmware");
    QCOMPARE(s.paths.dupFolder, library + "/kxdirect-firmware");
    QCOMPARE(s.paths.minFwVersionsFile, library + "/minFwVersions.json");

    // Files are named name_md5.ext, hold what their name says, and the
    // older files of a product and the duplicate were not kept.
    QMap<QString, quint64> files = filesBelow(library);
    QVERIFY(files.remove("firmware.db"));
    QVERIFY(files.remove("minFwVersions.json"));
    QCOMPARE(files.keys(), expectedFiles());
    for (const QString& file : files.keys())
        QVERIFY2(file.contains(md5Of(library + '/' + file)), qPrintable(file));

    // The active file of each product is the newest one.
    QCOMPARE(s.catalog.active.keys(),
             (QList<quint32>{0x0300, 0x0301, 0xA042, 0xA043, 0xA044, 0xA045}));
    QCOMPARE(s.catalog.active.value(0xA042).path, expectedFiles().filter("fw0004").value(0));
    QCOMPARE(s.iface->getFirmwareFolderByProductId(0xA042),
             QFileInfo(library + "/xup-firmware").canonicalFilePath());
    QCOMPARE(s.iface->getFirmwareFolderByProductId(0x1234), QString());

    // The regenerated table loads cleanly and serves the built-in limits for
    // the products no file serves.
    MinimumFirmwareVersionReader builtIn;
    builtIn.init(QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath));
    QCOMPARE(builtIn.minimalFwVersion(kx::ProdId(0xA301)),
             s.iface->minimumVersions().minimalFwVersion(kx::ProdId(0xA301)));
    MinimumFirmwareVersionReader written;
    QCOMPARE(written.init(s.paths.minFwVersionsFile), QStringList());

    s.iface.reset();
    // The database holds what the maps held.
    const StoredLibrary db = readDatabase(library);
    QVERIFY(db.read);
    const MetadataMap& stored = db.metadata;
    QCOMPARE(db.active.keys(), s.catalog.active.keys());
    int records = 0;
    for (const QList<FileMetadata>& list : std::as_const(stored)) {
        for (const FileMetadata& m : list) {
            ++records;
            const QList<FileMetadata> inMemory = s.catalog.metadata.value(m.md5);
            QVERIFY(std::any_of(inMemory.cbegin(), inMemory.cend(), [&m](const FileMetadata& o) {
                return FileMetadata::haveEqualConfiguration(o, m) && o.path == m.path;
            }));
        }
    }
    QCOMPARE(records, s.catalog.allRecords().size());
    quint32 synced = 0;
    QVERIFY(FirmwareDatabase(library + "/firmware.db").getResourcesFirmwareLastSyncVersion(synced));
    QCOMPARE(synced, kVersion);
}

void TestFirmwareManager::laterStarts()
{
    QTemporaryDir data;
    const QString library = data.path() + "/localFirmware";
    start(data.path(), kVersion);
    const QMap<QString, quint64> first = filesBelow(library);

    // A file added to the built-in firmware is taken only by a newer program.
    const QString extraRoot = mDir.filePath("extra");
    QCOMPARE(LibraryFixture::generate(extraRoot, "xup-firmware/more", "xup", 1, 0xA050), QString());
    const QString rcc = mDir.filePath("extra.rcc");
    QCOMPARE(LibraryFixture::pack(extraRoot, rcc), QString());
    mRegistered << rcc;

    Started same = start(data.path(), kVersion);
    QCOMPARE(filesBelow(library).keys(), first.keys());
    QVERIFY(!same.catalog.active.contains(0xA050));
    same.iface.reset();

    Started newer = start(data.path(), kVersion + 0x100);
    QVERIFY(newer.catalog.active.contains(0xA050));
    newer.iface.reset();
    QMap<QString, quint64> after = filesBelow(library);
    const QString extra = QStringLiteral("xup-firmware/more/fw0000_%1.xup")
                              .arg(md5Of(extraRoot + "/xup-firmware/more/fw0000.xup"));
    QVERIFY2(after.remove(extra), qPrintable(extra));
    // Files whose content was already there were not copied again.
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        if (it.key().endsWith(".xup") || it.key().endsWith(".dup"))
            QCOMPARE(after.value(it.key()), it.value());
}

void TestFirmwareManager::oversizedFilesStayOut()
{
    // Built-in files one byte over the readers' bound, of the two kinds
    // whose readers once let them through: never read, never recorded.
    const QString hugeRoot = mDir.filePath("huge");
    const QStringList huge = {QStringLiteral("kxdirect-firmware/huge.dup"),
                              QStringLiteral("xup-firmware/huge.xup")};
    for (const QString& name : huge) {
        QVERIFY(QDir().mkpath(QFileInfo(hugeRoot + '/' + name).path()));
        QFile file(hugeRoot + '/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize((qint64(64) << 20) + 1));
    }
    const QString rcc = mDir.filePath("huge.rcc");
    QCOMPARE(LibraryFixture::pack(hugeRoot, rcc, true), QString());
    mRegistered << rcc;
    for (const QString& name : huge)
        QCOMPARE(QFileInfo(":/" + name).size(), (qint64(64) << 20) + 1);

    QTemporaryDir data;
    const QString library = data.path() + "/localFirmware";
    Started s = start(data.path(), kVersion);
    s.iface.reset();
    const StoredLibrary db = readDatabase(library);
    QVERIFY(db.read);
    QCOMPARE(db.active.keys(), (QList<quint32>{0x0300, 0x0301, 0xA042, 0xA043, 0xA044, 0xA045}));
    for (const QList<FileMetadata>& list : std::as_const(db.metadata))
        for (const FileMetadata& m : list)
            QVERIFY2(!m.path.contains("huge") && !m.originPath.contains("huge") &&
                         !m.productIds.contains(0),
                     qPrintable(m.path));
    for (const QString& file : filesBelow(library).keys())
        QVERIFY2(!file.contains("huge"), qPrintable(file));
}

void TestFirmwareManager::garbageDatabaseRecovered()
{
    QTemporaryDir data;
    const QString library = data.path() + "/localFirmware";
    start(data.path(), kVersion);
    QFile db(library + "/firmware.db");
    QVERIFY(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write(QByteArray(4096, 'g'));
    db.close();

    Started again = start(data.path(), kVersion);
    // An empty database counts as never seeded: the library is rebuilt.
    QCOMPARE(again.catalog.active.size(), 6);
    again.iface.reset();
    FirmwareDatabase check(library + "/firmware.db");
    QString reason;
    QVERIFY2(check.checkDatabaseIntegrity(reason), qPrintable(reason));
    quint32 synced = 0;
    QVERIFY(check.getResourcesFirmwareLastSyncVersion(synced));
    QCOMPARE(synced, kVersion);
}

void TestFirmwareManager::clearEmptiesLibrary()
{
    QTemporaryDir data;
    const QString library = data.path() + "/localFirmware";
    Started s = start(data.path(), kVersion);
    QFile hidden(library + "/.keep");
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    QVERIFY(s.iface->clearLocalFirmware(false));
    // The clear runs on the manager's thread: once a call queued after it has
    // run, the folder is as the clear left it. Polled meanwhile, the listing
    // flickers, as the new database's journal comes and goes with each
    // statement that makes its tables.
    QVERIFY(QMetaObject::invokeMethod(
        s.iface->manager(), [] {}, Qt::BlockingQueuedConnection));
    // Everything goes but the hidden file and a new, empty database.
    QCOMPARE(filesBelow(library).keys(), QStringList{"firmware.db"});
    QVERIFY(QFile::exists(library + "/.keep"));
    s.iface.reset();
    FirmwareDatabase db(library + "/firmware.db");
    quint32 synced = 1;
    QVERIFY(FirmwareDatabase(library + "/firmware.db").getResourcesFirmwareLastSyncVersion(synced));
    QCOMPARE(synced, 0u);
}

void TestFirmwareManager::builtInOnly()
{
    QTemporaryDir data;
    QSettings().setValue("FirmwareManager/disableFirmwareManager", true);
    Started s = start(data.path(), kVersion);
    QSettings().remove("FirmwareManager");
    QCOMPARE(s.paths.xupFolder, QStringLiteral(":/xup-firmware"));
    QCOMPARE(s.paths.minFwVersionsFile,
             QString::fromLatin1(MinimumFirmwareVersionReader::BuiltInPath));
    QVERIFY(!QFile::exists(data.path() + "/localFirmware/firmware.db"));
    QVERIFY(s.catalog.active.isEmpty());
}

void TestFirmwareManager::safeCopyKeepsDestination()
{
    QTemporaryDir data;
    FirmwareManagerSetup setup;
    setup.dataFolder = data.path();
    FirmwareManager manager(setup, nullptr, nullptr);
    const QString source = data.filePath("source.bin");
    const QString destination = data.filePath("deep/folder/dest.bin");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100000, 'n'));
    file.close();
    QVERIFY(manager.safeCopyFile(source, destination));
    QCOMPARE(md5Of(destination), md5Of(source));
    QVERIFY(!QFile::exists(destination + ".tmp"));
    // A failed copy leaves the old destination as it was.
    QVERIFY(!manager.safeCopyFile(data.filePath("none.bin"), destination));
    QCOMPARE(md5Of(destination), md5Of(source));
}

QTEST_GUILESS_MAIN(TestFirmwareManager)
#include "tst_firmwaremanager.moc"
