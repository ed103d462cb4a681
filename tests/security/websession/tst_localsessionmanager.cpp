// Log-in with a gateway's web server, against a fake HTTPS gateway on
// loopback with a certificate of its own, and the cookie kept in a real
// keychain (see with-keyring.sh).
#include "security/KeychainHelper.h"
#include "security/websession/LocalSessionManager.h"
#include "tests/sim/FakePortal.h"
#include "tests/sim/NetworkThreads.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QDateTime>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkCookie>
#include <QtNetwork/QSslCertificate>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// The keychain, TLS and a sanitizer build can all be slow.
constexpr int kWaitMs = 30000;
// Replies are scripted and recorded requests looked up by method and path, so both paths must
// match what LocalSessionManager asks for.
const QString kProbe = QStringLiteral("/websocket-mqtt");
const QString kLogin = QStringLiteral("/login");

// Plays two parts: without a cookie it sends the probe to the log-in page, with one it is the
// answer to an accepted password. The Set-Cookie header is left out entirely when no cookie is
// given.
FakePortal::Reply redirect(const QByteArray& location, const QByteArray& setCookie = {})
{
    FakePortal::Reply reply;
    reply.status = 302;
    reply.headers.append({"Location", location});
    if (!setCookie.isEmpty())
        reply.headers.append({"Set-Cookie", setCookie});
    return reply;
}

// What a code means depends on the request: 400 to the probe counts as access, since the gateway
// let it through without a redirect to the log-in page, while 200 to the log-in POST counts as a
// refused password.
FakePortal::Reply status(int code)
{
    FakePortal::Reply reply;
    reply.status = code;
    return reply;
}

// The keychain outlives a run of the test: start without the gateway's cookie.
bool forgetCookie(const QString& id)
{
    KeychainHelper keychain;
    QSignalSpy deleted(&keychain, &KeychainHelper::keyDeleted);
    QSignalSpy failed(&keychain, &KeychainHelper::error);
    keychain.deleteKey(QLatin1String(LocalSessionManager::kCookieKeyPrefix) + id);
    // An error ends the wait as well as a deletion, so a keychain that reports a failure does not
    // fail the caller. The result is false only when the count does not reach one within kWaitMs.
    return QTest::qWaitFor([&] { return deleted.size() + failed.size() == 1; }, kWaitMs);
}

// The user who confirms every certificate shown.
void confirmEveryCertificate(LocalSessionManager& manager)
{
    // Connect this before tryAccess(), or the first confirmCertificate goes unanswered. The
    // manager is both sender and context, so the connection ends with it and the captured
    // reference cannot outlive it.
    QObject::connect(&manager, &LocalSessionManager::confirmCertificate, &manager,
                     [&manager] { manager.acceptCertificate(); });
}

// A fake gateway with the authority it was built on. Members are destroyed in reverse order, so
// the server goes before the pki it was given by reference; the unique_ptr keeps the pki at one
// address when a Gateway is returned or moved.
struct Gateway
{
    std::unique_ptr<TestPki> pki;
    std::unique_ptr<FakePortal> server;
    int port = 0;
};

} // namespace

// Each case builds its own gateways and managers on the stack. What lasts beyond a case is the
// certificate directory, the pins in QSettings and the cookie in the keychain; init() clears the
// pins and logIn() its own cookie.
class TestLocalSessionManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void webHost_data();
    void webHost();
    void logIn();
    void refusedFlows_data();
    void refusedFlows();
    void certificateIsConfirmedFirst();
    void unansweredLogInEnds_data();
    void unansweredLogInEnds();

private:
    Gateway makeGateway(const QString& name);
    // Points the manager's ports for 127.0.0.1 at the gateway.
    static void useGateway(LocalSessionManager& manager, const Gateway& gateway)
    {
        // Only HTTPS is moved to the gateway; 80 is the default and leaves plain HTTP as it is.
        // The entry belongs to this host text, so a case that connects by another name has to set
        // its own.
        manager.setWebPorts(QStringLiteral("127.0.0.1"), 80, quint16(gateway.port));
    }

    QTemporaryDir mDir;
};

void TestLocalSessionManager::initTestCase()
{
    // When this fails, QtTest runs none of the cases, so makeGateway() can count on a usable
    // directory.
    QVERIFY(mDir.isValid());
}

void TestLocalSessionManager::cleanupTestCase()
{
    QVERIFY(TestNetworkThreads::waitForEnd());
}

