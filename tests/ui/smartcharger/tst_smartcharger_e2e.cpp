// A smart AC charger's page as the program opens it: the real scanner, hub
// and item service find a simulated charger on a pseudo terminal and a tap
// on its row opens its page. What the charger reports reaches the page's
// items, its alerts and its off-reason drawer, and the charge-cycle history
// it holds is exported as the csv module reads it.
#include "platform/kxqitems/KxQItems.h"
#include "settings/FileManager.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QJSValue>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

} // namespace

class TestSmartChargerE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestSmartChargerE2e() : ScannedDeviceFixture(QStringLiteral("smartcharger")) {}

private slots:
    void initTestCase();
    void derivedCapabilities();
    void liveValuesOfEveryOutput();
    void errorCodesRaiseTheirAlerts();
    void offReasonsInTheDrawer();
    void offReasonShownOnBothTabs();
    void historyExportReadByCsv();
    void historyTabBuiltWhenOpened();
    void presetWrittenFromTheSettingsPanel();
    void cleanupTestCase();

private:
    FileManager m_files;
    std::unique_ptr<SimulatorControl> m_control;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestSmartChargerE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_smartcharger_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(700, 800), QByteArray("PageSmartCharger"),
        FindTimeoutMs, &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    m_backend->engine->rootContext()->setContextProperty(QStringLiteral("FileHandler"), &m_files);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

void TestSmartChargerE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    m_control.reset();
    stopRun();
}

// Remote sense on a VU22 model: the whole current range and the recondition
// percentage; the 12 V of the model name; the AC input current of the
// active input's register.
void TestSmartChargerE2e::derivedCapabilities()
{
    QTRY_COMPARE(member(m_items, "capabilities", "hasRemoteSense")->property("value").toInt(), 1);
    QTRY_COMPARE(member(m_items, "capabilities", "hasFullCurrentRange")->property("value").toInt(),
                 1);
    QCOMPARE(member(m_items, "capabilities", "hasReconditionPercentage")->property("value").toInt(),
             1);
    QCOMPARE(member(m_items, "capabilities", "hasTailCurrent")->property("value").toInt(), 1);
    QCOMPARE(m_items->property("chargerVoltage").value<QObject*>()->property("value").toInt(), 12);
    QTRY_COMPARE(member(m_items, "live_data", "acInCurrent")->property("value").toDouble(), 1.4);
    QCOMPARE(member(m_items, "live_data", "nrOfOutputs")->property("value").toInt(), 3);
    QCOMPARE(member(m_items, "settings", "deviceFunction")->property("value").toInt(), 0);
    QCOMPARE(member(m_items, "battery_settings", "bulkMaxTime")->property("value").toDouble(),
             24.0);
}

// Three outputs, the remote-sense battery voltage, the relay and the AC
// input each get their section, with the values the charger sent.
void TestSmartChargerE2e::liveValuesOfEveryOutput()
{
    QQuickItem* values = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (values = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveValues"))),
        FindTimeoutMs);
    for (const char* name : {"output1Section", "output2Section", "output3Section", "batterySection",
                             "relaySection", "acInputSection"})
        QTRY_VERIFY2(ScannedDeviceBackend::visibleItem(values, QString::fromLatin1(name)), name);
    auto* output1 = values->findChild<QQuickItem*>(QStringLiteral("output1Section"));
    QCOMPARE(output1->property("description").toString(), QStringLiteral("Output 1"));
    auto* sense = values->findChild<QQuickItem*>(QStringLiteral("senseVoltageRow"));
    QVERIFY(sense);
    QTRY_COMPARE(sense->property("item").value<QObject*>()->property("value").toDouble(), 13.05);
    QTRY_COMPARE(member(m_items, "live_data", "batteryVoltage")->property("value").toDouble(),
                 13.2);
    shot(QStringLiteral("700-status"));
}

// Each new code withdraws the alert of the one before; no error leaves
// none standing.
void TestSmartChargerE2e::errorCodesRaiseTheirAlerts()
{
    QCOMPARE(drawerEntries(m_alerts), QStringList());
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(2)));
    QTRY_COMPARE_WITH_TIMEOUT(drawerEntries(m_alerts), QStringList{QStringLiteral("+error2")},
                              FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(10)));
    QTRY_VERIFY_WITH_TIMEOUT(drawerEntries(m_alerts).contains(QStringLiteral("+error10")),
                             FindTimeoutMs);
    QVERIFY(!drawerEntries(m_alerts).contains(QStringLiteral("+error2")));
    setRegister(QStringLiteral("KX_REG_CHR_ERROR_CODE"), QByteArray(1, char(0)));
    QTRY_VERIFY_WITH_TIMEOUT(drawerEntries(m_alerts).filter(QStringLiteral("+")).isEmpty(),
                             FindTimeoutMs);
    // The drawer popped up with the alerts; the later cases look at the page.
    QObject* drawer = m_page->property("notifications").value<QObject*>();
    QMetaObject::invokeMethod(drawer, "close");
    QTRY_VERIFY(drawer->property("closed").toBool());
}

