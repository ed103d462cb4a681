// Remembered settings-lock passwords following the portal account: two
// installations (two PIN stores on two product-store files) signed into one
// account on a fake portal that keeps the account's password storage.
#include "devices/store/ProductDb.h"
#include "gateway/PortalPinStorage.h"
#include "security/PinManager.h"
#include "security/PinPortal.h"
#include "tests/gateway/PortalTestSupport.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QUrlQuery>

#include <memory>

namespace {

using PortalTest::Controller;
using PortalTest::kWaitMs;

// Compared with the URL's path alone, so the serials in a DELETE's query do not stop the match.
const QString kPath = QStringLiteral("/v2/users/42/serial-password-storage");

// The account's storage as the portal keeps it: serial → record.
class PinStorage
{
public:
    // Gives std::nullopt for another path or method, meaning this storage has no answer of its
    // own. The token is checked before the method, so a request without it gets a 401 and changes
    // nothing.
    std::optional<FakePortal::Reply> answer(const FakePortal::Request& request)
    {
        const QUrl url(request.path);
        if (url.path() != kPath)
            return std::nullopt;
        if (request.authorization != "Token T1")
            return FakePortal::json(R"({"success":false})", 401);
        if (request.method == "GET") {
            QJsonArray records;
            // The map is walked by value in order of serial; std::as_const keeps the loop from
            // detaching the shared container.
            for (const QJsonObject& record : std::as_const(mRecords))
                records.append(record);
            return FakePortal::json(
                QJsonDocument(QJsonObject{{"success", true}, {"records", records}}).toJson());
        }
        if (request.method == "POST") {
            QJsonObject reply;
            // A body that is not a JSON array parses to an empty one: nothing is stored and the
            // reply is an empty object.
            const QJsonArray uploads = QJsonDocument::fromJson(request.body).array();
            for (const QJsonValue& value : uploads) {
                const QJsonObject upload = value.toObject();
                const QString serial = upload.value("serial").toString();
                // Replaces the whole record without comparing dates, so the last upload wins here.
                // Which password is newer must be settled by the installation before it uploads.
                mRecords.insert(serial,
                                QJsonObject{{"serial", serial},
                                            {"password", upload.value("password")},
                                            {"modificationDate", upload.value("modificationDate")},
                                            {"updatedOn", upload.value("modificationDate")}});
                reply.insert(serial, QJsonObject{{"success", true}});
            }
            return FakePortal::json(QJsonDocument(reply).toJson());
        }
        if (request.method == "DELETE") {
            QJsonArray deleted;
            // The key is repeated once per serial: serialNumbers[]=A&serialNumbers[]=B gives the
            // list A, B.
            const QStringList serials =
                QUrlQuery(url).allQueryItemValues(QStringLiteral("serialNumbers[]"));
            for (const QString& serial : serials) {
                // remove() returns 0 for a serial the account does not hold, so that serial is
                // missing from "deleted" although the reply still says success.
                if (mRecords.remove(serial))
                    deleted.append(QJsonObject{{"serial", serial}});
            }
            return FakePortal::json(
                QJsonDocument(QJsonObject{{"success", true}, {"deleted", deleted}}).toJson());
        }
        return std::nullopt;
    }

    QStringList serials() const { return mRecords.keys(); }
    // An unknown serial gives an empty string, the same as a record with an empty password;
    // serials() tells the two apart.
    QString password(const QString& serial) const
    {
        return mRecords.value(serial).value("password").toString();
    }
    // Plants a record directly, as if another installation had uploaded it. The date is kept as
    // written, so a test can hand the client a form of its choice.
    void put(const QString& serial, const QString& password, const QString& date)
    {
        mRecords.insert(
            serial,
            QJsonObject{{"serial", serial}, {"password", password}, {"modificationDate", date}});
    }

private:
    QMap<QString, QJsonObject> mRecords;
};

// One installation: its product store, its PIN store on the shared account.
struct Installation
{
    // The order matters: each member is built on ones above it, and destruction runs in reverse,
    // so the portal link goes before the PIN store, that before the database, and the folder last.
    QTemporaryDir dir;
    std::unique_ptr<ProductDb> db;
    std::unique_ptr<PinManager> pins;
    std::unique_ptr<PortalPinStorage> portal;

    // The portal link is made only once the PIN store's key is ready; false means it was not ready
    // within kWaitMs. The account is shared by reference and has to outlive the installation.
    bool start(MqttController& account)
    {
        db = std::make_unique<ProductDb>(ProductDb::Location{dir.path(), QString()});
        pins = std::make_unique<PinManager>(*db);
        if (!QTest::qWaitFor([&] { return pins->keyState() == PinManager::KeyState::Ready; },
                             kWaitMs))
            return false;
        portal = std::make_unique<PortalPinStorage>(account, *pins);
        return true;
    }

    // One whole pass, started now.
    bool sync()
    {
        QSignalSpy ended(pins.get(), &PinManager::synchronisingChanged);
        pins->syncQPN();
        // The pass must already be running when syncQPN() returns, otherwise the result is false.
        // True says only that the pass ended in time: a pass whose requests failed also gives
        // true, so callers check the status string or the stored data.
        return pins->synchronising() &&
               QTest::qWaitFor([&] { return !pins->synchronising(); }, kWaitMs);
    }

