// The console build cache against a fake gateway (127.0.0.2, a certificate
// it cannot verify) and a fake update server (127.0.0.1, the test authority
// trusted by this process): where the module comes from, what a fault
// leaves behind, what is served when the gateway is away, the names that
// never reach the disk, and the two clean-up rules.
#include "gateway/console/GuiV2AssetCache.h"
#include "gateway/console/GuiV2AssetStore.h"
#include "tests/platform/wholefile/FileSizeLimit.h"
#include "tests/sim/ConsoleHostsFixture.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using Fault = FakeConsoleHost::Fault;
using Faults = QList<QPair<QString, Fault>>;

namespace {

// Transfers time out after 8 s; a sanitizer build on a busy machine is slow.
constexpr int kWaitMs = 60000;
const QString kGz = QStringLiteral("orlin-gui-v2.wasm.gz");
const QString kPlain = QStringLiteral("orlin-gui-v2.wasm");
const QByteArray kCookie = "session=abc";

// A file that cannot be opened reads as empty bytes, just like an empty file, so a test that cares
// whether a file is there asks QFile::exists as well.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reduces the host's request log to bare module names in the order they were first asked for: a
// path ending in "/orlin-gui-v2.wasm.gz" becomes "orlin-gui-v2.wasm.gz". The digest and size files
// also have ".wasm" in their names, so they are left out by their endings.
QStringList wasmRequests(const FakeConsoleHost& host)
{
    QStringList paths;
    for (const QString& p : host.requestedPaths())
        if (p.contains(QLatin1String(".wasm")) && !p.endsWith(QLatin1String(".sha256")) &&
            !p.endsWith(QLatin1String(".size")))
            paths.append(p.mid(p.lastIndexOf(QLatin1Char('/')) + 1));
    // The network stack sends a request again once when the connection
    // closes before an answer; which files were asked for is what counts.
    paths.removeDuplicates();
    return paths;
}

// Writes a folder of two files of 1024 bytes, so a build weighs 2 KiB; the arithmetic in
// freeSpaceBudget_data() depends on that size. A QVERIFY that fails in here marks the test as
// failed but returns from this helper, not from the calling test.
void makeBuild(const QString& root, const QString& name)
{
    QDir().mkpath(root + QLatin1Char('/') + name);
    for (const QString& f :
         {QStringLiteral("index.html"), QStringLiteral("orlin-gui-v2.wasm.gz")}) {
        QFile file(root + QLatin1Char('/') + name + QLatin1Char('/') + f);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1024, 'x'));
    }
}

} // namespace

class TestGuiV2AssetCache : public QObject, ConsoleHostsFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void moduleSources_data();
    void moduleSources();
    void faults_data();
    void faults();
    void unusableDigests_data();
    void unusableDigests();
    void gatewayAwayServesFromDisk();
    void portalTakesOnlyUpdateServerBuilds();
    void cookieOnlyToPinnedGateway_data();
    void cookieOnlyToPinnedGateway();
    void pruning_data();
    void pruning();
    void freeSpaceBudget_data();
    void freeSpaceBudget();
    void fullDiskKeepsTheCache_data();
    void fullDiskKeepsTheCache();

private:
    // A folder inside the temporary one that init() does not create. Tests can therefore also look
    // beside the cache root for files that got out of it.
    QString root() const { return mCacheDir->path() + QStringLiteral("/guiv2"); }

    std::unique_ptr<QTemporaryDir> mCacheDir;
};

void TestGuiV2AssetCache::initTestCase()
{
    const QString error = trustTestAuthority();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Incompressible enough that the two files differ in size and content.
    QByteArray module;
    // Gives "0,", "7919,", "5831," and so on (2 * 7919 = 15838, less 10007 is 5831); the numbers
    // repeat only after 10007 steps. The largest product is about 158 million, which fits an int.
    for (int i = 0; i < 20000; ++i)
        module += QByteArray::number(i * 7919 % 10007) + ',';
    mBuild = FakeConsoleHost::standInBuild(module);
}

