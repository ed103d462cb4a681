// The irradiance sensor's page as the program opens it: the real scanner,
// hub and item service find a simulated sensor on a pseudo terminal, a tap
// on its row pushes the page the product catalogue names. The simulator's
// writes, in the order they came over the line, show what the page and its
// settings write: the clock only when it is more than five minutes off, and
// the peak power and temperature coefficient as the device keeps them. The
// choice not to be warned again about an unconfigured sensor is kept in the
// product store's files and holds for a second run of the back end.
#include "app/shell/DesktopColorScheme.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/scanner/KxTransportFactory.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/translate/KxregDictionary.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "settings/FileManager.h"
#include "settings/ProfileManager.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviLongHistory.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>
#include <QtGui/QWheelEvent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExpression>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 20000;
constexpr quint16 ClockRegister = 0xF00A;
constexpr quint16 PeakPowerRegister = 0x10C6;
constexpr quint16 TemperatureCoefficientRegister = 0x10C7;
constexpr quint16 ConfigurationIncompleteRegister = 0x10C8;
const QString SerialNumber = QStringLiteral("ZV2419IRR7Q");

QByteArray clockBytes(qint64 utc, qint32 offset)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(utc), bytes.data());
    qToLittleEndian<qint32>(offset, bytes.data() + 4);
    return bytes;
}

// An expression in the scope of a QML object, with the imports of the file
// that made it (its dialog's enumerations, say).
QVariant evaluate(QObject* scope, const QString& expression)
{
    QQmlExpression e(qmlContext(scope), scope, expression);
    const QVariant result = e.evaluate();
    if (e.hasError())
        qWarning() << e.error().toString();
    return result;
}

QByteArray le16(qint16 v)
{
    QByteArray bytes(2, Qt::Uninitialized);
    qToLittleEndian<qint16>(v, bytes.data());
    return bytes;
}

} // namespace

class TestIrradianceE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestIrradianceE2e() : ScannedDeviceFixture(QStringLiteral("irradiance")) {}

private slots:
    void initTestCase();
    void init();
    void adviceSilencedForGood();
    void clockSetOnlyWhenOff_data();
    void clockSetOnlyWhenOff();
    void settingsWriteDeviceUnits_data();
    void settingsWriteDeviceUnits();
    void pageValuesServed();
    void longHistoryFetched();
    void wideHistoryClearOfTheAlert();
    void cleanupTestCase();

private:
    void startWindowRun();
    QObject* stack() const { return m_backend->stack(); }
    QQuickItem* deviceRow() const { return m_backend->deviceRow(); }
    void click(QQuickItem* item) { m_backend->click(item); }
    // QVERIFY-style: they leave the result null on failure.
    void openPage(QQuickItem** page);
    void closePage();
    void setDeviceRegister(quint16 id, const QByteArray& value, const QString& path,
                           const QVariant& expected);
    void openSettings(QQuickItem* page);
    void enterInRow(QQuickItem* row, double value);
    QObject* adviceDialog(QQuickItem* page) const;
    // Column counts of the lines of a CSV file as Python's csv module reads it.
    static QList<int> csvColumns(const QString& file);

    std::unique_ptr<VuraviLongHistory> m_longHistory;
    FileManager m_files;
    QQuickItem* adviceButton(QQuickItem* page, const char* which) const;
};

void TestIrradianceE2e::initTestCase()
{
    const QString simError =
        openDevice(QStringLiteral("tst_irradiance_e2e"), tcSourceFile(TC_REGISTERS_JSON));
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    m_longHistory = std::make_unique<VuraviLongHistory>(*m_sim);
    startWindowRun();
}

// One run of the program's back end and window over the product store's
// files in the test's data folder.
void TestIrradianceE2e::startWindowRun()
{
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(480, 760));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Every case starts on the device list.
void TestIrradianceE2e::init()
{
    if (m_backend && stack() && stack()->property("depth").toInt() > 1)
        closePage();
}

void TestIrradianceE2e::cleanupTestCase()
{
    stopRun();
}

