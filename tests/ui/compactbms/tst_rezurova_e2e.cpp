// The compact rezur OVA's page as the program opens it: the real scanner,
// hub and item service find the simulated BMS on a pseudo terminal, a tap on
// its row opens its page, and the test changes the BMS's registers while the
// page is open: the fuse-type prompt, the on/off switch and what it writes,
// the flag and error alerts, and the bit choices of its settings page as the
// simulator logged their writes. Built once for the rezur OVA and once, with
// TC_PRODUCT_ID 0xA3E0, for its current-limiter variant on the same page.
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionary.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QJSValue>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;
// The current-limiter variant has no Ziviru+ output, names itself in the
// off prompt and offers two remote functions on bit 2 alone.
constexpr bool IsLimiter = TC_PRODUCT_ID == 0xA3E0;

} // namespace

class TestRezurOvaE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestRezurOvaE2e() : ScannedDeviceFixture(QStringLiteral(TC_SHOT_PREFIX)) {}

private slots:
    void initTestCase();
    void statusAndSections();
    void fuseTypePromptOnce();
    void modeSwitch();
    void flagsAndErrors();
    void wideLayoutAndSettings();
    void settingsWordWrites_data();
    void settingsWordWrites();
    void debugPage();
    void cleanupTestCase();

private:
    quint16 idOf(const QString& name) const;
    // The mode values written since `spy` started.
    static QList<QByteArray> modeWrites(const QSignalSpy& spy, quint16 modeId);
    void clickItem(QQuickItem* item);
    QStringList entries() const { return drawerEntries(m_drawerModel); }

    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_drawerModel = nullptr;
    std::unique_ptr<SimulatorControl> m_control;
};

void TestRezurOvaE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_rezurova_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(600, 900),
        IsLimiter ? QByteArrayLiteral("PageZezurOroDA") : QByteArrayLiteral("PageRezurOva"),
        FindTimeoutMs, &m_page, &m_items, &m_drawerModel);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    // The rezur OVA keeps the first entry of an id, the variant the newest.
    QCOMPARE(m_page->property("notifications")
                 .value<QObject*>()
                 ->property("replaceExistingNotification")
                 .toBool(),
             IsLimiter);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

void TestRezurOvaE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
    m_control.reset();
    stopRun();
}

quint16 TestRezurOvaE2e::idOf(const QString& name) const
{
    const std::optional<quint16> id = m_sim->registerIdOf(name);
    return id.value_or(0);
}

QList<QByteArray> TestRezurOvaE2e::modeWrites(const QSignalSpy& spy, quint16 modeId)
{
    QList<QByteArray> out;
    for (const QList<QVariant>& call : spy) {
        if (call.at(0).toUInt() == modeId)
            out << call.at(1).toByteArray();
    }
    return out;
}

void TestRezurOvaE2e::clickItem(QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_backend->quickWindow(), Qt::LeftButton, {}, centre.toPoint());
}

void TestRezurOvaE2e::statusAndSections()
{
    QQuickItem* column = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (column = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("valuesColumn"))),
        FindTimeoutMs);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(m_page, QStringLiteral("voltageValueText")),
                 QStringLiteral("13.28V"));
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column, QStringLiteral("alternatorVoltageRow")),
                 QStringLiteral("14.12V"));
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(column, QStringLiteral("alternatorCurrentRow")),
                 QStringLiteral("42%"));
    if (IsLimiter)
        QVERIFY(!ScannedDeviceBackend::visibleItem(column, QStringLiteral("ziviruStatusRow")));
    else
        QTRY_COMPARE(ScannedDeviceBackend::visibleText(column, QStringLiteral("ziviruStatusRow")),
                     QStringLiteral("On"));
    // Bit 26 clear: the load is off, for two reasons.
    QQuickItem* load = nullptr;
    QTRY_VERIFY(
        (load = ScannedDeviceBackend::visibleItem(column, QStringLiteral("loadDisabledSection"))));
    QVERIFY(!ScannedDeviceBackend::visibleItem(column, QStringLiteral("chargerDisabledSection")));
    QVERIFY(ScannedDeviceBackend::visibleItem(column, QStringLiteral("preAlarmSection")));
    QCOMPARE(load->height(), 34.0);
    clickItem(load);
    QTRY_COMPARE(load->height(), 34.0 + 2 * 56);
    shot(QStringLiteral("narrow"));
}