// Each data row gets a new temporary folder, and assigning it deletes the previous one with its
// contents, so no row can be served from a build that an earlier row left on disk.
void TestGuiV2AssetCache::init()
{
    mCacheDir = std::make_unique<QTemporaryDir>();
    const QString error = startHosts();
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Each row sets the faults of both servers and lists the module files that each should be asked
// for, in order, and the one form of the module that should end up in the build folder.
void TestGuiV2AssetCache::moduleSources_data()
{
    QTest::addColumn<bool>("updateServerUp");
    QTest::addColumn<Faults>("updateFaults");
    QTest::addColumn<Faults>("gatewayFaults");
    QTest::addColumn<QStringList>("updateWasm"); // module files asked of each, in order
    QTest::addColumn<QStringList>("gatewayWasm");
    QTest::addColumn<QString>("stored");

    QTest::newRow("update server, compressed")
        << true << Faults{} << Faults{} << QStringList{kGz} << QStringList{} << kGz;
    // A file that is not found says nothing about its neighbour, so the plain module is still
    // asked of the same server. Compare the row with the dropped connection, where the cache moves
    // on to the gateway.
    QTest::newRow("update server lacks the compressed file")
        << true << Faults{{kGz, Fault::NotFound}} << Faults{} << QStringList{kGz, kPlain}
        << QStringList{} << kPlain;
    QTest::newRow("update server down: gateway, compressed first")
        << false << Faults{} << Faults{} << QStringList{} << QStringList{kGz} << kGz;
    // The gateway starts again with the compressed file; what failed on the update server does not
    // shorten the list of names tried there.
    QTest::newRow("update server drops the connection: its plain file is skipped")
        << true << Faults{{kGz, Fault::Close}} << Faults{} << QStringList{kGz} << QStringList{kGz}
        << kGz;
    // The longest way round: both names are tried on the update server, then both on the gateway,
    // and the fourth request is the one that succeeds. A redirect counts as a failed file and is
    // not followed to a log-in page.
    QTest::newRow("update server redirects, gateway lacks the compressed file")
        << true << Faults{{QStringLiteral("*"), Fault::RedirectToLogin}}
        << Faults{{kGz, Fault::NotFound}} << QStringList{kGz, kPlain} << QStringList{kGz, kPlain}
        << kPlain;
}

void TestGuiV2AssetCache::moduleSources()
{
    QFETCH(bool, updateServerUp);
    QFETCH(Faults, updateFaults);
    QFETCH(Faults, gatewayFaults);
    QFETCH(QStringList, updateWasm);
    QFETCH(QStringList, gatewayWasm);
    QFETCH(QString, stored);
    for (const auto& [name, fault] : updateFaults)
        mUpdate->setFault(name, fault);
    for (const auto& [name, fault] : gatewayFaults)
        mGateway->setFault(name, fault);
    // Closed after the faults are set, so the cache meets a refused connection instead of an HTTP
    // error.
    if (!updateServerUp)
        mUpdate->close();

    GuiV2AssetCache cache;
    cache.setCookie(kCookie);
    // The pin is the SHA-256 digest of the gateway's certificate as 64 hex digits. With a cookie
    // set it is needed for the fetch to work at all, as cookieOnlyToPinnedGateway() shows.
    cache.setPinnedCertificate(QString::fromLatin1(QSslCertificate(readFile(mPki->serverCertFile()))
                                                       .digest(QCryptographicHash::Sha256)
                                                       .toHex()));
    QSignalSpy finished(&cache, &GuiV2AssetCache::finished);
    QSignalSpy failed(&cache, &GuiV2AssetCache::failed);
    cache.fetch(gatewayBase(), root(), bundleRoot(), false);
    // Waits for either signal, so an unexpected failure shows at once in the next line instead of
    // after the whole waiting time.
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), kWaitMs);
    QCOMPARE(failed.count(), 0);
    const QString folder = root() + QLatin1Char('/') + mBuild.digest;
    // The signal carries the path of the finished build folder, which is named after the module's
    // digest.
    QCOMPARE(finished.constFirst().constFirst().toString(), folder);

    // Lists are compared, so the order of the requests counts as well as the names. An empty list
    // means that the host was asked for no module file.
    QCOMPARE(wasmRequests(*mUpdate), updateWasm);
    QCOMPARE(wasmRequests(*mGateway), gatewayWasm);
    // The module is kept exactly as served, compressed or not, and only one.
    QCOMPARE(readFile(folder + QLatin1Char('/') + stored), mBuild.files.value(stored));
    // Looks for the form that was not stored: for kGz the plain name must be absent, and for
    // kPlain the compressed one.
    QCOMPARE(QFile::exists(folder + QLatin1Char('/') + (stored == kGz ? kPlain : kGz)), false);
    for (const QString& f : {QStringLiteral("index.html"), QStringLiteral("qtloader.js"),
                             QStringLiteral("icons/favicon.ico")})
        QCOMPARE(readFile(folder + QLatin1Char('/') + f), mBuild.files.value(f));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral(".tmp")));
    // The gateway's own files go with its cookie; the update server never sees it.
    for (const auto& r : mGateway->requests())
        QCOMPARE(r.cookie, kCookie);
    for (const auto& r : mUpdate->requests())
        QVERIFY(r.cookie.isEmpty());
    // The digest is remembered under the host address alone, without the port. This is the entry
    // that lets a later fetch find the build when the gateway does not answer.
    QCOMPARE(cache.rememberedHash(QStringLiteral("127.0.0.2")), mBuild.digest);
}

