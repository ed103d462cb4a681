// The compact BMS family's page as the program opens it: the real scanner,
// hub and item service find the simulated BMS on a pseudo terminal, a tap on
// its row opens its page, and the test changes the BMS's registers while the
// page is open. Built twice: over the 12-200 (its fuse prompt, alternator
// and Ziviru+ rows with their reason drawers, the power-off text that
// follows the BMS settings word) and over the KX.Can unit (its standby
// choice).
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionary.h"
#include "settings/ProfileManager.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QJSValue>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

// Runs one simulated BMS and one open page through a chain of test slots that share state. Each
// slot changes a register on the simulator or invokes a signal on a page item, then polls the
// page, the drawer model or the log of register writes until the effect shows. The value has to
// travel over the device link first, so almost every check on the page retries instead of
// comparing once. Qt Test runs the slots in the order of their declaration, so a register, profile
// or dialog that one slot leaves changed is what the next one meets. TC_PRODUCT_ID decides which
// branches run and which slots skip.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// Used where a step waits on the device link or a page load; the plain QTRY macros give up after
// five seconds.
constexpr int FindTimeoutMs = 30000;
// Product id of the 12-200. The build compares it with TC_PRODUCT_ID, and a different id is
// treated as the KX.Can unit.
constexpr int RezurOvaNg = 0xA3E9;

} // namespace

// QObject has to stay the first base, because moc requires it. The fixture is a private base that
// supplies the simulator, the backend and the helpers such as setRegister and shot.
class TestPimbrelE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    // QStringLiteral accepts only a literal, so the build must define TC_SHOT_PREFIX as a quoted
    // string.
    TestPimbrelE2e() : ScannedDeviceFixture(QStringLiteral(TC_SHOT_PREFIX)) {}

private slots:
    void initTestCase();
    void statusRowsAndDrawers();
    void fuseTypePrompt();
    void powerOffTextFollowsTheWord();
    void standbyChoice();
    void developmentSection();
    void tabsAndSettings();
    void cleanupTestCase();

private:
    // The values written to the named register since the spy was created, oldest first.
    QList<QByteArray> writesOf(const QSignalSpy& spy, const QString& name) const;
    QQuickItem* column() const;

    // These three are borrowed, not owned: openPageWithDrawer fills them in, and they are valid
    // only until stopRun.
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_drawerModel = nullptr;
};

void TestPimbrelE2e::initTestCase()
{
    // An empty string means success; otherwise the text says what failed and the three pointers
    // must not be used.
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_pimbrel_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(600, 900), QByteArrayLiteral("PagePimbrel"),
        FindTimeoutMs, &m_page, &m_items, &m_drawerModel);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The later slots change settings registers, so the first fetch has to be complete before they
    // start.
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

void TestPimbrelE2e::cleanupTestCase()
{
    // Cleared before the run ends, so that no pointer into the page outlives it.
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
    stopRun();
}

QList<QByteArray> TestPimbrelE2e::writesOf(const QSignalSpy& spy, const QString& name) const
{
    // A name the simulator doesn't know becomes id 0 and normally gives an empty list. An empty
    // result therefore proves something only if the same name also yields a write elsewhere, as
    // KX_REG_DEVICE_MODE does in standbyChoice.
    const quint16 id = m_sim->registerIdOf(name).value_or(0);
    QList<QByteArray> out;
    for (const QList<QVariant>& call : spy) {
        // registerWritten carries the register id first and the raw bytes second.
        if (call.at(0).toUInt() == id)
            out << call.at(1).toByteArray();
    }
    return out;
}

QQuickItem* TestPimbrelE2e::column() const
{
    // Looked up anew on each call, and null while the column isn't visible, so callers can poll it
    // and never hold an outdated item.
    return ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("statusColumn"));
}

