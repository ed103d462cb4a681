// The download manager against a loopback HTTPS server with a test
// authority: every way a transfer ends (stored, wrong md5, refused, server
// errors with and without recovery, a redirect, a stalled body, an
// untrusted certificate, going offline, a destination disk too full for the
// file) ends in a reported state, and the destination holds either the whole
// verified file or nothing.
#include "firmware/library/DownloadManager.h"
#include "tests/firmware/FeedServer.h"
#include "tests/sim/NetworkThreads.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// A destination with no byte free, without root: while a folder is named
// here, every write to a file in it fails as on a full disk, and only there
// (the download's temporary file elsewhere still has room, as on a user's
// machine whose firmware folder's disk is full).
std::atomic<const char*> gFullFolder{nullptr};

// Takes the descriptor's path from the kernel and compares its start with the folder, because
// write() gets only a number and no file name.
bool inFullFolder(int fd)
{
    const char* folder = gFullFolder.load();
    struct stat info
    {
    };
    // Sockets, pipes and terminals are ruled out here, so the loopback transfer and the test log
    // keep working while a folder counts as full.
    if (!folder || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    char link[32];
    std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    // readlink() adds no terminating zero, so only its returned length tells which bytes of path
    // are valid.
    const ssize_t length = ::readlink(link, path, sizeof(path) - 1);
    const size_t folderLength = std::strlen(folder);
    // The length test has to come first. It turns down a failed readlink (-1, hence the signed
    // cast) and makes sure path[folderLength] was filled in. The slash keeps a sibling out: with
    // the folder /t/full, /t/full/a matches and /t/full-2/a does not.
    return length > ssize_t(folderLength) && std::strncmp(path, folder, folderLength) == 0 &&
           path[folderLength] == '/';
}

} // namespace

// Stands in for the C library's, which Qt's files write through.
extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    // RTLD_NEXT finds the next definition after this one. Calling write() by name here would call
    // this function again without end. The static keeps the lookup to one.
    static const auto real =
        reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
    // A write of zero bytes needs no room, so it goes through to the real function.
    if (size > 0 && inFullFolder(fd)) {
        // Callers read errno after a -1, and ENOSPC is what becomes the "No space left on device"
        // text the rows look for.
        errno = ENOSPC;
        return -1;
    }
    return real(fd, data, size);
}

namespace {

// Upper bound for a single wait. The QTRY macros go on as soon as their condition holds, so the
// full minute is spent only on a failure.
constexpr int kWaitMs = 60000;

// Gives 32 lower-case hex digits, the spelling expected in the names of stored files.
QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Hidden files are listed too, so a leftover temporary file whose name starts with a dot also
// breaks the "nothing left" checks.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// One server serves all the tests, so each test and row uses its own path and folder; otherwise
// hit counts and folder listings would mix.
class TestDownloadManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test does not run a slot ending in _data as a test: it fills the rows for the slot it is
    // named after.
    void outcomes_data();
    void outcomes();
    void refusedRequests_data();
    void refusedRequests();
    void untrustedCertificate();
    void offlinePausesQueue();
    void cancelDropsWaitingRetry();

private:
    std::unique_ptr<DownloadManager> makeManager(Reachability* reachability = nullptr);

    // Declared before the server, so the folder is deleted only after the server that was given
    // its path is gone.
    QTemporaryDir mDir;
    std::unique_ptr<FeedServer> mServer;
    const QByteArray mContent = QByteArray(300000, 'f') + "end";
    // Smaller than the write buffer of a file, so it reaches the disk only
    // when the file is finished.
    const QByteArray mSmall = QByteArray(12000, 's') + "end";
};

void TestDownloadManager::initTestCase()
{
    mServer = std::make_unique<FeedServer>(mDir.path());
    // Compared before listening() is checked, so that a failed start prints the server's own
    // message.
    QCOMPARE(mServer->error(), QString());
    QVERIFY(mServer->listening());
}

void TestDownloadManager::cleanupTestCase()
{
    QVERIFY(TestNetworkThreads::waitForEnd());
}