// Each row spoils one file of the gateway and names the exact error text. Files of the build share
// one message, while a digest that cannot be read has its own with the cause appended.
void TestGuiV2AssetCache::faults_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("error");

    const QString failedAssets = QStringLiteral("failed to download required gui-v2 assets");
    // The update server is down in these rows, so every file is the gateway's.
    QTest::newRow("module cut short") << kGz << Fault::ShortBody << failedAssets;
    // The module is not the only required file: a build without its loader or its page is a failed
    // download too, even when everything else arrived.
    QTest::newRow("loader missing")
        << QStringLiteral("qtloader.js") << Fault::NotFound << failedAssets;
    QTest::newRow("page redirected to the log-in")
        << QStringLiteral("index.html") << Fault::RedirectToLogin << failedAssets;
    QTest::newRow("page connection closed")
        << QStringLiteral("index.html") << Fault::Close << failedAssets;
    // The redirect is reported by its own status, 302. Were it followed, the text of the log-in
    // page would be read as a digest.
    QTest::newRow("digest redirected to the log-in")
        << QStringLiteral("orlin-gui-v2.wasm.sha256") << Fault::RedirectToLogin
        << QStringLiteral("cannot read wasm hash: HTTP status 302");
    // The host accepts the request and stays silent, so the transfer timeout has to end it. Qt
    // words an aborted transfer as "Operation canceled", which is the text expected here; the row
    // takes as long as that timeout.
    QTest::newRow("digest never answered")
        << QStringLiteral("orlin-gui-v2.wasm.sha256") << Fault::Stall
        << QStringLiteral("cannot read wasm hash: Operation canceled");
}

// Runs without a cookie and without a pin, which the cache accepts for a gateway without a
// session. With the update server closed, the one spoiled file cannot be had from elsewhere.
void TestGuiV2AssetCache::faults()
{
    QFETCH(QString, file);
    QFETCH(Fault, fault);
    QFETCH(QString, error);
    mUpdate->close();
    mGateway->setFault(file, fault);
    // With the plain module gone as well, no second form of it can complete the build, so the
    // result depends on the file that was cut short.
    if (fault == Fault::ShortBody)
        mGateway->removeFile(kGatewayFolder, kPlain);

    GuiV2AssetCache cache;
    QSignalSpy finished(&cache, &GuiV2AssetCache::finished);
    QSignalSpy failed(&cache, &GuiV2AssetCache::failed);
    cache.fetch(gatewayBase(), root(), bundleRoot(), false);
    // Waits for the failure alone; a fetch that finished after all would run into the timeout
    // here.
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWaitMs);
    QCOMPARE(failed.constFirst().constFirst().toString(), error);
    QCOMPARE(finished.count(), 0);
    // Nothing of a failed download stays: no build, no download folder.
    const QStringList left =
        QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