// One prompt per change to "not set", and only once the value is confirmed.
void TestRezurOvaE2e::fuseTypePromptOnce()
{
    auto* dialog = m_page->findChild<QObject*>(QStringLiteral("fuseTypeDialog"));
    QVERIFY(dialog);
    QSignalSpy opened(dialog, SIGNAL(opened()));
    setRegister(QStringLiteral("KX_REG_BMS_FUSE_TYPE"), QByteArray::fromHex("ff"));
    QTRY_COMPARE_WITH_TIMEOUT(opened.count(), 1, FindTimeoutMs);
    QVERIFY(!ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("alternatorCurrentRow")));
    setRegister(QStringLiteral("KX_REG_BMS_FUSE_TYPE"), QByteArray::fromHex("ff"));
    QTest::qWait(300);
    QCOMPARE(opened.count(), 1);
    QMetaObject::invokeMethod(dialog, "close");
    QTRY_VERIFY(!dialog->property("visible").toBool());
    setRegister(QStringLiteral("KX_REG_BMS_FUSE_TYPE"), QByteArray::fromHex("03"));
    QTRY_VERIFY(ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("alternatorCurrentRow")));
}

void TestRezurOvaE2e::modeSwitch()
{
    const quint16 modeId = idOf(QStringLiteral("KX_REG_DEVICE_MODE"));
    QVERIFY(modeId != 0);
    QSignalSpy writes(m_sim.get(), &VuraviSimulator::registerWritten);
    auto* modeSwitch = m_page->findChild<QQuickItem*>(QStringLiteral("modeSwitch"));
    auto* dialog = m_page->findChild<QObject*>(QStringLiteral("sclOnOffDialog"));
    QVERIFY(modeSwitch && dialog);
    QTRY_VERIFY(modeSwitch->property("checked").toBool());
    QTRY_VERIFY(modeSwitch->isVisible());

    // On: the flip asks first; Cancel writes nothing and the switch is on again.
    clickItem(modeSwitch);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QCOMPARE(dialog->property("text").toString(),
             IsLimiter
                 ? QStringLiteral("Zezur ORO DA will be turned off. Alternator will be disabled.")
                 : QStringLiteral(
                       "Rezur OVA will be turned off. Alternator and Ziviru+ will be disabled."));
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(modeSwitch->property("checked").toBool());
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTest::qWait(300);
    QVERIFY(modeWrites(writes, modeId).isEmpty());

    // OK writes "off" once.
    clickItem(modeSwitch);
    QTRY_VERIFY(dialog->property("visible").toBool());
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_COMPARE_WITH_TIMEOUT(modeWrites(writes, modeId), QList<QByteArray>{QByteArray("\x04", 1)},
                              FindTimeoutMs);
    QTRY_VERIFY(!modeSwitch->property("checked").toBool());

    // Off: the flip writes "on" at once, without asking.
    QTRY_VERIFY(!dialog->property("visible").toBool());
    writes.clear();
    clickItem(modeSwitch);
    QTRY_COMPARE_WITH_TIMEOUT(modeWrites(writes, modeId), QList<QByteArray>{QByteArray("\x03", 1)},
                              FindTimeoutMs);
    QVERIFY(!dialog->property("visible").toBool());
    QTRY_VERIFY(modeSwitch->property("checked").toBool());
}

void TestRezurOvaE2e::flagsAndErrors()
{
    // Bits 11 and 15, with 25 and 27 as before.
    setRegister(QStringLiteral("KX_REG_BMS_FLAG_WORD"), QByteArray::fromHex("0088000a"));
    QTRY_VERIFY_WITH_TIMEOUT(entries().contains(QStringLiteral("+bmsAlarmUnderVoltage")) &&
                                 entries().contains(QStringLiteral("+bmsAlarmOverTemperature")),
                             FindTimeoutMs);
    QVERIFY(!entries().contains(QStringLiteral("+bmsWarningUnderVoltage")));
    setRegister(QStringLiteral("KX_REG_BMS_FLAG_WORD"), QByteArray::fromHex("00000000"));
    QTRY_VERIFY(entries().contains(QStringLiteral("-bmsAlarmUnderVoltage")) &&
                entries().contains(QStringLiteral("-bmsAlarmOverTemperature")));

    // 31 and 119 share an id: one active entry once 119 is reported.
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("1f"));
    QTRY_VERIFY(entries().contains(QStringLiteral("+bmsErrorInvalidSettings")));
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("77"));
    QTRY_COMPARE(m_items->property("live_data")
                     .value<QObject*>()
                     ->property("bmsError")
                     .value<QObject*>()
                     ->property("value")
                     .toInt(),
                 119);
    QCOMPARE(entries().count(QStringLiteral("+bmsErrorInvalidSettings")), 1);
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("00"));
    QTRY_VERIFY(entries().contains(QStringLiteral("-bmsErrorInvalidSettings")));
    setRegister(QStringLiteral("KX_REG_BMS_FLAG_WORD"), QByteArray::fromHex("0000000a"));
}

