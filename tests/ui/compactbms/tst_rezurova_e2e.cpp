// The compact rezur OVA's page as the program opens it: the real scanner,
// hub and item service find the simulated BMS on a pseudo terminal, a tap on
// its row opens its page, and the test changes the BMS's registers while the
// page is open: the fuse-type prompt, the on/off switch and what it writes,
// the flag and error alerts, and a bit choice of its settings page.
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionary.h"
#include "tests/qml/QuickPageSetup.h"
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

} // namespace

class TestRezurOvaE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestRezurOvaE2e() : ScannedDeviceFixture(QStringLiteral("rezurova")) {}

private slots:
    void initTestCase();
    void statusAndSections();
    void fuseTypePromptOnce();
    void modeSwitch();
    void flagsAndErrors();
    void wideLayoutAndRemoteFunction();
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
};

void TestRezurOvaE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_rezurova_e2e"), QStringLiteral(TC_PROFILE_JSON),
        QStringLiteral(TC_HARNESS_QML), QSize(600, 900), QByteArrayLiteral("PageRezurOva"),
        FindTimeoutMs, &m_page, &m_items, &m_drawerModel);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(m_page->property("notifications")
                 .value<QObject*>()
                 ->property("replaceExistingNotification")
                 .toBool(),
             false);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

void TestRezurOvaE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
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
    QVERIFY(dialog->property("text").toString().startsWith(
        QStringLiteral("Rezur OVA will be turned off. Alternator and Ziviru+")));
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

// The settings page in the side panel: the remote function changes only its
// own bits of the BMS word.
void TestRezurOvaE2e::wideLayoutAndRemoteFunction()
{
    m_backend->quickWindow()->resize(1100, 800);
    auto* pane = m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"));
    QVERIFY(pane);
    QTRY_VERIFY(pane->isVisible());
    QTRY_COMPARE(pane->width(), 360.0);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(pane, QStringLiteral("alternatorVoltageRow")),
                 QStringLiteral("14.12V"));
    shot(QStringLiteral("wide"));

    auto* button = m_page->findChild<QQuickItem*>(QStringLiteral("settingsButton"));
    QVERIFY(button);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), FindTimeoutMs);
    clickItem(button);
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = m_page->findChild<QQuickItem*>(QStringLiteral("remoteRow"))),
                             FindTimeoutMs);
    const quint16 id = idOf(QStringLiteral("KX_REG_BMS_SETTINGS"));
    setRegister(QStringLiteral("KX_REG_BMS_SETTINGS"), QByteArray::fromHex("6300"));
    QTRY_VERIFY_WITH_TIMEOUT(row->isEnabled(), FindTimeoutMs);
    QTRY_COMPARE(row->property("buttonText").toString(), QStringLiteral("Disable alternator only"));
    shot(QStringLiteral("wide-settings"));
    // "Switch everything off": bit 2 set, 5 and 6 cleared, 0 and 1 kept.
    row->setProperty("currentIndex", 2);
    QVERIFY(QMetaObject::invokeMethod(row, "onAcceptedAction"));
    QTRY_COMPARE_WITH_TIMEOUT(m_sim->registerValue(id), QByteArray::fromHex("0700"), FindTimeoutMs);

    // The debug page on the same stack, as product info pushes it.
    QQuickItem* debug =
        pushOnSettingsStack(m_page, m_items, QStringLiteral("remoteRow"),
                            QStringLiteral("qrc:/qml/compactbms/PageDebugRezurOva.qml"));
    QVERIFY(debug);
    QTRY_COMPARE(ScannedDeviceBackend::visibleText(debug, QStringLiteral("serialRow")),
                 QStringLiteral("ZV2401R8OVA"));
    shot(QStringLiteral("wide-debug"));
}

QTEST_MAIN(TestRezurOvaE2e)
#include "tst_rezurova_e2e.moc"
