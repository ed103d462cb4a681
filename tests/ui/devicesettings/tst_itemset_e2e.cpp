// An item set and a switch row of the QML module on the serial device
// simulator: the readiness flags after the device answers, a write from a
// click with its event-log line and its confirmation, and the flags after
// the line is lost. Real time, real pty; every wait is bounded.
#include "app/log/LogHandler.h"
#include "app/shell/DesktopColorScheme.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/ui/devicesettings/SimulatedDevice.h"

#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

using KxIf::CtrlMessage;

namespace {

constexpr quint8 InterfaceId = 4;
constexpr int AnswerTimeoutMs = SimulatedDevice::AnswerTimeoutMs;
// The transport declares a silent line lost after 125 ticks.
constexpr int LossTimeoutMs = 20000;

// A family set as the pages declare one: a live group and a settings group
// beside the base groups, and a switch row on a device setting.
const char* kPage = R"(
import QtQuick
import qml

Window {
    id: window
    property alias items: set
    property alias row: row
    width: 400
    height: 200

    ProductZUdiItems {
        id: set
        bindPrefix: window.prefix
        readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
            readonly property ZUdiItem batteryVoltage: ZUdiItem {
                bind: Utils.path(set.bindPrefix, "/Dc/0/Voltage")
            }
            readonly property ZUdiItem chargeState: ZUdiItem {
                bind: Utils.path(set.bindPrefix, "/State")
            }
        }
        readonly property ZUdiItemGroup charger_settings: ZUdiItemGroup {
            readonly property ZUdiItem mode: ZUdiItem {
                bind: Utils.path(set.bindPrefix, "/Mode")
            }
            readonly property ZUdiItem absorption: ZUdiItem {
                bind: Utils.path(set.bindPrefix, "/Settings/AbsorptionVoltage")
            }
        }
    }

    property string prefix: ""

    Column {
        width: parent.width
        SettingItemSwitch {
            id: row
            name: "Charger"
            item: set.charger_settings.mode
            checkedValue: 1
            uncheckedValue: 4
        }
    }
}
)";

// ":7" + register (little-endian) + flags, as hex digits, without the checksum.
QByteArray getPrefix(quint16 reg)
{
    const char bytes[] = {char(reg & 0xFF), char(reg >> 8)};
    return QByteArray(":7") + QByteArray(bytes, 2).toHex().toUpper() + "00";
}

} // namespace

class TestItemSetE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reopenedSetFetchesAgain();
    void flagsWriteAndLoss();
    void cleanupTestCase();

private:
    std::unique_ptr<QObject> openPage(const QString& prefix);
    int framesStartingWith(const QByteArray& prefix) const;
    QStringList setValueLines() const;

    QTemporaryDir m_home;
    std::unique_ptr<LogHandler> m_log;
    DesktopColorScheme m_colorScheme{false};
    SimulatedDevice m_device{InterfaceId};
    VuraviSimulator* m_sim = nullptr;
    KxregDictionary m_dictionary;
    std::unique_ptr<QQmlEngine> m_engine;
};

void TestItemSetE2e::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    quickpage::prepareApplication(QStringLiteral("tst_itemset_e2e"));
    m_dictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    m_log = std::make_unique<LogHandler>();

    QVERIFY2(m_device.open(), qPrintable(m_device.errorString()));
    m_sim = m_device.sim();
    m_device.start(m_dictionary);
    if (QTest::currentTestFailed())
        return;

    m_engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*m_engine, m_colorScheme);
    m_engine->rootContext()->setContextProperty(QStringLiteral("LogHandler"), m_log.get());
}

void TestItemSetE2e::cleanupTestCase()
{
    m_engine.reset();
    m_sim = nullptr;
    m_device.stop();
}

int TestItemSetE2e::framesStartingWith(const QByteArray& prefix) const
{
    int n = 0;
    const QList<QByteArray> frames = m_sim->receivedFrames();
    for (const QByteArray& frame : frames)
        n += frame.toUpper().startsWith(prefix);
    return n;
}

QStringList TestItemSetE2e::setValueLines() const
{
    QFile file(m_log->currentEventLogFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    const QStringList all = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& line : all)
        if (line.contains(QLatin1String("SetValue")))
            lines << line;
    return lines;
}

std::unique_ptr<QObject> TestItemSetE2e::openPage(const QString& prefix)
{
    QQmlComponent component(m_engine.get());
    component.setData(kPage, QUrl(QStringLiteral("qrc:/qml/itemset_e2e.qml")));
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("prefix"), prefix}}));
    if (!object)
        qWarning().noquote() << component.errorString();
    return object;
}