    // The rows of the store file, as another run would read them.
    QStringList storedSerials() const
    {
        QStringList serials;
        const auto rows = db->getProductsSettingsLockPIN();
        // A row kept only as a deletion mark is listed as "HQ1 deleted", so comparing with an
        // empty list proves that the row itself is gone.
        for (const auto& row : rows)
            serials.append(row.serial + (row.deleted ? QStringLiteral(" deleted") : QString()));
        return serials;
    }
};

} // namespace

class TestPortalPinSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void cleanup();
    void setOnOneAppearsOnTheOther();
    void mergeByDate_data();
    void mergeByDate();
    void failedRequests_data();
    void failedRequests();
    void signedOutStopsSync();

private:
    PortalTest::Portal mFixture;
    FakePortal* mPortal = nullptr;
    PinStorage mStorage;
    std::unique_ptr<Controller> mAccount;
    // Plain pointers to the installations owned below, set anew by init() and meant for use
    // between init() and cleanup().
    Installation* mA = nullptr;
    Installation* mB = nullptr;
    std::unique_ptr<Installation> mInstallA;
    std::unique_ptr<Installation> mInstallB;
};

void TestPortalPinSync::initTestCase()
{
    // QSettings() finds its storage by these two names, so they are set before init() clears it;
    // the test's own application name keeps that clearing to its own settings.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_portalpinsync"));
    const QString error = mFixture.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mPortal = mFixture.server.get();
    // The storage is looked up at each request, so init() can assign a fresh PinStorage to the
    // same member without setting the responder again.
    mPortal->setResponder([this](const FakePortal::Request& r) { return mStorage.answer(r); });
}

void TestPortalPinSync::cleanupTestCase()
{
    QVERIFY(TestNetworkThreads::waitForEnd());
}

void TestPortalPinSync::init()
{
    // Settings and keychain are emptied before the controller exists, so that it cannot start with
    // an account left by an earlier test.
    QSettings().clear();
    QVERIFY(PortalTest::forgetKeychainAccount());
    mStorage = PinStorage();
    mAccount = std::make_unique<Controller>();
    QVERIFY(PortalTest::signIn(*mAccount, *mPortal));
    mInstallA = std::make_unique<Installation>();
    mInstallB = std::make_unique<Installation>();
    QVERIFY(mInstallA->start(*mAccount));
    QVERIFY(mInstallB->start(*mAccount));
    mA = mInstallA.get();
    mB = mInstallB.get();
}

void TestPortalPinSync::cleanup()
{
    // Both installations go before the controller they were started on.
    mInstallA.reset();
    mInstallB.reset();
    mAccount.reset();
    mPortal->clearRequests();
}

void TestPortalPinSync::setOnOneAppearsOnTheOther()
{
    const QString serial = QStringLiteral("HQ2233ABCDE");
    QVERIFY(mA->pins->setProductSettingsLockPIN(serial, QStringLiteral("01234567")));
    // A local change brings the next pass near.
    QVERIFY(mA->pins->syncScheduled());
    QCOMPARE(mA->pins->syncInterval(), PinManager::kSyncIntervalQuickMs);
    QVERIFY(mA->sync());
    QCOMPARE(mStorage.password(serial), QStringLiteral("01234567"));
    // Uploaded, then nothing left to delete.
    QCOMPARE(mA->pins->syncInterval(), PinManager::kSyncIntervalLongMs);
    QVERIFY(mA->pins->statusString().startsWith(
        QStringLiteral("Successfully synced passwords with QPN at ")));

    // -1 stands for no password: the stores share only the account, so B knows nothing until its
    // own pass.
    QCOMPARE(mB->pins->getProductSettingsLockPIN(serial), -1);
    QVERIFY(mB->sync());
    // The password is read back as a decimal number, so "01234567" becomes 1234567, while the
    // account keeps the text with its leading zero.
    QCOMPARE(mB->pins->getProductSettingsLockPIN(serial), 1234567);
    QCOMPARE(mB->storedSerials(), QStringList{serial});

    // Forgotten on A: the deletion goes to the account, then B drops it too,
    // row included.
    QVERIFY(mA->pins->forgetProductSettingsLockPIN(serial));
    QVERIFY(mA->sync());
    QCOMPARE(mStorage.serials(), QStringList());
    QCOMPARE(mA->storedSerials(), QStringList());
    // By now the account holds no trace of the serial, so B has to conclude the deletion from its
    // absence in the listing.
    QVERIFY(mB->sync());
    QCOMPARE(mB->pins->getProductSettingsLockPIN(serial), -1);
    QCOMPARE(mB->storedSerials(), QStringList());
    // The passwords never travel in a URL.
    for (const FakePortal::Request& request : mPortal->requests())
        QVERIFY2(!request.path.contains(QLatin1String("1234567")), qPrintable(request.path));
}