// The digest becomes the name of a folder on disk, so the text the gateway sends has to be checked
// before it is used in a path. The rows give a step upwards, a separator in the first word, a file
// with no word in it, and a well-formed digest that does not belong to the served module.
void TestGuiV2AssetCache::unusableDigests_data()
{
    QTest::addColumn<QByteArray>("digestFile");
    QTest::addColumn<QString>("error");

    QTest::newRow("parent") << QByteArray("..\n") << QStringLiteral("unusable wasm hash");
    QTest::newRow("separator") << QByteArray("a/b  x\n") << QStringLiteral("unusable wasm hash");
    QTest::newRow("empty") << QByteArray(" \n") << QStringLiteral("empty wasm hash");
    // This one has the right form and passes the check of the name. It is refused later, when the
    // downloaded module turns out to have another digest, hence the different message.
    QTest::newRow("digest of another module")
        << (QByteArray(64, 'a') + "  orlin-gui-v2.wasm\n")
        << QStringLiteral("failed to download required gui-v2 assets");
}

void TestGuiV2AssetCache::unusableDigests()
{
    QFETCH(QByteArray, digestFile);
    QFETCH(QString, error);
    mUpdate->close();
    // Puts the row's bytes in the place of the build's own digest file, while the module beside it
    // is the real one.
    mGateway->serve(kGatewayFolder, {{QStringLiteral("orlin-gui-v2.wasm.sha256"), digestFile}});

    GuiV2AssetCache cache;
    QSignalSpy failed(&cache, &GuiV2AssetCache::failed);
    cache.fetch(gatewayBase(), root(), bundleRoot(), false);
    QTRY_VERIFY_WITH_TIMEOUT(!failed.isEmpty(), kWaitMs);
    QCOMPARE(failed.constFirst().constFirst().toString(), error);
    const QStringList left =
        QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    // The cache root is a subfolder of mCacheDir, so an entry here would lie outside the cache.
    // The listing above sees only folders inside the root.
    QVERIFY(!QFileInfo::exists(mCacheDir->path() + QStringLiteral("/b")));
    // A name refused here is not remembered for the gateway either.
    if (error != QLatin1String("failed to download required gui-v2 assets"))
        QVERIFY(cache.rememberedHash(QStringLiteral("127.0.0.2")).isEmpty());
}

// The first fetch fills the disk and remembers which digest belongs to the gateway. The second has
// neither server to ask and must find the same build through that memory.
void TestGuiV2AssetCache::gatewayAwayServesFromDisk()
{
    GuiV2AssetCache cache;
    QSignalSpy finished(&cache, &GuiV2AssetCache::finished);
    QSignalSpy failed(&cache, &GuiV2AssetCache::failed);
    cache.fetch(gatewayBase(), root(), bundleRoot(), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);

    // Taken while the gateway still listens, because the later fetches need the same address and
    // port after it has closed.
    const QUrl base = gatewayBase();
    mGateway->close();
    mUpdate->close();
    cache.fetch(base, root(), bundleRoot(), false);
    // Both fetches use one spy, so the second success makes the count 2 and its folder is entry 1.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, kWaitMs);
    QCOMPARE(finished.at(1).constFirst().toString(), root() + QLatin1Char('/') + mBuild.digest);
    QCOMPARE(failed.count(), 0);

    // Another gateway, never seen: its failure names the network error, and
    // with cachedOnly nothing is reported at all.
    const QUrl unseen(QStringLiteral("https://127.0.0.3:%1/gui-v2/").arg(base.port()));
    // Both calls are made before the event loop runs again, and one failure is expected from the
    // two together: the one with cachedOnly set adds none.
    cache.fetch(unseen, root(), bundleRoot(), true);
    cache.fetch(unseen, root(), bundleRoot(), false);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, kWaitMs);
    QVERIFY(failed.constFirst().constFirst().toString().startsWith(
        QLatin1String("cannot read wasm hash: ")));
    QCOMPARE(finished.count(), 2);
}