void TestPimbrelE2e::statusRowsAndDrawers()
{
    // QSKIP leaves only this slot; the ones after it still run.
    if (TC_PRODUCT_ID != RezurOvaNg)
        QSKIP("the alternator and Ziviru+ outputs are the 12-200's");
    QTRY_VERIFY_WITH_TIMEOUT(column(), FindTimeoutMs);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column(), QStringLiteral("modeStateLabel")),
                 QStringLiteral("On"));
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column(), QStringLiteral("allowToChargeRow")),
                 QStringLiteral("No"));
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column(), QStringLiteral("alternatorChargeRow")),
                 QStringLiteral("45%"));
    QTRY_COMPARE(
        ScannedDeviceBackend::visibleText(column(), QStringLiteral("alternatorVoltageRow")),
        QStringLiteral("14.05V"));
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column(), QStringLiteral("ziviruRow")),
                 QStringLiteral("Disabled"));
    // While the output is disabled its charge row must be absent, not just empty.
    QVERIFY(!ScannedDeviceBackend::visibleItem(column(), QStringLiteral("ziviruChargeRow")));
    shot(QStringLiteral("narrow"));

    // Both Ziviru+ directions off for the remote input: one reason, once.
    auto* ziviru = ScannedDeviceBackend::visibleItem(column(), QStringLiteral("ziviruRow"));
    // Emits the row's signal directly, so the check doesn't depend on where the row lies in the
    // window.
    QVERIFY(QMetaObject::invokeMethod(ziviru, "infoClicked"));
    auto* panel = m_page->findChild<QObject*>(QStringLiteral("systemOffReasonPanel"));
    QVERIFY(panel);
    QCOMPARE(drawerEntries(panel->property("alertsModel").value<QObject*>()),
             QStringList{QStringLiteral("+r8")});
    // The charge reasons of the battery and the remote input.
    auto* charge = ScannedDeviceBackend::visibleItem(column(), QStringLiteral("allowToChargeRow"));
    QVERIFY(QMetaObject::invokeMethod(charge, "infoClicked"));
    auto* chargePanel = m_page->findChild<QObject*>(QStringLiteral("allowToChargeOffReasonPanel"));
    QCOMPARE(drawerEntries(chargePanel->property("alertsModel").value<QObject*>()),
             (QStringList{QStringLiteral("+r1"), QStringLiteral("+r8")}));
    shot(QStringLiteral("drawer"));
    // Both drawers are closed so that the following steps start from the bare page.
    QMetaObject::invokeMethod(chargePanel, "close");
    QMetaObject::invokeMethod(panel, "close");

    // The alternator stopped by its low voltage: its own text for #2.
    setRegister(QStringLiteral("KX_REG_BMS_ALTERNATOR_OFF_REASON"), QByteArray::fromHex("0200"));
    // The bytes 02 00 are low byte first, so the reason word is 0x0002. Any percentage gives way
    // to the text while a reason is set, and 0000 brings back the 45%.
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column(), QStringLiteral("alternatorChargeRow")),
                 QStringLiteral("Disabled"));
    setRegister(QStringLiteral("KX_REG_BMS_ALTERNATOR_OFF_REASON"), QByteArray::fromHex("0000"));
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column(), QStringLiteral("alternatorChargeRow")),
                 QStringLiteral("45%"));

    // Low bank voltage, the eighth pair of the BMS alarm word, at alarm.
    setRegister(QStringLiteral("KX_REG_BMS_WARNINGS_ALARMS"), QByteArray::fromHex("55d55555"));
    // The second byte, d5, is 11010101 in binary: its top two bits, 14 and 15 of the word, read 11
    // for alarm, while the other pairs stay at 01. A plus sign marks an active entry. With the
    // pair back at 01 the entry stays in the list, but with a minus sign.
    QTRY_VERIFY_WITH_TIMEOUT(
        drawerEntries(m_drawerModel).contains(QStringLiteral("+alarmLowBankVoltageAlarm")),
        FindTimeoutMs);
    setRegister(QStringLiteral("KX_REG_BMS_WARNINGS_ALARMS"), QByteArray::fromHex("55555555"));
    QTRY_VERIFY(drawerEntries(m_drawerModel).contains(QStringLiteral("-alarmLowBankVoltageAlarm")));
}

