// A battery monitor's page as the program opens it: the real scanner, hub
// and item service find a simulated battery monitor on a pseudo terminal, a
// tap on its row opens its page, and the test changes the monitor's
// registers while the page is open: an alarm, the relay mode. The register
// scales are those of the shipped dictionary, so the texts show that the
// time to go, the state of charge and the history arrive in their units.
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionary.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtQml/QJSValue>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

// Drives one open page against one simulated battery monitor and checks both directions: register
// values reaching the page's texts, and a choice on the page reaching a register. The set-up
// starts the simulator, then the program, then opens the page, and the tests share all three. Qt
// Test runs the slots in declared order, so state carries over from one to the next: the history
// test goes back to the first tab, and the relay test sets its mode back to 0. The wide layout
// comes last, as it leaves the window resized.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// An upper bound, not a delay: the waiting macros go on as soon as their condition holds.
constexpr int FindTimeoutMs = 30000;
constexpr quint16 AlarmReasonRegister = 0x031E;
constexpr quint16 RelayStateRegister = 0x034E;

// A field of the first entry of an alert drawer's model.
QString alertField(QObject* model, const QString& name)
{
    // A property the entry lacks reads as the text "undefined", not as an empty string.
    QJSValue row;
    QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, 0));
    return row.property(name).toString();
}

QString textOf(QQuickItem* from, const QString& name)
{
    // A missing parent or child gives a text such as "<no voltageRow>", so a comparison fails with
    // the name in its message instead of following a null pointer. Visibility is not checked here.
    QQuickItem* item = from ? from->findChild<QQuickItem*>(name) : nullptr;
    return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
}

} // namespace

// QObject has to stay the first base, as moc requires. The fixture base supplies the simulator,
// the backend and the screenshots used below.
class TestBatteryMonitorE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestBatteryMonitorE2e() : ScannedDeviceFixture(QStringLiteral("batterymonitor")) {}

private slots:
    void initTestCase();
    void liveValuesInTheirUnits();
    void alarmRaisesAndClearsAnAlert();
    void historyTab();
    void manualRelayChoiceWritesTheDevice();
    void auxInputModeChoosesTheInputRows_data();
    void auxInputModeChoosesTheInputRows();
    void wideLayout();
    void cleanupTestCase();

private:
    void control(const QString& command);
    QQuickItem* liveValues() const;

    // Holds on to the fixture's simulator, so it is made after the device is opened and released
    // before the run stops.
    std::unique_ptr<SimulatorControl> m_control;
    // Set when the page opens and cleared before the run stops; use both pointers only between
    // those points.
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
};

void TestBatteryMonitorE2e::initTestCase()
{
    const QString simError =
        openDevice(QStringLiteral("tst_batterymonitor_e2e"), tcSourceFile(TC_PROFILE_JSON));
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    // 600 wide gives the narrow layout that the tests before wideLayout work on.
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(600, 800));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const QString pageError =
        openLivePage(QByteArrayLiteral("PageBatteryMonitor"), FindTimeoutMs, &m_page, &m_items);
    QVERIFY2(pageError.isEmpty(), qPrintable(pageError));
}

void TestBatteryMonitorE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_control.reset();
    stopRun();
}

// A rejected command fails the test with the simulator's reason, but the macro returns from this
// helper alone: the calling test runs on.
void TestBatteryMonitorE2e::control(const QString& command)
{
    QString why;
    QVERIFY2(m_control->apply(command, &why), qPrintable(why));
}

// Looked up anew on each call instead of being kept, since what is visible changes with the tab
// and the window's width.
QQuickItem* TestBatteryMonitorE2e::liveValues() const
{
    return ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveValues"));
}

