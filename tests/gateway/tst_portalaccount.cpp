// The portal account against a fake HTTPS portal and a real keychain: the
// login link, the access token, the JWT, restoring, sign-out, the generic
// request and the error texts.
#include "tests/gateway/PortalTestSupport.h"

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QDateTime>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QTimeZone>

using Pins = QList<QPair<QString, QDateTime>>;

namespace {

using PortalTest::Controller;
using PortalTest::kWaitMs;
// A successful sign-in is followed by a GET on this path, so each test here that signs in sets a
// reply for it next to the one for the access token.
const QString kJwtPath = QStringLiteral("/v2/auth/jwt-from-access-token");

// Flattens the map to "key=value" texts. QMap iterates in ascending key order, so two maps with
// the same content give the same list whatever the order of insertion. An empty key or value stays
// visible: a key "" with value "x" gives "=x".
QStringList entries(const QMap<QString, QString>& map)
{
    QStringList list;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        list.append(it.key() + QLatin1Char('=') + it.value());
    return list;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data fills the
// table of the slot it is named after. The functions share one fake portal, one settings store and
// one keychain entry; init() empties these before each function and each data row, so no case may
// count on what an earlier one left.
class TestPortalAccount : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void accountBlob_data();
    void accountBlob();
    void errorTexts();
    void refusedLoginLinks_data();
    void refusedLoginLinks();
    void signInRestoreReplaceSignOut();
    void failedCreation_data();
    void failedCreation();
    void olderSchemeTokenIsRevoked();
    void lastModifiedRequest_data();
    void lastModifiedRequest();
    void pinStorage_data();
    void pinStorage();

private:
    PortalTest::Portal mFixture;
    // Borrowed from mFixture.server, which keeps the ownership. It is null until initTestCase()
    // has succeeded.
    FakePortal* mPortal = nullptr;
};

void TestPortalAccount::initTestCase()
{
    // The names come first because a QSettings built without arguments picks its store by them.
    // Without them the clear() in init() would not address a store of this test's own.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_portalaccount"));
    // start() answers with an error text, and an empty one means success. A failure in
    // initTestCase() makes Qt Test skip the test functions, so none of them meets a null mPortal.
    const QString error = mFixture.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mPortal = mFixture.server.get();
}

void TestPortalAccount::cleanupTestCase()
{
    // The result is checked, so threads that do not end in time fail the run even if each test
    // function passed.
    QVERIFY(TestNetworkThreads::waitForEnd());
}

void TestPortalAccount::init()
{
    // The tests compare exact numbers of requests, so the records have to start from nothing in
    // each row.
    mPortal->clearRequests();
    QSettings().clear();
    // The keychain outlives a controller and even the process. An account left there would be
    // restored by the next controller that reads it at start, and a case that expects to be signed
    // out would fail.
    QVERIFY(PortalTest::forgetKeychainAccount());
}

void TestPortalAccount::accountBlob_data()
{
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<QStringList>("account");

    // Each value is a text, the two ids included. The number of entries matters too: accountBlob()
    // recognises this row by its five entries.
    QMap<QString, QString> full{{"idUser", "42"},
                                {"username", "a@b.example"},
                                {"accessToken", "T"},
                                {"accessTokenName", "TamseloConnect: {x}"},
                                {"accessTokenId", "7"}};
    // The table packs the account and accountBlob() unpacks it, so both directions are covered by
    // one comparison.
    QTest::newRow("full account round trip") << MqttController::packAccount(full) << entries(full);
    // The number 5 encodes to the single byte 0x05: valid CBOR, but not a map, so the result is an
    // empty account.
    QTest::newRow("not a map") << QCborValue(5).toCbor() << QStringList{};
    // 0xff is CBOR's "break" byte, which cannot begin an item, so parsing fails at the first byte.
    QTest::newRow("not CBOR") << QByteArray("\xff\xfe garbage") << QStringList{};
    QTest::newRow("empty value") << QByteArray() << QStringList{};
    QCborMap odd;
    // One entry has a number for a key, the other a number for a value. Each is kept with an empty
    // text in place of the number, giving "=x" and "k=", and the empty key sorts first.
    odd.insert(1, QStringLiteral("x"));
    odd.insert(QStringLiteral("k"), 2);
    QTest::newRow("non-text key and value read as empty")
        << QCborValue(odd).toCbor() << QStringList{"=x", "k="};
    // {"k": "1", "k": "2"}
    QTest::newRow("later duplicate wins")
        << QByteArray::fromHex("a2616b6131616b6132") << QStringList{"k=2"};
}

void TestPortalAccount::accountBlob()
{
    QFETCH(QByteArray, blob);
    QFETCH(QStringList, account);
    QCOMPARE(entries(MqttController::unpackAccount(blob)), account);
    // The layout is checked for the full account alone. The other rows have two entries at most,
    // and the empty blob has no first byte to read. In CBOR the upper three bits of that byte are
    // the type, 5 for a map, and the lower five the count: 0xA0 + 5 = 0xA5.
    if (account.size() == 5) {
        // A map of five entries, keys in ascending order.
        QCOMPARE(quint8(blob.at(0)), quint8(0xA5));
        // "accessToken" is also the beginning of "accessTokenId". Were the longer key written
        // first, both searches would stop at the same offset and the strict comparison would fail.
        QVERIFY(blob.indexOf("accessToken") < blob.indexOf("accessTokenId"));
        QVERIFY(blob.indexOf("accessTokenName") < blob.indexOf("idUser"));
        QVERIFY(blob.indexOf("idUser") < blob.indexOf("username"));
    }
}

void TestPortalAccount::errorTexts()
{
    QCOMPARE(MqttController::errorCode(QNetworkReply::NoError), QStringLiteral("#R0"));
    // For a network reply the code is "#R" and Qt's own enum value: HostNotFoundError is 3,
    // AuthenticationRequiredError below is 204.
    QCOMPARE(MqttController::errorCode(QNetworkReply::HostNotFoundError), QStringLiteral("#R3"));
    QCOMPARE(MqttController::errorCode(QNetworkReply::AuthenticationRequiredError),
             QStringLiteral("#R204"));
    // 12 is no enumerator of NetworkError. It gives the same code as NoError, so "#R0" alone does
    // not tell that a request succeeded.
    QCOMPARE(MqttController::errorCode(QNetworkReply::NetworkError(12)), QStringLiteral("#R0"));
    // Socket errors go through a mapping of their own, not the enum value: UnknownSocketError is
    // -1 and gives 99, SslHandshakeFailedError is 13 and gives 6, OperationError is 19 and gives
    // 21.
    QCOMPARE(MqttController::errorCode(QAbstractSocket::UnknownSocketError),
             QStringLiteral("#R99"));
    QCOMPARE(MqttController::errorCode(QAbstractSocket::SslHandshakeFailedError),
             QStringLiteral("#R6"));
    QCOMPARE(MqttController::errorCode(QAbstractSocket::OperationError), QStringLiteral("#R21"));
    QCOMPARE(MqttController::errorCode(QAbstractSocket::TemporaryError), QStringLiteral("#R24"));
    // 23 is one past TemporaryError, the last enumerator. It must end in the fallback code 999,
    // which differs from the 99 of UnknownSocketError.
    QCOMPARE(MqttController::errorCode(QAbstractSocket::SocketError(23)), QStringLiteral("#R999"));
    QCOMPARE(MqttController::errorMessage(QAbstractSocket::UnfinishedSocketOperationError),
             QStringLiteral("An unexpected network error occurred. Please contact technical "
                            "support."));
    // The two messages are compared with each other and not with a literal, so the shared wording
    // can change without touching this test.
    QCOMPARE(MqttController::errorMessage(QAbstractSocket::SslInvalidUserDataError),
             MqttController::errorMessage(QAbstractSocket::SslHandshakeFailedError));
}

void TestPortalAccount::refusedLoginLinks_data()
{
    QTest::addColumn<bool>("signInStarted");
    QTest::addColumn<QString>("state");
    // The delicate case: with no sign-in under way there is no state to expect, and an empty state
    // in the link must not pass as equal to that nothing.
    QTest::newRow("no sign-in started") << false << QString();
    QTest::newRow("no sign-in started, a state made up") << false << QStringLiteral("00ff");
    // A genuine state has at least 32 characters, as refusedLoginLinks() checks, so this short one
    // cannot match it by chance.
    QTest::newRow("another state") << true << QStringLiteral("00ff");
    QTest::newRow("no state") << true << QString();
}

// A link that this program's own sign-in did not lead to signs nobody in:
// no token is asked for, and the genuine link still works afterwards.
void TestPortalAccount::refusedLoginLinks()
{
    QFETCH(bool, signInStarted);
    QFETCH(QString, state);
    const QString create = QStringLiteral("/v2/users/5/accesstokens/create");
    // Both replies are in place before the refused link is tried. If the controller accepted that
    // link, the exchange would go through and show up in the counts below.
    mPortal->setReply("POST", create, FakePortal::json(R"({"token":"T5","idAccessToken":"1"})"));
    mPortal->setReply("GET", kJwtPath, FakePortal::json(R"({"token":"J"})"));

    Controller controller;
    QSignalSpy errors(&controller, &MqttController::qpnSignInError);
    QSignalSpy status(&controller, &MqttController::qpnSignInStatusChanged);
    // Empty in the rows that start no sign-in; there the later comparison with real merely repeats
    // that real is not empty. In the other rows it demands a fresh state for a second sign-in.
    const QString genuine = signInStarted ? controller.startSignIn() : QString();
    controller.createQpnAccessToken(QStringLiteral("5"), QStringLiteral("x@y.example"),
                                    QStringLiteral("login"), state);
    // No wait is needed: the refusal is reported before createQpnAccessToken() returns.
    QCOMPARE(errors.size(), 1);
    // The first argument is the error code. It is empty because no network request failed;
    // failedCreation() shows that the second argument carries the text.
    QVERIFY(errors.at(0).at(0).toString().isEmpty());
    QVERIFY(!controller.isSignedIntoQpn());
    QVERIFY(controller.getQpnUsername().isEmpty());

    const QString real = controller.startSignIn();
    QVERIFY(real.size() >= 32);
    QVERIFY(real != genuine);
    controller.createQpnAccessToken(QStringLiteral("5"), QStringLiteral("x@y.example"),
                                    QStringLiteral("login"), real);
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, kWaitMs);
    // One request over both attempts proves that the refused link sent none, and the error count
    // below is still the one from the refusal.
    QCOMPARE(mPortal->requests("POST", create).size(), 1);
    QCOMPARE(errors.size(), 1);
    // Let the token exchange finish here, so that no late request of this
    // case reaches the next one's records.
    QTRY_COMPARE_WITH_TIMEOUT(controller.getQpnJwt(), QStringLiteral("J"), kWaitMs);
}

