// The modular BMS's page as the program opens it: the real scanner, hub and
// item service find the simulated BMS on a pseudo terminal, a tap on its row
// opens its page, and the test changes the BMS's registers while the page is
// open. The alerts land in the page's real drawer, which does not replace
// entries, by id and in order.
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionary.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

// Checks the page's values, tabs, alerts, layouts and one settings write against a single
// simulated BMS. Qt Test runs the slots in the order of their declaration, which is not the order
// of the definitions below: tabs comes before bmsErrorsAndAlarms, and wideLayout before
// settingsWriteOneBit. Registers, window size and drawer entries carry over from slot to slot. A
// withdrawn alert stays in the drawer with "-" in place of "+", so what a slot finds there depends
// on those that ran earlier.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

// A property of the shown item of that name; repeated cells are found too.
QString propertyOf(QQuickItem* from, const QString& name, const char* property = "text")
{
    QQuickItem* item = from ? ScannedDeviceBackend::visibleItem(from, name) : nullptr;
    // A missing item yields a marker with its name instead of an empty string, so a failed
    // comparison tells which item was not shown.
    return item ? item->property(property).toString() : QStringLiteral("<no %1>").arg(name);
}

QString textOf(QQuickItem* from, const QString& name)
{
    return propertyOf(from, name);
}

} // namespace

class TestTavokRezurOvaE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestTavokRezurOvaE2e() : ScannedDeviceFixture(QStringLiteral("tavokrezurova")) {}

private slots:
    void initTestCase();
    void statusValues();
    void tabs();
    // Has to run ahead of the other slots that raise alerts: its first check wants the drawer to
    // hold one entry and nothing else, and a withdrawn entry would still count.
    void bmsErrorsAndAlarms();
    void distributorsAndFuses();
    void wideLayout();
    void settingsWriteOneBit();
    void cleanupTestCase();

private:
    // Both kinds of entry, "+id" for active and "-id" for withdrawn, so a test can tell an alert
    // that was cleared from one that never came.
    QStringList entries() const { return drawerEntries(m_drawerModel); }

    // Built on *m_sim, so it is released before stopRun.
    std::unique_ptr<SimulatorControl> m_control;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_drawerModel = nullptr;
};

void TestTavokRezurOvaE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_tavokrezurova_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(600, 800), QByteArrayLiteral("PageTavokRezurOVA"),
        FindTimeoutMs, &m_page, &m_items, &m_drawerModel);
    // openPageWithDrawer reports success with an empty string. If this fails, the remaining slots
    // are skipped and only cleanupTestCase still runs, so they use the pointers unchecked.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    // The low SOC steps count on this setting: they expect the alarm and the warning entry side by
    // side.
    QCOMPARE(m_page->property("notifications")
                 .value<QObject*>()
                 ->property("replaceExistingNotification")
                 .toBool(),
             false);
}

void TestTavokRezurOvaE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
    m_control.reset();
    stopRun();
}

void TestTavokRezurOvaE2e::statusValues()
{
    QQuickItem* column = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (column = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("statusColumn"))),
        FindTimeoutMs);
    QTRY_COMPARE(textOf(column, QStringLiteral("voltageRow")), QStringLiteral("26.42V"));
    QTRY_COMPARE(textOf(column, QStringLiteral("currentRow")), QStringLiteral("-12.41A"));
    // Fits the two rows above: 26.42 V times -12.41 A is -327.87 W, shown without decimals.
    QTRY_COMPARE(textOf(column, QStringLiteral("powerRow")), QStringLiteral("-328W"));
    QTRY_COMPARE(textOf(column, QStringLiteral("stateRow")), QStringLiteral("Running"));
    QTRY_COMPARE(textOf(column, QStringLiteral("allowToChargeRow")), QStringLiteral("Yes"));
    QQuickItem* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (button = ScannedDeviceBackend::visibleItem(column, QStringLiteral("modeButton"))),
        FindTimeoutMs);
    // The button names the action on offer, not the state: the BMS is running, so it reads "Turn
    // OFF".
    QTRY_COMPARE(button->property("text").toString(), QStringLiteral("Turn OFF"));
    shot(QStringLiteral("narrow"));
}