// The expected texts come from the simulator's profile. Time to go shows the rounding: 1530
// minutes are 25 h 30 min, and the text drops the half hour.
void TestBatteryMonitorE2e::liveValuesInTheirUnits()
{
    QTRY_VERIFY(liveValues());
    QQuickItem* values = liveValues();
    QTRY_COMPARE(textOf(values, QStringLiteral("voltageRow")), QStringLiteral("12.84V"));
    // The milliampere register, two decimals, as soon as it is read.
    QTRY_COMPARE(textOf(values, QStringLiteral("currentRow")), QStringLiteral("-3.25A"));
    QTRY_COMPARE(textOf(values, QStringLiteral("consumedRow")), QStringLiteral("-25.6Ah"));
    // 1530 minutes on the wire.
    QTRY_COMPARE(textOf(values, QStringLiteral("timeRemainingRow")), QStringLiteral("1d 1h"));
    QTRY_COMPARE(textOf(values, QStringLiteral("starterRow")), QStringLiteral("12.61V"));
    // Agrees with the rows above: 12.84 V times -3.25 A is -41.73 W, shown without decimals.
    QTRY_COMPARE(textOf(values, QStringLiteral("powerRow")), QStringLiteral("-42W"));
    auto* dial = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("socDial"));
    QVERIFY(dial);
    QTRY_COMPARE(dial->property("value").toDouble(), 87.5);
    shot(QStringLiteral("narrow"));
}

void TestBatteryMonitorE2e::alarmRaisesAndClearsAnAlert()
{
    QObject* drawer = m_page->property("notifications").value<QObject*>();
    QVERIFY(drawer);
    QObject* model = drawer->property("alertsModel").value<QObject*>();
    QVERIFY(model);
    // Starting from an empty list ties the single entry awaited below to the alarm raised here.
    QCOMPARE(model->property("count").toInt(), 0);

    // Bit 1 of the alarm reason: high voltage.
    m_sim->setRegister(AlarmReasonRegister, QByteArray::fromHex("0200"));
    // The low byte comes first, so 02 00 is 0x0002. The report follows the register change so that
    // it carries the new value.
    m_sim->sendAsyncReport(AlarmReasonRegister);
    QTRY_COMPARE_WITH_TIMEOUT(model->property("count").toInt(), 1, FindTimeoutMs);
    QCOMPARE(alertField(model, QStringLiteral("name")), QStringLiteral("High voltage"));
    // An empty deletion time marks an alert whose alarm is still present.
    QCOMPARE(alertField(model, QStringLiteral("deletionTime")), QString());

    m_sim->setRegister(AlarmReasonRegister, QByteArray::fromHex("0000"));
    m_sim->sendAsyncReport(AlarmReasonRegister);
    QTRY_VERIFY_WITH_TIMEOUT(!alertField(model, QStringLiteral("deletionTime")).isEmpty(),
                             FindTimeoutMs);
    // Clearing the alarm stamps the existing entry; it neither removes it nor adds a second one.
    QCOMPARE(model->property("count").toInt(), 1);
}

void TestBatteryMonitorE2e::historyTab()
{
    auto* tabs = m_page->findChild<QQuickItem*>(QStringLiteral("tabBar"));
    QVERIFY(tabs);
    tabs->setProperty("currentIndex", 1);
    QQuickItem* history = nullptr;
    // The assignment sits inside the condition so that the lookup is repeated on each try, and
    // history ends up as the item found.
    QTRY_VERIFY_WITH_TIMEOUT(
        (history = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("historyPage"))),
        FindTimeoutMs);
    QTRY_COMPARE(textOf(history, QStringLiteral("timeSinceFullChargeValue")),
                 QStringLiteral("1d 2h"));
    QTRY_COMPARE(textOf(history, QStringLiteral("dischargedEnergyValue")),
                 QStringLiteral("128.5kWh"));
    QTRY_COMPARE(textOf(history, QStringLiteral("minStarterValue")), QStringLiteral("11.90V"));
    shot(QStringLiteral("narrow-history"));
    // The tests that follow need the live values visible again. A failed check above returns
    // before this line and leaves the history tab open.
    tabs->setProperty("currentIndex", 0);
}