// One account's life: the link creates the token, a second controller (a new
// run of the program) restores it from the keychain, a new sign-in revokes
// the old token, and sign-out revokes the new one and empties the keychain.
void TestPortalAccount::signInRestoreReplaceSignOut()
{
    const QString create = QStringLiteral("/v2/users/42/accesstokens/create");
    // The id 7 returns later as the last part of the path that revokes this token.
    mPortal->setReply("POST", create, FakePortal::json(R"({"token":"T1","idAccessToken":"7"})"));
    mPortal->setReply("GET", kJwtPath, FakePortal::json(R"({"token":"J1"})"));

    // Held by pointer so that this controller can be destroyed in the middle of the function,
    // before the second one is built.
    auto first = std::make_unique<Controller>();
    QSignalSpy status(first.get(), &MqttController::qpnSignInStatusChanged);
    QSignalSpy jwt(first.get(), &MqttController::qpnJwtChanged);
    QSignalSpy errors(first.get(), &MqttController::qpnSignInError);
    const QString state = first->startSignIn();
    QCOMPARE(first->opened.constLast().path(), QStringLiteral("/tamselo-connect-login"));
    // Taken before the request, so the expiry that is sent can be equal or slightly later. The
    // comparison below allows 60 seconds for that gap.
    const qint64 before = QDateTime::currentDateTimeUtc().addYears(3).toSecsSinceEpoch();
    first->createQpnAccessToken(QStringLiteral("42"), QStringLiteral("a@b.example"),
                                QStringLiteral("login-1"), state);
    QTRY_COMPARE_WITH_TIMEOUT(status.size(), 1, kWaitMs);
    QCOMPARE(status.at(0).at(0).toBool(), true);
    // The JWT comes from a second request that follows the access token, so it needs a wait of its
    // own after the change of status.
    QTRY_COMPARE_WITH_TIMEOUT(first->getQpnJwt(), QStringLiteral("J1"), kWaitMs);
    QCOMPARE(first->getAccessToken(), QStringLiteral("T1"));
    // The broker password is derived from the access token: the word "Token", a space, then the
    // token itself.
    QCOMPARE(first->getQpnBrokerPassword(), QStringLiteral("Token T1"));
    QCOMPARE(first->getUserId(), 42);

    const QList<FakePortal::Request> posts = mPortal->requests("POST", create);
    QCOMPARE(posts.size(), 1);
    // The login token from the link authorises this one request, as "Bearer". The JWT request
    // below already uses the new access token with the scheme "Token".
    QCOMPARE(posts.at(0).authorization, QByteArray("Bearer login-1"));
    QCOMPARE(posts.at(0).contentType, QByteArray("application/json"));
    const QJsonObject body = QJsonDocument::fromJson(posts.at(0).body).object();
    // Holds the exact bytes at the start: indented JSON with four spaces. QJsonObject keeps its
    // keys sorted, which puts "expiry" ahead of "name".
    QVERIFY(posts.at(0).body.startsWith("{\n    \"expiry\": "));
    QVERIFY(qAbs(body.value("expiry").toInteger() - before) <= 60);
    // The name sent to the portal must be the one the controller remembers.
    QCOMPARE(body.value("name").toString(), first->getTokenName());
    QVERIFY(first->getTokenName().startsWith(QStringLiteral("TamseloConnect: {")));
    QCOMPARE(mPortal->requests("GET", kJwtPath).constLast().authorization, QByteArray("Token T1"));

    // The state is used up.
    first->createQpnAccessToken(QStringLiteral("66"), QStringLiteral("evil@example.com"),
                                QStringLiteral("login-x"), state);
    // The repeated link is refused at once, and the account signed in before it stays as it was.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(first->getQpnUsername(), QStringLiteral("a@b.example"));
    // With the first controller gone, nothing in memory can pass the account on; the second one
    // has to find it in storage.
    first.reset();

    // As the window does: the stored account is read when asked, once.
    Controller second(MqttController::AccountRestore::WhenAsked);
    QSignalSpy restored(&second, &MqttController::qpnSignInSuccess);
    QSignalSpy signedOut(&second, &MqttController::qpnSignOutSuccess);
    QSignalSpy secondStatus(&second, &MqttController::qpnSignInStatusChanged);
    // With WhenAsked the constructor does not sign in; that takes the call below.
    QVERIFY(!second.isSignedIntoQpn());
    // Asked twice on purpose. The count of restored signals, here and again at the end, must stay
    // at one.
    second.restoreAccount();
    second.restoreAccount();
    QTRY_COMPARE_WITH_TIMEOUT(restored.size(), 1, kWaitMs);
    QVERIFY(second.isSignedIntoQpn());
    QCOMPARE(second.getQpnUsername(), QStringLiteral("a@b.example"));
    QCOMPARE(second.getAccessToken(), QStringLiteral("T1"));
    QCOMPARE(second.getUserId(), 42);

    // The new token has the id 8 while the old one has 7, so the two DELETE paths tell which token
    // is being revoked.
    mPortal->setReply("POST", create, FakePortal::json(R"({"token":"T2","idAccessToken":"8"})"));
    mPortal->setReply("DELETE", "/v2/users/42/accesstokens/7", FakePortal::json("", 204));
    second.createQpnAccessToken(QStringLiteral("42"), QStringLiteral("a@b.example"),
                                QStringLiteral("login-2"), second.startSignIn());
    QTRY_COMPARE_WITH_TIMEOUT(mPortal->requests("DELETE", "/v2/users/42/accesstokens/7").size(), 1,
                              kWaitMs);
    // The old token authorises its own removal, so it has to be kept until this request is built,
    // although T2 has already taken its place.
    QCOMPARE(mPortal->requests("DELETE", "/v2/users/42/accesstokens/7").at(0).authorization,
             QByteArray("Token T1"));
    QCOMPARE(second.getAccessToken(), QStringLiteral("T2"));

    // Connected only now, so that the status signals of the sign-ins above do not enter the list.
    // What counts is the order: the sign-out is announced first, the changed status after it.
    QStringList order;
    connect(&second, &MqttController::qpnSignOutSuccess, this, [&] { order << "signed out"; });
    connect(&second, &MqttController::qpnSignInStatusChanged, this,
            [&](bool in) { order << (in ? "in" : "out"); });
    mPortal->setReply("DELETE", "/v2/users/42/accesstokens/8", FakePortal::json("", 204));
    second.qpnSignOut();
    QTRY_COMPARE_WITH_TIMEOUT(signedOut.size(), 1, kWaitMs);
    QCOMPARE(order, (QStringList{"signed out", "out"}));
    QCOMPARE(mPortal->requests("DELETE", "/v2/users/42/accesstokens/8").at(0).authorization,
             QByteArray("Token T2"));
    QVERIFY(!second.isSignedIntoQpn());
    QVERIFY(second.getAccessToken().isEmpty());
    QCOMPARE(restored.size(), 1);
    // The JWT belongs to the account and must go with it, or a signed-out controller could still
    // hand it out.
    QVERIFY(second.getQpnJwt().isEmpty());

    KeychainHelper keychain;
    QSignalSpy found(&keychain, &KeychainHelper::keyRestoredBinary);
    QSignalSpy missing(&keychain, &KeychainHelper::error);
    keychain.readKeyBinary(QLatin1String(MqttController::kKeychainAccount));
    // A missing entry is reported through error(). Waiting for that answer first gives the check
    // of found its meaning; before the answer it would be zero in any case.
    QTRY_COMPARE_WITH_TIMEOUT(missing.size(), 1, kWaitMs);
    QCOMPARE(found.size(), 0);
}