// Needs initTestCase() to have run, since it reads the client configuration from mServer. That
// configuration is what makes the test authority accepted.
std::unique_ptr<DownloadManager> TestDownloadManager::makeManager(Reachability* reachability)
{
    auto manager = std::make_unique<DownloadManager>(reachability);
    manager->setSslConfiguration(mServer->clientConfiguration());
    // The number of retries keeps its default, and the rows depend on it: one first attempt and
    // three retries make the 4 hits they expect. Only the waiting times are shortened.
    DownloadManager::Limits limits;
    limits.retryDelayMs = 20;
    limits.stallTimeoutMs = 1000;
    manager->setLimits(limits);
    return manager;
}

void TestDownloadManager::outcomes_data()
{
    QTest::addColumn<FeedServer::Route>("route");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("hits");
    QTest::addColumn<QString>("error");
    // The size of a file system mounted on the destination, if above 0; -1:
    // no byte free there (its writes fail), which needs no root.
    QTest::addColumn<int>("room");
    const QByteArray other = "something else";
    // In these rows the fourth route field is set for the stalled body, and the last one is the
    // number of server errors sent before the real answer.
    QTest::newRow("stored") << FeedServer::Route{200, mContent, {}, false, 0} << true << 1 << ""
                            << 0;
    // One hit: a body that arrived whole but has the wrong checksum is not asked for again.
    QTest::newRow("wrong md5") << FeedServer::Route{200, other, {}, false, 0} << false << 1
                               << "Checksum mismatch" << 0;
    QTest::newRow("not found") << FeedServer::Route{404, "no", {}, false, 0} << false << 1
                               << "(HTTP 404)" << 0;
    // Three errors and then the file make 4 hits, so the last attempt allowed is the one that
    // succeeds. The next row sends 9 errors and runs out of attempts after the same 4.
    QTest::newRow("server error three times")
        << FeedServer::Route{200, mContent, {}, false, 3} << true << 4 << "" << 0;
    QTest::newRow("server error for good") << FeedServer::Route{200, mContent, {}, false, 9}
                                           << false << 4 << "Download failed after 3 retries" << 0;
    // The 301 answer's own body, "moved", is taken as the file, so the failure shows up as a
    // checksum error and not as an HTTP one.
    QTest::newRow("redirect not followed")
        << FeedServer::Route{301, "moved", {{"Location", "/elsewhere"}}, false, 0} << false << 1
        << "Checksum mismatch" << 0;
    // A stall is retried like a server error, so this row lasts about four stall timeouts of a
    // second each.
    QTest::newRow("stalled body") << FeedServer::Route{200, mContent, {}, true, 0} << false << 4
                                  << "Transfer stalled" << 0;
    // The body is 12003 bytes and the file system holds 8192, so the file cannot fit. A failed
    // write is not retried, hence one hit.
    QTest::newRow("destination full") << FeedServer::Route{200, mSmall, {}, false, 0} << false << 1
                                      << "No space left on device" << 8192;
    QTest::newRow("no byte free on the destination")
        << FeedServer::Route{200, mSmall, {}, false, 0} << false << 1 << "No space left on device"
        << -1;
}

