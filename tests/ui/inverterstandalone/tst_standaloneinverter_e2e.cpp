// The standalone inverter's page as the program opens it, over the real
// scanner, hub and item service, the simulator keeping the settings in
// volatile memory: the coupled low-battery levels reach the device in their
// order, a chosen frequency goes only with the store and then the save
// command, stored values survive a power cycle, and unstored ones are lost
// after the page warned.
#include "platform/kxqitems/KxQItems.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

// Each test drives the QML rows and dialogs of one open page and compares the simulator's write
// log or registers with the expected bytes. The page, the device and the expanded settings panel
// are set up once and shared, and Qt Test runs the cases in their declared order. State carries
// over: the first case leaves changed levels unstored, the second saves them together with the
// frequency, and the third looks for both after a power cycle. The last makes a change of its own
// and loses it.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

// Low byte first: 1160 is 0x0488 and becomes 88 04. The voltage registers count hundredths of a
// volt, so 11.6 V is le16(1160).
QByteArray le16(int v)
{
    QByteArray bytes;
    bytes.append(char(v & 0xFF));
    bytes.append(char((v >> 8) & 0xFF));
    return bytes;
}

} // namespace

// QObject stands first among the bases because moc requires it. The fixture supplies the simulator
// and the back end that the cases use.
class TestStandaloneInverterE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestStandaloneInverterE2e() : ScannedDeviceFixture(QStringLiteral("standaloneinverter")) {}

private slots:
    void initTestCase();
    void coupledLevelsInOrder();
    void frequencyGoesWithTheStore();
    void storedValuesSurviveAPowerCycle();
    void unstoredValuesAreLostAfterAWarning();
    void cleanupTestCase();

private:
    // Reads the simulator's register directly, so it shows what the device holds even while the
    // page still displays something else.
    QByteArray value(const char* name) const
    {
        return m_sim->registerValue(m_sim->registerIdOf(QString::fromLatin1(name)).value());
    }
    QQuickItem* row(const QString& name) const
    {
        QQuickItem* found = nullptr;
        // Null when it never showed; the caller's check says so.
        (void)QTest::qWaitFor(
            [&] {
                // Searched afresh from the window's root on every poll, so an item created or
                // shown late is still found.
                found = ScannedDeviceBackend::visibleItem(m_backend->quickWindow()->contentItem(),
                                                          name);
                return found != nullptr;
            },
            FindTimeoutMs);
        return found;
    }
    // As the row's dialog does on OK with `value` typed in.
    void acceptValue(QQuickItem* spinRow, double value)
    {
        QMetaObject::invokeMethod(spinRow, "clicked");
        auto* dialog = spinRow->property("dialog").value<QObject*>();
        // A failing check returns from this helper only; the calling test is marked failed but
        // runs on.
        QVERIFY(dialog);
        dialog->setProperty("realValue", value);
        QMetaObject::invokeMethod(dialog, "accept");
    }
    void store()
    {
        auto* card = row(QStringLiteral("settingsChangedCard"));
        QVERIFY(card);
        QMetaObject::invokeMethod(card, "accepted");
        auto* question = card->parent()->findChild<QObject*>(QStringLiteral("storeSettings"));
        QVERIFY(question);
        // The confirmation is accepted only once it reports itself open, as a user could do no
        // sooner.
        QTRY_VERIFY(question->property("opened").toBool());
        QMetaObject::invokeMethod(question, "accept");
    }
    void control(const QString& command)
    {
        QString why;
        QVERIFY2(m_control->apply(command, &why), qPrintable(why));
    }

    std::unique_ptr<SimulatorControl> m_control;
    // Filled in by openPageWithDrawer() and only borrowed: cleanup nulls these pointers and
    // deletes nothing.
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
};

void TestStandaloneInverterE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_standaloneinverter_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(800, 800), QByteArray("PageAlvestInverter"),
        FindTimeoutMs, &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    // The settings are opened only after every value has been fetched, so the rows start from the
    // device's values.
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
    shot(QStringLiteral("800-status"));
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    auto* sidePanel = m_page->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
    QVERIFY(sidePanel);
    QTRY_COMPARE_WITH_TIMEOUT(sidePanel->property("state").toString(), QStringLiteral("expanded"),
                              FindTimeoutMs);
}

void TestStandaloneInverterE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    // Built over *m_sim, so it goes before stopRun() ends the run.
    m_control.reset();
    stopRun();
}

// Shut-down 11.5 V with restart at 11.2 V: restart goes up to 11.6 V first.
void TestStandaloneInverterE2e::coupledLevelsInOrder()
{
    control(QStringLiteral("set KX_REG_CHR_MIN_CHARGE_VOLTAGE 8"));
    control(QStringLiteral("set KX_REG_DC_0_SHUTDOWN_VOLTAGE 11"));
    control(QStringLiteral("set KX_REG_ALARM_LOW_VOLTAGE 11.2"));
    QQuickItem* shutDown = row(QStringLiteral("shutDownRow"));
    QVERIFY(shutDown);
    // Both waits make sure the page has taken over the new limit and restart level. An edit made
    // earlier could be coupled to the old values.
    QTRY_COMPARE_WITH_TIMEOUT(shutDown->property("realFrom").toDouble(), 8.0, FindTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(row(QStringLiteral("restartRow"))
                                  ->property("item")
                                  .value<QObject*>()
                                  ->property("value")
                                  .toDouble(),
                              11.2, FindTimeoutMs);
    shot(QStringLiteral("800-settings"));
    // Cleared after the setup, so the comparison covers only what the edit causes.
    m_control->clearWriteLog();
    acceptValue(shutDown, 11.5);
    // The list is compared whole, so order and extra writes count. Written the other way round,
    // the device would for a moment hold shut-down at 11.5 V above restart at 11.2 V.
    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog(),
                              (QStringList{logLine("KX_REG_ALARM_LOW_VOLTAGE", le16(1160)),
                                           logLine("KX_REG_DC_0_SHUTDOWN_VOLTAGE", le16(1150))}),
                              FindTimeoutMs);
    QTRY_VERIFY(m_items->property("unstoredSettings").toBool());
}

