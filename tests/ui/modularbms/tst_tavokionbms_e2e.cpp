// The ion BMS's page as the program opens it: the real scanner, hub and item
// service find the simulated BMS on a pseudo terminal, a tap on its row opens
// its page, and the test changes the BMS's flags and error registers while
// the page is open. Its warnings and errors land in the page's real drawer.
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionary.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

} // namespace

class TestTavokIonBmsE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestTavokIonBmsE2e() : ScannedDeviceFixture(QStringLiteral("tavokionbms")) {}

private slots:
    void initTestCase();
    void liveValues();
    void flagWarnings();
    void errorCodes();
    void tabsAndWideLayout();
    void settingsBehindPassword();
    void cleanupTestCase();

private:
    QStringList entries() const { return drawerEntries(m_drawerModel); }
    QStringList activeEntries() const { return entries().filter(QStringLiteral("+")); }

    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
    QObject* m_drawerModel = nullptr;
};

void TestTavokIonBmsE2e::initTestCase()
{
    const QString error = openPageWithDrawer(
        QStringLiteral("tst_tavokionbms_e2e"), tcSourceFile(TC_PROFILE_JSON),
        tcSourceFile(TC_HARNESS_QML), QSize(600, 800), QByteArrayLiteral("PageTavokIonBMS"),
        FindTimeoutMs, &m_page, &m_items, &m_drawerModel);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestTavokIonBmsE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_drawerModel = nullptr;
    stopRun();
}

// Every value of the profile reaches its row through the dictionary.
void TestTavokIonBmsE2e::liveValues()
{
    QQuickItem* column = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (column = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveValues"))),
        FindTimeoutMs);
    QTRY_COMPARE(shownText(column, QStringLiteral("stateRow")), QStringLiteral("Running"));
    QTRY_COMPARE(shownText(column, QStringLiteral("voltageRow")), QStringLiteral("52.00V"));
    QTRY_COMPARE(shownText(column, QStringLiteral("currentRow")), QStringLiteral("-10.50A"));
    QTRY_COMPARE(shownText(column, QStringLiteral("powerRow")), QStringLiteral("-546W"));
    QTRY_COMPARE(shownText(column, QStringLiteral("relayRow")), QStringLiteral("Closed"));
    QVERIFY(!ScannedDeviceBackend::visibleItem(column, QStringLiteral("errorRow")));

    QObject* live = m_items->property("live_data").value<QObject*>();
    QVERIFY(live);
    const auto valueOf = [live](const char* name) {
        return live->property(name).value<QObject*>()->property("value");
    };
    QTRY_COMPARE(valueOf("nrOfBatteries").toInt(), 4);
    QCOMPARE(valueOf("nrOfCells").toInt(), 16);
    QCOMPARE(valueOf("nrOfParallel").toInt(), 2);
    QCOMPARE(valueOf("nrOfSeries").toInt(), 2);
    QTRY_COMPARE(valueOf("cellVoltageMin").toDouble(), 3.28);
    QCOMPARE(valueOf("cellVoltageMax").toDouble(), 3.34);
    shot(QStringLiteral("narrow"));
}

// Bits 10 and 16 (0x10400) raise the high-voltage and high-temperature
// warnings and nothing else; 0 withdraws both.
void TestTavokIonBmsE2e::flagWarnings()
{
    QVERIFY(activeEntries().isEmpty());
    setRegister(QStringLiteral("KX_REG_BMS_FLAGS"), littleEndian32(0x10400));
    QTRY_COMPARE_WITH_TIMEOUT(activeEntries(),
                              (QStringList{QStringLiteral("+bmsWarningOverVoltage"),
                                           QStringLiteral("+bmsWarningOverTemperature")}),
                              FindTimeoutMs);
    shot(QStringLiteral("narrow-warnings"));
    setRegister(QStringLiteral("KX_REG_BMS_FLAGS"), littleEndian32(0));
    QTRY_VERIFY(activeEntries().isEmpty());
    const QStringList cleared = entries();
    QCOMPARE(QSet<QString>(cleared.begin(), cleared.end()),
             (QSet<QString>{QStringLiteral("-bmsWarningOverVoltage"),
                            QStringLiteral("-bmsWarningOverTemperature")}));
}

