// The firmware library against a loopback HTTPS server standing in for the
// online feed: a new product's file is taken into its folder, a file that
// serves products in two folders keeps both copies, the minimum-version
// table is regenerated, release notes are kept, the stamp is stored and the
// next check is "not modified"; every failed transfer ends in a reported
// state with no half-written file and no stored stamp.
#include "firmware/library/FirmwareDatabase.h"
#include "firmware/library/FirmwareManagerIface.h"
#include "tests/firmware/FeedServer.h"
#include "tests/sim/PrivateFolders.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>

namespace {

// Upper bound of each wait, two minutes. The QTRY macros return as soon as their condition holds,
// so only a failing test waits this long.
constexpr int kWaitMs = 120000;
// Goes out as the feed's Last-Modified header in serveFeed and is read back from the database in
// newFilesTakenIn.
constexpr quint32 kStamp = 1700000000;

// Lower-case hex, used both for the feed's md5sum and for the file names the tests expect, so the
// two agree.
QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The md5sum is taken from `content`, not from what the server sends. A route that answers with
// other bytes therefore produces a checksum mismatch, which failedTransfers relies on.
QJsonObject entry(const QString& name, const QByteArray& content, const QUrl& url,
                  const char* product, int release)
{
    // Versions and products go out in several notations and come back as numbers: minVersion
    // "3.00" is later read as 0x0300FF, the unwanted "0x0301FF" as 0x0301FF, and product "0xA050"
    // as the key 0xA050.
    return {{"md5sum", md5(content)},
            {"fileName", name},
            {"downloadUrl", url.toString()},
            {"idProduct", product},
            {"idRelease", release},
            {"firmwareVersion", 0x0310FF},
            {"minVersion", "3.00"},
            {"minVersionSettings", "3.01"},
            {"unwantedVersions", QJsonArray{"0x0301FF"}}};
}

// Paths are relative to `folder`, so they compare directly with the names a test builds. Hidden
// files are not listed, and a missing folder gives an empty list.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << QDir(folder).relativeFilePath(walk.next());
    // The bus firmware the program ships is taken into every library; these
    // tests look at what the feed brings.
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QString& file) {
                                   return file.startsWith(QLatin1String("kxbus-firmware/"));
                               }),
                files.end());
    // QDirIterator promises no order, so the list is sorted before it is compared with a sorted
    // one.
    files.sort();
    return files;
}

} // namespace

// The product table's answer: the firmware folder of each product.
class ProductTable : public QObject
{
    Q_OBJECT
public:
    // The answer is keyed by the product number in decimal text: 0xA050 is found under "41040".
    // Products without a folder are left out rather than given an empty one.
    Q_INVOKABLE QVariantMap getIncludedFirmwareFolderList(QList<quint16> productIds)
    {
        // 0xA060 and 0x0300 lie in different folders, which is what makes shared.xup end up in the
        // library twice.
        static const QMap<quint16, QString> folders = {{0xA050, ":/xup-firmware"},
                                                       {0xA060, ":/xup-firmware"},
                                                       {0x0300, ":/kxdirect-firmware"}};
        QVariantMap answer;
        for (const quint16 id : productIds)
            if (folders.contains(id))
                answer.insert(QString::number(id), folders.value(id));
        return answer;
    }
};

class TestFirmwareFeed : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newFilesTakenIn();
    void failedTransfers_data();
    void failedTransfers();
    void feedErrorsReported_data();
    void feedErrorsReported();

private:
    // The caller owns the library and destroys it before opening its database directly.
    std::unique_ptr<FirmwareManagerIface> makeLibrary(const QString& dataFolder);
    void serveFeed(const QString& prefix, const QJsonArray& firmwares);

    // Declared before the server, which is given its path, so the folder is removed only after the
    // server is gone.
    QTemporaryDir mDir;
    std::unique_ptr<FeedServer> mServer;
    ProductTable mProducts;
    // Shared by all tests and rows, so a test that takes it offline has to set it back to Online.
    Reachability mReachability;
    // 200003 bytes, while mShared has 100006 bytes of other content, so their checksums and stored
    // names differ.
    const QByteArray mNew = QByteArray(200000, 'n') + "new";
    const QByteArray mShared = QByteArray(100000, 's') + "shared";
};

void TestFirmwareFeed::initTestCase()
{
    QVERIFY(privatefolders::use());
    QCoreApplication::setOrganizationName("TamseloTest");
    QCoreApplication::setApplicationName("tst_firmwarefeed");
    // firmwaresReady carries a FirmwarePaths, and QSignalSpy can record the argument only if its
    // type is registered.
    qRegisterMetaType<FirmwarePaths>();
    mServer = std::make_unique<FeedServer>(mDir.path());
    QCOMPARE(mServer->error(), QString());
    mReachability.set(Reachability::Value::Online);
}