// Taps the sensor's row and waits until the page has every setting.
void TestIrradianceE2e::openPage(QQuickItem** page)
{
    *page = nullptr;
    QQuickItem* top = openDevicePage(FindTimeoutMs);
    QVERIFY(top);
    QObject* items = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((items = top->property("items").value<QObject*>()), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(items->property("allSettingsFetched").toBool(), FindTimeoutMs);
    *page = top;
}

void TestIrradianceE2e::closePage()
{
    QMetaObject::invokeMethod(m_backend->window.get(), "back");
    QTRY_COMPARE(stack()->property("depth").toInt(), 1);
    QTRY_VERIFY(!stack()->property("busy").toBool());
}

// Changes a register of the sensor. A device the program has read before
// reports the change, and the program holds the new value before the test
// goes on: a page opened then starts from it, not from the last read.
void TestIrradianceE2e::setDeviceRegister(quint16 id, const QByteArray& value, const QString& path,
                                          const QVariant& expected)
{
    m_sim->setRegister(id, value);
    QQuickItem* row = deviceRow();
    KxQItem* item =
        row ? KxQItems::getRoot()->itemGet(row->property("bindPrefix").toString() + path) : nullptr;
    if (!item || item->state() != KxQItem::Synchronized)
        return;
    m_sim->sendAsyncReport(id);
    if (expected.isValid())
        QTRY_COMPARE_WITH_TIMEOUT(item->getLocalValue().toDouble(), expected.toDouble(),
                                  FindTimeoutMs);
    else
        QTRY_VERIFY_WITH_TIMEOUT(!item->getLocalValue().isValid(), FindTimeoutMs);
}

// Opens the side panel with the settings page.
void TestIrradianceE2e::openSettings(QQuickItem* page)
{
    auto* button = page->findChild<QQuickItem*>(QStringLiteral("settingsButton"));
    QVERIFY(button);
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), FindTimeoutMs);
    click(button);
    QQuickItem* row = nullptr;
    QTRY_VERIFY((row = page->findChild<QQuickItem*>(QStringLiteral("peakPowerRow"))));
    auto* panel = page->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
    QVERIFY(panel);
    QTRY_COMPARE(panel->property("busy").toBool(), false);
}