void TestPortalAccount::failedCreation_data()
{
    QTest::addColumn<FakePortal::Reply>("reply");
    QTest::addColumn<QString>("code");
    // The code holds Qt's network error number, not the HTTP status: 404 becomes 203 and 401
    // becomes 204.
    QTest::newRow("not found") << FakePortal::json(R"({"error":"x"})", 404) << "#R203";
    QTest::newRow("unauthorised") << FakePortal::json("{}", 401) << "#R204";
    // In this row and the next two the request itself succeeds and only the body is unusable, so
    // there is no error number and the code stays empty.
    QTest::newRow("malformed JSON") << FakePortal::json(R"({"token":"T)") << QString();
    QTest::newRow("no token") << FakePortal::json(R"({"idAccessToken":"9"})") << QString();
    QTest::newRow("token not a text") << FakePortal::json(R"({"token":5})") << QString();
    FakePortal::Reply late = FakePortal::json(R"({"token":"T"})");
    // Two seconds past the controller's own limit, and derived from its constant so that the row
    // follows a change of it. kWaitMs has to be longer than that limit, or the test would give up
    // before the controller does. The abort shows as 5, Qt's OperationCanceledError.
    late.delayMs = MqttController::kReplyTimeoutMs + 2000;
    QTest::newRow("later than the time-out") << late << "#R5";
}