std::unique_ptr<FirmwareManagerIface> TestFirmwareFeed::makeLibrary(const QString& dataFolder)
{
    FirmwareManagerSetup setup;
    setup.dataFolder = dataFolder;
    setup.firstRequestDelayMs = 0;
    // The data folder's own name is the first part of the URL, for example /takenAb12Cd/v2. Each
    // library thus has its own routes and hit counts on the one server, and a test must build its
    // prefix from the same folder name.
    setup.feedBase = mServer->url(QStringLiteral("/%1/v2").arg(QFileInfo(dataFolder).fileName()));
    setup.sslConfiguration = mServer->clientConfiguration();
    // The leading 3 is the number of retries that the "server errors" row expects to read in its
    // message; change both together.
    setup.downloadLimits = {3, 20, 1000};
    // This pointer and the next refer to members of the test object, which outlive the libraries
    // because those are locals of the test functions.
    setup.reachability = &mReachability;
    setup.productTable = &mProducts;
    return std::make_unique<FirmwareManagerIface>(setup);
}

void TestFirmwareFeed::serveFeed(const QString& prefix, const QJsonArray& firmwares)
{
    // A default without any notes. A test that wants notes, or another feed answer, must set its
    // route after calling serveFeed, or this one replaces it.
    mServer->setRoute(prefix + "/v2/firmwares/changelog",
                      {200, R"({"success": true, "changelogs": []})", {}, false, 0});
    const QJsonObject answer{{"success", true}, {"firmwares", firmwares}};
    // The stamp is sent as a plain decimal number, not as an HTTP date.
    mServer->setRoute(prefix + "/v2/firmwares", {200,
                                                 QJsonDocument(answer).toJson(),
                                                 {{"Last-Modified", QByteArray::number(kStamp)}},
                                                 false,
                                                 0});
}

