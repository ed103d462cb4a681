// A Branvo L charger's page as a debug build opens it, over the real
// scanner, hub and item service, with the profile that lists the family:
// the chopper section shows beside the output, and the debug page names the
// charger after its serial and firmware on the wire.
#include "app/shell/PlatformHelper.h"
#include "settings/ProfileManager.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;
// The partner profile whose product list holds the Branvo L.
const char* const kBranvoProfile = "a3c81f27-7d40-4e9b-91f6-2b58d0c4e736";

} // namespace

class TestBranvoLChargerE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestBranvoLChargerE2e() : ScannedDeviceFixture(QStringLiteral("branvo-l")) {}

private slots:
    void initTestCase();
    void chopperBesideTheOutput();
    void debugPageNamesAfterSerialAndVersion();
    void cleanupTestCase();

private:
    std::unique_ptr<SimulatorControl> m_control;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestBranvoLChargerE2e::initTestCase()
{
    // Read once by the pages: set before any of them exists.
    PlatformHelper::instance()->setDebugBuild(true);
    ProfileManager::getInstance()->setProfile(QString::fromLatin1(kBranvoProfile));
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_branvolcharger_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(480, 800), QByteArray("PageBranvoLCharger"),
        FindTimeoutMs, &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
}

void TestBranvoLChargerE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    m_control.reset();
    stopRun();
    ProfileManager::getInstance()->setProfile(QStringLiteral(" "));
    PlatformHelper::instance()->setDebugBuild(false);
}

void TestBranvoLChargerE2e::chopperBesideTheOutput()
{
    QQuickItem* chopper = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (chopper = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("chopperSection"))),
        FindTimeoutMs);
    QVERIFY(ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("outputSection")));
    QObject* frequency = m_items->property("live_data")
                             .value<QObject*>()
                             ->property("chopperFrequency")
                             .value<QObject*>();
    QVERIFY(frequency);
    QTRY_COMPARE_WITH_TIMEOUT(frequency->property("text").toString(), QStringLiteral("19998.7Hz"),
                              FindTimeoutMs);
    shot(QStringLiteral("page"));
}

// "Serial + version" at firmware 0x0109: the name reaches the charger as
// the serial, " - " and "v1.09".
void TestBranvoLChargerE2e::debugPageNamesAfterSerialAndVersion()
{
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    QQuickItem* voltage = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (voltage = ScannedDeviceBackend::visibleItem(m_backend->quickWindow()->contentItem(),
                                                     QStringLiteral("psuVoltageRow"))),
        FindTimeoutMs);
    shot(QStringLiteral("settings"));
    QQuickItem* debug =
        pushOnSettingsStack(m_page, m_items, QStringLiteral("psuVoltageRow"),
                            QStringLiteral("qrc:/qml/morrincharger/PageDebugSmartCharger.qml"));
    QVERIFY(debug);
    QQuickItem* preset = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (preset = ScannedDeviceBackend::visibleItem(debug, QStringLiteral("customNamePresetRow"))),
        FindTimeoutMs);
    // The Branvo L has none of the smart charger's current items.
    QVERIFY(!ScannedDeviceBackend::visibleItem(debug, QStringLiteral("acInputLimitRow")));
    QVERIFY(!ScannedDeviceBackend::visibleItem(debug, QStringLiteral("chargeCurrentRow")));
    shot(QStringLiteral("debug"));
    m_control->clearWriteLog();
    preset->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(preset, "onAcceptedAction");
    const QString name = QStringLiteral("HQ2250A37DA - v1.09");
    const QString prefix = SimulatorControl::logLine(
        m_sim->registerIdOf(QStringLiteral("KX_REG_DESCRIPTION1")).value(), name.toLatin1());
    QTRY_VERIFY_WITH_TIMEOUT(m_control->writeLog().size() == 1, FindTimeoutMs);
    QVERIFY2(m_control->writeLog().constFirst().startsWith(prefix),
             qPrintable(m_control->writeLog().constFirst()));
}

QTEST_MAIN(TestBranvoLChargerE2e)
#include "tst_branvolcharger_e2e.moc"