void TestLocalSessionManager::init()
{
    // Every test meets its gateways for the first time.
    QSettings(QStringLiteral("DuraravErodiz"), QStringLiteral("TamseloConnect"))
        .remove(QLatin1String(LocalSessionManager::kPinGroup));
    // The pinned fingerprint and the PEM text are stored in separate groups, and both are cleared.
    // A pin left by an earlier run would break the exact counts of confirmCertificate, because the
    // cases use the same identifiers every time.
    QSettings(QStringLiteral("DuraravErodiz"), QStringLiteral("TamseloConnect"))
        .remove(QLatin1String(LocalSessionManager::kPinPemGroup));
}

// Failures end the whole run through qFatal, because the QVERIFY macros return without a value and
// so cannot be used in a function that returns a Gateway.
Gateway TestLocalSessionManager::makeGateway(const QString& name)
{
    Gateway gateway;
    gateway.pki = std::make_unique<TestPki>(mDir.path(), name);
    if (!gateway.pki->error().isEmpty())
        qFatal("test authority: %s", qPrintable(gateway.pki->error()));
    gateway.server = std::make_unique<FakePortal>(*gateway.pki);
    if (!gateway.server->listen())
        qFatal("the fake gateway does not listen");
    // Read only after listen() has succeeded. It is a plain copy, so it stays usable after the
    // server is destroyed, which refusedFlows() relies on.
    gateway.port = QUrl(gateway.server->apiBase()).port();
    return gateway;
}

// The first three columns go to setWebPorts(), the fourth is the host asked for, and the last two
// are the expected texts for HTTPS and HTTP. A default port, 443 or 80, is left out of the text.
void TestLocalSessionManager::webHost_data()
{
    QTest::addColumn<QString>("storedFor");
    QTest::addColumn<int>("http");
    QTest::addColumn<int>("https");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("webHttps");
    QTest::addColumn<QString>("webHttp");

    QTest::newRow("nothing stored") << "" << 80 << 443 << "192.168.1.5"
                                    << "192.168.1.5"
                                    << "192.168.1.5";
    QTest::newRow("HTTPS port") << "192.168.1.5" << 80 << 8443 << "192.168.1.5"
                                << "192.168.1.5:8443"
                                << "192.168.1.5";
    QTest::newRow("IPv4-mapped address shares the entry")
        << "::ffff:192.168.1.5" << 8080 << 443 << "192.168.1.5"
        << "192.168.1.5"
        << "192.168.1.5:8080";
    // An IPv6 address is bracketed even without a port, as a URL needs it: its own colons could
    // not be told from the one before a port.
    QTest::newRow("IPv6 default ports") << "" << 80 << 443 << "fe80::1"
                                        << "[fe80::1]"
                                        << "[fe80::1]";
    QTest::newRow("IPv6 HTTPS port") << "fe80::1" << 80 << 8443 << "fe80::1"
                                     << "[fe80::1]:8443"
                                     << "[fe80::1]";
    // The ports 8080 and 8443 belong to "Gateway.local"; "gateway.local" is a different entry and
    // gets the defaults, so no port appears.
    QTest::newRow("host names keep their case")
        << "Gateway.local" << 8080 << 8443 << "gateway.local"
        << "gateway.local"
        << "gateway.local";
}

void TestLocalSessionManager::webHost()
{
    QFETCH(QString, storedFor);
    QFETCH(int, http);
    QFETCH(int, https);
    QFETCH(QString, host);
    QFETCH(QString, webHttps);
    QFETCH(QString, webHttp);
    LocalSessionManager manager;
    if (!storedFor.isEmpty())
        manager.setWebPorts(storedFor, quint16(http), quint16(https));
    QCOMPARE(manager.webHost(host, true), webHttps);
    QCOMPARE(manager.webHost(host, false), webHttp);

    // The default pair clears the entry again.
    manager.setWebPorts(storedFor, 80, 443);
    // Asked through host, not storedFor: in the IPv4-mapped row this also shows that clearing
    // under one spelling is seen under the other.
    QCOMPARE(manager.httpsPort(host), 443);
    QCOMPARE(manager.httpPort(host), 80);
}

