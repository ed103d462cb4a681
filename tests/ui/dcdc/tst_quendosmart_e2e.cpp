// A Quendo Smart converter's page as the program opens it, over the real
// scanner, hub and item service with the serial simulator playing a 12/24 V
// converter that was switched off in its settings. Its values and off
// reasons reach the page, its error codes the alert drawer, a refused write
// stays refused, and the debug page's presets and switches write what they
// say.
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

} // namespace

class TestQuendoSmartE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestQuendoSmartE2e() : ScannedDeviceFixture(QStringLiteral("quendosmart")) {}

private slots:
    void initTestCase();
    void valuesAndOffReasonReachThePage();
    void offReasonBitsListInBitOrder();
    void errorCodesRaiseTheirAlerts();
    void outOfRangeWriteIsRefused();
    void settingsPagesReachTheConverter();
    void debugPageWritesPresetAndToggle();
    void wideLayout();
    void cleanupTestCase();

private:
    std::unique_ptr<SimulatorControl> m_control;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestQuendoSmartE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_quendosmart_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(700, 800), QByteArray("PageSmartQuendo"), FindTimeoutMs,
        &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

void TestQuendoSmartE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    m_control.reset();
    stopRun();
}

// Charger mode, off, disabled in settings: the charger widget says why and
// the off-reason section offers its button.
void TestQuendoSmartE2e::valuesAndOffReasonReachThePage()
{
    QTRY_VERIFY(m_page->property("inChargerMode").toBool());
    QQuickItem* values = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (values = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveValues"))),
        FindTimeoutMs);
    QTRY_COMPARE(shownText(values, QStringLiteral("inputVoltageRow")), QStringLiteral("13.9V"));
    QTRY_COMPARE(shownText(values, QStringLiteral("outputVoltageRow")), QStringLiteral("26.4V"));
    QTRY_COMPARE(member(m_items, "live_data", "offReasonSoftwareSwitch")->property("value").toInt(),
                 1);
    QTRY_COMPARE(m_page->property("chargerOffDescription").toString(),
                 QStringLiteral("Charge is disabled due to:<br> Disabled in settings"));
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(values, QStringLiteral("offReasonButton")));
    QCOMPARE(member(m_items, "engine_settings", "engineShutDownDetectClearDelay")
                 ->property("value")
                 .toInt(),
             120);
    shot(QStringLiteral("700-status"));
    QObject* tabs = m_page->findChild<QObject*>(QStringLiteral("tabBar"));
    QVERIFY(tabs);
    QVERIFY(tabs->property("visible").toBool());
    tabs->setProperty("currentIndex", 1);
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("graphStateWidget")));
    shot(QStringLiteral("700-graph"));
    tabs->setProperty("currentIndex", 0);
    // Back on Status once the swipe has come to rest, for the taps after.
    auto* statusPage = m_page->findChild<QQuickItem*>(QStringLiteral("statusPage"));
    QVERIFY(statusPage);
    QTRY_VERIFY(qAbs(statusPage->mapToScene(QPointF(0, 0)).x()) < 0.5);
}

// 0x000D: three bit items at 1, three texts in the short list and three
// entries in the drawer, lowest bit first.
void TestQuendoSmartE2e::offReasonBitsListInBitOrder()
{
    setRegister(QStringLiteral("KX_REG_DEVICE_OFF_REASON_2"), littleEndian32(0x000D));
    QTRY_COMPARE_WITH_TIMEOUT(
        member(m_items, "live_data", "offReasonRemoteInput")->property("value").toInt(), 1,
        FindTimeoutMs);
    QTRY_COMPARE(
        m_page->property("chargerOffDescription").toString(),
        QStringLiteral("Charge is disabled due to:<br> Input voltage lock-out, Disabled in "
                       "settings, Remote input inactive"));
    auto* button = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("offReasonButton"));
    QVERIFY(button);
    m_backend->click(button);
    QObject* drawer = m_page->property("offReasonPanel").value<QObject*>();
    QVERIFY(drawer);
    QObject* model = drawer->property("alertsModel").value<QObject*>();
    QTRY_COMPARE(drawerEntries(model), (QStringList{QStringLiteral("+r1"), QStringLiteral("+r4"),
                                                    QStringLiteral("+r8")}));
    QTRY_VERIFY(drawer->property("opened").toBool());
    shot(QStringLiteral("700-offreasons"));
    QMetaObject::invokeMethod(drawer, "close");
    QTRY_VERIFY(drawer->property("closed").toBool());
}

