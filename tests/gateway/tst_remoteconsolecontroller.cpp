// The remote console controller end to end on loopback: the build comes from
// a fake gateway or a fake update server, is served by the loopback server
// at the address `ready` reports, and the loopback broker is kept or
// replaced as the broker target changes. No real gateway broker answers, so
// the upstream only tries to connect.
#include "gateway/PortalEndpoints.h"
#include "gateway/console/GuiV2AssetCache.h"
#include "gateway/console/GuiV2LocalServer.h"
#include "gateway/console/LocalMqttBridge.h"
#include "gateway/console/MqttUpstream.h"
#include "gateway/console/RemoteConsoleController.h"
#include "security/websession/LocalSessionManager.h"
#include "tests/gateway/LoopbackHttp.h"
#include "tests/sim/ConsoleHostsFixture.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <memory>

namespace {

constexpr int kWaitMs = 60000;

MqttBrokerTarget::Kind kindOf(const LocalMqttBridge& broker)
{
    const QList<MqttUpstream*> upstreams = broker.upstreams();
    return upstreams.isEmpty() ? MqttBrokerTarget::Ws : upstreams.constFirst()->target().kind;
}

} // namespace

class TestRemoteConsoleController : public QObject, ConsoleHostsFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void lanConsoleIsServed();
    void qpnFromDiskIsReadyAtOnce();
    void brokerKeptOrReplaced_data();
    void brokerKeptOrReplaced();
    void closeDisarms();
    void reopenWithoutServeDoesNothing();

private:
    void qpn(RemoteConsoleController& c, const QString& password = QStringLiteral("Token t"),
             const QString& host = QStringLiteral("127.0.0.1"), bool cachedOnly = false)
    {
        c.prepareQpn(mBuild.digest, host, 1, QStringLiteral("user"), password,
                     QStringLiteral("c0ffee"), false, cachedOnly);
    }
};

void TestRemoteConsoleController::initTestCase()
{
    QCoreApplication::setOrganizationName(QStringLiteral("TamseloConnectTest"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_remoteconsolecontroller"));
    const QString error = trustTestAuthority();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    mBuild = FakeConsoleHost::standInBuild(QByteArray(4096, '\x2a'));
}

void TestRemoteConsoleController::init()
{
    const QString error = startHosts();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    PortalEndpoints::testing::setGuiBundleRoot(bundleRoot());
    LocalSessionManager::instance()->setWebPorts(kGatewayAddress, 80, mGateway->port());
}

void TestRemoteConsoleController::cleanup()
{
    QDir(RemoteConsoleController().cacheRoot()).removeRecursively();
}

void TestRemoteConsoleController::lanConsoleIsServed()
{
    RemoteConsoleController controller;
    QSignalSpy ready(&controller, &RemoteConsoleController::ready);
    QSignalSpy failed(&controller, &RemoteConsoleController::failed);
    controller.setColorScheme(QStringLiteral("dark"));
    controller.prepareLan(kGatewayAddress, QString(), false, false, QStringLiteral("c0ffee"));
    QCOMPARE(ready.count(), 0); // the gateway's digest comes first
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, kWaitMs);
    QCOMPARE(failed.count(), 0);

    const QUrl url(ready.constFirst().constFirst().toString());
    const quint16 port = controller.localServer()->port();
    QCOMPARE(url.toString(), QStringLiteral("http://127.0.0.1:%1/%2/?colorScheme=dark")
                                 .arg(port)
                                 .arg(controller.localServer()->urlPrefix()));
    QVERIFY(controller.localServer()->urlPrefix().endsWith(QLatin1Char('/') + mBuild.digest));
    const loopbackhttp::Answer page =
        loopbackhttp::exchange(port, loopbackhttp::get(url.path().toUtf8(), port), kWaitMs);
    QCOMPARE(page.status, 200);
    QCOMPARE(page.body, mBuild.files.value(QStringLiteral("index.html")));
    QCOMPARE(kindOf(*controller.broker()), MqttBrokerTarget::Tcp);
    QCOMPARE(controller.rememberedGuiHash(kGatewayAddress), mBuild.digest);

    // A scheme set now shows in the next serve only.
    controller.setColorScheme(QString());
    controller.prepareLan(kGatewayAddress, QString(), false, false, QStringLiteral("c0ffee"));
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 2, kWaitMs);
    QVERIFY(ready.at(1).constFirst().toString().endsWith(mBuild.digest + QLatin1Char('/')));
}

