// A wireless sensor's page as the program opens it, over the real scanner,
// hub and item service with the serial simulator playing the sensor of
// TC_PROFILE_JSON (an alternator or a battery sensor). The headline and rows
// show what the sensor sends, a new value follows, and the settings panel
// opens; pictures of both layouts and the Trends tab when asked for.
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

// Registers the statically linked QML plugin with this executable; without it the engine would not
// find the plugin's types.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// An upper bound, not a fixed wait: the QTRY macros poll and go on as soon as their condition
// holds.
constexpr int FindTimeoutMs = 30000;

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share one opened page.
// What one leaves behind is the next one's start: trendsTabAndWideLayout() leaves the window wide,
// so settingsPanelOpens() works in the wide layout.
class TestSensorE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    // TC_SENSOR has to be a string literal, as QStringLiteral takes nothing else.
    TestSensorE2e() : ScannedDeviceFixture(QStringLiteral(TC_SENSOR)) {}

private slots:
    void initTestCase();
    void headlineAndRowsShowTheSensor();
    void newValueReachesTheHeadline();
    void trendsTabAndWideLayout();
    void settingsPanelOpens();
    void cleanupTestCase();

private:
    // Compares the text of TC_PAGE, not pointers; any other page name is handled as the battery
    // sensor.
    bool alternator() const { return QByteArray(TC_PAGE) == "PageRavindel"; }

    // Filled by openPageWithDrawer() and only borrowed: cleanup sets them to null and deletes
    // nothing.
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestSensorE2e::initTestCase()
{
    const QString error =
        openPageWithDrawer(QStringLiteral("tst_sensor_e2e"), tcSourceFile(TC_PROFILE_JSON),
                           tcSourceFile(TC_HARNESS_QML), QSize(700, 800), QByteArray(TC_PAGE),
                           FindTimeoutMs, &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestSensorE2e::cleanupTestCase()
{
    // Cleared before stopRun(), so that no pointer outlives the page it refers to.
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    stopRun();
}

// The speed is a 16-bit register; the temperature comes in 0.01 K.
void TestSensorE2e::headlineAndRowsShowTheSensor()
{
    QTRY_COMPARE_WITH_TIMEOUT(shownText(m_page, QStringLiteral("headline")),
                              alternator() ? QStringLiteral("1450RPM") : QStringLiteral("12.85V"),
                              FindTimeoutMs);
    QQuickItem* values = nullptr;
    // The assignment is part of the polled condition, so the look-up is repeated until the item is
    // visible.
    QTRY_VERIFY_WITH_TIMEOUT(
        (values = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveDataValues"))),
        FindTimeoutMs);
    // 25 °C is 298.15 K, which is 29815 in steps of 0.01 K.
    QTRY_COMPARE(shownText(values, QStringLiteral("temperatureRow")), QStringLiteral("25°C"));
    if (alternator())
        QCOMPARE(shownText(values, QStringLiteral("voltageRow")), QStringLiteral("14.12V"));
    else
        QVERIFY(!ScannedDeviceBackend::visibleItem(values, QStringLiteral("voltageRow")));
    // A single check is enough for an absent row, because the rows are known to be filled by now.
    QVERIFY(!ScannedDeviceBackend::visibleItem(values, QStringLiteral("uptimeRow")));
    QTRY_VERIFY(m_items->property("liveDataReady").toBool());
    shot(QStringLiteral("700-status"));
}

void TestSensorE2e::newValueReachesTheHeadline()
{
    // Both registers are two bytes wide, low byte first: 3210 is 0x0C8A and goes out as 8A 0C;
    // 1302 is 0x0516, sent as 16 05 and shown as 13.02V.
    QByteArray bytes(2, '\0');
    if (alternator()) {
        qToLittleEndian<quint16>(3210, bytes.data());
        setRegister(QStringLiteral("KX_REG_ALTERNATOR_SPEED"), bytes);
    } else {
        qToLittleEndian<qint16>(1302, bytes.data());
        setRegister(QStringLiteral("KX_REG_DC_CHANNEL1_VOLTAGE"), bytes);
    }
    // Differs from the headline checked before, so a stale value cannot pass.
    QTRY_COMPARE_WITH_TIMEOUT(shownText(m_page, QStringLiteral("headline")),
                              alternator() ? QStringLiteral("3210RPM") : QStringLiteral("13.02V"),
                              FindTimeoutMs);
}

void TestSensorE2e::trendsTabAndWideLayout()
{
    QObject* tabs = m_page->findChild<QObject*>(QStringLiteral("tabBar"));
    QVERIFY(tabs);
    tabs->setProperty("currentIndex", 1);
    auto* graphs = m_page->findChild<QQuickItem*>(QStringLiteral("graphLoader"));
    QVERIFY(graphs);
    // The loader's item stays null until its content has been created.
    QTRY_VERIFY_WITH_TIMEOUT(graphs->property("item").value<QObject*>(), FindTimeoutMs);
    shot(QStringLiteral("700-trends"));
    // Back to the first tab before the layout changes.
    tabs->setProperty("currentIndex", 0);
    QVERIFY(widenToSidePane(m_page));
    // In the wide layout the side panel takes the place of the tab bar.
    QTRY_VERIFY(!tabs->property("visible").toBool());
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("rightPanelLoader")));
    shot(QStringLiteral("1000-status"));
    QObject* sideTabs = m_page->findChild<QObject*>(QStringLiteral("sideTabs"));
    sideTabs->setProperty("currentIndex", 1);
    auto* side = m_page->findChild<QQuickItem*>(QStringLiteral("sideGraphLoader"));
    QTRY_VERIFY_WITH_TIMEOUT(side->property("item").value<QObject*>(), FindTimeoutMs);
    shot(QStringLiteral("1000-trends"));
    sideTabs->setProperty("currentIndex", 0);
}

void TestSensorE2e::settingsPanelOpens()
{
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    QTRY_VERIFY(m_page->property("settingsPageIsActive").toBool());
    QQuickItem* close = nullptr;
    QTRY_VERIFY(
        (close = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("settingsCloseButton"))));
    shot(QStringLiteral("1000-settings"));
}

QTEST_MAIN(TestSensorE2e)
#include "tst_sensor_e2e.moc"
