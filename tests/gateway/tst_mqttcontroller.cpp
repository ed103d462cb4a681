// The portal controller's object, its QML-facing state and the portal URLs.
#include "gateway/MqttController.h"
#include "gateway/PortalAccount.h"
#include "gateway/PortalEndpoints.h"
#include "gateway/PortalEnvironment.h"
#include "gateway/PortalRequests.h"

#include <TcVersion.h>

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrlQuery>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {
// Drives one shared controller through its start state, its choice of environment, its URL
// building and its change signals, then ends it. Qt Test calls the private slots in the order they
// are declared, and the slots rely on that: the initial state is read before a setter has run, and
// the instance is ended last. Saved settings and the replaced production addresses are shared too,
// so a slot that picks another environment puts the automatic choice back before it returns. The
// version text below, without its first character, is what the web URL rows expect as tc_version.
const QString kVersion = QString::fromLatin1(TcVersion::kText).mid(1);
} // namespace

class TestMqttController : public QObject
{
    Q_OBJECT

private:
    // The settings written by the controller land here, not in the user's.
    QTemporaryDir mConfigHome;

private slots:
    void initTestCase();
    void singletonAndInitialState();
    void environmentIsFixed();
    void debugBuildChoosesEnvironment();
    void acceptanceCredentials();
    void webUrl_data();
    void webUrl();
    void restUrl();
    void settersNotify();
    void shutdownEndsTheInstance();
};

void TestMqttController::initTestCase()
{
    QVERIFY(mConfigHome.isValid());
    // On Unix, Qt takes the folder for user settings from this variable, so it has to be set
    // before the first settings object is created.
    qputenv("XDG_CONFIG_HOME", mConfigHome.path().toUtf8());
    // A QSettings object built without arguments derives its file from these two names. The
    // password check in acceptanceCredentials opens that same file, so both must be set before the
    // controller exists.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_mqttcontroller"));
    // The production addresses are replaced with test hosts. The API base has a path of its own,
    // /v2, which lets restUrl check that the path survives.
    PortalEndpoints::testing::setProductionBases(QStringLiteral("https://api.test.example/v2"),
                                                 QStringLiteral("https://web.test.example"));
}

void TestMqttController::singletonAndInitialState()
{
    MqttController* controller = MqttController::getInstance();
    QVERIFY(controller);
    QCOMPARE(MqttController::getInstance(), controller);
    QCOMPARE(controller->property("jd2ZntState").toInt(), 0);
    QCOMPARE(controller->property("jd2ZntError").toInt(), 0);
    // An invalid variant stands for "no result yet". Zero cannot do that, because settersNotify
    // sets 0 as a real result.
    QVERIFY(!controller->property("deviceUpdateResult").isValid());
    QVERIFY(!controller->isBusy());
    QVERIFY(!controller->updateBusy());
    QVERIFY(controller->property("installations").toJsonArray().isEmpty());
}

// Without the debug build switch, neither a property write nor acceptance credentials may move the
// controller off production. This must run before debugBuildChoosesEnvironment, which turns the
// switch on.
void TestMqttController::environmentIsFixed()
{
    MqttController* controller = MqttController::getInstance();
    QSignalSpy changed(controller, &MqttController::qpnEnvironmentChanged);
    const QString host = controller->qpnWebHost();
    // setProperty returns true because the property exists and can be written. That does not show
    // the value was taken; the comparison with 0 below does.
    QVERIFY(controller->setProperty("qpnEnvironment", 3));
    controller->setAcceptanceCredentials(QStringLiteral("u"), QStringLiteral("p"));
    QCOMPARE(controller->property("qpnEnvironment").toInt(), 0);
    QCOMPARE(controller->effectiveQpnEnvironment(), MqttController::QpnEnvironmentProduction);
    QCOMPARE(controller->qpnWebHost(), host);
    QCOMPARE(changed.size(), 0);
}

