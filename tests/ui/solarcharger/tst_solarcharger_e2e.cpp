// A solar charger's page as the program opens it: the real scanner, hub and
// item service find a simulated charger on a pseudo terminal, a tap on its
// row opens its page, and the simulator's control channel changes the
// charger while the page is open: the tracker count, the error code, the
// state and the off reason. The daily history of 31 simulated days is
// exported through the page's item set and compared with a golden file.
#include "app/shell/DesktopColorScheme.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/translate/KxregDictionary.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "settings/CompressedFile.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtQml/QJSValue>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 30000;

// The program's file manager, as far as the export uses it.
class FileWriter : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE bool writeFile(const QString& data, const QString& url)
    {
        return CompressedFile::writeFile(data.toUtf8(), QUrl(url));
    }
    Q_INVOKABLE QString getTempLocation() const { return QString(); }
};

int visibleCount(QQuickItem* from, const QString& prefix)
{
    int n = 0;
    const QList<QQuickItem*> children = from->childItems();
    for (QQuickItem* child : children) {
        if (!child->isVisible())
            continue;
        if (child->objectName().startsWith(prefix))
            ++n;
        n += visibleCount(child, prefix);
    }
    return n;
}

// The right edge up to which an item is drawn, in scene coordinates: its own
// right edge, cut by every clipping item above it.
qreal drawnRightEdge(const QQuickItem* item)
{
    qreal right = item->mapToScene(QPointF(item->width(), 0)).x();
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip())
            right = qMin(right, up->mapToScene(QPointF(up->width(), 0)).x());
    }
    return right;
}

// A field of the first entry of an alert drawer's model.
QString alertField(QObject* model, const QString& name)
{
    QJSValue row;
    QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, 0));
    return row.property(name).toString();
}

// The date column depends on the day the test runs: it is checked apart.
QStringList withoutDates(const QString& csv)
{
    QStringList lines = csv.split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        QStringList fields = lines.at(i).split(QLatin1Char(','));
        if (fields.size() > 1)
            fields[1] = QStringLiteral("DATE");
        lines[i] = fields.join(QLatin1Char(','));
    }
    return lines;
}

} // namespace

class TestSolarChargerE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestSolarChargerE2e() : ScannedDeviceFixture(QStringLiteral("solarcharger")) {}

private slots:
    void initTestCase();
    void trackerSections();
    void loadOutputAndYieldTotals();
    void errorCodeRaisesAndClearsAnAlert();
    void offReasonButton();
    void historyScaledByLargestYield();
    void csvExportMatchesGoldenFile();
    void lowTemperatureCutOffSwitchedOff();
    void cleanupTestCase();

private:
    void control(const QString& command);
    QQuickItem* liveValues() const;
    QVariant deviceValue(const QString& path) const;

    FileWriter m_files;
    std::unique_ptr<SimulatorControl> m_control;
    QQuickItem* m_page = nullptr;
    QObject* m_items = nullptr;
};

void TestSolarChargerE2e::initTestCase()
{
    const QString simError =
        openDevice(QStringLiteral("tst_solarcharger_e2e"), tcSourceFile(TC_PROFILE_JSON));
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    m_control = std::make_unique<SimulatorControl>(*m_sim);
    // The compact layout first: the tabs and the scrolling live values.
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(700, 800));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_backend->engine->rootContext()->setContextProperty(QStringLiteral("FileHandler"), &m_files);

    m_page = openDevicePage(FindTimeoutMs);
    QVERIFY(m_page);
    QVERIFY(m_page->metaObject()->className() != QByteArray("PageNotAvailable"));
    QTRY_VERIFY_WITH_TIMEOUT(m_page->property("connected").toBool(), FindTimeoutMs);
    m_items = m_page->property("items").value<QObject*>();
    QVERIFY(m_items);
    // Every register the profile lacks is answered as unknown: the settings
    // groups complete instead of waiting for ever.
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("liveDataReady").toBool(), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_items->property("allSettingsFetched").toBool(), FindTimeoutMs);
}

void TestSolarChargerE2e::cleanupTestCase()
{
    m_page = nullptr;
    m_items = nullptr;
    m_control.reset();
    stopRun();
}

