// A Morrin-IP65 charger's pages as the program opens them, over the real
// scanner, hub and item service, with the serial simulator playing the
// charger at the firmware that TC_FIRMWARE names: the firmware card and the
// relay thresholds follow it, switching on carries the remote-control bit,
// one drawer entry follows the error code, the rotary flag locks the battery
// rows, and a compensation typed in Fahrenheit reaches the charger in mV/°C.
#include "platform/kxqitems/KxQItems.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QScopeGuard>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExpression>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;
// Up to this firmware the IP chargers take a relay threshold only when it is
// written twice.
constexpr int kLastQuirkFirmware = 0x0110;
constexpr bool kOldFirmware = TC_FIRMWARE <= kLastQuirkFirmware;

} // namespace

class TestMorrinChargerE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestMorrinChargerE2e()
        : ScannedDeviceFixture(
              QStringLiteral("morrin-%1").arg(TC_FIRMWARE, 4, 16, QLatin1Char('0')))
    {
    }

private slots:
    void initTestCase();
    void firmwareCardAndRelayThresholds();
    void switchOnSetsTheRemoteBitFirst();
    void errorCodeKeepsOneDrawerEntry();
    void rotaryFlagLocksTheBatteryRows();
    void fahrenheitCompensationIsStoredPerCelsius();
    void cleanupTestCase();

private:
    QQuickItem* find(QQuickItem* from, const char* name)
    {
        QQuickItem* found = nullptr;
        // Null when it never came; the caller says which.
        (void)QTest::qWaitFor(
            [&] {
                return (found = ScannedDeviceBackend::visibleItem(from, QString::fromLatin1(name)));
            },
            FindTimeoutMs);
        return found;
    }

    QQuickItem* openSettings()
    {
        auto* sidePanel = m_page->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
        if (sidePanel && sidePanel->property("state").toString() != QStringLiteral("expanded"))
            tapSettingsButton(m_page, FindTimeoutMs);
        // Back to the settings page itself when sub-pages lie on it.
        if (m_stack) {
            while (m_stack->property("depth").toInt() > 1)
                QMetaObject::invokeMethod(m_stack, "safePop", Q_ARG(QVariant, QVariant()));
        }
        QQuickItem* mode = find(m_backend->quickWindow()->contentItem(), "modeRow");
        for (QObject* up = mode; up && !m_stack; up = up->parent())
            m_stack = up->property("stackView").value<QObject*>();
        return mode;
    }

    QQuickItem* push(const char* url)
    {
        openSettings();
        return pushOnSettingsStack(m_page, m_items, QStringLiteral("batteryRow"),
                                   QString::fromLatin1(url));
    }

    std::unique_ptr<SimulatorControl> m_control;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_alerts = nullptr;
    QObject* m_stack = nullptr;
};

void TestMorrinChargerE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_morrincharger_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(480, 800), QByteArray("PageMorrinCharger"),
        FindTimeoutMs, &m_page, &m_items, &m_alerts);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
    shot(QStringLiteral("narrow"));
    m_backend->quickWindow()->resize(1100, 800);
    QTest::qWait(300);
    shot(QStringLiteral("wide"));
    m_backend->quickWindow()->resize(480, 800);
}

void TestMorrinChargerE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_alerts = nullptr;
    m_stack = nullptr;
    m_control.reset();
    stopRun();
}

void TestMorrinChargerE2e::firmwareCardAndRelayThresholds()
{
    QObject* settings = openSettings();
    while (settings && !settings->property("firmwareUpdateRequired").isValid())
        settings = settings->parent();
    QVERIFY(settings);
    QTRY_COMPARE(settings->property("firmwareUpdateRequired").toBool(), kOldFirmware);
    if (kOldFirmware)
        QVERIFY(find(m_backend->quickWindow()->contentItem(), "firmwareCard"));
    shot(QStringLiteral("settings"));

    QQuickItem* relay = push("qrc:/qml/morrincharger/PageSettingsMorrinChargerRelay.qml");
    QVERIFY(relay);
    QQuickItem* low = find(relay, "lowVoltageRow");
    QQuickItem* high = find(relay, "highVoltageRow");
    QVERIFY(low && high);
    QTRY_VERIFY(low->property("itemsValid").toBool());
    QCOMPARE(low->isEnabled(), !kOldFirmware);
    QCOMPARE(high->isEnabled(), !kOldFirmware);
    auto* group = relay->findChild<QObject*>(QStringLiteral("conditionsGroup"));
    QVERIFY(group);
    QCOMPARE(group->property("footerText").toString().isEmpty(), !kOldFirmware);
    // A 24 V charger: 8 to 17.4 V per 12 V.
    QCOMPARE(low->property("realFrom").toDouble(), 16.0);
    QCOMPARE(low->property("realTo").toDouble(), 34.8);
    shot(QStringLiteral("relay"));

    QQuickItem* display = push("qrc:/qml/morrincharger/PageSettingsMorrinChargerDisplay.qml");
    QVERIFY(display);
    QVERIFY(find(display, "buzzerRow"));
    shot(QStringLiteral("display"));
}

