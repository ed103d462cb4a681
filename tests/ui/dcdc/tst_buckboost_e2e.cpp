// A Quendo XS converter's page as the program opens it: the real scanner,
// hub and item service find a simulated converter on a pseudo terminal and a
// tap on its row opens its page. What the converter reports reaches the
// page's items and alerts, its history is exported as the csv module reads
// it, and the emergency charge dialog's writes reach the converter in order.
#include "settings/FileManager.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviEmergencyCharge.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

} // namespace

class TestBuckBoostE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestBuckBoostE2e() : ScannedDeviceFixture(QStringLiteral("buckboost")) {}

private slots:
    void initTestCase();
    void liveValuesReachTheItems();
    void errorCodesRaiseTheirAlerts();
    void historyExportReadByCsv();
    void emergencyChargeStartReachesTheConverter();
    void emergencyChargeRunsThenSkipsTheWait();
    void outOfRangeWriteIsRefused();
    void batteryPageWritesTheConverter();
    void cleanupTestCase();

private:
    FileManager m_files;
    std::unique_ptr<SimulatorControl> m_control;
    std::unique_ptr<VuraviEmergencyCharge> m_emergency;
    qint64 m_now = 0;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestBuckBoostE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_buckboost_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(700, 800), QByteArray("PageBuckBoost"), FindTimeoutMs,
        &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    QVERIFY(VuraviEmergencyCharge::tableHasEmergencyCharge(*m_sim));
    m_emergency = std::make_unique<VuraviEmergencyCharge>(*m_sim);
    m_emergency->setClock([this] { return m_now; });
    m_backend->engine->rootContext()->setContextProperty(QStringLiteral("FileHandler"), &m_files);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

void TestBuckBoostE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    m_emergency.reset();
    m_control.reset();
    stopRun();
}

// Input and output values with their signs, the temperatures in degrees and
// the alternator speed, a 16-bit register, as the converter sent them.
void TestBuckBoostE2e::liveValuesReachTheItems()
{
    QTRY_COMPARE(member(m_items, "live_data", "outputVoltage")->property("text").toString(),
                 QStringLiteral("14.2V"));
    QTRY_COMPARE(member(m_items, "live_data", "inputCurrent")->property("text").toString(),
                 QStringLiteral("20.9A"));
    QTRY_COMPARE(member(m_items, "live_data", "inputPower")->property("text").toString(),
                 QStringLiteral("284W"));
    QTRY_COMPARE(member(m_items, "live_data", "alternatorSpeed")->property("text").toString(),
                 QStringLiteral("1450RPM"));
    QTRY_COMPARE(member(m_items, "live_data", "alternatorTemp")->property("value").toDouble(),
                 25.0);
    QTRY_COMPARE(member(m_items, "live_data", "batteryTemp")->property("value").toDouble(), 21.0);
    // The emergency charge's values are neither settings nor live data: they
    // come in their turn in the queue, which the page's live values lead.
    QTRY_COMPARE(member(m_items, "emergency_charge", "inputSetpoint")->property("value").toDouble(),
                 28.2);
    QCOMPARE(member(m_items, "settings", "inputVoltageRangeMax")->property("value").toDouble(),
             35.0);
    QCOMPARE(member(m_items, "engine_settings", "engineShutDownDetectClearDelay")
                 ->property("value")
                 .toInt(),
             120);
    QCOMPARE(
        member(m_items, "alternator_settings", "alternatorTempOff")->property("value").toDouble(),
        110.0);
    QCOMPARE(member(m_items, "capabilities", "hasTailCurrent")->property("value").toInt(), 1);
    QQuickItem* values = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (values = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveValues"))),
        FindTimeoutMs);
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(values, QStringLiteral("alternatorSection")));
    QCOMPARE(shownText(values, QStringLiteral("alternatorSpeedRow")), QStringLiteral("1450RPM"));
    shot(QStringLiteral("700-status"));
}

void TestBuckBoostE2e::errorCodesRaiseTheirAlerts()
{
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(17)));
    QTRY_COMPARE_WITH_TIMEOUT(drawerEntries(m_alerts), QStringList{QStringLiteral("+error17")},
                              FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(0)));
    QTRY_VERIFY_WITH_TIMEOUT(drawerEntries(m_alerts).filter(QStringLiteral("+")).isEmpty(),
                             FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(3)));
    QTest::qWait(300);
    QVERIFY(drawerEntries(m_alerts).filter(QStringLiteral("+")).isEmpty());
    closeDrawer(m_page);
}