void TestDownloadManager::outcomes()
{
    QFETCH(FeedServer::Route, route);
    QFETCH(bool, stored);
    QFETCH(int, hits);
    QFETCH(QString, error);
    QFETCH(int, room);
    // The row name becomes both the server path and the folder: "wrong md5" gives
    // /files/wrong-md5.xup and the folder wrong-md5.
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
    const QString path = QStringLiteral("/files/%1.xup").arg(tag);
    mServer->setRoute(path, route);
    const QString folder = mDir.filePath(tag);
    QVERIFY(QDir().mkpath(folder));
    if (room > 0) {
        if (geteuid() != 0)
            QSKIP("A small file system for the destination needs root to mount");
        if (QProcess::execute(
                QStringLiteral("mount"),
                {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(room), "tmpfs", folder}) != 0)
            QSKIP("tmpfs could not be mounted on the destination");
    }
    // gFullFolder points into this array's bytes, so the array must outlive the guard below. Being
    // declared first, it is destroyed after the guard has cleared the pointer.
    const QByteArray full = QFile::encodeName(folder);
    if (room < 0)
        gFullFolder = full.constData();
    // Runs on every way out, including the return inside a failed check, so a full folder or a
    // mount never carries over to the next row. The manager is created later and so is destroyed
    // before the unmount.
    const auto unmount = qScopeGuard([&] {
        gFullFolder = nullptr;
        if (room > 0)
            QProcess::execute(QStringLiteral("umount"), {folder});
    });
    auto manager = makeManager();
    // Both spies are attached before the request, so no signal can be missed.
    QSignalSpy succeeded(manager.get(), &DownloadManager::downloadSucceeded);
    QSignalSpy failed(manager.get(), &DownloadManager::downloadFailed);
    // A full destination takes a file whose checksum holds.
    const QString hash = md5(room != 0 ? route.body : mContent).toUpper();
    QVERIFY(manager->downloadUrl(mServer->url(path), folder, hash, "file", "xup"));
    // Waiting for the sum ends the wait on either signal; the next line then tells which one came.
    QTRY_COMPARE_WITH_TIMEOUT(succeeded.size() + failed.size(), 1, kWaitMs);
    QCOMPARE(succeeded.size(), stored ? 1 : 0);
    QCOMPARE(mServer->hits(path), hits);
    // Waited for separately, as the count may drop only after the signal was sent.
    QTRY_COMPARE_WITH_TIMEOUT(manager->activeDownloads(), 0, kWaitMs);
    const QString name = md5(mContent) + ".xup";
    if (stored) {
        // The signal returns the hash as the caller spelled it, here in upper case, while the
        // stored file is named with the lower-case form.
        QCOMPARE(succeeded.at(0).at(0).toString(), hash);
        QCOMPARE(succeeded.at(0).at(1).toString(), QDir(folder).filePath(name));
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), mContent);
        // Exactly one file: no temporary or partial copy may remain beside it.
        QCOMPARE(filesIn(folder), QStringList{name});
    } else {
        QVERIFY2(failed.at(0).at(1).toString().contains(error),
                 qPrintable(failed.at(0).at(1).toString()));
        QVERIFY(manager->errorMessage().contains(error));
        QCOMPARE(filesIn(folder), QStringList{});
    }
    QCOMPARE(manager->progressTotal(), 0);
}

void TestDownloadManager::refusedRequests_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("error");
    // 32 hex digits pass as an MD5, so in the rows using it the fault under test is the one
    // reported.
    const QString good = QString(32, 'a');
    const QString folder = mDir.path();
    QTest::newRow("plain http") << QUrl("http://localhost/a.xup") << good << "xup" << folder
                                << "Only https";
    QTest::newRow("not a url") << QUrl("https://[bad") << good << "xup" << folder << "Invalid URL";
    // The folder does not exist either, yet the empty extension is reported: it is checked before
    // the folder.
    QTest::newRow("no extension") << QUrl("https://localhost/a") << good << ""
                                  << "/no/such"
                                  << "cannot be empty";
    // The hash becomes part of a file name, so text that could lead out of the folder must be
    // refused.
    QTest::newRow("hash not md5") << QUrl("https://localhost/a") << "../../etc"
                                  << "xup" << folder << "Invalid MD5";
    // A bad extension is reported with the same message as a bad hash.
    QTest::newRow("extension with a path")
        << QUrl("https://localhost/a") << good << "x/../y" << folder << "Invalid MD5";
    QTest::newRow("no folder") << QUrl("https://localhost/a") << good << "xup"
                               << ""
                               << "must be specified";
    QTest::newRow("missing folder")
        << QUrl("https://localhost/a") << good << "xup" << folder + "/none"
        << "does not exist";
}

void TestDownloadManager::refusedRequests()
{
    QFETCH(QUrl, url);
    QFETCH(QString, hash);
    QFETCH(QString, extension);
    QFETCH(QString, folder);
    QFETCH(QString, error);
    auto manager = makeManager();
    // A refusal is reported by the return value at once, so there is no signal to wait for.
    QVERIFY(!manager->downloadUrl(url, folder, hash, "file", extension));
    QVERIFY2(manager->errorMessage().contains(error), qPrintable(manager->errorMessage()));
    QCOMPARE(manager->activeDownloads(), 0);
    // The test server's host may use plain http once a setting names it.
    if (QTest::currentDataTag() == QByteArray("plain http")) {
        manager->setPlainHttpHost("localhost");
        QVERIFY(manager->downloadUrl(url, folder, hash, "file", extension));
        // Only the acceptance matters here, so the transfer is dropped straight away.
        manager->cancelDownloads();
    }
}