// One error entry at a time: a code with a row raises it, 0 and a code
// without a row withdraw it.
void TestTavokIonBmsE2e::errorCodes()
{
    QObject* error =
        m_items->property("live_data").value<QObject*>()->property("bmsError").value<QObject*>();
    QVERIFY(error);
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("1d"));
    QTRY_COMPARE_WITH_TIMEOUT(activeEntries(),
                              QStringList{QStringLiteral("+bmsErrorSlaveUpdateUnavailable")},
                              FindTimeoutMs);
    QTRY_COMPARE(error->property("text").toString(), QStringLiteral("Slave update unavailable"));
    QQuickItem* column = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveValues"));
    QTRY_COMPARE(shownText(column, QStringLiteral("errorRow")),
                 QStringLiteral("Slave update unavailable"));

    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("05"));
    QTRY_COMPARE(activeEntries(), QStringList{QStringLiteral("+bmsErrorNrOfBatteries")});
    QTRY_COMPARE(error->property("text").toString(),
                 QStringLiteral("Number of batteries connected incorrect"));

    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("03"));
    QTRY_VERIFY(activeEntries().isEmpty());
    QTRY_COMPARE(error->property("text").toString(), QStringLiteral("Unknown error"));
    setRegister(QStringLiteral("KX_REG_BMS_ERROR"), QByteArray::fromHex("00"));
    QTRY_VERIFY(!ScannedDeviceBackend::visibleItem(column, QStringLiteral("errorRow")));
}

void TestTavokIonBmsE2e::tabsAndWideLayout()
{
    auto* tabs = m_page->findChild<QQuickItem*>(QStringLiteral("tabBar"));
    QVERIFY(tabs);
    tabs->setProperty("currentIndex", 1);
    QQuickItem* history = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (history = ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("historyColumn"))),
        FindTimeoutMs);
    QObject* last = ScannedDeviceBackend::visibleItem(history, QStringLiteral("lastError1Value"));
    QVERIFY(last);
    QTRY_VERIFY(last->property("text").toString().contains(QStringLiteral("Pre-charge failure")));
    // The battery's own history registers, not another family's of the same path.
    QObject* lowest = m_items->property("history")
                          .value<QObject*>()
                          ->property("minBatteryVoltage")
                          .value<QObject*>();
    QTRY_COMPARE(lowest->property("value").toDouble(), 48.12);
    closeDrawer(m_page);
    shot(QStringLiteral("narrow-history"));
    tabs->setProperty("currentIndex", 0);

    m_backend->quickWindow()->resize(700, 800);
    QTRY_VERIFY(!m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"))->isVisible());
    closeDrawer(m_page);
    shot(QStringLiteral("700"));
    m_backend->quickWindow()->resize(800, 800);
    auto* pane = m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"));
    QTRY_VERIFY(pane->isVisible());
    closeDrawer(m_page);
    shot(QStringLiteral("800"));
    // The side pane is narrower than two cells of the value grids: the grids
    // take one column, and no row, with its value at its right end, runs
    // past the pane.
    QQuickItem* column = nullptr;
    QTRY_VERIFY((column = ScannedDeviceBackend::visibleItem(pane, QStringLiteral("liveValues"))));
    const qreal paneRight = pane->mapToScene(QPointF(pane->width(), 0)).x();
    for (const char* name :
         {"stateRow", "voltageRow", "currentRow", "powerRow", "consumedRow", "timeRemainingRow"}) {
        QQuickItem* row = ScannedDeviceBackend::visibleItem(column, QString::fromLatin1(name));
        QVERIFY2(row, name);
        QTRY_VERIFY2(row->mapToScene(QPointF(row->width(), 0)).x() <= paneRight + 0.5, name);
    }
    QVERIFY(widenToSidePane(m_page));
    shot(QStringLiteral("wide"));
}

// The settings page waits for the installer password; the limits that the
// BMS sets show once fetched.
void TestTavokIonBmsE2e::settingsBehindPassword()
{
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = m_page->findChild<QQuickItem*>(QStringLiteral("seriesRow"))),
                             FindTimeoutMs);
    QObject* settingsPage = row;
    while (settingsPage && !settingsPage->property("requirePassword").isValid())
        settingsPage = settingsPage->parent();
    QVERIFY(settingsPage);
    QVERIFY(settingsPage->property("requirePassword").toBool());
    QObject* rows = settingsPage->property("rowsColumn").value<QObject*>();
    QVERIFY(rows);
    QVERIFY(!rows->property("enabled").toBool());
    auto* ccl = m_page->findChild<QQuickItem*>(QStringLiteral("cclRow"));
    QVERIFY(ccl);
    QTRY_COMPARE_WITH_TIMEOUT(ccl->property("text").toString(), QStringLiteral("150.3A"),
                              FindTimeoutMs);
    shot(QStringLiteral("wide-settings"));
}

QTEST_MAIN(TestTavokIonBmsE2e)
#include "tst_tavokionbms_e2e.moc"