// One spy counts through the whole test: 1 after the fetch, 2 after the plain serveIfCached, still
// 2 after the strict one is refused, 3 after the download, 4 after the strict one succeeds and 5
// after the last fetchCached. A step added in between shifts the later numbers.
void TestGuiV2AssetCache::portalTakesOnlyUpdateServerBuilds()
{
    // A build put together from the gateway's files.
    GuiV2AssetCache cache;
    QSignalSpy finished(&cache, &GuiV2AssetCache::finished);
    QSignalSpy failed(&cache, &GuiV2AssetCache::failed);
    // An empty update server address leaves the gateway as the source of every file, although the
    // update server is running.
    cache.fetch(gatewayBase(), root(), QString(), false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kWaitMs);
    QVERIFY(cache.serveIfCached(mBuild.digest, root()));
    QCOMPARE(finished.count(), 2);
    // With true as the last argument the call accepts a build only if it came from the update
    // server. The same folder that was served two lines above is refused here, and no signal is
    // sent.
    QVERIFY(!cache.serveIfCached(mBuild.digest, root(), true));
    QCOMPARE(finished.count(), 2);

    // The portal's request fetches it whole from the update server instead.
    mGateway->clearRequests();
    // The update server's address comes before the cache folder here, the other way round from
    // fetch(). No gateway is named in the call, and the request log cleared above proves that none
    // was asked.
    cache.fetchCached(mBuild.digest, bundleRoot(), root());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 3, kWaitMs);
    QCOMPARE(failed.count(), 0);
    QVERIFY(mGateway->requests().isEmpty());
    QVERIFY(mUpdate->requestedPaths().contains(kBundlePath + mBuild.digest +
                                               QStringLiteral("/index.html")));
    QVERIFY(cache.serveIfCached(mBuild.digest, root(), true));

    // From then on it is served from disk, before the call returns.
    mUpdate->clearRequests();
    cache.fetchCached(mBuild.digest, bundleRoot(), root());
    // Compared without waiting: the signal has to arrive inside the call. Waiting here would hide
    // a change that made it asynchronous.
    QCOMPARE(finished.count(), 5);
    QVERIFY(mUpdate->requests().isEmpty());
}

void TestGuiV2AssetCache::cookieOnlyToPinnedGateway_data()
{
    QTest::addColumn<bool>("withCookie");
    QTest::addColumn<bool>("rightPin");
    QTest::addColumn<bool>("served");

    QTest::newRow("no session, no pin") << false << false << true;
    QTest::newRow("session, pinned certificate") << true << true << true;
    // The one row that must fail. A session is at stake and the certificate is not the pinned one,
    // so the fetch has to stop before a request is sent.
    QTest::newRow("session, another certificate pinned") << true << false << false;
}

void TestGuiV2AssetCache::cookieOnlyToPinnedGateway()
{
    QFETCH(bool, withCookie);
    QFETCH(bool, rightPin);
    QFETCH(bool, served);
    GuiV2AssetCache cache;
    if (withCookie)
        cache.setCookie(kCookie);
    // Leaves the cache in one of three states: the gateway's own pin, another pin, or, without a
    // session, no pin at all.
    if (rightPin)
        cache.setPinnedCertificate(
            QString::fromLatin1(QSslCertificate(readFile(mPki->serverCertFile()))
                                    .digest(QCryptographicHash::Sha256)
                                    .toHex()));
    else if (withCookie)
        cache.setPinnedCertificate(QString(64, QLatin1Char('0')));
    QSignalSpy finished(&cache, &GuiV2AssetCache::finished);
    QSignalSpy failed(&cache, &GuiV2AssetCache::failed);
    cache.fetch(gatewayBase(), root(), bundleRoot(), false);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() || !failed.isEmpty(), kWaitMs);
    QCOMPARE(finished.count(), served ? 1 : 0);
    // A failed fetch alone would prove little, since the cookie travels with the first request.
    // The gateway must not have received any.
    if (!served)
        QVERIFY(mGateway->requests().isEmpty());
}