// Whatever goes wrong, the program is not signed in and nothing is stored.
void TestPortalAccount::failedCreation()
{
    QFETCH(FakePortal::Reply, reply);
    QFETCH(QString, code);
    mPortal->setReply("POST", "/v2/users/9/accesstokens/create", reply);

    Controller controller;
    QSignalSpy errors(&controller, &MqttController::qpnSignInError);
    QSignalSpy status(&controller, &MqttController::qpnSignInStatusChanged);
    controller.createQpnAccessToken(QStringLiteral("9"), QStringLiteral("n@example.com"),
                                    QStringLiteral("login"), controller.startSignIn());
    QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, kWaitMs);
    QCOMPARE(errors.at(0).at(0).toString(), code);
    // The text is required even where the code is empty, so the user is told something in each
    // case.
    QVERIFY(!errors.at(0).at(1).toString().isEmpty());
    // The controller was signed out before and still is, so there is no change to announce.
    QCOMPARE(status.size(), 0);
    QVERIFY(!controller.isSignedIntoQpn());
    QVERIFY(controller.getAccessToken().isEmpty());

    // Built without WhenAsked, a controller looks for the stored account by itself. init() emptied
    // the keychain, so a restore within this half second could come only from what the failed
    // sign-in had stored.
    Controller later;
    QSignalSpy restored(&later, &MqttController::qpnSignInSuccess);
    QVERIFY(!restored.wait(500));
}