// The device stays found between two pages: the second page must count only
// what it fetched itself, not the values the first one left in the tree. The
// simulator has neither a custom name nor a second description, which must
// still let the product details count as fetched. A device of its own, so
// that the other case sees a device no page has read.
void TestItemSetE2e::reopenedSetFetchesAgain()
{
    SimulatedDevice device(InterfaceId + 1);
    QVERIFY2(device.open(), qPrintable(device.errorString()));
    device.start(m_dictionary);
    if (QTest::currentTestFailed())
        return;
    std::unique_ptr<QObject> first = openPage(device.deviceUid());
    QVERIFY(first);
    QObject* items = first->property("items").value<QObject*>();
    QTRY_VERIFY_WITH_TIMEOUT(items->property("allSettingsFetched").toBool(), AnswerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(items->property("productDetailsFetched").toBool(), AnswerTimeoutMs);
    first.reset();

    // Changed on the device while no page shows it: 13.90 V for 14.40 V.
    device.sim()->setRegister(0xEDF7, QByteArray::fromHex("6E05"));
    device.sim()->clearReceived();
    std::unique_ptr<QObject> second = openPage(device.deviceUid());
    QVERIFY(second);
    items = second->property("items").value<QObject*>();
    QTRY_VERIFY_WITH_TIMEOUT(items->property("allSettingsFetched").toBool(), AnswerTimeoutMs);
    QObject* absorption = items->property("charger_settings")
                              .value<QObject*>()
                              ->property("absorption")
                              .value<QObject*>();
    QCOMPARE(absorption->property("value").toDouble(), 13.9);
    int reads = 0;
    const QList<QByteArray> frames = device.sim()->receivedFrames();
    for (const QByteArray& frame : frames)
        reads += frame.toUpper().startsWith(getPrefix(0xEDF7));
    QCOMPARE(reads, 1);
    QTRY_VERIFY_WITH_TIMEOUT(items->property("productDetailsFetched").toBool(), AnswerTimeoutMs);
    second.reset();
    device.stop();
}

void TestItemSetE2e::flagsWriteAndLoss()
{
    m_sim->clearReceived();
    std::unique_ptr<QObject> object = openPage(m_device.deviceUid());
    QVERIFY(object);
    auto* window = qobject_cast<QQuickWindow*>(object.get());
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QObject* items = object->property("items").value<QObject*>();
    QVERIFY(items);
    QVERIFY(items->property("connected").toBool());

    // Both flags turn true once the simulator has answered; the items of one
    // register share one request. Absent registers end Offline, which
    // counts as fetched.
    QTRY_VERIFY_WITH_TIMEOUT(items->property("liveDataReady").toBool(), AnswerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(items->property("allSettingsFetched").toBool(), AnswerTimeoutMs);
    for (quint16 reg : {quint16(0x0200), quint16(0x0201)})
        QVERIFY2(framesStartingWith(getPrefix(reg)) == 1,
                 qPrintable(QString::fromLatin1(m_sim->receivedFrames().join(' '))));

    // A click on the switch: one set, one log line before it, the check
    // mark once the device confirms.
    auto* row = object->property("row").value<QQuickItem*>();
    QVERIFY(row);
    QTRY_VERIFY(row->property("checked").toBool()); // mode 1: on
    auto* toggle = row->findChild<QQuickItem*>(QStringLiteral("switchControl"));
    QVERIFY(toggle);
    QSignalSpy written(m_sim, &VuraviSimulator::registerWritten);
    m_sim->clearReceived();
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(
        window, Qt::LeftButton, {},
        toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    // The click reaches the window through its event queue.
    QTRY_VERIFY(!row->property("checked").toBool());
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 1, AnswerTimeoutMs);
    QCOMPARE(written.at(0).at(0).value<quint16>(), quint16(0x0200));
    QCOMPARE(m_sim->registerValue(0x0200), QByteArray(1, char(4)));
    QTRY_VERIFY_WITH_TIMEOUT(row->property("itemChangedValue").toBool(), AnswerTimeoutMs);
    QCOMPARE(framesStartingWith(":8"), 1);
    const QStringList lines = setValueLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(QLatin1String("/Mode")), qPrintable(lines.first()));

    // A secret item logs only stars, and still writes the real value.
    QObject* mode = row->property("item").value<QObject*>();
    mode->setProperty("obfuscateLogSetValue", true);
    QTest::mouseClick(
        window, Qt::LeftButton, {},
        toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
    QTRY_COMPARE_WITH_TIMEOUT(written.size(), 2, AnswerTimeoutMs);
    QCOMPARE(m_sim->registerValue(0x0200), QByteArray(1, char(1)));
    const QStringList secretLines = setValueLines();
    QCOMPARE(secretLines.size(), 2);
    QVERIFY2(secretLines.last().contains(QLatin1String("****")), qPrintable(secretLines.last()));
    QVERIFY(!secretLines.last().contains(QLatin1String(",4,")));

    // The line is lost: the groups stop and live data is no longer ready.
    m_sim->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!items->property("connected").toBool(), LossTimeoutMs);
    QVERIFY(!items->property("liveDataReady").toBool());
    QVERIFY(items->property("allSettingsFetched").toBool());
}

QTEST_MAIN(TestItemSetE2e)
#include "tst_itemset_e2e.moc"