// Probe, redirect, password asked; a wrong one is asked again; the right one
// is answered with a redirect and a cookie, and the next probe with that
// cookie passes. A later run finds the cookie in the keychain.
void TestLocalSessionManager::logIn()
{
    Gateway gateway = makeGateway(QStringLiteral("gw-login"));
    const QString expires = QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::RFC2822Date);
    const QByteArray setCookie =
        "session=s3cr3t; Expires=" + expires.toLatin1() + "; Path=/; Secure; HttpOnly";
    // Replies are used in order: the first probe is sent to the log-in page, the one after the
    // log-in gets 400. The two later managers in this case also count on 400 as the answer.
    gateway.server->setReplies("GET", kProbe, {redirect("/login"), status(400)});
    gateway.server->setReplies("POST", kLogin, {status(200), redirect("/", setCookie)});
    const QString id = QStringLiteral("c0ffee-login");
    // Must come before the first probe: a cookie left by an earlier run would be sent with it, and
    // no password would be asked for.
    QVERIFY(forgetCookie(id));

    {
        LocalSessionManager manager;
        confirmEveryCertificate(manager);
        useGateway(manager, gateway);
        QSignalSpy asked(&manager, &LocalSessionManager::requestPassword);
        QSignalSpy refused(&manager, &LocalSessionManager::passwordRefused);
        QSignalSpy access(&manager, &LocalSessionManager::tryWebSocketAccess);
        QSignalSpy failed(&manager, &LocalSessionManager::accessError);

        manager.tryAccess(QStringLiteral("127.0.0.1"), id);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, kWaitMs);
        manager.postPassword(QStringLiteral("wrong"));
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, kWaitMs);
        // Not waited for: passwordRefused has to be emitted by the time the password is asked for
        // again.
        QCOMPARE(refused.size(), 1);
        manager.postPassword(QStringLiteral("p&=+ w"));
        QTRY_COMPARE_WITH_TIMEOUT(access.size(), 1, kWaitMs);
        QCOMPARE(asked.size(), 2);
        // value() gives an empty default where at(0) would be out of range on the empty list that
        // is expected here.
        QVERIFY2(failed.isEmpty(), qPrintable(failed.value(0).value(0).toString()));

        const QList<FakePortal::Request> posts = gateway.server->requests("POST", kLogin);
        QCOMPARE(posts.size(), 2);
        QCOMPARE(posts.at(0).body, QByteArray("password=wrong"));
        // The password holds the characters that have a meaning in a form body. Unescaped, "&"
        // would end the field and "+" would be read as a space; so "p&=+ w" becomes p, %26, %3D,
        // %2B, %20, w.
        QCOMPARE(posts.at(1).body, QByteArray("password=p%26%3D%2B%20w"));
        QCOMPARE(posts.at(1).contentType, QByteArray("application/x-www-form-urlencoded"));
        const QList<FakePortal::Request> probes = gateway.server->requests("GET", kProbe);
        // One probe before the log-in and one after the accepted password; the refused password
        // causes none.
        QCOMPARE(probes.size(), 2);
        QVERIFY(probes.at(0).cookie.isEmpty());
        QVERIFY2(probes.at(1).cookie.startsWith("session=s3cr3t"), probes.at(1).cookie.constData());
        const QString cookie = access.at(0).at(0).toString();
        // The semicolon after the value shows that the signal carries the cookie with its
        // attributes, not just the name and value.
        QVERIFY2(cookie.startsWith(QLatin1String("session=s3cr3t;")), qPrintable(cookie));
    }

    // Another run: the cookie comes from the keychain, no log-in is asked.
    gateway.server->clearRequests();
    LocalSessionManager again;
    confirmEveryCertificate(again);
    useGateway(again, gateway);
    QSignalSpy asked(&again, &LocalSessionManager::requestPassword);
    QSignalSpy access(&again, &LocalSessionManager::tryWebSocketAccess);
    again.tryAccess(QStringLiteral("127.0.0.1"), id);
    QTRY_COMPARE_WITH_TIMEOUT(access.size(), 1, kWaitMs);
    QVERIFY(access.at(0).at(0).toString().startsWith(QLatin1String("session=s3cr3t;")));
    // Index 0 is this manager's first probe only because the recorded requests were cleared before
    // it started.
    QVERIFY(gateway.server->requests("GET", kProbe).at(0).cookie.startsWith("session=s3cr3t"));
    QVERIFY(asked.isEmpty());

    // The cookie is bound to the host it came from.
    LocalSessionManager elsewhere;
    confirmEveryCertificate(elsewhere);
    // The same server and the same identifier under another name, so the host is the only thing
    // that differs from the run before.
    elsewhere.setWebPorts(QStringLiteral("localhost"), 80, quint16(gateway.port));
    QSignalSpy elsewhereAccess(&elsewhere, &LocalSessionManager::tryWebSocketAccess);
    gateway.server->clearRequests();
    elsewhere.tryAccess(QStringLiteral("localhost"), id);
    QTRY_COMPARE_WITH_TIMEOUT(elsewhereAccess.size(), 1, kWaitMs);
    // Access is still reported, since the fake gateway answers 400 with or without a cookie; what
    // counts is that the cookie is empty.
    QVERIFY(elsewhereAccess.at(0).at(0).toString().isEmpty());
    QVERIFY(gateway.server->requests("GET", kProbe).at(0).cookie.isEmpty());
}