void TestFirmwareFeed::newFilesTakenIn()
{
    QTemporaryDir data(mDir.filePath("takenXXXXXX"));
    const QString prefix = "/" + QFileInfo(data.path()).fileName();
    const QString library = data.path() + "/localFirmware";
    mServer->setRoute(prefix + "/new.xup", {200, mNew, {}, false, 0});
    mServer->setRoute(prefix + "/shared.xup", {200, mShared, {}, false, 0});
    // The two shared.xup entries have the same URL, checksum and release 43 and differ only in
    // their product.
    serveFeed(prefix,
              {entry("new.xup", mNew, mServer->url(prefix + "/new.xup"), "0xA050", 42),
               entry("shared.xup", mShared, mServer->url(prefix + "/shared.xup"), "0xA060", 43),
               entry("shared.xup", mShared, mServer->url(prefix + "/shared.xup"), "0x0300", 43)});
    const QJsonObject notes{
        {"success", true},
        {"changelogs",
         QJsonArray{QJsonObject{{"idRelease", 42}, {"changelog", "# 3.10\nFixes."}}}}};
    mServer->setRoute(prefix + "/v2/firmwares/changelog",
                      {200, QJsonDocument(notes).toJson(), {}, false, 0});

    auto iface = makeLibrary(data.path());
    // The spies are made before start(), so no signal of the first check can be missed.
    QSignalSpy ready(iface.get(), &FirmwareManagerIface::firmwaresReady);
    QSignalSpy updated(iface.get(), &FirmwareManagerIface::firmwaresUpdated);
    QSignalSpy errors(iface.get(), &FirmwareManagerIface::firmwareCheckingError);
    QSignalSpy counts(iface.get(), &FirmwareManagerIface::downloadCountChanged);
    iface->start(0);
    QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 1, kWaitMs);
    // One firmwaresReady belongs to the start itself, the other to the files the feed brought.
    QCOMPARE(ready.size(), 2);
    QCOMPARE(errors.size(), 0);
    // firmwaresUpdated may arrive while the check still counts as running, so its end is awaited
    // separately.
    QTRY_VERIFY_WITH_TIMEOUT(!iface->checkingOnlineFirmware(), kWaitMs);
    QCOMPARE(counts.last(), (QVariantList{0, 0}));
    // The feed was asked for everything: the body names the release channel.
    const QJsonObject body =
        QJsonDocument::fromJson(mServer->lastBody(prefix + "/v2/firmwares")).object();
    QCOMPARE(body.value("feedChannel").toString(), QStringLiteral("release"));
    QCOMPARE(body.value("tamseloConnectVersion").toString(), QStringLiteral("0x0651ff"));

    const QString newFile = "xup-firmware/new_" + md5(mNew) + ".xup";
    QStringList expected = {"firmware.db",
                            "kxdirect-firmware/shared_" + md5(mShared) + ".xup",
                            "minFwVersions.json",
                            "remoteFirmwares.json",
                            "xup-firmware/shared_" + md5(mShared) + ".xup",
                            newFile};
    expected.sort();
    QStringList files = filesBelow(library);
    // The notes are fetched on their own and may or may not be there by now. removeAll does
    // nothing if the file is absent; the notes themselves are awaited below.
    files.removeAll("releaseNotes/00000042.md");
    QCOMPARE(files, expected);
    QFile stored(library + "/" + newFile);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), mNew);
    QCOMPARE(QFileInfo(iface->getFirmwareFolderByProductId(0xA050)).fileName(),
             QStringLiteral("xup-firmware"));
    // The regenerated table carries the feed's limits for the new product.
    QCOMPARE(iface->minimumVersions().minimalFwVersion(kx::ProdId(0xA050)), 0x0300FFu);
    QTRY_COMPARE_WITH_TIMEOUT(iface->getReleaseNotesByProductId(0xA050),
                              QStringLiteral("# 3.10\nFixes."), kWaitMs);
    // The feed's release is version 0x0310FF, so asking for 0x0300FF finds no notes.
    QCOMPARE(iface->getReleaseNotesByProductId(0xA050, 0x0300FF), QString());
    // The file is named by the release number padded to eight digits, 42 becoming 00000042.
    QCOMPARE(iface->getReleaseNotesFileNameByProductId(0xA050), QStringLiteral("00000042.md"));

    // The same stamp again: nothing new. The batch's end fetches the notes
    // of the release that has none yet; while that fetch is under way a check
    // is refused as busy (and would only retry on the two-minute timer), so
    // the test asks again, as the user would, until a check runs.
    QSignalSpy nothingNew(iface.get(), &FirmwareManagerIface::noNewFirmwareFound);
    QSignalSpy refused(iface.get(), &FirmwareManagerIface::firmwareCheckingError);
    for (int attempt = 0; attempt < 100 && nothingNew.isEmpty(); ++attempt) {
        // Counted before the request, so a refusal that arrives during the call itself also ends
        // the wait below.
        const qsizetype before = refused.size();
        iface->requestRemoteFirmware();
        QTRY_VERIFY_WITH_TIMEOUT(!nothingNew.isEmpty() || refused.size() > before, kWaitMs);
    }
    QCOMPARE(nothingNew.size(), 1);
    for (const QList<QVariant>& error : refused)
        QCOMPARE(error.at(0).toString(), QStringLiteral("Request already in progress"));
    QTRY_VERIFY_WITH_TIMEOUT(!iface->checkingOnlineFirmware(), kWaitMs);
    // Still one hit after the second check: the file was not downloaded again.
    QCOMPARE(mServer->hits(prefix + "/new.xup"), 1);
    // The library is destroyed first, so the test reads the database as it was finally left.
    iface.reset();

    FirmwareDatabase db(library + "/firmware.db");
    QVERIFY(db.ensureDatabaseConnection());
    quint32 stamp = 0;
    QVERIFY(db.getRemoteFirmwareLastSyncTimestamp(stamp));
    QCOMPARE(stamp, kStamp);
    MetadataMap records;
    ActiveFirmwareMap active;
    QMap<quint32, quint32> releases;
    QVERIFY(db.loadAllMetadata(records, active, releases));
    // Paths in the database are relative to the library folder.
    QCOMPARE(active.value(0xA050).path, newFile);
    QCOMPARE(active.value(0xA050).releaseId, 42u);
    QCOMPARE(active.value(0xA050).unwantedVersions, QList<quint32>{0x0301FF});
    QCOMPARE(active.value(0x0300).path, "kxdirect-firmware/shared_" + md5(mShared) + ".xup");
}

void TestFirmwareFeed::failedTransfers_data()
{
    QTest::addColumn<FeedServer::Route>("route");
    QTest::addColumn<bool>("goOffline");
    QTest::addColumn<QString>("error");
    QTest::newRow("wrong md5") << FeedServer::Route{200, "other bytes", {}, false, 0} << false
                               << "Checksum mismatch";
    QTest::newRow("not found") << FeedServer::Route{404, "no", {}, false, 0} << false
                               << "(HTTP 404)";
    // The content is the right one here, so the failure can come only from the transfer.
    QTest::newRow("server errors")
        << FeedServer::Route{200, mNew, {}, false, 9} << false << "after 3 retries";
    // The empty body does not have the checksum of mNew, hence a checksum error rather than an
    // HTTP status.
    QTest::newRow("redirect") << FeedServer::Route{302, "", {{"Location", "/new.xup"}}, false, 0}
                              << false << "Checksum mismatch";
    QTest::newRow("stalled body") << FeedServer::Route{200, mNew, {}, true, 0} << false
                                  << "Transfer stalled";
    // The body stalls here too, which keeps the download open long enough to be cancelled. The
    // expected text tells the two endings apart.
    QTest::newRow("offline") << FeedServer::Route{200, mNew, {}, true, 0} << true
                             << "Download cancelled";
}