void TestSmartChargerE2e::offReasonsInTheDrawer()
{
    QObject* drawer = m_page->findChild<QObject*>(QStringLiteral("offReasonPanel"));
    QVERIFY(drawer);
    setRegister(QStringLiteral("KX_REG_DEVICE_OFF_REASON_2"), littleEndian32(0x48));
    QObject* reason = member(m_items, "live_data", "deviceOffReason");
    QTRY_COMPARE_WITH_TIMEOUT(reason->property("value").toInt(), 0x48, FindTimeoutMs);
    QMetaObject::invokeMethod(m_items, "checkDeviceOffReason",
                              Q_ARG(QVariant, QVariant::fromValue(drawer)));
    QObject* model = drawer->property("alertsModel").value<QObject*>();
    QVERIFY(model);
    QStringList names;
    for (int i = 0; i < model->property("count").toInt(); ++i) {
        QJSValue row;
        QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, i));
        names << row.property(QStringLiteral("name")).toString();
    }
    QCOMPARE(names, (QStringList{QStringLiteral("#OR4: Disabled by remote or BMS"),
                                 QStringLiteral("#OR7: Charge disabled by BMS")}));
    QMetaObject::invokeMethod(drawer, "removeAllNotifications");
    setRegister(QStringLiteral("KX_REG_DEVICE_OFF_REASON_2"), littleEndian32(0));
    QTRY_COMPARE_WITH_TIMEOUT(reason->property("value").toInt(), 0, FindTimeoutMs);
}

// Off with low mains and the remote input inactive: the status shows the
// question button, the Graph tab names both reasons.
void TestSmartChargerE2e::offReasonShownOnBothTabs()
{
    auto* button = m_page->findChild<QQuickItem*>(QStringLiteral("statusOffReasonButton"));
    QVERIFY(button);
    QVERIFY(!button->isVisible());
    setRegister(QStringLiteral("KX_REG_DEVICE_STATE"), QByteArray(1, '\0'));
    setRegister(QStringLiteral("KX_REG_DEVICE_OFF_REASON_2"), littleEndian32(0x0009));
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), FindTimeoutMs);
    shot(QStringLiteral("700-offreason"));

    auto* graphTab = m_page->findChild<QQuickItem*>(QStringLiteral("graphTab"));
    QVERIFY(graphTab);
    m_backend->click(graphTab);
    QQuickItem* widget = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (widget = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("graphStateWidget"))),
        FindTimeoutMs);
    QTRY_COMPARE(widget->property("offDescription").toString(),
                 QStringLiteral("Charge is disabled due to:<br> Low mains, Remote input inactive"));
    shot(QStringLiteral("700-graph-off"));

    setRegister(QStringLiteral("KX_REG_DEVICE_OFF_REASON_2"), littleEndian32(0));
    setRegister(QStringLiteral("KX_REG_DEVICE_STATE"), QByteArray(1, char(3)));
    QTRY_VERIFY_WITH_TIMEOUT(!button->isVisible(), FindTimeoutMs);
    shot(QStringLiteral("700-graph"));
    m_backend->click(m_page->findChild<QQuickItem*>(QStringLiteral("statusTab")));
}

