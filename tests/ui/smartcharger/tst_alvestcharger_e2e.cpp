// The Alvest charger's page as the program opens it, over the real scanner,
// hub and item service: switching the charger off and cancelling leaves it
// on, switching a relay alarm off reaches the charger as absolute zero for
// both levels, and the full-screen cycle graph asks the platform for full
// screen once and gives it back.
#include "platform/kxqitems/KxQItems.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QScopeGuard>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

} // namespace

// Stands in for the platform services: keeps the full-screen requests.
class FullScreenRecorder : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void setFullScreen(bool on) { calls << on; }
    QList<bool> calls;
};

class TestAlvestChargerE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestAlvestChargerE2e() : ScannedDeviceFixture(QStringLiteral("alvestcharger")) {}

private slots:
    void initTestCase();
    void fullScreenGraphAsksOnceAndGivesBack();
    void switchOffCancelledWritesNothing();
    void relayAlarmOffWritesAbsoluteZero();
    void batteryPageShowsTheChargerValues();
    void cleanupTestCase();

private:
    std::unique_ptr<SimulatorControl> m_control;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestAlvestChargerE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_alvestcharger_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(800, 800), QByteArray("PageAlvestSmartCharger"),
        FindTimeoutMs, &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
    shot(QStringLiteral("800-status"));
}

void TestAlvestChargerE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    m_control.reset();
    stopRun();
}

// The charger is on; the confirmation of switching off is cancelled. The
// next case's log starts here, so a late mode write would show there too.
void TestAlvestChargerE2e::switchOffCancelledWritesNothing()
{
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    auto* sidePanel = m_page->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
    QVERIFY(sidePanel);
    QTRY_COMPARE_WITH_TIMEOUT(sidePanel->property("state").toString(), QStringLiteral("expanded"),
                              FindTimeoutMs);
    QQuickItem* mode = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (mode = ScannedDeviceBackend::visibleItem(m_backend->quickWindow()->contentItem(),
                                                  QStringLiteral("modeRow"))),
        FindTimeoutMs);
    QTRY_VERIFY(mode->property("checked").toBool());
    shot(QStringLiteral("800-settings"));
    m_control->clearWriteLog();
    // As a tap does it: the switch flips, then says so.
    auto* toggle = mode->findChild<QQuickItem*>(QStringLiteral("switchControl"));
    QVERIFY(toggle);
    QMetaObject::invokeMethod(toggle, "toggle");
    QMetaObject::invokeMethod(toggle, "toggled");
    auto* dialog = mode->findChild<QObject*>(QStringLiteral("chargerOffDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_VERIFY(mode->property("checked").toBool());
    QCOMPARE(m_control->writeLog(), QStringList());
}

// High battery temperature alarm switched off in its dialog: both levels go
// to the charger as -273.15 degrees, 0 in its 0.01 K registers, and nothing
// else is written.
void TestAlvestChargerE2e::relayAlarmOffWritesAbsoluteZero()
{
    QQuickItem* relay = pushOnSettingsStack(
        m_page, m_items, QStringLiteral("relayRow"),
        QStringLiteral("qrc:/qml/accharger/PageSettingsAlvestSmartChargerRelay.qml"));
    QVERIFY(relay);
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = ScannedDeviceBackend::visibleItem(relay, QStringLiteral("highTemperatureRow"))),
        FindTimeoutMs);
    QTRY_VERIFY(!row->property("_disabled").toBool());
    QTRY_VERIFY(row->property("itemsValid").toBool());
    shot(QStringLiteral("800-relay"));
    auto* dialog = row->findChild<QObject*>(QStringLiteral("dialog"));
    QVERIFY(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    auto* enable = dialog->findChild<QQuickItem*>(QStringLiteral("enableSwitch"));
    QVERIFY(enable);
    QTRY_VERIFY(enable->property("checked").toBool());
    m_backend->click(enable);
    QTRY_VERIFY(!enable->property("checked").toBool());
    QMetaObject::invokeMethod(dialog, "accept");
    const QByteArray zeroKelvin(2, '\0');
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog(),
        (QStringList{logLine("KX_REG_RELAY_HIGH_BAT_TEMPERATURE", zeroKelvin),
                     logLine("KX_REG_RELAY_HIGH_BAT_TEMPERATURE_CLEAR", zeroKelvin)}),
        FindTimeoutMs);
    QTRY_VERIFY(row->property("_disabled").toBool());
}

void TestAlvestChargerE2e::fullScreenGraphAsksOnceAndGivesBack()
{
    auto* tab = m_page->findChild<QQuickItem*>(QStringLiteral("historyTab"));
    QVERIFY(tab);
    QTRY_VERIFY(tab->isVisible());
    m_backend->click(tab);
    auto* loader = m_page->findChild<QQuickItem*>(QStringLiteral("historyLoader"));
    QVERIFY(loader);
    QQuickItem* history = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((history = loader->property("item").value<QQuickItem*>()),
                             FindTimeoutMs);
    QTRY_VERIFY(history->isVisible());
    FullScreenRecorder recorder;
    history->setProperty("platformHelper", QVariant::fromValue<QObject*>(&recorder));
    auto unhook = qScopeGuard([history] { history->setProperty("platformHelper", QVariant()); });
    auto* button = history->findChild<QQuickItem*>(QStringLiteral("fullScreenButton"));
    auto* fullScreen = history->findChild<QQuickItem*>(QStringLiteral("fullScreenGraph"));
    QVERIFY(button && fullScreen);
    QTRY_VERIFY(button->isVisible());
    QMetaObject::invokeMethod(button, "clicked");
    QTRY_VERIFY(fullScreen->property("visible").toBool());
    shot(QStringLiteral("800-history-fullscreen"));
    QMetaObject::invokeMethod(fullScreen, "close");
    QTRY_VERIFY(!fullScreen->property("visible").toBool());
    QTRY_COMPARE(recorder.calls, (QList<bool>{true, false, false}));
    m_backend->click(m_page->findChild<QQuickItem*>(QStringLiteral("statusTab")));
}

// Opened from its row of the settings page, which hands it the charger's
// mode and voltage range: the rows show what the charger holds.
void TestAlvestChargerE2e::batteryPageShowsTheChargerValues()
{
    auto* row = m_page->findChild<QQuickItem*>(QStringLiteral("batteryRow"));
    QVERIFY(row);
    QObject* stack = row->property("_stackView").value<QObject*>();
    QVERIFY(stack);
    QMetaObject::invokeMethod(stack, "safePop", Q_ARG(QVariant, QVariant()));
    QTRY_VERIFY(row->isVisible());
    QMetaObject::invokeMethod(row, "open");
    QQuickItem* battery = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((battery = stack->property("currentItem").value<QQuickItem*>()) &&
                                 battery->findChild<QQuickItem*>(QStringLiteral("presetRow")),
                             FindTimeoutMs);
    QTRY_VERIFY(battery->property("readyForLoadPages").toBool());
    QQuickItem* absorption = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (absorption = ScannedDeviceBackend::visibleItem(battery, QStringLiteral("absorptionRow"))),
        FindTimeoutMs);
    QTRY_COMPARE(absorption->property("item").value<QObject*>()->property("value").toDouble(),
                 14.4);
    shot(QStringLiteral("800-battery"));
}

QTEST_MAIN(TestAlvestChargerE2e)
#include "tst_alvestcharger_e2e.moc"