void TestPimbrelE2e::fuseTypePrompt()
{
    auto* dialog = m_page->findChild<QObject*>(QStringLiteral("fuseTypeDialog"));
    QVERIFY(dialog);
    // The spy must exist before the register changes, or an early opening would be missed. The
    // string form of the signal is needed because the dialog is known only as a QObject.
    QSignalSpy opened(dialog, SIGNAL(opened()));
    setRegister(QStringLiteral("KX_REG_BMS_FUSE_TYPE"), QByteArray::fromHex("ff"));
    if (TC_PRODUCT_ID != RezurOvaNg) {
        // That nothing opens can't be polled for: a retrying comparison with 0 would succeed at
        // once. A fixed wait gives an unwanted prompt time to appear.
        QTest::qWait(500);
        QCOMPARE(opened.count(), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, FindTimeoutMs);
    // The same value again is not a change, so the count has to stay at 1.
    setRegister(QStringLiteral("KX_REG_BMS_FUSE_TYPE"), QByteArray::fromHex("ff"));
    QTest::qWait(300);
    QCOMPARE(opened.count(), 1);
    QMetaObject::invokeMethod(dialog, "close");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // A set fuse type ends the "not set" state, so the prompt has no cause to return in later
    // slots.
    setRegister(QStringLiteral("KX_REG_BMS_FUSE_TYPE"), QByteArray::fromHex("02"));
}

void TestPimbrelE2e::powerOffTextFollowsTheWord()
{
    auto* dialog = m_page->findChild<QObject*>(QStringLiteral("powerOffDialog"));
    QVERIFY(dialog);
    if (TC_PRODUCT_ID != RezurOvaNg) {
        QCOMPARE(dialog->property("text").toString(),
                 QStringLiteral("Nuvrel NG KX.Can will power off.<br>Charger and Load will be "
                                "disabled."));
        return;
    }
    const QString head = QStringLiteral("Rezur OVA NG 12-200 will power off.");
    // With bits 2, 5 and 6 of the settings word clear, both outputs are named.
    QTRY_COMPARE(dialog->property("text").toString(),
                 head + QStringLiteral("<br>Alternator and Ziviru+ will be disabled."));
    // Low byte first, 60 00 is 0x0060: bits 5 and 6 set, which leaves only the alternator in the
    // text.
    setRegister(QStringLiteral("KX_REG_BMS_SETTINGS"), QByteArray::fromHex("6000"));
    QTRY_COMPARE(dialog->property("text").toString(),
                 head + QStringLiteral("<br>Alternator will be disabled."));
    // 04 00 is 0x0004: bit 2 alone adds the charger and the load to the two outputs.
    setRegister(QStringLiteral("KX_REG_BMS_SETTINGS"), QByteArray::fromHex("0400"));
    QTRY_COMPARE(dialog->property("text").toString(),
                 head +
                     QStringLiteral("<br>Alternator, Ziviru+, Charger and Load will be disabled."));
    setRegister(QStringLiteral("KX_REG_BMS_SETTINGS"), QByteArray::fromHex("0000"));
}

// Turn OFF on the KX.Can unit offers standby; Cancel writes nothing, OK on
// Standby writes 0xFC once.
void TestPimbrelE2e::standbyChoice()
{
    QTRY_VERIFY_WITH_TIMEOUT(column(), FindTimeoutMs);
    QQuickItem* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (button = ScannedDeviceBackend::visibleItem(column(), QStringLiteral("modeButton"))),
        FindTimeoutMs);
    QCOMPARE(button->property("text").toString(), QStringLiteral("Turn OFF"));
    // The button's text is checked on both products; only what follows depends on standby.
    if (TC_PRODUCT_ID == RezurOvaNg)
        QSKIP("only the KX.Can unit has standby");
    // One spy covers both rounds. As Cancel must write nothing, the single value expected after OK
    // is also the total for the slot.
    QSignalSpy writes(m_sim.get(), &VuraviSimulator::registerWritten);
    auto* dialog = m_page->findChild<QObject*>(QStringLiteral("standbyDialog"));
    QVERIFY(dialog);
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    // The dialog opens on index 2; Standby, picked further down, is index 1.
    QCOMPARE(dialog->property("currentIndex").toInt(), 2);
    shot(QStringLiteral("standby"));
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // Leaves time for a stray write to reach the simulator before the log is required to be empty.
    QTest::qWait(300);
    QVERIFY(writesOf(writes, QStringLiteral("KX_REG_DEVICE_MODE")).isEmpty());

    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    dialog->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE_WITH_TIMEOUT(writesOf(writes, QStringLiteral("KX_REG_DEVICE_MODE")),
                              QList<QByteArray>{QByteArray("\xfc", 1)}, FindTimeoutMs);
}