void TestTavokRezurOvaE2e::bmsErrorsAndAlarms()
{
    // Fuse B3 of the profile is blown from the start.
    QTRY_COMPARE_WITH_TIMEOUT(entries(), QStringList{QStringLiteral("+fuseB3Blown")},
                              FindTimeoutMs);

    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("19"));
    QTRY_VERIFY_WITH_TIMEOUT(entries().contains(QStringLiteral("+bmsErrorPreCharge")),
                             FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("00"));
    // Code 0 does not remove the entry, it turns its sign from "+" to "-".
    QTRY_VERIFY(entries().contains(QStringLiteral("-bmsErrorPreCharge")));
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("0d"));
    // The new text proves that code 0d has reached the page. Without this wait the check below
    // could pass simply because the report had not arrived yet.
    QTRY_COMPARE(m_items->property("live_data")
                     .value<QObject*>()
                     ->property("bmsError")
                     .value<QObject*>()
                     ->property("text")
                     .toString(),
                 QStringLiteral("Overvoltage"));
    QVERIFY(!entries().contains(QStringLiteral("+bmsErrorPreCharge")));
    // The pre-charge error again: its cleared entry comes back active.
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("19"));
    QTRY_VERIFY(entries().contains(QStringLiteral("+bmsErrorPreCharge")));
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("00"));

    // Low SOC: element 6 of the warnings and alarms, 11 alarm, 10 warning, 01 none.
    setRegister(QStringLiteral("KX_REG_BMS_WARNINGS_ALARMS"), QByteArray::fromHex("5575"
                                                                                  "5555"));
    // Elements are pairs of bits, counted from 0 at the lowest bits of the first byte, so element
    // 6 is bits 4 and 5 of the second byte. 0x75 is 01 11 01 01, which puts 11 there, and 0x65 is
    // 01 10 01 01, which puts 10 there. All other pairs stay at 01.
    QTRY_VERIFY(entries().contains(QStringLiteral("+alarmLowSocAlarm")));
    setRegister(QStringLiteral("KX_REG_BMS_WARNINGS_ALARMS"), QByteArray::fromHex("5565"
                                                                                  "5555"));
    QTRY_VERIFY(entries().contains(QStringLiteral("+alarmLowSocWarning")));
    // Going down from alarm to warning does not withdraw the alarm; both entries are active until
    // the level returns to none.
    QVERIFY(entries().contains(QStringLiteral("+alarmLowSocAlarm")));
    setRegister(QStringLiteral("KX_REG_BMS_WARNINGS_ALARMS"), QByteArray::fromHex("5555"
                                                                                  "5555"));
    QTRY_VERIFY(entries().contains(QStringLiteral("-alarmLowSocWarning")));
    QVERIFY(entries().contains(QStringLiteral("-alarmLowSocAlarm")));
}

void TestTavokRezurOvaE2e::distributorsAndFuses()
{
    // B3 loses its name: the entry shows the short name.
    setRegister(QStringLiteral("KX_REG_DISTRIBUTOR_B_FUSE_2_NAME"), QByteArray());
    // The register names count fuses from 0, so FUSE_2 of distributor B is B3. The alert's id does
    // not depend on the name.
    QTRY_VERIFY(entries().contains(QStringLiteral("+fuseB3Blown")));
    // Distributor G out of contact (3 in its pair).
    setRegister(QStringLiteral("KX_REG_DISTRIBUTOR_A_STATUS"), QByteArray::fromHex("0530"));
    // Two bits per distributor, A in the lowest pair of the first byte: 05 gives A and B the value
    // 1, and 30 in the second byte puts 3 in the third pair there, element 6, which is G.
    QTRY_VERIFY_WITH_TIMEOUT(entries().contains(QStringLiteral("+distributorGLost")),
                             FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_DISTRIBUTOR_A_STATUS"), QByteArray::fromHex("0500"));
    QTRY_VERIFY(entries().contains(QStringLiteral("-distributorGLost")));
    // A1 without a state of its own: the older word names it blown; E1
    // without one runs that evaluation again.
    setRegister(QStringLiteral("KX_REG_DISTRIBUTOR_A_FUSE_STATUS"), QByteArray::fromHex("0000"));
    // Sent low byte first, so 0100 is the value 1: only the lowest bit is set, the one for A1. It
    // goes out before the report for E, so that the evaluation which that report starts already
    // finds it.
    setRegister(QStringLiteral("KX_REG_DISTRIBUTOR_FUSE_SUMMARY"), QByteArray::fromHex("0100"));
    setRegister(QStringLiteral("KX_REG_DISTRIBUTOR_E_FUSE_STATUS"), QByteArray::fromHex("0000"));
    QTRY_VERIFY(entries().contains(QStringLiteral("+fuseA1Blown")));
    setRegister(QStringLiteral("KX_REG_DISTRIBUTOR_FUSE_SUMMARY"), QByteArray::fromHex("0000"));
    // Clearing the older word is enough to withdraw the alert; no fuse status has to be reported
    // after it.
    QTRY_VERIFY(entries().contains(QStringLiteral("-fuseA1Blown")));
}

void TestTavokRezurOvaE2e::tabs()
{
    auto* tabs = m_page->findChild<QQuickItem*>(QStringLiteral("tabBar"));
    QVERIFY(tabs);
    tabs->setProperty("currentIndex", 1);
    QQuickItem* distributors = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((distributors = ScannedDeviceBackend::visibleItem(
                                  m_page, QStringLiteral("distributorsPage"))),
                             FindTimeoutMs);
    QTRY_COMPARE(textOf(distributors, QStringLiteral("distributorCellA")),
                 QStringLiteral("Connected"));
    // The fuse's name is in the cell's description, not in its text.
    QTRY_COMPARE(propertyOf(distributors, QStringLiteral("fuseCellA1"), "description"),
                 QStringLiteral("Inverter"));
    shot(QStringLiteral("narrow-distributors"));
    tabs->setProperty("currentIndex", 2);
    QQuickItem* history = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (history = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("historyPage"))),
        FindTimeoutMs);
    QTRY_COMPARE(textOf(history, QStringLiteral("lastError1Cell")),
                 QStringLiteral("Pre-charger error"));
    // The battery's own history registers, not another family's of the same path.
    QObject* lowest = m_items->property("history")
                          .value<QObject*>()
                          ->property("minBatteryVoltage")
                          .value<QObject*>();
    QTRY_COMPARE(lowest->property("value").toDouble(), 24.12);
    shot(QStringLiteral("narrow-history"));
    // Back to the first tab, so the slots that follow start where this one did.
    tabs->setProperty("currentIndex", 0);
}

