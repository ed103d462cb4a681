// A portal account across runs of the program, each run a process of its
// own: the login link reaches the running instance through the link
// hand-off, a later run restores the account from the keychain, and its
// sign-out revokes the token and empties the keychain.
#include "tests/gateway/PortalTestSupport.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QSettings>
#include <QtCore/QUrlQuery>

namespace {

using PortalTest::kWaitMs;
const QString kCreatePath = QStringLiteral("/v2/users/42/accesstokens/create");
const QString kJwtPath = QStringLiteral("/v2/auth/jwt-from-access-token");
const QString kListPath = QStringLiteral("/v2/users/42/connect-installations");
const QString kRevokePath = QStringLiteral("/v2/users/42/accesstokens/7");

// One run of the program: its events, a line each, and its commands.
class Run
{
public:
    Run(const QProcessEnvironment& environment, const QStringList& arguments)
    {
        mProcess.setProcessEnvironment(environment);
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&mProcess, &QProcess::readyReadStandardOutput, &mProcess, [this] {
            while (mProcess.canReadLine())
                mEvents << QString::fromUtf8(mProcess.readLine()).trimmed();
        });
        mProcess.start(tcBuildFile(TC_PORTAL_DRIVER), arguments);
    }

    ~Run()
    {
        if (mProcess.state() == QProcess::NotRunning)
            return;
        mProcess.closeWriteChannel();
        if (!mProcess.waitForFinished(kWaitMs)) {
            mProcess.kill();
            mProcess.waitForFinished(kWaitMs);
        }
    }

    // The value of the first event that starts with `name`, waiting for it.
    QString waitFor(const QString& name)
    {
        const QString prefix = name + QLatin1Char(' ');
        QString value;
        const auto found = [&] {
            for (const QString& event : std::as_const(mEvents)) {
                if (event == name || event.startsWith(prefix)) {
                    value = event.mid(prefix.size());
                    return true;
                }
            }
            return false;
        };
        if (!QTest::qWaitFor(found, kWaitMs))
            return QStringLiteral("<none; events: %1>").arg(mEvents.join(QLatin1String(" | ")));
        return value;
    }

    void command(const QByteArray& line) { mProcess.write(line + '\n'); }

    // Ends the run as the user does; its exit code.
    int quit()
    {
        command("quit");
        if (!mProcess.waitForFinished(kWaitMs))
            return -1;
        return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
    }

private:
    QProcess mProcess;
    QStringList mEvents;
};

// The account blob in the keychain; empty when there is none.
QByteArray keychainAccount()
{
    KeychainHelper keychain;
    QSignalSpy found(&keychain, &KeychainHelper::keyRestoredBinary);
    QSignalSpy missing(&keychain, &KeychainHelper::error);
    keychain.readKeyBinary(QLatin1String(MqttController::kKeychainAccount));
    if (!QTest::qWaitFor([&] { return found.size() + missing.size() > 0; }, kWaitMs))
        return QByteArray();
    return found.isEmpty() ? QByteArray() : found.at(0).at(1).toByteArray();
}

} // namespace

class TestPortalScenario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void accountAcrossRuns();

private:
    // A second start of the program with `link`: its exit code.
    int handOff(const QString& link);

    PortalTest::Portal mFixture;
    FakePortal* mPortal = nullptr;
    // Short enough for the link listener's name wherever TMPDIR is.
    QTemporaryDir mLinkFolder{QStringLiteral("/tmp/tc-portal-XXXXXX")};
    QProcessEnvironment mEnvironment;
};

void TestPortalScenario::initTestCase()
{
    // The runs keep their settings where this process does.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_portalscenario"));
    const QString error = mFixture.start();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mPortal = mFixture.server.get();
    QVERIFY(mLinkFolder.isValid());
    // The link listener lies in the runtime folder: one of this test's own,
    // so that no running program nor another test takes the link.
    mEnvironment = QProcessEnvironment::systemEnvironment();
    mEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), mLinkFolder.path());
}