void TestMqttController::debugBuildChoosesEnvironment()
{
    MqttController* controller = MqttController::getInstance();
    // The switch is thrown before the spy is attached, so the count covers the choice alone and
    // not what the switch itself may emit.
    controller->setDebugBuild(true);
    QSignalSpy changed(controller, &MqttController::qpnEnvironmentChanged);
    QVERIFY(controller->setProperty("qpnEnvironment", MqttController::QpnEnvironmentBeta));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(controller->effectiveQpnEnvironment(), MqttController::QpnEnvironmentBeta);
    QCOMPARE(controller->qpnWebHost(), PortalEndpoints::webBase(2));
    QCOMPARE(controller->qpnApiHost(), PortalEndpoints::apiBase(2));
    QCOMPARE(controller->buildUrl(QStringLiteral("/x")).host(),
             QUrl(PortalEndpoints::apiBase(2)).host());
    // The same value again changes nothing.
    controller->setQpnEnvironment(MqttController::QpnEnvironmentBeta);
    QCOMPARE(changed.size(), 1);

    // The choice is kept for the next start, out-of-range values are not
    // taken, and a release build ignores it.
    PortalEnvironment again;
    // This second object is never told the choice. It can report Beta only by reading what the
    // controller stored.
    again.setChoiceAllowed(true);
    QCOMPARE(again.chosen(), PortalEnvironment::Beta);
    again.choose(7);
    QCOMPARE(again.chosen(), PortalEnvironment::Beta);
    controller->setDebugBuild(false);
    QCOMPARE(controller->effectiveQpnEnvironment(), MqttController::QpnEnvironmentProduction);
    // Turning the debug build off moves the effective environment from Beta to production, and
    // that counts as a change although nobody chose anew: one signal for the choice, one for the
    // switch.
    QCOMPARE(changed.size(), 2);
    // A choice is taken only while the debug build is on, so it goes on once more to store
    // Automatic. Otherwise Beta would stay in the settings for the slots that follow.
    controller->setDebugBuild(true);
    controller->setQpnEnvironment(MqttController::QpnEnvironmentAutomatic);
    controller->setDebugBuild(false);
}

// The acceptance password lives in the keychain only; requests to the
// acceptance environment carry it as HTTP basic authentication, requests
// elsewhere never do.
void TestMqttController::acceptanceCredentials()
{
    const QByteArray expected = "Basic " + QByteArray("tester:s3cret").toBase64();
    {
        // The block ends this object's life before the restarted one is created, so the two share
        // no memory, just what was stored.
        PortalEnvironment environment;
        environment.setChoiceAllowed(true);
        environment.setAcceptanceCredentials(QStringLiteral("tester"), QStringLiteral("s3cret"));
        QVERIFY(environment.basicAuthorization().isEmpty()); // still on production
        environment.choose(PortalEnvironment::Acceptance);
        QCOMPARE(environment.basicAuthorization(), expected);

        PortalAccount account;
        PortalRequests requests(account, environment);
        const QNetworkRequest request = requests.request(QStringLiteral("/x"), QStringLiteral("T"));
        QCOMPARE(request.rawHeader("Authorization"), expected);
        // Basic authentication occupies the Authorization header, so the portal token travels in
        // X-Authorization and neither overwrites the other.
        QCOMPARE(request.rawHeader("X-Authorization"), QByteArray("T"));
        QCOMPARE(request.url().host(), QUrl(PortalEndpoints::apiBase(3)).host());

        // An empty password keeps the saved one.
        environment.setAcceptanceCredentials(QStringLiteral("tester"), QString());
        QCOMPARE(environment.basicAuthorization(), expected);
        environment.choose(PortalEnvironment::Production);
        QVERIFY(
            requests.request(QStringLiteral("/x"), QString()).rawHeader("Authorization").isEmpty());
        // The choice is stored and the restarted object below does not choose for itself. Left on
        // production, it would give an empty authorization and the wait would time out.
        environment.choose(PortalEnvironment::Acceptance);
    }
    // A fresh start reads the password back from the keychain.
    PortalEnvironment restarted;
    restarted.setChoiceAllowed(true);
    // The keychain answers later through the event loop, so the value is polled for up to 10000 ms
    // instead of compared once.
    QTRY_COMPARE_WITH_TIMEOUT(restarted.basicAuthorization(), expected, 10000);
    QCOMPARE(restarted.acceptanceUser(), QStringLiteral("tester"));
    QSettings settings;
    QFile file(settings.fileName());
    // The open must succeed, or a missing file would make the search for the password pass without
    // having looked at anything.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("s3cret"));
    restarted.choose(PortalEnvironment::Automatic);
}