void TestLocalSessionManager::refusedFlows_data()
{
    QTest::addColumn<QByteArray>("location"); // %1: the gateway's port
    QTest::addColumn<bool>("listening");

    QTest::newRow("nothing listens") << QByteArray() << false;
    QTest::newRow("log-in page on another host")
        << QByteArray("https://127.0.0.2:%1/login") << true;
    QTest::newRow("log-in page on another port") << QByteArray("https://127.0.0.1:1/login") << true;
    QTest::newRow("log-in page over plain HTTP") << QByteArray("http://127.0.0.1:%1/login") << true;
}

// A probe that fails, or a log-in page anywhere but on the probed gateway,
// ends the flow with accessError: no password is asked for, none is sent.
void TestLocalSessionManager::refusedFlows()
{
    QFETCH(QByteArray, location);
    QFETCH(bool, listening);
    Gateway gateway = makeGateway(QStringLiteral("gw-refused"));
    LocalSessionManager manager;
    confirmEveryCertificate(manager);
    if (listening) {
        useGateway(manager, gateway);
        // The port is known only at run time, so it is filled in here. The row with port 1 has no
        // %1; arg() then returns the text unchanged and only logs a warning.
        gateway.server->setReply(
            "GET", kProbe, redirect(QString::fromLatin1(location).arg(gateway.port).toLatin1()));
    } else {
        // A port that was free a moment ago.
        const int closed = gateway.port;
        // Destroying the server closes its port, and the manager is then pointed at it. The
        // pointer stays null, hence the check before the requests are read at the end.
        gateway.server.reset();
        manager.setWebPorts(QStringLiteral("127.0.0.1"), 80, quint16(closed));
    }
    QSignalSpy asked(&manager, &LocalSessionManager::requestPassword);
    QSignalSpy access(&manager, &LocalSessionManager::tryWebSocketAccess);
    QSignalSpy failed(&manager, &LocalSessionManager::accessError);

    manager.tryAccess(QStringLiteral("127.0.0.1"), QStringLiteral("c0ffee-refused"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWaitMs);
    QVERIFY(asked.isEmpty());
    QVERIFY(access.isEmpty());
    manager.postPassword(QStringLiteral("pw"));
    // With the flow over there is no log-in page to post to, so postPassword() reports a second
    // accessError at once, without the event loop.
    QCOMPARE(failed.size(), 2);
    if (gateway.server)
        QVERIFY(gateway.server->requests("POST", kLogin).isEmpty());
}

// Nothing goes to a gateway before the user confirmed the certificate it
// shows: on first contact, and again when it shows another one. A refused
// change keeps the old pin; a new identifier is asked for on its own.
void TestLocalSessionManager::certificateIsConfirmedFirst()
{
    Gateway first = makeGateway(QStringLiteral("gw-first"));
    Gateway second = makeGateway(QStringLiteral("gw-second"));
    first.server->setReply("GET", kProbe, status(400));
    // Both gateways answer the probe with 400, so no log-in gets in the way and access depends on
    // the certificate alone.
    second.server->setReply("GET", kProbe, status(400));
    LocalSessionManager manager;
    QSignalSpy confirm(&manager, &LocalSessionManager::confirmCertificate);
    QSignalSpy access(&manager, &LocalSessionManager::tryWebSocketAccess);
    QSignalSpy failed(&manager, &LocalSessionManager::accessError);
    const QString host = QStringLiteral("127.0.0.1");
    const QString id = QStringLiteral("c0ffee-pinned");
    // Worked out from the certificate file, independently of the manager: the pin is the SHA-256
    // digest as plain lowercase hex, while the signal carries the same digest passed through
    // displayFingerprint().
    const QString firstDigest =
        QString::fromLatin1(QSslCertificate::fromPath(first.pki->serverCertFile())
                                .value(0)
                                .digest(QCryptographicHash::Sha256)
                                .toHex());

    useGateway(manager, first);
    manager.tryAccess(host, id);
    QTRY_COMPARE_WITH_TIMEOUT(confirm.size(), 1, kWaitMs);
    QCOMPARE(confirm.at(0).at(2).toString(), LocalSessionManager::displayFingerprint(firstDigest));
    // The fourth argument tells a changed certificate from a first contact: false here and for the
    // new identifier below, true when the second gateway answers for a pinned one.
    QVERIFY(!confirm.at(0).at(3).toBool());
    QVERIFY(first.server->requests("GET", kProbe).isEmpty());
    QVERIFY(manager.pinnedCertificate(id).isEmpty());
    manager.acceptCertificate();
    QTRY_COMPARE_WITH_TIMEOUT(access.size(), 1, kWaitMs);
    QCOMPARE(manager.pinnedCertificate(id), firstDigest);
    QVERIFY(!manager.pinnedCertificatePem(id).isEmpty());
    manager.tryAccess(host, id);
    QTRY_COMPARE_WITH_TIMEOUT(access.size(), 2, kWaitMs);
    QCOMPARE(confirm.size(), 1);

    // Host and identifier stay the same and only the port moves, so to the manager this is a known
    // gateway that suddenly shows another certificate.
    useGateway(manager, second);
    manager.tryAccess(host, id);
    QTRY_COMPARE_WITH_TIMEOUT(confirm.size(), 2, kWaitMs);
    QVERIFY(confirm.at(1).at(3).toBool());
    manager.rejectCertificate();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(access.size(), 2);
    QVERIFY(second.server->requests("GET", kProbe).isEmpty());
    QCOMPARE(manager.pinnedCertificate(id), firstDigest);

    // Still the second gateway at the same address, but this identifier has no pin. It counts as a
    // first contact, which shows that pins go by identifier and not by host.
    manager.tryAccess(host, QStringLiteral("c0ffee-other"));
    QTRY_COMPARE_WITH_TIMEOUT(confirm.size(), 3, kWaitMs);
    QVERIFY(!confirm.at(2).at(3).toBool());
    manager.acceptCertificate();
    QTRY_COMPARE_WITH_TIMEOUT(access.size(), 3, kWaitMs);
    QCOMPARE(failed.size(), 1);
}

void TestLocalSessionManager::unansweredLogInEnds_data()
{
    // Decides where the flow gets stuck: false leaves it at the certificate, true lets it go on to
    // the password, which nobody gives.
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("certificate not confirmed") << false;
    QTest::newRow("password not given") << true;
}

// A log-in that waits for the user does not wait for ever.
void TestLocalSessionManager::unansweredLogInEnds()
{
    QFETCH(bool, confirmed);
    Gateway gateway = makeGateway(QStringLiteral("gw-waiting"));
    gateway.server->setReply("GET", kProbe, redirect("/login"));
    LocalSessionManager manager;
    if (confirmed)
        confirmEveryCertificate(manager);
    // Set before tryAccess(), and short so that the case ends soon; the wait below allows far more
    // than these 300 ms.
    manager.setUserWaitMs(300);
    useGateway(manager, gateway);
    QSignalSpy confirm(&manager, &LocalSessionManager::confirmCertificate);
    QSignalSpy asked(&manager, &LocalSessionManager::requestPassword);
    QSignalSpy failed(&manager, &LocalSessionManager::accessError);
    manager.tryAccess(QStringLiteral("127.0.0.1"), QStringLiteral("c0ffee-waiting"));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, kWaitMs);
    QCOMPARE(confirm.size(), 1);
    QCOMPARE(asked.size(), confirmed ? 1 : 0);
    // A late answer sends nothing: the password finds no log-in page.
    manager.acceptCertificate();
    // With confirmed false the pin must still be empty, so the acceptance that came after the time
    // ran out pinned nothing. With true the pin dates from the confirmation made in time.
    QVERIFY(manager.pinnedCertificate(QStringLiteral("c0ffee-waiting")).isEmpty() == !confirmed);
    manager.postPassword(QStringLiteral("late"));
    QCOMPARE(failed.size(), 2);
    QVERIFY(gateway.server->requests("POST", kLogin).isEmpty());
}

// Runs the cases under a QCoreApplication: the sockets and signals need an event loop, but no
// display.
QTEST_GUILESS_MAIN(TestLocalSessionManager)
#include "tst_localsessionmanager.moc"