void TestBatteryMonitorE2e::manualRelayChoiceWritesTheDevice()
{
    control(QStringLiteral("set KX_REG_RELAY_MODE 2"));
    QQuickItem* selector = nullptr;
    // The selector is awaited because the mode change has to travel from the simulator to the page
    // first.
    QTRY_VERIFY_WITH_TIMEOUT((selector = ScannedDeviceBackend::visibleItem(
                                  liveValues(), QStringLiteral("relaySelector"))),
                             FindTimeoutMs);
    QMetaObject::invokeMethod(selector, "commitValue", Q_ARG(QVariant, 1));
    // Reads the simulator's own register, so it passes on what the device holds, not on what the
    // page displays.
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->registerValue(RelayStateRegister), QByteArray::fromHex("01"),
                              FindTimeoutMs);
    control(QStringLiteral("set KX_REG_RELAY_MODE 0"));
}

// An empty row means that no input row may show; an empty text skips the text check. The starter
// battery comes last, which leaves the starter row showing 12.61V, as the first test found it.
void TestBatteryMonitorE2e::auxInputModeChoosesTheInputRows_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    // The monitor's text block carries the line of its auxiliary input
    // alone; the program learns the mode from which line it finds.
    QTest::newRow("mid-point") << "midpoint"
                               << "midPointRow"
                               << "0.30%";
    QTest::newRow("temperature") << "temperature"
                                 << "temperatureRow" << QString();
    QTest::newRow("none") << "none" << QString() << QString();
    QTest::newRow("starter battery") << "starter"
                                     << "starterRow"
                                     << "12.61V";
}

void TestBatteryMonitorE2e::auxInputModeChoosesTheInputRows()
{
    QFETCH(QString, mode);
    QFETCH(QString, row);
    QFETCH(QString, text);
    int number = -1;
    QVERIFY(VuraviSimulator::auxInputModeFromName(mode, &number));
    QVERIFY(m_sim->setAuxInputMode(number));
    m_sim->sendTextBlock();
    // Waits for the program to take up the new mode before looking at rows, which could otherwise
    // still be those of the previous mode. The simulator's number and the item's value must agree.
    QTRY_COMPARE_WITH_TIMEOUT(m_items->property("misc_settings")
                                  .value<QObject*>()
                                  ->property("miscAuxiliaryInputMode")
                                  .value<QObject*>()
                                  ->property("value")
                                  .toInt(),
                              number, FindTimeoutMs);

    const QStringList rows{QStringLiteral("starterRow"), QStringLiteral("midPointRow"),
                           QStringLiteral("temperatureRow")};
    QTRY_COMPARE(ScannedDeviceBackend::visibleItem(liveValues(), QStringLiteral("inputSection")) !=
                     nullptr,
                 !row.isEmpty());
    for (const QString& name : rows) {
        // For "midpoint" this wants midPointRow present and the other two absent; for "none" the
        // empty row equals no name, so all three must be absent.
        QTRY_COMPARE_WITH_TIMEOUT(ScannedDeviceBackend::visibleItem(liveValues(), name) != nullptr,
                                  name == row, FindTimeoutMs);
    }
    if (!text.isEmpty())
        QTRY_COMPARE(textOf(liveValues(), row), text);
}

void TestBatteryMonitorE2e::wideLayout()
{
    m_backend->quickWindow()->resize(1000, 800);
    auto* pane = m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"));
    // The pane is found even while hidden, hence the separate wait for it to become visible after
    // the resize.
    QVERIFY(pane);
    QTRY_VERIFY(pane->isVisible());
    QTRY_COMPARE(pane->width(), 360.0);
    QQuickItem* side = nullptr;
    // Searches inside the pane, so that live values placed elsewhere on the page cannot satisfy
    // the check.
    QTRY_VERIFY((side = ScannedDeviceBackend::visibleItem(pane, QStringLiteral("liveValues"))));
    QTRY_COMPARE(textOf(side, QStringLiteral("voltageRow")), QStringLiteral("12.84V"));
    auto* dial = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("socDial"));
    QVERIFY(dial);
    QTRY_COMPARE(dial->width(), 320.0);
    shot(QStringLiteral("wide"));
}

QTEST_MAIN(TestBatteryMonitorE2e)
#include "tst_batterymonitor_e2e.moc"