void TestPortalPinSync::mergeByDate_data()
{
    QTest::addColumn<QString>("portalDate");
    QTest::addColumn<QString>("portalPassword");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("onPortalAfter");

    // The local password is set now, so a date in 2020 is older, one in
    // 2090 newer.
    QTest::newRow("portal newer wins") << "2090-01-01T00:00:00Z"
                                       << "22222222" << 22222222 << "22222222";
    // Here 11111111, dated now, beats 22222222 from 2020: A keeps its own and the account's record
    // is replaced.
    QTest::newRow("local newer is uploaded") << "2020-01-01T00:00:00Z"
                                             << "22222222" << 11111111 << "11111111";
    QTest::newRow("zone-less date taken as UTC") << "2090-01-01T00:00:00"
                                                 << "22222222" << 22222222 << "22222222";
    // A password that is not a number is not taken as 0.
    QTest::newRow("non-numeric portal password ignored") << "2090-01-01T00:00:00Z"
                                                         << "12ab5678" << 11111111 << "11111111";
}

void TestPortalPinSync::mergeByDate()
{
    QFETCH(QString, portalDate);
    QFETCH(QString, portalPassword);
    QFETCH(int, expected);
    QFETCH(QString, onPortalAfter);

    const QString serial = QStringLiteral("HQ1111XYZ");
    mStorage.put(serial, portalPassword, portalDate);
    QVERIFY(mA->pins->setProductSettingsLockPIN(serial, QStringLiteral("11111111")));
    QVERIFY(mA->sync());
    QCOMPARE(mA->pins->getProductSettingsLockPIN(serial), expected);
    // In the non-numeric row the account's date is newer, yet "12ab5678" loses: the local 11111111
    // stays and is uploaded over it.
    QCOMPARE(mStorage.password(serial), onPortalAfter);
}

void TestPortalPinSync::failedRequests_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("nextMs");

    // The status is 200, so only "success": false in the body can make this pass fail.
    QTest::newRow("listing refused") << QByteArray("GET") << QByteArray(R"({"success":false})")
                                     << 200 << PinManager::kSyncIntervalShortMs;
    QTest::newRow("listing not JSON")
        << QByteArray("GET") << QByteArray("<html>") << 200 << PinManager::kSyncIntervalShortMs;
    QTest::newRow("listing error status")
        << QByteArray("GET") << QByteArray("{}") << 500 << PinManager::kSyncIntervalShortMs;
    // The listing still succeeds in this row; a pass that fails only at the upload is followed by
    // the long interval, not the short one.
    QTest::newRow("upload error status")
        << QByteArray("POST") << QByteArray("{}") << 500 << PinManager::kSyncIntervalLongMs;
}

void TestPortalPinSync::failedRequests()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(int, nextMs);

    const QString serial = QStringLiteral("HQ3333QRS");
    QVERIFY(mA->pins->setProductSettingsLockPIN(serial, QStringLiteral("33333333")));
    mPortal->setResponder([&](const FakePortal::Request& r) -> std::optional<FakePortal::Reply> {
        // Only the method under test fails; the rest of the pass still reaches the real storage.
        if (r.method == method)
            return FakePortal::json(body, status);
        return mStorage.answer(r);
    });
    const bool synced = mA->sync();
    // Restored before any check, because a failing QVERIFY returns at once and would leave the
    // portal with a lambda that refers to this function's locals.
    mPortal->setResponder([this](const FakePortal::Request& r) { return mStorage.answer(r); });
    QVERIFY(synced);
    QVERIFY2(mA->pins->statusString().startsWith(
                 QStringLiteral("Failed to sync passwords with QPN at ")),
             qPrintable(mA->pins->statusString()));
    QCOMPARE(mA->pins->syncInterval(), nextMs);
    // The local password is kept and goes out with a later pass.
    QCOMPARE(mA->pins->getProductSettingsLockPIN(serial), 33333333);
    // Started by hand, so the test does not wait out the interval checked above.
    QVERIFY(mA->sync());
    QCOMPARE(mStorage.password(serial), QStringLiteral("33333333"));
}

void TestPortalPinSync::signedOutStopsSync()
{
    QVERIFY(mA->pins->setProductSettingsLockPIN(QStringLiteral("HQ4444"), QStringLiteral("4")));
    QSignalSpy status(mAccount.get(), &MqttController::qpnSignInStatusChanged);
    mAccount->qpnSignOut();
    QVERIFY(QTest::qWaitFor([&] { return !mAccount->isSignedIntoQpn(); }, kWaitMs));
    // Called directly because sync() reports false when no pass starts, which is the outcome
    // wanted here.
    mA->pins->syncQPN();
    QVERIFY(!mA->pins->synchronising());
    // Setting the password had brought a pass near, as the first test shows; after the sign-out
    // none may remain scheduled.
    QVERIFY(!mA->pins->syncScheduled());
    // An empty status means the skipped pass is reported neither as a success nor as a failure.
    QCOMPARE(mA->pins->statusString(), QString());
}

// The Q_OBJECT class is declared in this source file, so its moc output has to be included below,
// after the declaration.
QTEST_MAIN(TestPortalPinSync)
#include "tst_portalpinsync.moc"