// The settings page in the side panel, beside the page's rows.
void TestRezurOvaE2e::wideLayoutAndSettings()
{
    m_backend->quickWindow()->resize(1100, 800);
    auto* pane = m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"));
    QVERIFY(pane);
    QTRY_VERIFY(pane->isVisible());
    QTRY_COMPARE(pane->width(), 360.0);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(pane, QStringLiteral("alternatorVoltageRow")),
                 QStringLiteral("14.12V"));
    shot(QStringLiteral("wide"));

    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    const QString remoteRow =
        IsLimiter ? QStringLiteral("remoteLimiterRow") : QStringLiteral("remoteRow");
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = m_page->findChild<QQuickItem*>(remoteRow)), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(row->isVisible() && row->isEnabled(), FindTimeoutMs);
    QVERIFY(!m_page
                 ->findChild<QQuickItem*>(IsLimiter ? QStringLiteral("remoteRow")
                                                    : QStringLiteral("remoteLimiterRow"))
                 ->isVisible());
    setRegister(QStringLiteral("KX_REG_BMS_SETTINGS"), QByteArray::fromHex("6300"));
    // Bits 5 and 6 together, bit 2 clear: the same choice on both pages.
    QTRY_COMPARE_WITH_TIMEOUT(row->property("buttonText").toString(),
                              QStringLiteral("Disable alternator only"), FindTimeoutMs);
    shot(QStringLiteral("wide-settings"));
}

// A choice accepted on a row of the BMS word writes the whole word once,
// with only the row's bits changed, even when the choice is already in force.
// Option indices follow each dialog's list.
void TestRezurOvaE2e::settingsWordWrites_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("option");
    QTest::addColumn<QByteArray>("written");
    const QString usage = QStringLiteral("preAlarmUsageRow");
    auto add = [](const char* tag, const QString& row, const char* before, int option,
                  const char* written) {
        QTest::newRow(tag) << row << QByteArray::fromHex(before) << option
                           << QByteArray::fromHex(written);
    };
    if (IsLimiter) {
        const QString remote = QStringLiteral("remoteLimiterRow");
        add("everything off keeps bits 5 and 6", remote, "6300", 1, "6700");
        add("alternator only keeps bits 5 and 6", remote, "6700", 0, "6300");
        add("alternator only again", remote, "0300", 0, "0300");
    } else {
        const QString remote = QStringLiteral("remoteRow");
        add("everything off", remote, "6300", 2, "0700");
        add("alternator and ziviru+", remote, "6300", 0, "0300");
        add("alternator only", remote, "0300", 1, "6300");
        add("alternator only over bit 2", remote, "6400", 1, "6000");
        add("alternator only again", remote, "6300", 1, "6300");
    }
    add("pre-alarm not available", usage, "0300", 0, "0200");
    add("use pre-alarm", usage, "6200", 1, "6300");
}

void TestRezurOvaE2e::settingsWordWrites()
{
    QFETCH(QString, row);
    QFETCH(QByteArray, before);
    QFETCH(int, option);
    QFETCH(QByteArray, written);
    auto* settingRow = m_page->findChild<QQuickItem*>(row);
    QVERIFY(settingRow);
    auto* word =
        m_items->property("settings").value<QObject*>()->property("bmsSettings").value<QObject*>();
    QVERIFY(word);
    const quint16 id = idOf(QStringLiteral("KX_REG_BMS_SETTINGS"));
    setRegister(QStringLiteral("KX_REG_BMS_SETTINGS"), before);
    QTRY_COMPARE_WITH_TIMEOUT(word->property("value").toInt(),
                              int(quint8(before.at(0)) | quint8(before.at(1)) << 8), FindTimeoutMs);
    QTRY_VERIFY(settingRow->isEnabled());
    m_control->clearWriteLog();
    settingRow->setProperty("currentIndex", option);
    QVERIFY(QMetaObject::invokeMethod(settingRow, "onAcceptedAction"));
    const QStringList expected{SimulatorControl::logLine(id, written)};
    QTRY_COMPARE_WITH_TIMEOUT(m_control->writeLog(), expected, FindTimeoutMs);
    QCOMPARE(m_sim->registerValue(id), written);
}

// The debug page on the same stack, as product info pushes it.
void TestRezurOvaE2e::debugPage()
{
    QQuickItem* debug = pushOnSettingsStack(
        m_page, m_items, QStringLiteral("preAlarmUsageRow"),
        IsLimiter ? QStringLiteral("qrc:/qml/compactbms/PageDebugZezurOroDA.qml")
                  : QStringLiteral("qrc:/qml/compactbms/PageDebugRezurOva.qml"));
    QVERIFY(debug);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(debug, QStringLiteral("serialRow")),
                 IsLimiter ? QStringLiteral("ZV2401R0ORO") : QStringLiteral("ZV2401R8OVA"));
    shot(QStringLiteral("wide-debug"));
}

QTEST_MAIN(TestRezurOvaE2e)
#include "tst_rezurova_e2e.moc"
