// The controller's registry of gateway sessions: lookups by service uid, the
// installation's gateway asked for once, and sessions that are gone.
#include "tests/gateway/PortalTestSupport.h"

#include <QtCore/QJsonObject>

namespace {

using PortalTest::Controller;

using PortalTest::Gateway;

// The portal id is fixed, so two gateways built for one site differ only in the uid they are
// registered under. The alarm flag and the local address keep their defaults, which lookups then
// show as 0 and as an empty text.
GatewayFacts portalGateway(const QString& site)
{
    GatewayFacts f;
    f.installationId = site;
    f.portalId = QStringLiteral("aa01");
    f.mqttHost = QStringLiteral("mqtt7.test.example");
    f.qpnDevice = f.mqttEnabled = f.online = f.admin = true;
    return f;
}

// Leaves the installation id and the broker host unset: this gateway is known by its address and
// cookie, not by the account.
GatewayFacts localGateway()
{
    GatewayFacts f;
    f.portalId = QStringLiteral("bb02");
    f.localAddress = QHostAddress(QStringLiteral("192.0.2.7"));
    f.localSessionCookie = QStringLiteral("session=1");
    f.mqttEnabled = f.mqttWssOnLan = true;
    return f;
}

// Every lookup of one uid in one line.
QString describe(const MqttController& c, const QString& uid)
{
    // A bool becomes 0 or 1 through QString::number(int). Six flags and five texts give ten
    // separators, so an unknown uid reads "0|0|0|0|0|0|||||", with the five texts empty.
    return QStringList{QString::number(c.isQpnDevice(uid)),
                       QString::number(c.isMqttEnabled(uid)),
                       QString::number(c.isOnline(uid)),
                       QString::number(c.isAlarmOn(uid)),
                       QString::number(c.isAdmin(uid)),
                       QString::number(c.isMqttWssOnLan(uid)),
                       c.getMqttHost(uid),
                       c.getPortalId(uid),
                       c.getLocalHost(uid),
                       c.getLocalSessionCookie(uid),
                       c.getInstallationId(uid)}
        .join(QLatin1Char('|'));
}

// The site ids are numbers here, while the lookups take and return them as text: 3 is asked for as
// "3".
const QByteArray kList = R"({"records": [
    {"idSite": 3, "identifier": "aa01", "type": "c002", "name": "Alpha"},
    {"idSite": 4, "identifier": "cc03", "type": "c022", "name": "Beta"}]})";

} // namespace

class TestGatewayRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lookups_data();
    void lookups();
    void laterRegistrationAndGoneSession();
    void installationGatewayAskedForOnce();
};

void TestGatewayRegistry::initTestCase()
{
    // A QSettings built without names takes both from the application, so they are set before any
    // test creates a controller.
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_gatewayregistry"));
}

void TestGatewayRegistry::lookups_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("expected");
    // The two empty places before the 3 are the local host and the session cookie, which a portal
    // gateway lacks.
    QTest::newRow("portal gateway") << "mqtt_aa01"
                                    << "1|1|1|0|1|0|mqtt7.test.example|aa01|||3";
    QTest::newRow("gateway on the local network") << "mqtt_bb02"
                                                  << "0|1|0|0|0|1||bb02|192.0.2.7|session=1|";
    // This row and the next expect the same defaults: an unknown uid and an empty one are no
    // error.
    QTest::newRow("not registered") << "ttyUSB0"
                                    << "0|0|0|0|0|0|||||";
    QTest::newRow("empty uid") << ""
                               << "0|0|0|0|0|0|||||";
}

void TestGatewayRegistry::lookups()
{
    QFETCH(QString, uid);
    QFETCH(QString, expected);
    // Declared before the gateways, so it is destroyed after the sessions whose pointers it holds.
    Controller controller;
    Gateway portal(portalGateway(QStringLiteral("3")));
    Gateway local(localGateway());
    controller.addDiscoveredDevice(QStringLiteral("mqtt_aa01"), &portal);
    controller.addDiscoveredDevice(QStringLiteral("mqtt_bb02"), &local);
    QCOMPARE(describe(controller, uid), expected);
}