// Builds are given by number; "removed" is a set in effect, since the test checks which folders
// are gone and not in which order they went. In each row with more than nine folders, nine are
// left: 12 less 0, 1 and 2.
void TestGuiV2AssetCache::pruning_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<QList<int>>("favourites");
    QTest::addColumn<QList<int>>("unindexed");
    QTest::addColumn<QList<int>>("removed");

    // Folder i was last used at time 1000 + i.
    QTest::newRow("nine stay") << 9 << QList<int>{} << QList<int>{} << QList<int>{};
    QTest::newRow("ten: the oldest goes") << 10 << QList<int>{} << QList<int>{} << QList<int>{0};
    QTest::newRow("twelve: the three oldest go")
        << 12 << QList<int>{} << QList<int>{} << QList<int>{0, 1, 2};
    QTest::newRow("ten, nine favourites: the only other goes, however new")
        << 10 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << QList<int>{} << QList<int>{9};
    // Three of twelve must go. Folder 11 is the newest but the only one that is not a favourite,
    // so it goes first; the other two have to be favourites, and 0 and 1 are the oldest.
    QTest::newRow("favourites go last, oldest first")
        << 12 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10} << QList<int>{}
        << QList<int>{11, 0, 1};
    // Folder 7 has no recorded time of use and goes ahead of folder 0, which has the oldest one.
    QTest::newRow("without an index member: first")
        << 10 << QList<int>{} << QList<int>{7} << QList<int>{7};
}

// Works on the disk and the index alone, without a server. The cache root is set by hand because
// no fetch does it here.
void TestGuiV2AssetCache::pruning()
{
    QFETCH(int, folders);
    QFETCH(QList<int>, favourites);
    QFETCH(QList<int>, unindexed);
    QFETCH(QList<int>, removed);
    GuiV2AssetCache cache;
    cache.setCacheRoot(root());
    QJsonObject index;
    // "hosts" sits among the builds at the top level of the index but is no build. It must survive
    // the pruning unchanged, even in rows where the folder b0 it names is removed.
    index.insert(QStringLiteral("hosts"), QJsonObject{{QStringLiteral("h"), QStringLiteral("b0")}});
    for (int i = 0; i < folders; ++i) {
        const QString name = QStringLiteral("b%1").arg(i);
        makeBuild(root(), name);
        if (!unindexed.contains(i))
            index.insert(name, QJsonObject{{QStringLiteral("lastUsed"), 1000 + i},
                                           {QStringLiteral("favorite"), favourites.contains(i)}});
    }
    // In the row with nine builds this folder is the tenth; if it were counted, a build would be
    // removed there.
    makeBuild(root(), QStringLiteral("b0.tmp")); // a download folder is never counted
    cache.saveIndex(index);

    cache.pruneCache(GuiV2AssetCache::kKeepBuilds);
    const QJsonObject after = cache.loadIndex();
    for (int i = 0; i < folders; ++i) {
        const QString name = QStringLiteral("b%1").arg(i);
        const bool gone = removed.contains(i);
        // Folder and index member go together: a folder must exist exactly when it is not in the
        // removed list, and the lines below ask the same of its member.
        QVERIFY2(QFileInfo::exists(root() + QLatin1Char('/') + name) != gone, qPrintable(name));
        if (!unindexed.contains(i))
            QCOMPARE(after.contains(name), !gone);
    }
    QVERIFY(QFileInfo::exists(root() + QStringLiteral("/b0.tmp")));
    QCOMPARE(after.value(QStringLiteral("hosts")).toObject().value(QStringLiteral("h")),
             QJsonValue(QStringLiteral("b0")));
}

// Sizes in the rows: with 60 KiB free, one build of 2 KiB gives 62, and the second gives 64, which
// meets the budget exactly, so the third stays. With 1 KiB free, all five would give only 11 KiB,
// so none is deleted for nothing.
void TestGuiV2AssetCache::freeSpaceBudget_data()
{
    QTest::addColumn<qint64>("free");
    QTest::addColumn<bool>("room");
    QTest::addColumn<QList<int>>("removed");

    // Budget 64 KiB here, builds 2 KiB each: the rule, scaled down.
    QTest::newRow("enough free") << qint64(100 * 1024) << true << QList<int>{};
    QTest::newRow("two builds make it") << qint64(60 * 1024) << true << QList<int>{0, 1};
    QTest::newRow("not even all builds") << qint64(1024) << false << QList<int>{};
}