void TestSolarChargerE2e::control(const QString& command)
{
    QString why;
    QVERIFY2(m_control->apply(command, &why), qPrintable(why));
    m_sim->sendTextBlock();
}

QQuickItem* TestSolarChargerE2e::liveValues() const
{
    return ScannedDeviceBackend::visibleItem(m_page, QStringLiteral("liveValues"));
}

QVariant TestSolarChargerE2e::deviceValue(const QString& path) const
{
    const QString uid = m_page->property("bindPrefix").toString();
    KxQItem* item = KxQItems::getRoot()->itemGet(uid + path);
    return item ? item->getLocalValue() : QVariant();
}

// What the charger's text block and capability flags carry reaches the
// page: the load output's state and current, and the yield totals.
void TestSolarChargerE2e::loadOutputAndYieldTotals()
{
    QTRY_VERIFY(liveValues());
    QQuickItem* section = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (section = ScannedDeviceBackend::visibleItem(liveValues(), QStringLiteral("loadSection"))),
        FindTimeoutMs);
    QCOMPARE(section->property("description").toString(), QStringLiteral("Load output"));
    auto* state = section->findChild<QQuickItem*>(QStringLiteral("loadStateRow"));
    QVERIFY(state);
    QTRY_COMPARE(state->property("text").toString(), QStringLiteral("On"));
    QCOMPARE(deviceValue(QStringLiteral("/Capabilities/HasLoadOutput")).toInt(), 1);
    QTRY_COMPARE(deviceValue(QStringLiteral("/Load/I")).toDouble(), 0.3);
    QTRY_COMPARE(deviceValue(QStringLiteral("/Yield/User")).toDouble(), 123.45);
    // The lifetime total comes from the history summary, which this charger
    // also holds.
    QTRY_COMPARE(deviceValue(QStringLiteral("/Yield/System")).toDouble(), 4567.89);
    QTRY_COMPARE(deviceValue(QStringLiteral("/History/Overall/DaysAvailable")).toInt(), 31);

    auto* lifetime = m_page->findChild<QQuickItem*>(QStringLiteral("lifetimeTotal"));
    auto* sinceReset = m_page->findChild<QQuickItem*>(QStringLiteral("sinceResetTotal"));
    QVERIFY(lifetime && sinceReset);
    QTRY_COMPARE(lifetime->property("text").toString(), QStringLiteral("4568kWh"));
    QTRY_COMPARE(sinceReset->property("text").toString(), QStringLiteral("123kWh"));
}

void TestSolarChargerE2e::trackerSections()
{
    QTRY_VERIFY(liveValues());
    QTRY_COMPARE(visibleCount(liveValues(), QStringLiteral("trackerSection")), 3);
    for (int n = 1; n <= 3; ++n) {
        auto* section = ScannedDeviceBackend::visibleItem(
            liveValues(), QStringLiteral("trackerSection%1").arg(n));
        QVERIFY(section);
        QCOMPARE(section->property("description").toString(), QStringLiteral("Solar %1").arg(n));
    }
    shot(QStringLiteral("700"));

    // The charger hides its second tracker: that section goes, the others stay.
    const quint16 enabled = m_sim->registerIdOf(QStringLiteral("KX_REG_PV_ENABLED")).value();
    const QByteArray shown = m_sim->registerValue(enabled);
    m_sim->setRegister(enabled, QByteArray(1, char(0x99)));
    m_sim->sendAsyncReport(enabled);
    QTRY_COMPARE(visibleCount(liveValues(), QStringLiteral("trackerSection")), 2);
    QVERIFY(!ScannedDeviceBackend::visibleItem(liveValues(), QStringLiteral("trackerSection2")));
    m_sim->setRegister(enabled, shown);
    m_sim->sendAsyncReport(enabled);
    QTRY_COMPARE(visibleCount(liveValues(), QStringLiteral("trackerSection")), 3);

    control(QStringLiteral("trackers 1"));
    QTRY_COMPARE(visibleCount(liveValues(), QStringLiteral("trackerSection")), 0);
    control(QStringLiteral("trackers 3"));
    QTRY_COMPARE(visibleCount(liveValues(), QStringLiteral("trackerSection")), 3);
}