// A token that an older version kept in the settings is revoked at start,
// by a path whose id cannot step out of its place, and its keys are removed.
void TestPortalAccount::olderSchemeTokenIsRevoked()
{
    {
        // The inner block destroys this object, and with it the open group, before the controller
        // below is built, so the values are written by then.
        QSettings settings;
        settings.beginGroup(QStringLiteral("QPN"));
        settings.setValue(QStringLiteral("accessToken"), QStringLiteral("OLD"));
        // Put into the path as it stands, this id would add path segments and start a query. The
        // request checked below has "/" as %2F and "?" as %3F, so the whole id remains one
        // segment.
        settings.setValue(QStringLiteral("accessTokenId"), QStringLiteral("3/../x?y"));
        settings.setValue(QStringLiteral("accessTokenName"), QStringLiteral("n"));
        // Stored as a number, unlike the texts above; it still has to arrive as "9" in the path.
        settings.setValue(QStringLiteral("idUser"), 9);
    }
    // The portal does not know the path: the local sign-out happens all the same.
    Controller controller;
    // Attached after the constructor, and yet in time: the sign-out waits for the portal's answer,
    // which needs the event loop.
    QSignalSpy signedOut(&controller, &MqttController::qpnSignOutSuccess);
    QTRY_COMPARE_WITH_TIMEOUT(signedOut.size(), 1, kWaitMs);
    const QList<FakePortal::Request> revoked =
        mPortal->requests("DELETE", "/v2/users/9/accesstokens/3%2F..%2Fx%3Fy");
    QCOMPARE(revoked.size(), 1);
    QCOMPARE(revoked.at(0).authorization, QByteArray("Token OLD"));
    QSettings settings;
    QVERIFY(!settings.contains(QStringLiteral("QPN/accessToken")));
    QVERIFY(!settings.contains(QStringLiteral("QPN/accessTokenId")));
    QVERIFY(!settings.contains(QStringLiteral("QPN/accessTokenName")));
    QVERIFY(!controller.isSignedIntoQpn());
}