// Two completed cycles through the cycle records: 16 fields each, the bulk
// time in whole minutes, the converter's own texts of its codes.
void TestBuckBoostE2e::historyExportReadByCsv()
{
    QObject* history = m_items->property("history").value<QObject*>();
    QVERIFY(history);
    QTRY_VERIFY(
        history->property("historyCycle2StartTime").value<QObject*>()->property("valid").toBool());
    const QList<QStringList> rows =
        exportedHistory(m_items, QStringLiteral("ChargeCycleHistory.csv"));
    QCOMPARE(rows.size(), 3);
    for (const QStringList& row : rows)
        QCOMPARE(row.size(), 16);
    QCOMPARE(rows.at(1).mid(0, 2), (QStringList{QStringLiteral("0"), QStringLiteral("91")}));
    QCOMPARE(rows.at(1).at(6), QStringLiteral("12.4"));
    QCOMPARE(rows.at(1).at(11), QStringLiteral("12.36"));
    QCOMPARE(rows.at(1).at(13), QStringLiteral("custom"));
    QCOMPARE(rows.at(1).at(14), QStringLiteral("Power discon."));
    QCOMPARE(rows.at(2).at(11), QString());
    QCOMPARE(rows.at(2).at(13), QStringLiteral("power supply"));
    QCOMPARE(rows.at(2).at(14), QStringLiteral("DC discon."));
    QVERIFY(rows.at(2).at(15).startsWith(QStringLiteral("#17 ")));
}

// Tick, 24 V, START: the starter battery voltage first, then the request.
void TestBuckBoostE2e::emergencyChargeStartReachesTheConverter()
{
    auto* button = m_page->findChild<QQuickItem*>(QStringLiteral("emergencyChargeButton"));
    QVERIFY(button);
    QTRY_VERIFY(button->isVisible());
    QObject* dialog = button->property("dialog").value<QObject*>();
    QVERIFY(dialog);
    m_control->clearWriteLog();
    m_backend->click(button);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("voltageList").toList().size(), 2);
    auto* select = dialog->findChild<QQuickItem*>(QStringLiteral("selectVoltageButton"));
    QVERIFY(select);
    QTRY_VERIFY(select->isVisible());
    dialog->setProperty("adviseIsAccepted", true);
    m_backend->click(select);
    QObject* voltages = dialog->findChild<QObject*>(QStringLiteral("voltageDialog"));
    QVERIFY(voltages);
    QTRY_VERIFY(voltages->property("opened").toBool());
    voltages->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(voltages, "accept");
    QObject* batteryVoltage = member(m_items, "emergency_charge", "batteryVoltage");
    QTRY_COMPARE_WITH_TIMEOUT(batteryVoltage->property("value").toDouble(), 24.0, FindTimeoutMs);
    // The choice closes over the dialog; a tap lands once it is gone.
    QTRY_VERIFY(!voltages->property("visible").toBool());
    shot(QStringLiteral("700-emergency"));
    QObject* footer = dialog->property("footer").value<QObject*>();
    auto* ok = footer ? footer->findChild<QQuickItem*>(QStringLiteral("okButton")) : nullptr;
    QVERIFY(ok);
    QTRY_VERIFY(ok->isEnabled());
    m_backend->click(ok);
    QByteArray volts(2, '\0');
    qToLittleEndian<quint16>(2400, volts.data());
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog(),
        (QStringList{logLine("KX_REG_EMERGENCY_CHARGE_BATTERY_VOLTAGE", volts),
                     logLine("KX_REG_EMERGENCY_CHARGE_CONTROL", QByteArray(1, char(3)))}),
        FindTimeoutMs);
}