void TestSolarChargerE2e::errorCodeRaisesAndClearsAnAlert()
{
    QObject* drawer = m_page->property("notifications").value<QObject*>();
    QVERIFY(drawer);
    QObject* model = drawer->property("alertsModel").value<QObject*>();
    QVERIFY(model);
    QCOMPARE(model->property("count").toInt(), 0);

    control(QStringLiteral("error 2"));
    QTRY_COMPARE_WITH_TIMEOUT(model->property("count").toInt(), 1, FindTimeoutMs);
    QCOMPARE(alertField(model, QStringLiteral("name")),
             QStringLiteral("#2 Battery voltage too high"));
    QCOMPARE(alertField(model, QStringLiteral("deletionTime")), QString());

    // Back to no error: the same entry, marked as cleared (it was never read).
    control(QStringLiteral("error 0"));
    QTRY_VERIFY_WITH_TIMEOUT(!alertField(model, QStringLiteral("deletionTime")).isEmpty(),
                             FindTimeoutMs);
    QCOMPARE(model->property("count").toInt(), 1);
}

void TestSolarChargerE2e::offReasonButton()
{
    QVERIFY(liveValues());
    auto* hidden = liveValues()->findChild<QQuickItem*>(QStringLiteral("offReasonButton"));
    QVERIFY(hidden);
    QVERIFY(!hidden->isVisible());

    control(QStringLiteral("state 0"));
    control(QStringLiteral("offreason 0x401"));
    QQuickItem* button = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((button = ScannedDeviceBackend::visibleItem(
                                  liveValues(), QStringLiteral("offReasonButton"))),
                             FindTimeoutMs);
    QObject* drawer = m_page->findChild<QObject*>(QStringLiteral("offReasonPanel"));
    QVERIFY(drawer);
    QMetaObject::invokeMethod(button, "clicked");
    QTRY_COMPARE(drawer->property("numOfAlarms").toInt(), 2);
    // It opens by itself on the first entry, and empties itself once closed.
    QTRY_VERIFY_WITH_TIMEOUT(drawer->property("opened").toBool(), FindTimeoutMs);
    shot(QStringLiteral("700-offreason"));
    QMetaObject::invokeMethod(drawer, "close");
    QTRY_COMPARE_WITH_TIMEOUT(drawer->property("numOfAlarms").toInt(), 0, FindTimeoutMs);

    control(QStringLiteral("offreason 0"));
    control(QStringLiteral("state 3"));
    QTRY_VERIFY(!button->isVisible());
}