void TestPortalAccount::lastModifiedRequest_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("authenticated");
    QTest::addColumn<quint32>("callerMark");
    QTest::addColumn<FakePortal::Reply>("reply");
    // What the callbacks are expected to record: "data", the body and the mark; "none"; "error";
    // or "refused" and the message. The prefix "refused" also decides which checks
    // lastModifiedRequest() makes.
    QTest::addColumn<QString>("outcome");

    // The body is the same in each row that uses this, so the mark alone decides between "data"
    // and "none".
    auto withMark = [](const QByteArray& mark) {
        FakePortal::Reply r = FakePortal::json("[1]");
        r.headers.append(qMakePair(QByteArray("Last-Modified"), mark));
        return r;
    };
    // The caller's 0 and the portal's 0 are equal, and still the data is delivered: 0 means that
    // the caller has no mark yet.
    QTest::newRow("lower-case get, no mark of the caller")
        << "get" << QByteArray() << false << 0u << withMark("0") << "data [1] 0";
    QTest::newRow("same mark: no new data")
        << "GET" << QByteArray() << false << 17u << withMark("17") << "none";
    QTest::newRow("new mark") << "GET" << QByteArray() << false << 17u << withMark("18")
                              << "data [1] 18";
    // The date does not parse as a number and reads as 0. That differs from 17, so the data is
    // delivered, together with the mark 0.
    QTest::newRow("mark not a number counts as 0")
        << "GET" << QByteArray() << false << 17u << withMark("Tue, 1 Dec 2026") << "data [1] 0";
    QTest::newRow("GET that carries a body")
        << "GET" << QByteArray("{\"q\":1}") << false << 0u << withMark("5") << "data [1] 5";
    QTest::newRow("POST") << "post" << QByteArray("{}") << false << 0u << withMark("5")
                          << "data [1] 5";
    QTest::newRow("server error") << "GET" << QByteArray() << false << 0u
                                  << FakePortal::json("", 500) << "error";
    // The message repeats the method as the caller wrote it, in lower case.
    QTest::newRow("unsupported method, refused at once")
        << "put" << QByteArray() << false << 0u << withMark("5")
        << "refused Unsupported HTTP method: put";
    QTest::newRow("signed out, refused at once")
        << "GET" << QByteArray() << true << 0u << withMark("5") << "refused Not signed into QPN";
}