// The testers' profile swaps the user section for the development switches;
// a switch writes its half of the mode and shows the device's mode again.
void TestPimbrelE2e::developmentSection()
{
    if (TC_PRODUCT_ID == RezurOvaNg)
        QSKIP("the KX.Can unit has the heater");
    // standbyChoice left the mode at 0xFC on this unit, so it is set to 0x03, with both halves on,
    // before the switches are read.
    setRegister(QStringLiteral("KX_REG_DEVICE_MODE"), QByteArray::fromHex("03"));
    ProfileManager::getInstance()->setProfile(
        QStringLiteral("6b4fa81d-2e97-4c05-a3d8-91e7c2f04b68"));
    QQuickItem* charge = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (charge = ScannedDeviceBackend::visibleItem(column(), QStringLiteral("chargeSwitchRow"))),
        FindTimeoutMs);
    QVERIFY(!ScannedDeviceBackend::visibleItem(column(), QStringLiteral("userRemoteSection")));
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(column(), QStringLiteral("heaterSwitchRow")));
    shot(QStringLiteral("development"));
    auto* sw = charge->findChild<QQuickItem*>(QStringLiteral("switch"));
    QVERIFY(sw);
    QTRY_VERIFY(sw->property("checked").toBool());
    QSignalSpy writes(m_sim.get(), &VuraviSimulator::registerWritten);
    // Setting the property alone doesn't count as a user's flip, so toggled is invoked by hand
    // afterwards.
    sw->setProperty("checked", false);
    QVERIFY(QMetaObject::invokeMethod(sw, "toggled"));
    // Mode 0x03 is 11 in binary; turning charging off clears bit 0 and keeps bit 1, which gives
    // 0x02.
    QTRY_COMPARE_WITH_TIMEOUT(writesOf(writes, QStringLiteral("KX_REG_DEVICE_MODE")),
                              QList<QByteArray>{QByteArray("\x02", 1)}, FindTimeoutMs);
    QTRY_VERIFY(!sw->property("checked").toBool());
    // The profile manager is one shared instance, so the testers' profile would carry over into
    // the next slot. The return of the user section shows that it is gone.
    ProfileManager::getInstance()->setProfile(QStringLiteral(" "));
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(column(), QStringLiteral("userRemoteSection")));
}

// The wide layout with its side pane, the History tab and the settings page
// in the side panel.
void TestPimbrelE2e::tabsAndSettings()
{
    QQuickItem* pane = widenToSidePane(m_page);
    QVERIFY(pane);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(pane, QStringLiteral("modeStateLabel")),
                 QStringLiteral("On"));
    shot(QStringLiteral("wide"));
    auto* tabs = m_page->findChild<QObject*>(QStringLiteral("sideTabBar"));
    QVERIFY(tabs);
    // Index 2 is the History tab; index 0 is selected again before the settings button is tapped.
    tabs->setProperty("currentIndex", 2);
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(pane, QStringLiteral("historyColumn")));
    shot(QStringLiteral("wide-history"));
    tabs->setProperty("currentIndex", 0);
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    // The settings page must have loaded before the debug page is pushed, because that call refers
    // to monitorGroup.
    QTRY_VERIFY_WITH_TIMEOUT(m_page->findChild<QQuickItem*>(QStringLiteral("monitorGroup")),
                             FindTimeoutMs);
    shot(QStringLiteral("wide-settings"));

    // The family's debug page on the same stack, as product info pushes it.
    QQuickItem* debug =
        pushOnSettingsStack(m_page, m_items, QStringLiteral("monitorGroup"),
                            QStringLiteral("qrc:/qml/compactbms/PageDebugPimbrel.qml"));
    QVERIFY(debug);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(debug, QStringLiteral("stateRow")),
                 QStringLiteral("249"));
    shot(QStringLiteral("wide-debug"));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it, or the program won't link.
QTEST_MAIN(TestPimbrelE2e)
#include "tst_pimbrel_e2e.moc"