void TestSolarChargerE2e::historyScaledByLargestYield()
{
    m_backend->quickWindow()->resize(800, 800);
    QTRY_VERIFY(m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"))->isVisible());
    QObject* days = m_items->property("history")
                        .value<QObject*>()
                        ->property("historyAvailableDays")
                        .value<QObject*>();
    QTRY_COMPARE(days->property("value").toInt(), 31);

    // The detailed graph: one column per day, scaled by the largest yield,
    // which lies mid-month out of view.
    auto* detailed = m_page->findChild<QQuickItem*>(QStringLiteral("historyLoader"));
    QVERIFY(detailed);
    QTRY_VERIFY(detailed->property("item").value<QQuickItem*>());
    QQuickItem* graph = detailed->property("item").value<QQuickItem*>();
    QObject* list = graph->property("list").value<QObject*>();
    QTRY_COMPARE(list->property("count").toInt(), 31);
    QTRY_COMPARE(graph->property("maxYield").toDouble(), 5.43);

    auto* full = m_page->findChild<QQuickItem*>(QStringLiteral("fullHistoryLoader"));
    QQuickItem* overview = nullptr;
    QTRY_VERIFY((overview = full->property("item").value<QQuickItem*>()));
    QCOMPARE(overview->property("list").value<QObject*>()->property("count").toInt(), 31);
    QTRY_COMPARE(overview->property("maxYield").toDouble(), 5.43);
    QTRY_VERIFY(overview->isVisible());
    shot(QStringLiteral("800"));

    // With the settings panel open over the status pane, every day column
    // and its label stays left of the panel.
    auto* settingsButton = m_page->findChild<QQuickItem*>(QStringLiteral("settingsButton"));
    auto* sidePanel = m_page->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
    QVERIFY(settingsButton && sidePanel);
    QTRY_VERIFY(settingsButton->isEnabled());
    m_backend->click(settingsButton);
    QTRY_COMPARE(sidePanel->property("state").toString(), QStringLiteral("expanded"));
    QTRY_COMPARE(sidePanel->mapToScene(QPointF(0, 0)).x(), 800 - sidePanel->width());
    const qreal sidePanelLeft = sidePanel->mapToScene(QPointF(0, 0)).x();
    auto* overviewItems = overview->property("list")
                              .value<QQuickItem*>()
                              ->property("contentItem")
                              .value<QQuickItem*>();
    const QList<QQuickItem*> dayColumns = overviewItems->childItems();
    QVERIFY(!dayColumns.isEmpty());
    for (const QQuickItem* column : dayColumns)
        QVERIFY2(
            drawnRightEdge(column) <= sidePanelLeft + 0.5,
            qPrintable(QStringLiteral("%1 > %2").arg(drawnRightEdge(column)).arg(sidePanelLeft)));
    shot(QStringLiteral("800-settings"));
    QMetaObject::invokeMethod(sidePanel, "safePop", Q_ARG(QVariant, QVariant()));
    QTRY_COMPARE(sidePanel->property("state").toString(), QString());

    // Wide enough for the right panel, and narrower than the overview once
    // needed for 31 wide columns: the columns share what is left, so every
    // day stays in view (nothing to scroll) and left of the panel.
    m_backend->quickWindow()->resize(1000, 800);
    auto* panel = m_page->findChild<QQuickItem*>(QStringLiteral("landscapePane"));
    auto* overviewList = overview->property("list").value<QQuickItem*>();
    QTRY_VERIFY(overviewList->width() > 0 && panel->isVisible());
    const qreal panelLeft = panel->mapToScene(QPointF(0, 0)).x();
    QTRY_VERIFY(overviewList->property("contentWidth").toReal() <= overviewList->width() + 0.5);
    const QList<QQuickItem*> columns =
        overviewList->property("contentItem").value<QQuickItem*>()->childItems();
    QVERIFY(columns.size() >= 31);
    for (const QQuickItem* column : columns)
        QVERIFY2(drawnRightEdge(column) <= panelLeft + 0.5,
                 qPrintable(QStringLiteral("%1 > %2").arg(drawnRightEdge(column)).arg(panelLeft)));
    shot(QStringLiteral("1000"));

    // The wide page's reset button asks before the history is cleared.
    auto* reset = m_page->findChild<QQuickItem*>(QStringLiteral("pageResetButton"));
    QVERIFY(reset);
    m_backend->click(reset);
    QObject* dialog = nullptr;
    QTRY_VERIFY((dialog = m_page->findChild<QObject*>(QStringLiteral("clearHistoryDialog"))));
    QTRY_VERIFY(dialog->property("opened").toBool());
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_VERIFY(!dialog->property("opened").toBool());
}

// The golden file: rewrite it on purpose with TC_RENEW_GOLDEN=1 after a
// deliberate change of the profile or the export.
void TestSolarChargerE2e::csvExportMatchesGoldenFile()
{
    // Every day read from the device first.
    QObject* history = m_items->property("history").value<QObject*>();
    QTRY_VERIFY_WITH_TIMEOUT(history->property("allItemsFetchCompleted").toBool(), FindTimeoutMs);
    const QString path = QDir(m_home.path()).filePath(QStringLiteral("out/history.csv"));
    QVariant ok;
    QVERIFY(QMetaObject::invokeMethod(m_items, "exportHistoryToCSV", Q_RETURN_ARG(QVariant, ok),
                                      Q_ARG(QVariant, QUrl::fromLocalFile(path).toString())));
    QVERIFY(ok.toBool());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString csv = QString::fromUtf8(written.readAll());
    if (qEnvironmentVariableIsSet("TC_RENEW_GOLDEN")) {
        QFile golden(tcSourceFile(TC_GOLDEN_CSV));
        QVERIFY(golden.open(QIODevice::WriteOnly | QIODevice::Truncate));
        golden.write(withoutDates(csv).join(QLatin1Char('\n')).toUtf8());
    }
    QFile golden(tcSourceFile(TC_GOLDEN_CSV));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(withoutDates(csv), QString::fromUtf8(golden.readAll()).split(QLatin1Char('\n')));
    // Header, 31 days and the final line feed.
    QCOMPARE(csv.count(QLatin1Char('\n')), 32);
    const QString today = csv.split(QLatin1Char('\n')).at(1).split(QLatin1Char(',')).at(1);
    QCOMPARE(today, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

// The battery page's low-temperature cut-off switched off in its dialog: the
// charger's current register is scaled by ten, so "off" reaches it as the
// register's all-ones pattern rather than as a number it cannot hold, and
// the row neither marks a refusal nor reads as still on.
void TestSolarChargerE2e::lowTemperatureCutOffSwitchedOff()
{
    // The reset dialog of the history test fades out first; a tap lands
    // once it is gone.
    QObject* reset = m_page->findChild<QObject*>(QStringLiteral("clearHistoryDialog"));
    QTRY_VERIFY(!reset || !reset->property("visible").toBool());
    // Tall enough for the battery page's last group to be on screen.
    m_backend->quickWindow()->resize(1000, 1600);
    QTRY_COMPARE(m_page->height(), 1600.0);
    QVERIFY(tapSettingsButton(m_page, FindTimeoutMs));
    auto* sidePanel = m_page->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
    QVERIFY(sidePanel);
    QTRY_COMPARE(sidePanel->property("state").toString(), QStringLiteral("expanded"));
    QTRY_COMPARE(sidePanel->mapToScene(QPointF(0, 0)).x(), 1000 - sidePanel->width());
    QQuickItem* batteryRow = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (batteryRow = ScannedDeviceBackend::visibleItem(sidePanel, QStringLiteral("batteryRow"))),
        FindTimeoutMs);
    m_backend->click(batteryRow);
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = ScannedDeviceBackend::visibleItem(sidePanel, QStringLiteral("lowTemperatureRow"))),
        FindTimeoutMs);
    QTRY_VERIFY(row->isEnabled());
    QTRY_COMPARE(shownText(row, QStringLiteral("valueLabel")), QStringLiteral("5°C"));
    QTRY_COMPARE(row->mapToScene(QPointF(0, 0)).x(), 1000 - sidePanel->width());

    m_control->clearWriteLog();
    m_backend->click(row);
    QObject* dialog = row->property("dialog").value<QObject*>();
    QVERIFY(dialog);
    auto* toggle = dialog->findChild<QQuickItem*>(QStringLiteral("enableSwitch"));
    QVERIFY(toggle);
    QTRY_VERIFY(dialog->property("opened").toBool());
    QVERIFY(toggle->property("checked").toBool());
    m_backend->click(toggle);
    QVERIFY(!toggle->property("checked").toBool());
    QQuickItem* ok = ScannedDeviceBackend::okButton(dialog);
    QVERIFY(ok);
    m_backend->click(ok);

    const auto id = [this](const char* name) {
        return m_sim->registerIdOf(QString::fromLatin1(name)).value();
    };
    QTRY_COMPARE_WITH_TIMEOUT(
        m_control->writeLog().value(0),
        SimulatorControl::logLine(id("KX_REG_LOW_BAT_TEMP_CURRENT"), QByteArray(2, char(0xFF))),
        FindTimeoutMs);
    QObject* current = member(m_items, "battery_settings", "lowBatteryTempCurrent");
    QTRY_VERIFY(current->property("isSynchronized").toBool());
    QVERIFY(!current->property("writeFailed").toBool());
    QVERIFY(!row->property("writeFailed").toBool());
    QTRY_COMPARE(shownText(row, QStringLiteral("valueLabel")), QStringLiteral("Disabled"));
    shot(QStringLiteral("1000-low-temperature-off"));
}

QTEST_MAIN(TestSolarChargerE2e)
#include "tst_solarcharger_e2e.moc"