void TestQuendoSmartE2e::errorCodesRaiseTheirAlerts()
{
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(2)));
    QTRY_COMPARE_WITH_TIMEOUT(drawerEntries(m_alerts), QStringList{QStringLiteral("+error2")},
                              FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(20)));
    QTRY_COMPARE_WITH_TIMEOUT(drawerEntries(m_alerts).filter(QStringLiteral("+")),
                              QStringList{QStringLiteral("+error20")}, FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(0)));
    QTRY_VERIFY_WITH_TIMEOUT(drawerEntries(m_alerts).filter(QStringLiteral("+")).isEmpty(),
                             FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(5)));
    QTest::qWait(300);
    QVERIFY(drawerEntries(m_alerts).filter(QStringLiteral("+")).isEmpty());
    closeDrawer(m_page);
}

// The converter refuses a voltage above its power-supply range; the item
// keeps what it held and says the write failed.
void TestQuendoSmartE2e::outOfRangeWriteIsRefused()
{
    QObject* psu = member(m_items, "psu_settings", "psuModeVoltage");
    QTRY_COMPARE(psu->property("value").toDouble(), 24.0);
    QMetaObject::invokeMethod(psu, "setValue", Q_ARG(QVariant, 35));
    QTRY_VERIFY_WITH_TIMEOUT(psu->property("writeFailed").toBool(), FindTimeoutMs);
    QCOMPARE(psu->property("value").toDouble(), 24.0);
}

// The settings panel of a 1.05 firmware: engine detection has its own page.
// The battery page's card switches the charger back on, and switching the
// detection off writes the off encoding at the input range's minimum.
void TestQuendoSmartE2e::settingsPagesReachTheConverter()
{
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    QTRY_VERIFY(m_page->property("settingsPageIsActive").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(
        ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("engineDetectionRow")),
        FindTimeoutMs);
    QVERIFY(!ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("engineRangeRow")));
    shot(QStringLiteral("700-settings"));

    QQuickItem* battery = pushOnSettingsStack(
        m_page, m_items, QStringLiteral("lockoutRow"),
        QStringLiteral("qrc:/qml/quendosmart/PageSettingsSmartQuendoBattery.qml"));
    QVERIFY(battery);
    QObject* card = battery->findChild<QObject*>(QStringLiteral("chargerDisabledCard"));
    QVERIFY(card);
    QTRY_VERIFY(card->property("show").toBool());
    shot(QStringLiteral("700-battery"));
    m_control->clearWriteLog();
    QMetaObject::invokeMethod(card, "wildCardButtonPressed");
    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog(),
                              QStringList{logLine("KX_REG_DEVICE_MODE", QByteArray(1, char(1)))},
                              FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!card->property("show").toBool(), FindTimeoutMs);

    QQuickItem* engine = pushOnSettingsStack(
        m_page, m_items, QStringLiteral("lockoutRow"),
        QStringLiteral("qrc:/qml/quendosmart/PageSettingsSmartQuendoEngineDetection.qml"));
    QVERIFY(engine);
    QTRY_COMPARE(engine->property("enabledState").toInt(), 1);
    QTRY_COMPARE(engine->property("alternatorType").toInt(), 0);
    shot(QStringLiteral("700-engine"));
    QMetaObject::invokeMethod(engine, "setDetection", Q_ARG(QVariant, false));
    QObject* set = member(m_items, "engine_settings", "engineShutDownDetectionSet");
    QObject* delay = member(m_items, "engine_settings", "engineShutDownDetectClearDelay");
    QTRY_COMPARE_WITH_TIMEOUT(set->property("value").toDouble(), 8.0, FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(delay->property("value").toInt(), 0, FindTimeoutMs);
    QTRY_COMPARE(engine->property("enabledState").toInt(), 0);
}