void TestGatewayRegistry::laterRegistrationAndGoneSession()
{
    Controller controller;
    Gateway local(localGateway());
    // This first holder of the uid has no installation id, so the "3" read below proves that the
    // later registration replaced it.
    controller.addDiscoveredDevice(QStringLiteral("mqtt_x"), &local);
    {
        // The block ends this session while the local one still lives; the lookup afterwards must
        // not fall back to the earlier holder.
        Gateway portal(portalGateway(QStringLiteral("3")));
        controller.addDiscoveredDevice(QStringLiteral("mqtt_x"), &portal);
        QCOMPARE(controller.getInstallationId(QStringLiteral("mqtt_x")), QStringLiteral("3"));
    }
    // The session was destroyed without withdrawing: it counts as unknown.
    QCOMPARE(describe(controller, QStringLiteral("mqtt_x")), QStringLiteral("0|0|0|0|0|0|||||"));
}

// Device-list rows ask for their installation's gateway on creation and on
// every tap: one session is requested until it registers, and a new one once
// the registry was cleared or the session is gone.
void TestGatewayRegistry::installationGatewayAskedForOnce()
{
    Controller controller;
    controller.takeInstallations(kList);
    QSignalSpy requested(&controller, &MqttController::requestAddQpnOrlin);

    // Site 3 and portal id aa01 are the same installation, so these three calls share one pending
    // request and one signal.
    QVERIFY(controller.getInstalaltionPrefix(QStringLiteral("3")).isEmpty());
    QVERIFY(controller.getInstalaltionPrefix(QStringLiteral("3")).isEmpty());
    QVERIFY(controller.requestOrlinQpn(QStringLiteral("aa01")).isEmpty());
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toJsonObject().value("name").toString(),
             QStringLiteral("Alpha"));
    // Ids that are not in the installation list have nothing to request, so the count stays at 1.
    QVERIFY(controller.getInstalaltionPrefix(QStringLiteral("99")).isEmpty());
    QVERIFY(controller.requestOrlinQpn(QStringLiteral("zz")).isEmpty());
    QCOMPARE(requested.size(), 1);

    // Held by pointer so that it can be destroyed halfway through the test.
    auto first = std::make_unique<Gateway>(portalGateway(QStringLiteral("3")));
    Gateway second(portalGateway(QStringLiteral("3")));
    controller.addDiscoveredDevice(QStringLiteral("mqtt_1"), first.get());
    QCOMPARE(controller.getInstalaltionPrefix(QStringLiteral("3")), QStringLiteral("mqtt_1"));
    controller.addDiscoveredDevice(QStringLiteral("mqtt_2"), &second);
    // Both sessions serve site 3; the one registered last answers.
    QCOMPARE(controller.requestOrlinQpn(QStringLiteral("aa01")), QStringLiteral("mqtt_2"));
    QCOMPARE(controller.getIdSiteForPortalId(QStringLiteral("cc03")), QStringLiteral("4"));

    QSignalSpy tags(&controller, &MqttController::tagsChanged);
    controller.clearDiscoveredDevices();
    // One signal for the whole clearing, although two sessions were registered.
    QCOMPARE(tags.size(), 1);
    QVERIFY(controller.getInstalaltionPrefix(QStringLiteral("3")).isEmpty());
    QCOMPARE(requested.size(), 2);

    // The controller does not own sessions, so this one survived the clearing. Registering it
    // settles the second request; destroying it makes the next lookup send a third.
    controller.addDiscoveredDevice(QStringLiteral("mqtt_1"), first.get());
    first.reset();
    QVERIFY(controller.getInstalaltionPrefix(QStringLiteral("3")).isEmpty());
    QCOMPARE(requested.size(), 3);
}

QTEST_GUILESS_MAIN(TestGatewayRegistry)
#include "tst_gatewayregistry.moc"