// The three completed cycles as the charger holds them, through the cycle
// records, in the file the csv module reads: minutes rounded, a missing
// start voltage an empty field, a termination code without a text "--".
void TestSmartChargerE2e::historyExportReadByCsv()
{
    QObject* history = m_items->property("history").value<QObject*>();
    QVERIFY(history);
    QTRY_COMPARE(
        history->property("historyAvailableCycles").value<QObject*>()->property("value").toInt(),
        3);
    QTRY_VERIFY(
        history->property("historyCycle3StartTime").value<QObject*>()->property("valid").toBool());
    const QList<QStringList> rows =
        exportedHistory(m_items, QStringLiteral("ChargeCycleHistory.csv"));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).first(), QStringLiteral("Cycle #"));
    for (const QStringList& row : rows)
        QCOMPARE(row.size(), 16);
    QCOMPARE(rows.at(1).mid(0, 2), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    QCOMPARE(rows.at(1).at(6), QStringLiteral("25.3"));
    QCOMPARE(rows.at(1).at(11), QString());
    QCOMPARE(rows.at(1).at(12), QStringLiteral("13.80"));
    QCOMPARE(rows.at(1).at(13), QStringLiteral("high"));
    QCOMPARE(rows.at(1).at(14), QStringLiteral("Completed"));
    QCOMPARE(rows.at(2).mid(0, 2), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    QCOMPARE(rows.at(2).at(5), QStringLiteral("600"));
    QCOMPARE(rows.at(2).at(13), QStringLiteral("power supply"));
    QCOMPARE(rows.at(2).at(14), QStringLiteral("--"));
    QVERIFY(rows.at(2).at(15).startsWith(QStringLiteral("#2 ")));
    QCOMPARE(rows.at(3).at(11), QStringLiteral("12.40"));
    QCOMPARE(rows.at(3).at(13), QStringLiteral("li-ion"));
    QCOMPARE(rows.at(3).at(14), QStringLiteral("AC discon."));
    QCOMPARE(rows.at(3).at(15), QString());
}

// The History tab is made only when first shown; there it draws the three
// cycles, and clearing the history after the user's yes reaches the charger
// as one write of 1.
void TestSmartChargerE2e::historyTabBuiltWhenOpened()
{
    m_backend->quickWindow()->resize(800, 800);
    auto* loader = m_page->findChild<QQuickItem*>(QStringLiteral("historyLoader"));
    QVERIFY(loader);
    QVERIFY(!loader->property("item").value<QQuickItem*>());
    auto* tab = m_page->findChild<QQuickItem*>(QStringLiteral("historyTab"));
    QVERIFY(tab);
    QTRY_VERIFY(tab->isVisible());
    m_backend->click(tab);
    QQuickItem* history = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((history = loader->property("item").value<QQuickItem*>()),
                             FindTimeoutMs);
    QTRY_VERIFY(history->isVisible());
    auto* graph = history->findChild<QQuickItem*>(QStringLiteral("historyGraph"));
    QVERIFY(graph);
    QTRY_VERIFY(graph->isVisible());
    shot(QStringLiteral("800-history"));

    auto* reset = history->findChild<QQuickItem*>(QStringLiteral("resetButton"));
    QVERIFY(reset);
    QTRY_VERIFY(reset->isVisible());
    m_control->clearWriteLog();
    QMetaObject::invokeMethod(reset, "clicked");
    auto* dialog = history->findChild<QObject*>(QStringLiteral("clearHistoryDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QMetaObject::invokeMethod(dialog, "accept");
    const QString clear = SimulatorControl::logLine(
        m_sim->registerIdOf(QStringLiteral("KX_REG_HISTORY_CLEAR")).value(), QByteArray(1, 1));
    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog(), QStringList{clear}, FindTimeoutMs);
    QMetaObject::invokeMethod(reset, "clicked");
    QTRY_VERIFY(dialog->property("opened").toBool());
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QCOMPARE(m_control->writeLog(), QStringList{clear});
}

// In the wide window the settings panel opens beside the status with the
// charger shown on; picking the "High" preset reaches the charger as battery type 2.
void TestSmartChargerE2e::presetWrittenFromTheSettingsPanel()
{
    m_backend->click(m_page->findChild<QQuickItem*>(QStringLiteral("statusTab")));
    // The alerts of the error case popped the drawer up over the panel.
    QObject* drawer = m_page->property("notifications").value<QObject*>();
    QMetaObject::invokeMethod(drawer, "close");
    QTRY_VERIFY(drawer->property("closed").toBool());
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    auto* sidePanel = m_page->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
    QVERIFY(sidePanel);
    QTRY_COMPARE_WITH_TIMEOUT(sidePanel->property("state").toString(), QStringLiteral("expanded"),
                              FindTimeoutMs);
    QQuickItem* high = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (high = ScannedDeviceBackend::visibleItem(m_backend->quickWindow()->contentItem(),
                                                  QStringLiteral("preset2"))),
        FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(high->isEnabled(), FindTimeoutMs);
    // The charger is on: the panel gets the mode item only once its settings
    // are in, and must still show it.
    QQuickItem* mode = ScannedDeviceBackend::visibleItem(m_backend->quickWindow()->contentItem(),
                                                         QStringLiteral("modeRow"));
    QVERIFY(mode);
    QTRY_VERIFY(mode->property("checked").toBool());
    m_control->clearWriteLog();
    m_backend->click(high);
    const QString type = SimulatorControl::logLine(
        m_sim->registerIdOf(QStringLiteral("KX_REG_BAT_TYPE")).value(), QByteArray(1, 2));
    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog().value(0), type, FindTimeoutMs);
    QTRY_COMPARE(member(m_items, "battery_settings", "batteryType")->property("value").toInt(), 2);
    shot(QStringLiteral("800-settings"));
}

QTEST_MAIN(TestSmartChargerE2e)
#include "tst_smartcharger_e2e.moc"