// Exactly one callback answers each request.
void TestPortalAccount::lastModifiedRequest()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, body);
    QFETCH(bool, authenticated);
    QFETCH(quint32, callerMark);
    QFETCH(FakePortal::Reply, reply);
    QFETCH(QString, outcome);
    // The portal sees the method in upper case even where the caller wrote "get" or "post", so the
    // reply is registered and later looked up under that form.
    const QByteArray verb = method.toUpper().toLatin1();
    mPortal->setReply(verb, "/v2/firmwares", reply);

    Controller controller;
    QStringList calls;
    // The caller's path leaves out "/v2"; the controller puts it in front, as the path of the
    // reply above shows.
    const bool sent = controller.makeLastModifiedRequest(
        QStringLiteral("/firmwares"), body, method, callerMark, authenticated,
        [&](const QByteArray& data, unsigned int mark) {
            calls << QStringLiteral("data %1 %2").arg(QString::fromUtf8(data)).arg(mark);
        },
        [&] { calls << QStringLiteral("none"); },
        [&](const QString& text) {
            // The text of a refusal is compared in full, that of a failed request is dropped,
            // since those rows only ask which callback ran.
            calls << (outcome.startsWith(QLatin1String("refused")) ? "refused " + text
                                                                   : QStringLiteral("error"));
        });
    // A refusal calls back before the function returns, and returns false, so it is checked
    // without waiting.
    if (outcome.startsWith(QLatin1String("refused"))) {
        QVERIFY(!sent);
        QCOMPARE(calls, QStringList{outcome});
        return;
    }
    QVERIFY(sent);
    QTRY_COMPARE_WITH_TIMEOUT(calls.size(), 1, kWaitMs);
    QCOMPARE(calls, QStringList{outcome});
    const QList<FakePortal::Request> sentRequests = mPortal->requests(verb, "/v2/firmwares");
    QCOMPARE(sentRequests.size(), 1);
    QCOMPARE(sentRequests.at(0).body, body);
    // The rows that get this far asked for no authentication, so the request must not carry a
    // token.
    QVERIFY(sentRequests.at(0).authorization.isEmpty());
}