// The started charge runs 900 s on the converter's clock, the page follows
// it into the wait, and SKIP there writes 2, which ends the wait at once.
void TestBuckBoostE2e::emergencyChargeRunsThenSkipsTheWait()
{
    QObject* state = member(m_items, "live_data", "state");
    QTRY_COMPARE_WITH_TIMEOUT(state->property("value").toInt(), 0xF3, FindTimeoutMs);
    QTRY_VERIFY(m_page->property("isEmergencyChargeInProgress").toBool());
    QObject* charging = member(m_items, "emergency_charge", "timeChargingRemaining");
    QTRY_COMPARE_WITH_TIMEOUT(charging->property("value").toInt(), 900, FindTimeoutMs);
    m_now += 600 * 1000;
    m_emergency->tick();
    QTRY_COMPARE_WITH_TIMEOUT(charging->property("value").toInt(), 300, FindTimeoutMs);
    m_now += 300 * 1000;
    m_emergency->tick();
    QTRY_COMPARE_WITH_TIMEOUT(state->property("value").toInt(), 0xF2, FindTimeoutMs);
    QObject* blocked = member(m_items, "emergency_charge", "timeBlockedRemaining");
    QTRY_COMPARE_WITH_TIMEOUT(blocked->property("value").toInt(), 300, FindTimeoutMs);

    auto* button = m_page->findChild<QQuickItem*>(QStringLiteral("emergencyChargeButton"));
    QObject* dialog = button->property("dialog").value<QObject*>();
    QTRY_VERIFY(!dialog->property("visible").toBool());
    m_backend->click(button);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QCOMPARE(dialog->property("title").toString(), QStringLiteral("Waiting"));
    QObject* footer = dialog->property("footer").value<QObject*>();
    auto* ok = footer->findChild<QQuickItem*>(QStringLiteral("okButton"));
    QVERIFY(ok);
    QTRY_COMPARE(ok->property("text").toString(), QStringLiteral("SKIP"));
    m_control->clearWriteLog();
    m_backend->click(ok);
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog(),
        QStringList{logLine("KX_REG_EMERGENCY_CHARGE_CONTROL", QByteArray(1, char(2)))},
        FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(state->property("value").toInt(), 3, FindTimeoutMs);
    QTRY_VERIFY(!m_page->property("isEmergencyChargeInProgress").toBool());
    QCOMPARE(blocked->property("value").toInt(), 0);
}

// The converter refuses a value outside its range; the item keeps the
// value it held and says the write failed.
void TestBuckBoostE2e::outOfRangeWriteIsRefused()
{
    QObject* limit = member(m_items, "settings", "inputCurrentLimit");
    QTRY_COMPARE(limit->property("value").toDouble(), 30.0);
    m_control->clearWriteLog();
    QMetaObject::invokeMethod(limit, "setValue", Q_ARG(QVariant, 75));
    QTRY_VERIFY_WITH_TIMEOUT(limit->property("writeFailed").toBool(), FindTimeoutMs);
    QCOMPARE(limit->property("value").toDouble(), 30.0);
}

// The battery page on the settings panel's stack: the converter's values in
// its rows, and a new absorption voltage from the row's dialog reaches the
// converter in 0.01 V.
void TestBuckBoostE2e::batteryPageWritesTheConverter()
{
    // The emergency dialog of the test before fades out first; a tap lands
    // once it is gone.
    auto* button = m_page->findChild<QQuickItem*>(QStringLiteral("emergencyChargeButton"));
    QObject* emergency = button ? button->property("dialog").value<QObject*>() : nullptr;
    QVERIFY(emergency);
    QTRY_VERIFY(!emergency->property("visible").toBool());
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    QTRY_VERIFY(m_page->property("settingsPageIsActive").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(
        ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("batterySettingsRow")),
        FindTimeoutMs);
    QQuickItem* battery =
        pushOnSettingsStack(m_page, m_items, QStringLiteral("lockoutRow"),
                            QStringLiteral("qrc:/qml/dcdc/PageSettingsBuckBoostBattery.qml"));
    QVERIFY(battery);
    auto* absorption = battery->findChild<QQuickItem*>(QStringLiteral("absorptionRow"));
    QVERIFY(absorption);
    QTRY_COMPARE(shownText(absorption, QStringLiteral("valueLabel")), QStringLiteral("14.40V"));
    QTRY_VERIFY(absorption->isEnabled());
    shot(QStringLiteral("700-battery"));
    QObject* dialog = absorption->property("dialog").value<QObject*>();
    QVERIFY(dialog);
    m_control->clearWriteLog();
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    dialog->setProperty("realValue", 14.5);
    QMetaObject::invokeMethod(dialog, "accept");
    QByteArray volts(2, '\0');
    qToLittleEndian<quint16>(1450, volts.data());
    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog(),
                              QStringList{logLine("KX_REG_ABSORPTION_VOLTAGE", volts)},
                              FindTimeoutMs);
    QTRY_COMPARE(shownText(absorption, QStringLiteral("valueLabel")), QStringLiteral("14.50V"));
}

QTEST_MAIN(TestBuckBoostE2e)
#include "tst_buckboost_e2e.moc"