void TestDownloadManager::untrustedCertificate()
{
    const QString path = QStringLiteral("/files/untrusted.xup");
    mServer->setRoute(path, {200, mContent, {}, false, 0});
    const QString folder = mDir.filePath("untrusted");
    QVERIFY(QDir().mkpath(folder));
    // Built without makeManager(), so the test authority is unknown to it and the server's
    // certificate cannot be verified.
    DownloadManager manager(nullptr);
    // With no retries, the first failure is the final one.
    manager.setLimits({0, 20, 1000});
    QSignalSpy failed(&manager, &DownloadManager::downloadFailed);
    QVERIFY(manager.downloadUrl(mServer->url(path), folder, md5(mContent), "file", "xup"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWaitMs);
    QVERIFY(manager.errorMessage().contains("SSL Error(s):"));
    // The TLS handshake fails before any request is sent, so the server counts no hit.
    QCOMPARE(mServer->hits(path), 0);
    QCOMPARE(filesIn(folder), QStringList{});
}

void TestDownloadManager::offlinePausesQueue()
{
    const QString stalled = QStringLiteral("/files/offline-stalled.xup");
    const QString good = QStringLiteral("/files/offline-good.xup");
    mServer->setRoute(stalled, {200, mContent, {}, true, 0});
    mServer->setRoute(good, {200, mContent, {}, false, 0});
    const QString folder = mDir.filePath("offline");
    QVERIFY(QDir().mkpath(folder));
    Reachability reachability;
    reachability.set(Reachability::Value::Online);
    auto manager = makeManager(&reachability);
    QVERIFY(manager->isOnline());
    QSignalSpy succeeded(manager.get(), &DownloadManager::downloadSucceeded);
    QSignalSpy failed(manager.get(), &DownloadManager::downloadFailed);
    // The hash matches nothing, which does not matter because the body never completes.
    QVERIFY(manager->downloadUrl(mServer->url(stalled), folder, QString(32, 'b'), "a", "xup"));
    // The request must have reached the server first, otherwise going offline would meet a queued
    // download and not a running one.
    QTRY_COMPARE_WITH_TIMEOUT(mServer->hits(stalled), 1, kWaitMs);

    // Going offline ends the transfer in hand and holds the rest.
    reachability.set(Reachability::Value::Disconnected);
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWaitMs);
    QVERIFY(manager->errorMessage().contains("No internet connection"));
    QVERIFY(manager->statusMessage().contains("Download cancelled"));
    // A request made offline is accepted and counted as active, but does not reach the server
    // until the connection is back.
    QVERIFY(manager->downloadUrl(mServer->url(good), folder, md5(mContent), "b", "xup"));
    QCOMPARE(manager->activeDownloads(), 1);
    QCOMPARE(mServer->hits(good), 0);

    reachability.set(Reachability::Value::Online);
    QTRY_COMPARE_WITH_TIMEOUT(succeeded.size(), 1, kWaitMs);
    QCOMPARE(filesIn(folder), QStringList{md5(mContent) + ".xup"});
    // Still 1: the transfer cut off by going offline has failed for good and is not taken up
    // again.
    QCOMPARE(mServer->hits(stalled), 1);
}

void TestDownloadManager::cancelDropsWaitingRetry()
{
    const QString path = QStringLiteral("/files/cancel.xup");
    // 100 errors are far more than the attempts allowed, so the file can never arrive.
    mServer->setRoute(path, {200, mContent, {}, false, 100});
    const QString folder = mDir.filePath("cancel");
    QVERIFY(QDir().mkpath(folder));
    auto manager = makeManager();
    // The one-hour retry delay keeps the retry waiting while the test looks at it and cancels it.
    manager->setLimits({3, 3600 * 1000, 1000});
    QVERIFY(manager->downloadUrl(mServer->url(path), folder, md5(mContent), "a", "xup"));
    QTRY_VERIFY_WITH_TIMEOUT(manager->retryWaiting(), kWaitMs);
    manager->cancelDownloads();
    QVERIFY(!manager->retryWaiting());
    QCOMPARE(manager->activeDownloads(), 0);
    QCOMPARE(mServer->hits(path), 1);
}

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDownloadManager)
#include "tst_downloadmanager.moc"