void TestTavokRezurOvaE2e::wideLayout()
{
    // Either side of the layout switch at 720: one column at 700, the side
    // pane beside the main widget at 800.
    m_backend->quickWindow()->resize(700, 800);
    // The pane exists in both layouts and findChild returns hidden items too, so visibility is
    // what tells the layouts apart. The wait is needed because the layout follows the resize with
    // a delay.
    QTRY_VERIFY(!m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"))->isVisible());
    closeDrawer(m_page);
    shot(QStringLiteral("700"));
    m_backend->quickWindow()->resize(800, 800);
    QTRY_VERIFY(m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"))->isVisible());
    closeDrawer(m_page);
    shot(QStringLiteral("800"));
    m_backend->quickWindow()->resize(1000, 800);
    auto* pane = m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"));
    QVERIFY(pane);
    QTRY_VERIFY(pane->isVisible());
    QTRY_COMPARE(pane->width(), 360.0);
    QQuickItem* side = nullptr;
    // Looked up below the pane, to be sure that the values belong to the side pane and not to
    // another statusColumn of the page.
    QTRY_VERIFY((side = ScannedDeviceBackend::visibleItem(pane, QStringLiteral("statusColumn"))));
    QTRY_COMPARE(textOf(side, QStringLiteral("voltageRow")), QStringLiteral("26.42V"));
    shot(QStringLiteral("wide"));
}

// The settings page in the side panel: the pre-alarm choice writes the BMS
// word with only its own bit changed.
void TestTavokRezurOvaE2e::settingsWriteOneBit()
{
    auto* button = m_page->findChild<QQuickItem*>(QStringLiteral("settingsButton"));
    QVERIFY(button);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), FindTimeoutMs);
    // The click needs window coordinates, so the middle of the button is mapped from the button's
    // own coordinates to the scene.
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseClick(m_backend->quickWindow(), Qt::LeftButton, {}, centre.toPoint());
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = m_page->findChild<QQuickItem*>(QStringLiteral("preAlarmRow"))),
                             FindTimeoutMs);
    // The row can exist before it is usable; the steps below act on it only once it is enabled.
    QTRY_VERIFY_WITH_TIMEOUT(row->isEnabled(), FindTimeoutMs);
    QTRY_COMPARE(row->property("buttonText").toString(), QStringLiteral("Enabled"));
    shot(QStringLiteral("wide-settings"));

    const std::optional<quint16> id = m_sim->registerIdOf(QStringLiteral("KX_REG_BMS_SETTINGS"));
    QVERIFY(id.has_value());
    // Setting the register changes the simulator's copy; the report then carries it to the
    // program. The bytes 8b 00 are the word 0x008B, binary 1000 1011.
    m_sim->setRegister(*id, QByteArray::fromHex("8b00"));
    m_sim->sendAsyncReport(*id);
    QObject* word =
        m_items->property("settings").value<QObject*>()->property("bmsSettings").value<QObject*>();
    QVERIFY(word);
    // The program must hold the new word before the choice is made. A write built on the earlier
    // word would not carry the other bits of 0x8B, and the comparison at the end would fail.
    QTRY_COMPARE_WITH_TIMEOUT(word->property("value").toInt(), 0x8B, FindTimeoutMs);
    row->setProperty("currentIndex", 0);
    // Stands in for the user accepting a choice, so the index has to be set first.
    QVERIFY(QMetaObject::invokeMethod(row, "onAcceptedAction"));
    // Read from the simulator, not from the page, so the write has really arrived at the BMS. 0x8B
    // becomes 0x8A: bit 0 is cleared, while bits 1, 3 and 7 are kept.
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->registerValue(*id), QByteArray::fromHex("8a00"),
                              FindTimeoutMs);
}

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestTavokRezurOvaE2e)
#include "tst_tavokrezurova_e2e.moc"