void TestPortalScenario::init()
{
    mPortal->clearRequests();
    QSettings().clear();
    QVERIFY(PortalTest::forgetKeychainAccount());
}

int TestPortalScenario::handOff(const QString& link)
{
    QProcess second;
    second.setProcessEnvironment(mEnvironment);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(tcBuildFile(TC_PORTAL_DRIVER), {link});
    if (!second.waitForFinished(kWaitMs)) {
        second.kill();
        second.waitForFinished(kWaitMs);
        return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
}

void TestPortalScenario::accountAcrossRuns()
{
    mPortal->setReply("POST", kCreatePath,
                      FakePortal::json(R"({"token":"T1","idAccessToken":"7"})"));
    mPortal->setReply("GET", kJwtPath, FakePortal::json(R"({"token":"J1"})"));
    mPortal->setReply("GET", kListPath, FakePortal::json(R"({"records": [
        {"idSite": 11, "identifier": "bb01", "type": "c002", "name": "beta"},
        {"idSite": 12, "identifier": "aa01", "type": "c002", "name": "Alpha"}]})"));
    mPortal->setReply("DELETE", kRevokePath, FakePortal::json("", 204));
    const QStringList arguments{mPortal->apiBase(), mFixture.pki->caFile()};

    {
        Run first(mEnvironment, arguments);
        QCOMPARE(first.waitFor("ready"), QString());
        first.command("sign-in");
        const QUrl page(first.waitFor("browser"));
        QCOMPARE(page.path(), QStringLiteral("/tamselo-connect-login"));
        const QString state = QUrlQuery(page).queryItemValue(QStringLiteral("state"));
        QVERIFY2(state.size() >= 32, qPrintable(page.toString()));

        // The portal's page sends the browser to the program's link; the
        // desktop starts the program again with it.
        const QString link =
            QStringLiteral("tamselo-connect://qpn-login?idUser=42&email=a%40b.example&token=login-1"
                           "&state=") +
            state;
        QCOMPARE(handOff(link), 0);
        QCOMPARE(first.waitFor("signed-in"), QStringLiteral("1"));
        QCOMPARE(first.waitFor("jwt"), QStringLiteral("J1"));
        QCOMPARE(first.waitFor("installations"), QStringLiteral("12,11"));
        const QList<FakePortal::Request> created = mPortal->requests("POST", kCreatePath);
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.at(0).authorization, QByteArray("Bearer login-1"));
        // The account is in the keychain before the run ends.
        QVERIFY(QTest::qWaitFor([] { return !keychainAccount().isEmpty(); }, kWaitMs));
        QCOMPARE(first.quit(), 0);
    }
    QCOMPARE(MqttController::unpackAccount(keychainAccount())
                 .value(QLatin1String(MqttController::kAccountAccessToken)),
             QStringLiteral("T1"));

    mPortal->clearRequests();
    Run next(mEnvironment, arguments);
    QCOMPARE(next.waitFor("signed-in"), QStringLiteral("1"));
    QCOMPARE(next.waitFor("jwt"), QStringLiteral("J1"));
    QCOMPARE(next.waitFor("installations"), QStringLiteral("12,11"));
    QCOMPARE(mPortal->requests("POST", kCreatePath).size(), 0);
    QCOMPARE(mPortal->requests("GET", kJwtPath).constLast().authorization, QByteArray("Token T1"));
    QCOMPARE(mPortal->requests("GET", kListPath).constLast().authorization, QByteArray("Token T1"));

    next.command("sign-out");
    QCOMPARE(next.waitFor("signed-out"), QString());
    QTRY_COMPARE_WITH_TIMEOUT(mPortal->requests("DELETE", kRevokePath).size(), 1, kWaitMs);
    QCOMPARE(mPortal->requests("DELETE", kRevokePath).at(0).authorization, QByteArray("Token T1"));
    QVERIFY(QTest::qWaitFor([] { return keychainAccount().isEmpty(); }, kWaitMs));
    QCOMPARE(next.quit(), 0);
}

QTEST_GUILESS_MAIN(TestPortalScenario)
#include "tst_portalscenario.moc"