// What a user does in a spin-box row: open its dialog, set the number, OK.
void TestIrradianceE2e::enterInRow(QQuickItem* row, double value)
{
    QVERIFY(row);
    QTRY_VERIFY(row->isVisible());
    QMetaObject::invokeMethod(row, "clicked");
    auto* dialog = row->property("dialog").value<QObject*>();
    QTRY_VERIFY(dialog->property("opened").toBool());
    dialog->setProperty("realValue", value);
    auto* button =
        qvariant_cast<QQuickItem*>(evaluate(dialog, QStringLiteral("standardButton(Dialog.Ok)")));
    QVERIFY(button);
    click(button);
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

// Values of the page that the sensor serves: none may end offline. One
// opening of the page serves every path.
void TestIrradianceE2e::pageValuesServed()
{
    const struct
    {
        const char* path;
        double expected;
    } served[] = {
        {"/BatteryVoltage", 3.28}, // the sensor's own battery
        {"/TxPowerLevel", 6.0},    // held in 0.1 dBm
        {"/History/MinimumVoltage", 3.05},
        {"/History/MaximumVoltage", 3.31},
        {"/History/MinimumTemperature", -4.5},
        {"/History/MaximumTemperature", 48.25},
        {"/Irradiance/Today/Max", 871.5},
        {"/Alarms/LowTemperature", 0.0},
        {"/Alarms/AlarmStatus", 0.0},
    };
    QQuickItem* page = nullptr;
    openPage(&page);
    QVERIFY(page);
    const QString service = page->property("bindPrefix").toString();
    QVERIFY(!service.isEmpty());
    for (const auto& value : served) {
        const QString path = QString::fromLatin1(value.path);
        KxQItem* item = KxQItems::getRoot()->itemGet(service + path);
        QVERIFY2(item, value.path);
        QTRY_VERIFY2_WITH_TIMEOUT(item->state() == KxQItem::Synchronized, value.path,
                                  FindTimeoutMs);
        QVERIFY2(qFuzzyCompare(item->getLocalValue().toDouble() + 1, value.expected + 1),
                 qPrintable(path + QLatin1String(": ") + item->getLocalValue().toString()));
    }
}

void TestIrradianceE2e::clockSetOnlyWhenOff_data()
{
    QTest::addColumn<QByteArray>("clock");
    QTest::addColumn<bool>("set");

    // Ahead of the host rather than behind: the test's own run time then
    // shrinks the difference and cannot carry 299 s past the limit.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QTest::newRow("299 s ahead") << clockBytes(now + 299, 0) << false;
    QTest::newRow("301 s behind") << clockBytes(now - 301, 3600) << true;
    QTest::newRow("no clock") << QByteArray::fromHex("FFFFFFFFFFFFFF7F") << true;
}

void TestIrradianceE2e::clockSetOnlyWhenOff()
{
    QFETCH(QByteArray, clock);
    QFETCH(bool, set);

    // A fresh run of the program for each clock: the check runs when the
    // settings are first in, on values read from the device.
    m_sim->setRegister(ConfigurationIncompleteRegister, QByteArray(1, '\0'));
    m_sim->setRegister(ClockRegister, clock);
    m_backend.reset();
    startWindowRun();
    QSignalSpy written(m_sim.get(), &VuraviSimulator::registerWritten);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QQuickItem* page = nullptr;
    openPage(&page);
    QVERIFY(page);
    const qint64 after = QDateTime::currentSecsSinceEpoch();

    // The clock check ran when the settings were in; a write made after it
    // comes after any clock write on the line, so its arrival closes the log.
    openSettings(page);
    QVERIFY(!QTest::currentTestFailed());
    enterInRow(page->findChild<QQuickItem*>(QStringLiteral("peakPowerRow")), 2500);
    auto sentinelWritten = [&written] {
        for (const QList<QVariant>& write : std::as_const(written)) {
            if (write.at(0).value<quint16>() == PeakPowerRegister)
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(sentinelWritten(), FindTimeoutMs);

    QList<QByteArray> clockWrites;
    for (const QList<QVariant>& write : std::as_const(written)) {
        if (write.at(0).value<quint16>() == PeakPowerRegister)
            break;
        if (write.at(0).value<quint16>() == ClockRegister)
            clockWrites << write.at(1).toByteArray();
    }
    QCOMPARE(clockWrites.size(), set ? 1 : 0);
    if (set) {
        const QByteArray& pair = clockWrites.first();
        QCOMPARE(pair.size(), 8);
        const qint64 utc = qFromLittleEndian<quint32>(pair.constData());
        QVERIFY2(utc >= before && utc <= after + 1, qPrintable(QString::number(utc)));
        QCOMPARE(qFromLittleEndian<qint32>(pair.constData() + 4),
                 QDateTime::currentDateTime().offsetFromUtc());
    }
    closePage();
}

void TestIrradianceE2e::settingsWriteDeviceUnits_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<double>("entered");
    QTest::addColumn<quint16>("reg");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("shown");

    // Peak power in Wp, kept in steps of 0.01 kWp.
    QTest::newRow("4500 Wp") << "peakPowerRow" << 4500.0 << PeakPowerRegister << le16(450)
                             << "4500Wp";
    QTest::newRow("largest peak power") << "peakPowerRow" << 655340.0 << PeakPowerRegister
                                        << le16(qint16(quint16(65534))) << "655kWp";
    QTest::newRow("no peak power")
        << "peakPowerRow" << 0.0 << PeakPowerRegister << le16(0) << "0Wp";
    // The coefficient is kept negative whatever sign is typed.
    QTest::newRow("positive coefficient")
        << "temperatureCoefficientRow" << 0.4 << TemperatureCoefficientRegister << le16(-40)
        << "-0.40%/C";
    QTest::newRow("negative coefficient")
        << "temperatureCoefficientRow" << -1.25 << TemperatureCoefficientRegister << le16(-125)
        << "-1.25%/C";
}

void TestIrradianceE2e::settingsWriteDeviceUnits()
{
    QFETCH(QString, row);
    QFETCH(double, entered);
    QFETCH(quint16, reg);
    QFETCH(QByteArray, payload);
    QFETCH(QString, shown);

    setDeviceRegister(ConfigurationIncompleteRegister, QByteArray(1, '\0'),
                      QStringLiteral("/Alarms/ConfigurationIncomplete"), 0);
    // A set peak power: the coefficient's row shows only beside one.
    setDeviceRegister(PeakPowerRegister, le16(100), QStringLiteral("/Settings/Pv/ArrayPower"), 1.0);
    QQuickItem* page = m_backend->stackTop();
    if (stack()->property("depth").toInt() == 1) {
        openPage(&page);
        QVERIFY(page);
    }
    openSettings(page);
    QVERIFY(!QTest::currentTestFailed());
    auto* settingRow = page->findChild<QQuickItem*>(row);
    QVERIFY(settingRow);

    QSignalSpy written(m_sim.get(), &VuraviSimulator::registerWritten);
    enterInRow(settingRow, entered);
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, FindTimeoutMs);
    QCOMPARE(written.first().at(0).value<quint16>(), reg);
    QCOMPARE(written.first().at(1).toByteArray(), payload);
    auto* label = settingRow->findChild<QQuickItem*>(QStringLiteral("valueLabel"));
    QTRY_COMPARE_WITH_TIMEOUT(label->property("text").toString(), shown, FindTimeoutMs);
    if (QByteArray(QTest::currentDataTag()) == "positive coefficient")
        shot(QStringLiteral("settings"));
}

void TestIrradianceE2e::adviceSilencedForGood()
{
    setDeviceRegister(ConfigurationIncompleteRegister, QByteArray(1, '\1'),
                      QStringLiteral("/Alarms/ConfigurationIncomplete"), 1);

    // Cancel stores nothing: the advice comes again on the next opening.
    QQuickItem* page = nullptr;
    openPage(&page);
    QVERIFY(page);
    QObject* dialog = adviceDialog(page);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), FindTimeoutMs);
    QQuickItem* ok = adviceButton(page, "Ok");
    QVERIFY(!ok->isEnabled());
    shot(QStringLiteral("advice"));
    click(adviceButton(page, "Cancel"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QVERIFY(
        !m_backend->productDb->checkDeviceState(SerialNumber, ProductDb::AcceptUnconfiguredDevice));
    closePage();

    openPage(&page);
    QVERIFY(page);
    dialog = adviceDialog(page);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), FindTimeoutMs);
    auto* box = page->findChild<QQuickItem*>(QStringLiteral("adviceCheckBox"));
    QVERIFY(box);
    ok = adviceButton(page, "Ok");
    QVERIFY(!ok->isEnabled());
    click(box);
    QTRY_VERIFY(ok->isEnabled());
    QVERIFY(page->property("isAdviceAccepted").toBool());
    click(ok);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    // The closing clears the box.
    QVERIFY(!box->property("checked").toBool());
    QVERIFY(!page->property("isAdviceAccepted").toBool());
    closePage();

    // A second run reads the choice back from the store's files.
    m_backend.reset();
    startWindowRun();
    QVERIFY(
        m_backend->productDb->checkDeviceState(SerialNumber, ProductDb::AcceptUnconfiguredDevice));
    openPage(&page);
    QVERIFY(page);
    // Every condition of the check holds, so it has run.
    QTRY_VERIFY_WITH_TIMEOUT(page->property("productDetailsFetched").toBool(), FindTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->property("configurationIncomplete").toBool(), FindTimeoutMs);
    QVERIFY(!adviceDialog(page)->property("visible").toBool());
    shot(QStringLiteral("status"));
    closePage();
}