void TestRemoteConsoleController::qpnFromDiskIsReadyAtOnce()
{
    RemoteConsoleController controller;
    QSignalSpy ready(&controller, &RemoteConsoleController::ready);
    QSignalSpy failed(&controller, &RemoteConsoleController::failed);
    // Not on disk yet: cached-only says nothing, and stays disarmed.
    qpn(controller, QStringLiteral("Token t"), QStringLiteral("127.0.0.1"), true);
    QCOMPARE(ready.count(), 0);
    controller.assetCache()->fetch(gatewayBase(), controller.cacheRoot(), QString(), false);
    QSignalSpy cacheFinished(controller.assetCache(), &GuiV2AssetCache::finished);
    QTRY_COMPARE_WITH_TIMEOUT(cacheFinished.count(), 1, kWaitMs);
    QCOMPARE(ready.count(), 0);

    // A build put together from the gateway is not taken for the portal: it
    // is fetched again from the update server.
    qpn(controller, QStringLiteral("Token t"), QStringLiteral("127.0.0.1"), true);
    QCOMPARE(ready.count(), 0);
    qpn(controller);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, kWaitMs);
    QCOMPARE(kindOf(*controller.broker()), MqttBrokerTarget::Tls);
    QCOMPARE(controller.rememberedGuiHash(QStringLiteral("c0ffee")), mBuild.digest);

    // From disk the answer comes before the call returns, cached-only or not.
    qpn(controller, QStringLiteral("Token t"), QStringLiteral("127.0.0.1"), true);
    QCOMPARE(ready.count(), 2);
    qpn(controller);
    QCOMPARE(ready.count(), 3);
    QCOMPARE(failed.count(), 0);
}

void TestRemoteConsoleController::brokerKeptOrReplaced_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("kept");

    QTest::newRow("same target") << QStringLiteral("Token t") << QStringLiteral("127.0.0.1")
                                 << true;
    QTest::newRow("new password") << QStringLiteral("Token u") << QStringLiteral("127.0.0.1")
                                  << true;
    QTest::newRow("other host") << QStringLiteral("Token t") << QStringLiteral("127.0.0.3")
                                << false;
}

void TestRemoteConsoleController::brokerKeptOrReplaced()
{
    QFETCH(QString, password);
    QFETCH(QString, host);
    QFETCH(bool, kept);
    RemoteConsoleController controller;
    QSignalSpy ready(&controller, &RemoteConsoleController::ready);
    qpn(controller);
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, kWaitMs);
    QCOMPARE(controller.broker()->upstreams().size(), 1);
    const QPointer<MqttUpstream> first = controller.broker()->upstreams().constFirst();

    qpn(controller, password, host);
    QCOMPARE(ready.count(), 2);
    QCOMPARE(controller.broker()->upstreams().contains(first.data()), kept);
    QCOMPARE(controller.broker()->upstreams().size(), 1);
    QCOMPARE(controller.broker()->upstreams().constFirst()->target().host, host);
}

void TestRemoteConsoleController::closeDisarms()
{
    RemoteConsoleController controller;
    QSignalSpy ready(&controller, &RemoteConsoleController::ready);
    QSignalSpy cacheFinished(controller.assetCache(), &GuiV2AssetCache::finished);
    controller.prepareLan(kGatewayAddress, QString(), false, false, QStringLiteral("c0ffee"));
    controller.close();
    QTRY_COMPARE_WITH_TIMEOUT(cacheFinished.count(), 1, kWaitMs);
    QCOMPARE(ready.count(), 0);
    QVERIFY(!controller.localServer()->isListening());
    QCOMPARE(controller.broker()->port(), quint16(0));
}

void TestRemoteConsoleController::reopenWithoutServeDoesNothing()
{
    RemoteConsoleController controller;
    controller.reopenLocalEndpoints();
    QVERIFY(!controller.localServer()->isListening());
    QCOMPARE(controller.broker()->port(), quint16(0));
}

QTEST_GUILESS_MAIN(TestRemoteConsoleController)
#include "tst_remoteconsolecontroller.moc"