void TestPortalAccount::pinStorage_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<Pins>("pins");
    QTest::addColumn<QString>("sentPath");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outcome");
    const QString path = QStringLiteral("/v2/users/42/serial-password-storage");
    QTest::newRow("read") << QByteArray("GET") << Pins{} << path << 200 << "body {\"p\":1}";
    QTest::newRow("read, not found is an error")
        << QByteArray("GET") << Pins{} << path << 404 << "error";
    QTest::newRow("upload") << QByteArray("POST") << Pins{} << path << 200 << "body {\"p\":1}";
    // Without pins the path has no "?" and no empty parameter behind it.
    QTest::newRow("delete nothing: bare path")
        << QByteArray("DELETE") << Pins{} << path << 200 << "body {\"p\":1}";
    // 3600 seconds east of UTC, which is written as +01:00. The plus must be sent as %2B, because
    // a bare plus in a query can be read as a space.
    const QDateTime zoned(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone(3600));
    const QDateTime utc(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
    // Each pin adds a number and a date, in the order of the list, so the portal can pair them by
    // position. The space in "HQ 2" becomes %20.
    QTest::newRow("delete two, in order, zone kept")
        << QByteArray("DELETE") << Pins{{"HQ1", zoned}, {"HQ 2", utc}}
        << path + "?serialNumbers[]=HQ1&modificationDates[]=2026-03-04T05:06:07%2B01:00"
                  "&serialNumbers[]=HQ%202&modificationDates[]=2026-01-02T03:04:05Z"
        << 200 << "body {\"p\":1}";
}

// Each call carries the account's token, and exactly one handler runs.
void TestPortalAccount::pinStorage()
{
    QFETCH(QByteArray, method);
    QFETCH(Pins, pins);
    QFETCH(QString, sentPath);
    QFETCH(int, status);
    QFETCH(QString, outcome);
    // For the deletion of two pins the path includes the query, so a wrongly built query would not
    // meet this reply.
    mPortal->setReply(method, sentPath, FakePortal::json(R"({"p":1})", status));
    mPortal->setReply("GET", kJwtPath, FakePortal::json(R"({"token":"J"})"));

    Controller controller;
    QStringList calls;
    auto onSuccess = [&](const QByteArray& body) {
        calls << "body " + QString::fromUtf8(body);
    };
    auto onError = [&](const QString&) {
        calls << QStringLiteral("error");
    };
    // Used twice with the same handlers, once signed out and once signed in, so both attempts make
    // exactly the same request.
    auto call = [&] {
        if (method == "GET")
            return controller.qpnGetPINs(onSuccess, onError);
        if (method == "POST")
            return controller.qpnUpdatePINs(QStringLiteral("{\"u\":\"é\"}"), onSuccess, onError);
        return controller.qpnDeletePINs(pins, onSuccess, onError);
    };
    // Signed out: nothing is sent and no handler runs.
    QVERIFY(!call());
    QVERIFY(PortalTest::signIn(controller, *mPortal));
    QVERIFY(call());
    QTRY_COMPARE_WITH_TIMEOUT(calls.size(), 1, kWaitMs);
    QCOMPARE(calls, QStringList{outcome});
    const QList<FakePortal::Request> sent = mPortal->requests(method, sentPath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).authorization, QByteArray("Token T1"));
    // The "é" of the uploaded text has to leave as the two UTF-8 bytes c3 a9. Reading and deleting
    // send no body.
    QCOMPARE(sent.at(0).body, method == "POST" ? QByteArray("{\"u\":\"\xc3\xa9\"}") : QByteArray());
}

// Creates a QCoreApplication, which is enough for the event loop, the network and the signals used
// here.
QTEST_GUILESS_MAIN(TestPortalAccount)
#include "tst_portalaccount.moc"