QList<int> TestIrradianceE2e::csvColumns(const QString& file)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "for row in csv.reader(open(sys.argv[1], newline='')):\n"
                                 "    print(len(row))"),
                  file});
    if (!python.waitForFinished(10000) || python.exitCode() != 0)
        return {};
    QList<int> columns;
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.isEmpty())
            columns << line.toInt();
    }
    return columns;
}

// The sensor's long history over the line: every stored day read, newest
// first, each record holding its own day's values (the day id reaches the
// page after the rest of its reply), a batch of 60 well inside its time-out,
// and the export of them all as the csv module reads it.
void TestIrradianceE2e::longHistoryFetched()
{
    m_longHistory->setDays(500, 70);
    m_sim->setRegister(ConfigurationIncompleteRegister, QByteArray(1, '\0'));
    m_backend.reset();
    startWindowRun();
    m_backend->engine->rootContext()->setContextProperty(QStringLiteral("FileHandler"), &m_files);
    QQuickItem* page = nullptr;
    openPage(&page);
    QVERIFY(page);
    // The narrow window makes the page when its tab is first shown.
    QObject* tabs = page->findChild<QObject*>(QStringLiteral("portraitTabs"));
    QVERIFY(tabs);
    QTRY_VERIFY_WITH_TIMEOUT(tabs->property("enabled").toBool(), FindTimeoutMs);
    tabs->setProperty("currentIndex", 1);
    QQuickItem* history = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (history = page->findChild<QQuickItem*>(QStringLiteral("pageHistoryBrevan"))),
        FindTimeoutMs);
    // Each batch ends with its last reply, not by the time-out: with the
    // time-out put out of reach the fetch still ends. The whole fetch takes
    // a tenth of a second here, so the test waits for its end, not for the
    // states on the way, which a poll can miss.
    history->setProperty("fsmStateTimeoutMs", 3600 * 1000);
    QTRY_COMPARE_WITH_TIMEOUT(history->property("fsmState").toString(), QStringLiteral("Finished"),
                              15000);
    QCOMPARE(history->property("numberOfDaysRead").toInt(), 70);
    const QVariantList records = history->property("daysDataArray").toList();
    QCOMPARE(records.size(), 70);
    for (int k = 0; k < records.size(); ++k) {
        const QVariantMap r = records.at(k).toMap();
        const auto day = quint16(500 - k);
        QCOMPARE(r.value(QStringLiteral("dayId")).toInt(), int(day));
        QCOMPARE(r.value(QStringLiteral("dateTs")).toLongLong(),
                 m_longHistory->todayNoon() - qint64(k) * 86400);
        QVERIFY(qFuzzyCompare(r.value(QStringLiteral("maxIrradiance")).toDouble(),
                              VuraviLongHistory::irradianceOf(day)));
        QVERIFY(qFuzzyCompare(r.value(QStringLiteral("estimatedYield")).toDouble(),
                              VuraviLongHistory::yieldOf(day)));
    }
    QVERIFY(history->property("validMaximums").toBool());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString plain = dir.filePath(QStringLiteral("plain.csv"));
    const QString repairs = dir.filePath(QStringLiteral("repairs.csv"));
    QVariant ok;
    QMetaObject::invokeMethod(history, "exportHistoryToCSV", Q_RETURN_ARG(QVariant, ok),
                              Q_ARG(QVariant, QUrl::fromLocalFile(plain).toString()));
    QVERIFY(ok.toBool());
    // A profile of the repair shops adds the battery columns.
    const QString before = ProfileManager::getInstance()->getActiveProfile().id;
    ProfileManager::getInstance()->setProfile(
        QStringLiteral("d7e2094b-58c3-4a16-8f2d-6c19b7a0e541"));
    QVariant written;
    QMetaObject::invokeMethod(history, "exportHistoryToCSV", Q_RETURN_ARG(QVariant, written),
                              Q_ARG(QVariant, QUrl::fromLocalFile(repairs).toString()));
    ProfileManager::getInstance()->setProfile(before.isEmpty() ? QStringLiteral(" ") : before);
    QVERIFY(written.toBool());
    QCOMPARE(csvColumns(plain), QList<int>(71, 8));
    QCOMPARE(csvColumns(repairs), QList<int>(71, 10));
    // One page only: the hidden side pane runs no fetch of its own.
    QCOMPARE(page->findChildren<QQuickItem*>(QStringLiteral("pageHistoryBrevan")).size(), 1);
    shot(QStringLiteral("history"));
    auto* charts = history->property("fullScreenGraph").value<QObject*>();
    QVERIFY(charts);
    QMetaObject::invokeMethod(charts, "open");
    QTRY_VERIFY(charts->property("validMaximums").toBool());
    shot(QStringLiteral("history-charts"));
    // Every chart, at its actual size.
    const QVariantList all = charts->property("charts").toList();
    for (const QVariant& chart : all)
        chart.value<QObject*>()->setProperty("visible", true);
    charts->property("graphicsComponent").value<QObject*>()->setProperty("zoomFit", false);
    shot(QStringLiteral("history-charts-actual"));
    QMetaObject::invokeMethod(charts, "close");
    closePage();
}