// The debug page over the same converter: "Serial + version" writes the
// serial and the firmware as the rows show them, one ResetDetection toggle
// is one write, and the device's own value moves the switch without one.
void TestQuendoSmartE2e::debugPageWritesPresetAndToggle()
{
    QQmlComponent component(m_backend->engine.get(),
                            QUrl(QStringLiteral("qrc:/qml/quendosmart/PageDebugSmartQuendo.qml")));
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{QStringLiteral("bindPrefix"), m_page->property("bindPrefix")},
         {QStringLiteral("items"), QVariant::fromValue(m_items)}},
        qmlContext(m_page)));
    auto* debug = qobject_cast<QQuickItem*>(made.get());
    QVERIFY2(debug, qPrintable(component.errorString()));
    debug->setParentItem(m_page);
    debug->setSize(m_page->size());
    debug->setZ(20);
    auto* serial = debug->findChild<QQuickItem*>(QStringLiteral("serialRow"));
    QVERIFY(serial);
    QTRY_COMPARE(serial->property("text").toString(), QStringLiteral("HQ2208QSM24"));
    auto* dimming = debug->findChild<QQuickItem*>(QStringLiteral("dimmingRow"));
    QTRY_COMPARE(dimming->property("text").toString(), QStringLiteral("active"));

    auto* preset = debug->findChild<QQuickItem*>(QStringLiteral("customNamePresetRow"));
    QVERIFY(preset);
    m_control->clearWriteLog();
    preset->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(preset, "onAcceptedAction");
    QObject* name = debug->property("customName").value<QObject*>();
    QTRY_COMPARE_WITH_TIMEOUT(name->property("value").toString(),
                              QStringLiteral("HQ2208QSM24 - v1.05"), FindTimeoutMs);
    QCOMPARE(m_control->writeLog().size(), 1);

    auto* reset = debug->findChild<QQuickItem*>(QStringLiteral("resetDetectionRow"));
    QVERIFY(reset);
    auto* resetSwitch = reset->findChild<QQuickItem*>(QStringLiteral("switchControl"));
    QVERIFY(resetSwitch);
    QTRY_VERIFY(reset->isEnabled() && resetSwitch->isVisible());
    m_control->clearWriteLog();
    shot(QStringLiteral("700-debug"));
    // As a tap does, below the page's fold: the switch flips, then says so.
    QMetaObject::invokeMethod(resetSwitch, "toggle");
    QMetaObject::invokeMethod(resetSwitch, "toggled");
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog(),
        QStringList{logLine("KX_REG_GRT_RESET_DETECTION", QByteArray(1, char(0)))}, FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_GRT_RESET_DETECTION"), QByteArray(1, char(1)));
    QTest::qWait(500);
    QCOMPARE(m_control->writeLog().size(), 1);
}

// The wide layout: no tabs, the values in the side pane, the charge curve
// under the state, beside the open settings panel.
void TestQuendoSmartE2e::wideLayout()
{
    QObject* tabs = m_page->findChild<QObject*>(QStringLiteral("tabBar"));
    QVERIFY(tabs);
    QVERIFY(widenToSidePane(m_page));
    QTRY_VERIFY(!tabs->property("visible").toBool());
    QTRY_COMPARE(tabs->property("currentIndex").toInt(), 0);
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("rightValuesLoader")));
    shot(QStringLiteral("1000-status"));
}

QTEST_MAIN(TestQuendoSmartE2e)
#include "tst_quendosmart_e2e.moc"