// The charger listens to its own switch and its BMS (0x5); switching it on
// adds bit 0x2 to those and only then writes /Mode.
void TestMorrinChargerE2e::switchOnSetsTheRemoteBitFirst()
{
    if (!kOldFirmware)
        QSKIP("run once, with the older firmware's profile");
    QVERIFY(m_control->apply(QStringLiteral("set KX_REG_DEVICE_MODE 4")));
    QQuickItem* mode = openSettings();
    QVERIFY(mode);
    QTRY_VERIFY_WITH_TIMEOUT(!mode->property("checked").toBool(), FindTimeoutMs);
    m_control->clearWriteLog();
    // As a tap does it: the switch flips, then says so.
    auto* toggle = mode->findChild<QQuickItem*>(QStringLiteral("switchControl"));
    QVERIFY(toggle);
    QMetaObject::invokeMethod(toggle, "toggle");
    QMetaObject::invokeMethod(toggle, "toggled");
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog(),
        (QStringList{logLine("KX_REG_REMOTE_CONTROL_USED", QByteArray::fromHex("07000000")),
                     logLine("KX_REG_DEVICE_MODE", QByteArray(1, '\x01'))}),
        FindTimeoutMs);
    QTRY_VERIFY(mode->property("checked").toBool());
}

void TestMorrinChargerE2e::errorCodeKeepsOneDrawerEntry()
{
    QObject* code = m_items->property("live_data")
                        .value<QObject*>()
                        ->property("chargerError")
                        .value<QObject*>();
    QVERIFY(code);
    const QStringList one{QStringLiteral("+") + code->property("bind").toString()};
    const auto active = [this] {
        return drawerEntries(m_alerts).filter(QStringLiteral("+"));
    };
    QVERIFY(m_control->apply(QStringLiteral("error 2")));
    QTRY_COMPARE_WITH_TIMEOUT(active(), one, FindTimeoutMs);
    QVERIFY(m_control->apply(QStringLiteral("error 17")));
    QTRY_COMPARE_WITH_TIMEOUT(code->property("value").toInt(), 17, FindTimeoutMs);
    QCOMPARE(active(), one);
    QVERIFY(m_control->apply(QStringLiteral("error 0")));
    QTRY_VERIFY_WITH_TIMEOUT(active().isEmpty(), FindTimeoutMs);
}

// Rotary switch in use: the preset, current and voltage rows lock; the
// low-temperature cut-off does not.
void TestMorrinChargerE2e::rotaryFlagLocksTheBatteryRows()
{
    QQuickItem* battery = push("qrc:/qml/morrincharger/PageSettingsMorrinChargerBattery.qml");
    QVERIFY(battery);
    QQuickItem* absorption = find(battery, "absorptionRow");
    QQuickItem* cutOff = find(battery, "lowTemperatureRow");
    QVERIFY(absorption && cutOff);
    QTRY_VERIFY(absorption->isEnabled());
    QVERIFY(m_control->apply(QStringLiteral("set KX_REG_MORRIN_ROTARY_TYPE_USED 1")));
    QTRY_VERIFY_WITH_TIMEOUT(!absorption->isEnabled(), FindTimeoutMs);
    for (const char* name : {"presetRow", "chargeCurrentRow", "floatRow", "tempCompensationRow"})
        QVERIFY2(!find(battery, name)->isEnabled(), name);
    QVERIFY(cutOff->isEnabled());
    QVERIFY(find(battery, "rotaryCard"));
    shot(QStringLiteral("battery-rotary"));
    QVERIFY(m_control->apply(QStringLiteral("set KX_REG_MORRIN_ROTARY_TYPE_USED 0")));
    QTRY_VERIFY_WITH_TIMEOUT(absorption->isEnabled(), FindTimeoutMs);
}

// On a 24 V charger in Fahrenheit, -18.00 mV/°F is -32.4 mV/°C: -3240 in
// the charger's 0.01 steps.
void TestMorrinChargerE2e::fahrenheitCompensationIsStoredPerCelsius()
{
    // The application's unit, as its settings page sets it.
    const auto setUnit = [this](int unit) {
        QQmlExpression set(
            qmlContext(m_page), m_page,
            QStringLiteral("TemperatureUnitConverter.setTemperatureUnit(%1)").arg(unit));
        set.evaluate();
        return !set.hasError();
    };
    QVERIFY(setUnit(1));
    auto celsius = qScopeGuard([setUnit] { setUnit(0); });
    QQuickItem* battery = push("qrc:/qml/morrincharger/PageSettingsMorrinChargerBattery.qml");
    QVERIFY(battery);
    QQuickItem* row = find(battery, "tempCompensationRow");
    QVERIFY(row);
    QTRY_VERIFY(row->isEnabled());
    auto* dialog = row->findChild<QObject*>(QStringLiteral("dialog"));
    QVERIFY(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    m_control->clearWriteLog();
    dialog->setProperty("realValue", -18.0);
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog(),
        (QStringList{logLine("KX_REG_TEMPERATURE_COMPENSATION", QByteArray::fromHex("58f3"))}),
        FindTimeoutMs);
}

QTEST_MAIN(TestMorrinChargerE2e)
#include "tst_morrincharger_e2e.moc"