// A window of 1280×800 with the sensor's alert raised: its card and the
// drawer's bar lie over the side pane, and the History tab, scrolled to its
// end by the wheel, ends above them with its last button where a click
// reaches it.
void TestIrradianceE2e::wideHistoryClearOfTheAlert()
{
    m_longHistory->setDays(500, 70);
    m_sim->setRegister(ConfigurationIncompleteRegister, QByteArray(1, '\1'));
    m_backend.reset();
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(1280, 800));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QQuickItem* page = nullptr;
    openPage(&page);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->property("configurationIncomplete").toBool(), FindTimeoutMs);
    // The advice's check runs once the settings and the product's details
    // are in; run on its own, the advice has not been silenced yet.
    QTRY_VERIFY_WITH_TIMEOUT(page->property("allSettingsFetched").toBool() &&
                                 page->property("productDetailsFetched").toBool(),
                             FindTimeoutMs);
    if (!m_backend->productDb->checkDeviceState(SerialNumber,
                                                ProductDb::AcceptUnconfiguredDevice)) {
        QTRY_VERIFY(adviceDialog(page)->property("opened").toBool());
        click(adviceButton(page, "Cancel"));
        QTRY_VERIFY(!adviceDialog(page)->property("visible").toBool());
    }
    auto* drawer = page->property("notifications").value<QQuickItem*>();
    QVERIFY(drawer);
    auto* cards = drawer->findChild<QQuickItem*>(QStringLiteral("previewList"));
    QVERIFY(cards);
    QTRY_VERIFY_WITH_TIMEOUT(
        drawer->property("closed").toBool() && cards->property("shown").toBool(), FindTimeoutMs);

    auto* tabs = page->findChild<QQuickItem*>(QStringLiteral("sideTabs"));
    QVERIFY(tabs && tabs->isVisible());
    QQuickItem* historyTab = nullptr;
    QMetaObject::invokeMethod(tabs, "itemAt", Q_RETURN_ARG(QQuickItem*, historyTab), Q_ARG(int, 1));
    QVERIFY(historyTab);
    click(historyTab);
    QQuickItem* flick = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (flick = page->findChild<QQuickItem*>(QStringLiteral("historyFlickable"))) &&
            flick->isVisible() && flick->height() > 0,
        FindTimeoutMs);
    auto* history = page->findChild<QQuickItem*>(QStringLiteral("pageHistoryBrevan"));
    QVERIFY(history);
    QTRY_COMPARE_WITH_TIMEOUT(history->property("fsmState").toString(), QStringLiteral("Finished"),
                              30000);
    QTRY_VERIFY(history->property("validMaximums").toBool());
    QTRY_VERIFY(flick->property("contentHeight").toReal() > flick->height());
    // The side pane's swipe and the cards have come to rest.
    auto* sideSwipe = page->findChild<QQuickItem*>(QStringLiteral("sideSwipe"));
    QVERIFY(sideSwipe);
    QTRY_VERIFY(evaluate(sideSwipe, QStringLiteral("currentIndex === 1 && !contentItem.moving && "
                                                   "contentItem.contentX === width"))
                    .toBool());
    QTRY_VERIFY(
        evaluate(cards, QStringLiteral("y === root.startPosition - root.y - height - 8")).toBool());
    const QPoint middle =
        flick->mapToScene(QPointF(flick->width() / 2, flick->height() / 2)).toPoint();
    QElapsedTimer clock;
    clock.start();
    for (int turns = 0; turns < 40 && !flick->property("atYEnd").toBool(); ++turns) {
        QWheelEvent wheel(middle, m_backend->quickWindow()->mapToGlobal(middle), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Each turn at its own time, as a wheel sends them.
        wheel.setTimestamp(ulong(clock.elapsed()));
        QCoreApplication::sendEvent(m_backend->quickWindow(), &wheel);
        QTest::qWait(50);
    }
    QVERIFY(flick->property("atYEnd").toBool());
    QTRY_VERIFY(!flick->property("moving").toBool());
    auto* reset = flick->findChild<QQuickItem*>(QStringLiteral("resetHistoryButton"));
    QVERIFY(reset && reset->isVisible());
    const qreal buttonBottom = reset->mapToScene(QPointF(0, reset->height())).y();
    const qreal cardTop = cards->mapToScene(QPointF(0, 0)).y();
    QVERIFY2(buttonBottom <= cardTop,
             qPrintable(QStringLiteral("the button ends at %1, the card starts at %2")
                            .arg(buttonBottom)
                            .arg(cardTop)));
    shot(QStringLiteral("wide-history"));
    click(reset);
    auto* clear = history->property("clearHistoryDialog").value<QObject*>();
    QVERIFY(clear);
    QTRY_VERIFY(clear->property("opened").toBool());
    QMetaObject::invokeMethod(clear, "reject");
    QTRY_VERIFY(!clear->property("visible").toBool());
    closePage();
}

QObject* TestIrradianceE2e::adviceDialog(QQuickItem* page) const
{
    return page->findChild<QObject*>(QStringLiteral("adviceDialog"));
}

QQuickItem* TestIrradianceE2e::adviceButton(QQuickItem* page, const char* which) const
{
    auto* box = page->findChild<QQuickItem*>(QStringLiteral("adviceButtons"));
    if (!box)
        return nullptr;
    return qvariant_cast<QQuickItem*>(
        evaluate(box, QStringLiteral("standardButton(Dialog.%1)").arg(QLatin1String(which))));
}

QTEST_MAIN(TestIrradianceE2e)
#include "tst_irradiance_e2e.moc"