void TestFirmwareFeed::failedTransfers()
{
    QFETCH(FeedServer::Route, route);
    QFETCH(bool, goOffline);
    QFETCH(QString, error);
    QTemporaryDir data(mDir.filePath("failedXXXXXX"));
    const QString prefix = "/" + QFileInfo(data.path()).fileName();
    const QString library = data.path() + "/localFirmware";
    mServer->setRoute(prefix + "/new.xup", route);
    serveFeed(prefix, {entry("new.xup", mNew, mServer->url(prefix + "/new.xup"), "0xA050", 42)});

    auto iface = makeLibrary(data.path());
    QSignalSpy errors(iface.get(), &FirmwareManagerIface::firmwareCheckingError);
    QSignalSpy updated(iface.get(), &FirmwareManagerIface::firmwaresUpdated);
    iface->start(0);
    if (goOffline) {
        // Going offline before the file has been requested would leave no transfer to cancel, so
        // the first hit is awaited.
        QTRY_COMPARE_WITH_TIMEOUT(mServer->hits(prefix + "/new.xup"), 1, kWaitMs);
        mReachability.set(Reachability::Value::Disconnected);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), kWaitMs);
    // Restored before the comparisons below, because a failing one returns from the function and
    // would leave later rows offline.
    mReachability.set(Reachability::Value::Online);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).at(0).toString().contains(error),
             qPrintable(errors.at(0).at(0).toString()));
    // The batch is reported as finished even though its only file failed.
    QTRY_COMPARE_WITH_TIMEOUT(updated.size(), 1, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!iface->checkingOnlineFirmware(), kWaitMs);
    iface.reset();
    // Nothing half-written anywhere, and the feed is not taken as seen.
    QCOMPARE(filesBelow(library),
             (QStringList{"firmware.db", "minFwVersions.json", "remoteFirmwares.json"}));
    FirmwareDatabase db(library + "/firmware.db");
    QVERIFY(db.ensureDatabaseConnection());
    quint32 stamp = 0;
    // The call returns false when no stamp is stored. With one stored, the next check could be
    // answered "not modified" and the missing file would not be tried again.
    QVERIFY(!db.getRemoteFirmwareLastSyncTimestamp(stamp));
}

void TestFirmwareFeed::feedErrorsReported_data()
{
    QTest::addColumn<FeedServer::Route>("route");
    QTest::addColumn<QString>("error");
    QTest::newRow("server error") << FeedServer::Route{500, "busy", {}, false, 0} << "Error: ";
    QTest::newRow("not json") << FeedServer::Route{200, "<html>", {}, false, 0}
                              << "Invalid JSON response";
    // The HTTP status is 200, so the failure shows only in the body's success field.
    QTest::newRow("not successful")
        << FeedServer::Route{200, R"({"success": false, "error": "no"})", {}, false, 0}
        << "Request was not successful";
}

void TestFirmwareFeed::feedErrorsReported()
{
    QFETCH(FeedServer::Route, route);
    QFETCH(QString, error);
    QTemporaryDir data(mDir.filePath("feedXXXXXX"));
    const QString prefix = "/" + QFileInfo(data.path()).fileName();
    // Called for its changelog route; the feed route it also sets is replaced by the row's answer
    // on the next line.
    serveFeed(prefix, {});
    mServer->setRoute(prefix + "/v2/firmwares", route);
    auto iface = makeLibrary(data.path());
    QSignalSpy errors(iface.get(), &FirmwareManagerIface::firmwareCheckingError);
    iface->start(0);
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kWaitMs);
    QVERIFY2(errors.at(0).at(0).toString().startsWith(error),
             qPrintable(errors.at(0).at(0).toString()));
    // A request made while a check is running is refused as busy, so the failed one must be over
    // before the next is asked for.
    QTRY_VERIFY_WITH_TIMEOUT(!iface->checkingOnlineFirmware(), kWaitMs);
    // A later check still runs.
    mServer->setRoute(prefix + "/v2/firmwares",
                      {200, R"({"success": true, "firmwares": []})", {}, false, 0});
    QSignalSpy nothingNew(iface.get(), &FirmwareManagerIface::noNewFirmwareFound);
    // Asked for directly, so the test need not wait for the library's own retry timer.
    iface->requestRemoteFirmware();
    QTRY_COMPARE_WITH_TIMEOUT(nothingNew.size(), 1, kWaitMs);
}

// Runs the tests under a QCoreApplication, without a display. The moc file has to be included
// after it because the Q_OBJECT classes are declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestFirmwareFeed)
#include "tst_firmwarefeed.moc"