// 60 Hz is chosen: nothing goes to the inverter until the store, which
// writes the frequency and then the save command, once confirmed clears the
// unstored state.
void TestStandaloneInverterE2e::frequencyGoesWithTheStore()
{
    QQuickItem* frequency = row(QStringLiteral("frequencyRow"));
    QVERIFY(frequency);
    QTRY_COMPARE(frequency->property("buttonText").toString(), QStringLiteral("50Hz"));
    m_control->clearWriteLog();
    auto* dialog = frequency->property("dialog").value<QObject*>();
    QVERIFY(dialog);
    // Index 1 is 60 Hz, which the register holds as 0; 50 Hz is held as 1.
    dialog->setProperty("currentIndex", 1);
    QMetaObject::invokeMethod(dialog, "accept");
    // That nothing is written cannot be polled for, so the test gives a stray write half a second
    // to appear.
    QTest::qWait(500);
    QCOMPARE(m_control->writeLog(), QStringList());
    QCOMPARE(value("KX_REG_FREQUENCY"), QByteArray(1, '\1'));
    store();
    // The two levels are not written again: they reached the device in the case before, and the
    // save command keeps them too.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog(),
        (QStringList{logLine("KX_REG_FREQUENCY", QByteArray(1, '\0')),
                     logLine("KX_REG_INVERTER_SAVE_NVM", QByteArray(1, '\1'))}),
        FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_items->property("unstoredSettings").toBool(), FindTimeoutMs);
    QCOMPARE(m_items->property("storeError").toString(), QString());
}

// Relies on the levels set in the first case and the store made in the second, so it cannot pass
// when run alone.
void TestStandaloneInverterE2e::storedValuesSurviveAPowerCycle()
{
    control(QStringLiteral("powercycle"));
    QCOMPARE(value("KX_REG_FREQUENCY"), QByteArray(1, '\0'));
    QCOMPARE(value("KX_REG_DC_0_SHUTDOWN_VOLTAGE"), le16(1150));
    QCOMPARE(value("KX_REG_ALARM_LOW_VOLTAGE"), le16(1160));
}

// A change left unstored: leaving the settings warns, and a power cycle
// takes the device, and then the page, back to the stored value.
void TestStandaloneInverterE2e::unstoredValuesAreLostAfterAWarning()
{
    QQuickItem* detect = row(QStringLiteral("chargeDetectRow"));
    QVERIFY(detect);
    // Taken before the edit, to compare with the register after the power cycle.
    const QByteArray before = value("KX_REG_ALARM_LOW_VOLTAGE_CLEAR");
    m_control->clearWriteLog();
    acceptValue(detect, 26.0);
    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog(),
                              (QStringList{logLine("KX_REG_ALARM_LOW_VOLTAGE_CLEAR", le16(2600))}),
                              FindTimeoutMs);
    QTRY_VERIFY(m_items->property("unstoredSettings").toBool());
    // The warning text belongs to some ancestor of the row. A property an object lacks reads as an
    // invalid QVariant, so the walk stops at the first that has it, or at null.
    QObject* settings = detect;
    while (settings && !settings->property("warnBeforePop").isValid())
        settings = settings->parent();
    QVERIFY(settings);
    QVERIFY(settings->property("warnBeforePop")
                .toString()
                .contains(QStringLiteral("will be lost when switching off the inverter")));
    auto* sidePanel = m_page->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
    // Asks the panel to leave the settings the guarded way, which brings up the dialog instead of
    // closing at once.
    QMetaObject::invokeMethod(sidePanel, "safePop", Q_ARG(QVariant, QVariant()));
    QQuickItem* warning = nullptr;
    QTRY_VERIFY(
        (warning = ScannedDeviceBackend::visibleItem(m_backend->quickWindow()->contentItem(),
                                                     QStringLiteral("keepActiveDialog"))) ||
        sidePanel->findChild<QObject*>(QStringLiteral("keepActiveDialog")));
    shot(QStringLiteral("800-leave-warning"));
    // Still expanded: the panel waits for an answer, so the settings have not been left.
    QCOMPARE(sidePanel->property("state").toString(), QStringLiteral("expanded"));
    control(QStringLiteral("powercycle"));
    QCOMPARE(value("KX_REG_ALARM_LOW_VOLTAGE_CLEAR"), before);
    auto* item = detect->property("item").value<QObject*>();
    // The register is back at once, but the page learns of it later over the line, hence the wait
    // for 25.0 in place of the 26.0 entered.
    QTRY_COMPARE_WITH_TIMEOUT(item->property("value").toDouble(), 25.0, FindTimeoutMs);
}

QTEST_MAIN(TestStandaloneInverterE2e)
#include "tst_standaloneinverter_e2e.moc"