void TestGuiV2AssetCache::freeSpaceBudget()
{
    QFETCH(qint64, free);
    QFETCH(bool, room);
    QFETCH(QList<int>, removed);
    GuiV2AssetCache cache;
    cache.setCacheRoot(root());
    cache.setFreeSpaceBudget(64 * 1024);
    // The free space is handed in as a number, so the rows do not depend on the disk of the
    // machine that runs them.
    cache.setMeasuredFreeSpace(free);
    QJsonObject index;
    for (int i = 0; i < 5; ++i) {
        makeBuild(root(), QStringLiteral("b%1").arg(i));
        index.insert(QStringLiteral("b%1").arg(i),
                     QJsonObject{{QStringLiteral("lastUsed"), 1000 + i}});
    }
    cache.saveIndex(index);
    // Kept byte for byte: where no build is removed, the index must read the same afterwards, also
    // when makeRoom() reports that there is no room.
    const QByteArray before = readFile(root() + QStringLiteral("/index.json"));

    QCOMPARE(cache.makeRoom(), room);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(QFileInfo::exists(root() + QStringLiteral("/b%1").arg(i)), !removed.contains(i));
    if (removed.isEmpty())
        QCOMPARE(readFile(root() + QStringLiteral("/index.json")), before);
}

void TestGuiV2AssetCache::fullDiskKeepsTheCache_data()
{
    QTest::addColumn<bool>("index");
    QTest::addColumn<int>("limit");
    QTest::newRow("index, no room") << true << 0;
    QTest::newRow("build file, no room") << false << 0;
    // Smaller than Qt's write buffer: its bytes meet the disk only at the end.
    QTest::newRow("build file, cut short") << false << 4096;
}

// The cache's index and a build's file, written where a file size limit
// fails writes as a full disk does: the file that was there keeps its bytes.
void TestGuiV2AssetCache::fullDiskKeepsTheCache()
{
    // Uses the store directly, without a cache or a server. The row decides whether the file under
    // test is the index or a page of a build.
    QFETCH(bool, index);
    QFETCH(int, limit);
    GuiV2AssetStore store;
    store.setRoot(root());
    const QString build = root() + QStringLiteral("/b1");
    const QString path =
        index ? root() + QStringLiteral("/index.json") : build + QStringLiteral("/index.html");
    // The first write happens without a limit and makes the file whose bytes must survive. The
    // check that it is not empty keeps the later comparison from passing on nothing.
    if (index)
        store.recordUse(QStringLiteral("b1"), true, false, true);
    else
        QVERIFY(GuiV2AssetStore::writeFile(build, QStringLiteral("index.html"), "<html></html>"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    QVERIFY(!old.isEmpty());

    {
        // The limit object lives in this block alone, so the file is read back after it has gone.
        // With 4096, the 5000 bytes below fit Qt's buffer but not the file, and the error shows
        // when the buffer is flushed, so writeFile() has to notice a failure that late.
        FileSizeLimit bound{rlim_t(limit)};
        QVERIFY(bound.active());
        // The index write is judged by its effect on the file alone, while writeFile() must also
        // report the failure.
        if (index)
            store.recordUse(QStringLiteral("b2"), true, true, false);
        else
            QVERIFY(!GuiV2AssetStore::writeFile(build, QStringLiteral("index.html"),
                                                QByteArray(5000, 'h')));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    // The folder must hold this one file and nothing else, so a half-written temporary file beside
    // it fails the test too.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files),
             QStringList{QFileInfo(path).fileName()});
}

// Supplies main() with an event loop but no display. The moc output is included below it because
// the class with Q_OBJECT is defined in this source file and has no header.
QTEST_GUILESS_MAIN(TestGuiV2AssetCache)
#include "tst_guiv2assetcache.moc"