void TestMqttController::webUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("allowBeta");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no leading slash")
        << "installation/12/dashboard" << true
        << "https://web.test.example/installation/12/dashboard?tc_version=" + kVersion;
    // A path with a query of its own keeps it in front, and tc_version is joined with an ampersand
    // instead of a second question mark.
    QTest::newRow("own query first")
        << "/login?installationIdentifier=c0ffee" << false
        << "https://web.test.example/login?installationIdentifier=c0ffee&tc_version=" + kVersion;
}

void TestMqttController::webUrl()
{
    QFETCH(QString, path);
    QFETCH(bool, allowBeta);
    QFETCH(QString, expected);
    MqttController* controller = MqttController::getInstance();
    QCOMPARE(controller->qpnWebUrl(path, allowBeta).toString(), expected);
    // On production the beta flag makes no difference to the host, so the opposite value of each
    // row must lead to the same one.
    QCOMPARE(controller->qpnWebUrl(path, !allowBeta).host(), QStringLiteral("web.test.example"));
}

void TestMqttController::restUrl()
{
    const QUrl url =
        MqttController::getInstance()->buildUrl(QStringLiteral("/auth/jwt-from-access-token"));
    // The path is appended to the base's own /v2; resolving it as an absolute path would have
    // dropped that part.
    QCOMPARE(url.path(), QStringLiteral("/v2/auth/jwt-from-access-token"));
    QCOMPARE(url.host(), QStringLiteral("api.test.example"));
}

void TestMqttController::settersNotify()
{
    MqttController* controller = MqttController::getInstance();
    QSignalSpy busy(controller, &MqttController::isBusyStatusChanged);
    QSignalSpy progress(controller, &MqttController::deviceUpdateProgressChanged);
    QSignalSpy result(controller, &MqttController::deviceUpdateResultChanged);
    QSignalSpy state(controller, &MqttController::jd2ZntStateChanged);
    QVERIFY(controller->setProperty("isBusy", true));
    controller->setDeviceUpdateProgress(42.5f);
    // Going from no result to 0 must notify, although both read as 0 when converted to an integer.
    controller->setDeviceUpdateResult(0);
    controller->setJd2ZntState(302);
    QCOMPARE(busy.size(), 1);
    QCOMPARE(progress.size(), 1);
    QCOMPARE(result.size(), 1);
    QCOMPARE(state.size(), 1);
    QCOMPARE(controller->property("deviceUpdateProgress").toFloat(), 42.5f);
    QCOMPARE(controller->property("deviceUpdateResult").toInt(), 0);
    QCOMPARE(controller->property("jd2ZntState").toInt(), 302);
}

void TestMqttController::shutdownEndsTheInstance()
{
    // A QPointer turns null when its object is destroyed. No event loop runs between shutdown and
    // the check, so a deletion put off until later would fail here.
    QPointer<MqttController> controller = MqttController::getInstance();
    MqttController::shutdown();
    QVERIFY(!controller);
    // After shutdown the getter returns null instead of building a new controller, so a slot that
    // needs one cannot come after this.
    QVERIFY(!MqttController::getInstance());
}

QTEST_GUILESS_MAIN(TestMqttController)
#include "tst_mqttcontroller.moc"
