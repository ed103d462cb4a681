// The device list as the program runs it, over the real device scanner, hub
// and item service, with a simulated device on a pseudo terminal that the
// scanner finds through TAMSELO_EXTRA_SERIAL_PORTS: the first scan, the
// device's row with its name and icon, a tap that opens its page and pauses
// the scan, Esc back to the list and the scan resumed, a fresh scan asked
// for through the pendingScan setting, and the instant readout's fold state
// kept over a restart. Each case stands on its own. The Bluetooth transport
// is a recorder behind the scanner's factory seam, so the scan controls can
// be seen.
#include "app/i18n/Translations.h"
#include "app/shell/DesktopColorScheme.h"
#include "devices/models/DevicesFilter.h"
#include "devices/models/KxQItemListModel.h"
#include "devices/products/ProductsHelper.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/scanner/KxScanTransport.h"
#include "devices/scanner/KxTransportFactory.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/service/KxQItemService.h"
#include "registers/translate/KxregDictionary.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/ui/ScannedDeviceBackend.h"
#include "transport/DynamicHub.h"

#include <QtCore/QDir>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 15000;
// An opened page reads some twenty groups of the device's items before the
// device counts as known; a loaded machine stretches that well past a find.
constexpr int KnownTimeoutMs = 45000;

class RecordingBluetooth : public QObject, public KxIf::Interface, public KxScanTransport
{
public:
    RecordingBluetooth(quint8 id, QStringList* log, QObject* parent)
        : QObject(parent), KxIf::Interface(id), mLog(log)
    {
    }

    KxIf::Interface& hubInterface() override { return *this; }
    void startScan() override { mLog->append(QStringLiteral("start")); }
    void stopScan() override { mLog->append(QStringLiteral("stop")); }
    void resumeScan() override { mLog->append(QStringLiteral("resume")); }
    bool scanActive() const override { return true; }

    bool publishRequest(const KxIf::Message&) override { return false; }
    bool setRequest(const KxIf::Message&) override { return false; }
    int read(KxIf::Message&) override { return 0; }

private:
    QStringList* mLog;
};

class RecordingFactory : public KxTransportFactory
{
public:
    explicit RecordingFactory(QStringList* log) : mLog(log) {}

    KxScanTransport* createBluetooth(quint8 interfaceId, KxBleStorageInterface*,
                                     const UpdateFinder*, QObject* parent,
                                     std::function<void()>) override
    {
        return new RecordingBluetooth(interfaceId, mLog, parent);
    }

private:
    QStringList* mLog;
};

} // namespace

class TestDeviceListE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestDeviceListE2e() : ScannedDeviceFixture(QStringLiteral("devicelist")) {}

private slots:
    void initTestCase();
    void rowTapEscAndScanControl();
    void instantReadoutFoldStateOutlivesARestart();
    void cleanupTestCase();

private:
    QQuickItem* deviceRow() const;
    void click(QQuickItem* item) { m_backend->click(item); }
    // A stack view drops pointer events while a push or pop runs; a tap
    // waits for it to be still.
    bool stackSettled() const
    {
        QObject* stack = m_backend->stack();
        return stack && !stack->property("busy").toBool();
    }
    int depth() const { return m_backend->stack()->property("depth").toInt(); }
    void saveShots();
    int count(const QString& entry) const { return int(m_bleLog.count(entry)); }

    QStringList m_bleLog;
    RecordingFactory m_factory{&m_bleLog};
};

void TestDeviceListE2e::initTestCase()
{
    // A fresh settings store and product store for this run; the row's tap
    // opens the product's own device page, as in the window run.
    const QString simError = openDevice(QStringLiteral("tst_devicelist_e2e"), QString());
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    // The simulator lacks a hundred registers a device page asks for, each
    // told in a line of its own: they would push the verdict far down a log
    // that is read from its top.
    QLoggingCategory::setFilterRules(
        QStringLiteral("kx.*.debug=false\nkx.transport.serial.info=false"));
    // Wired as start-up wires the window run.
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(), &m_factory);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestDeviceListE2e::cleanupTestCase()
{
    stopRun();
}

QQuickItem* TestDeviceListE2e::deviceRow() const
{
    auto* stack = m_backend->window->property("stackView").value<QQuickItem*>();
    QQuickItem* list =
        stack ? stack->findChild<QQuickItem*>(QStringLiteral("localDevicesListView")) : nullptr;
    if (!list)
        return nullptr;
    // Rows are items of the view's content, not its QObject children.
    auto* content = list->property("contentItem").value<QQuickItem*>();
    if (!content)
        return nullptr;
    const QList<QQuickItem*> items = content->childItems();
    for (QQuickItem* item : items) {
        const QString prefix = item->property("bindPrefix").toString();
        if (prefix.startsWith(QLatin1String("com.duraraverodiz.")) && item->isVisible() &&
            item->property("delegateHeight").toReal() > 0)
            return item;
    }
    return nullptr;
}

void TestDeviceListE2e::rowTapEscAndScanControl()
{
    auto* window = m_backend->quickWindow();
    auto* stack = m_backend->window->property("stackView").value<QObject*>();
    QVERIFY(stack);

    // The first scan starts by itself, Bluetooth included, and finds the
    // simulator on its pty.
    QTRY_COMPARE_WITH_TIMEOUT(count(QStringLiteral("start")), 1, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(deviceRow(), FindTimeoutMs);
    QQuickItem* row = deviceRow();
    QTRY_VERIFY_WITH_TIMEOUT(row->property("validPid").toBool(), FindTimeoutMs);
    auto* name = row->findChild<QQuickItem*>(QStringLiteral("nameLabel"));
    auto* icon = row->findChild<QQuickItem*>(QStringLiteral("productIcon"));
    QVERIFY(name && icon);
    const QVariantMap product = row->property("product").toMap();
    QVERIFY(!product.value(QStringLiteral("family")).toString().isEmpty());
    QTRY_COMPARE(name->property("text").toString(), row->property("nameText").toString());
    QVERIFY(!name->property("text").toString().isEmpty());
    QCOMPARE(icon->property("source").toUrl().path(),
             product.value(QStringLiteral("icon")).toString());
    QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready

    const QString bindPrefix = row->property("bindPrefix").toString();

    saveShots();

    // The scanning window ends before the tap, so leaving the list stops
    // the scan and coming back resumes it. The row is looked up again: the
    // list may have made it anew meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(!m_backend->scanner->scanning(), 8000);
    const int stops = count(QStringLiteral("stop"));
    const int resumes = count(QStringLiteral("resume"));
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTRY_VERIFY(deviceRow() && stackSettled());
    click(deviceRow()->findChild<QQuickItem*>(QStringLiteral("tapArea")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    auto* opened = stack->property("currentItem").value<QQuickItem*>();
    QVERIFY(opened);
    QCOMPARE(opened->property("bindPrefix").toString(), bindPrefix);
    QTRY_VERIFY(count(QStringLiteral("stop")) > stops);

    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QTRY_VERIFY(count(QStringLiteral("resume")) > resumes);
    // Back on the bottom page Esc does nothing.
    QTest::keyClick(window, Qt::Key_Escape);
    QCOMPARE(stack->property("depth").toInt(), 1);

    // A page that asks for a fresh scan: the list starts one when it shows.
    // The tap waits for the pop to end as well as for the row.
    QTRY_VERIFY_WITH_TIMEOUT(deviceRow() && stackSettled(), FindTimeoutMs);
    auto* list = stack->property("currentItem").value<QQuickItem*>();
    QVERIFY(list);
    click(deviceRow()->findChild<QQuickItem*>(QStringLiteral("tapArea")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    // Covered once the push has finished.
    QTRY_VERIFY(!list->isVisible());
    QObject* settings = m_backend->window->property("settings").value<QObject*>();
    QVERIFY(settings);
    QMetaObject::invokeMethod(settings, "setValue", Q_ARG(QString, QStringLiteral("pendingScan")),
                              Q_ARG(QVariant, true));
    const int starts = count(QStringLiteral("start"));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QTRY_VERIFY(count(QStringLiteral("start")) > starts);
    QVariant pending;
    QMetaObject::invokeMethod(settings, "value", Q_RETURN_ARG(QVariant, pending),
                              Q_ARG(QString, QStringLiteral("pendingScan")));
    QCOMPARE(pending.toBool(), false);
}

// The charger's instant readout under its row: the values it reports,
// folded to one line, unfolded by the button, and unfolded again after a
// restart over the same product store. The store keeps the choice only for a
// known product, which the device becomes once its page has read its
// details: the case opens the page itself and waits for that rather than
// count on an earlier case having kept a page open long enough. It then
// starts the run again: just after a page lets go of the device the block
// hides its values until the device reports a changed one.
void TestDeviceListE2e::instantReadoutFoldStateOutlivesARestart()
{
    const auto block = [this]() -> QQuickItem* {
        QQuickItem* row = deviceRow();
        return row ? row->findChild<QQuickItem*>(QStringLiteral("broadcastDataProduct")) : nullptr;
    };
    const auto shownTexts = [&block] {
        QStringList texts;
        QQuickItem* b = block();
        if (!b)
            return texts;
        // Rows made by a repeater are items of the flow, not its QObject
        // children.
        const QList<QQuickItem*> rows = b->property("flow").value<QQuickItem*>()->childItems();
        for (QQuickItem* row : rows) {
            if (row->objectName() == QLatin1String("valueRow") && row->isVisible())
                texts << row->property("name").toString() + QLatin1Char('=') +
                             row->property("text").toString();
        }
        texts.sort();
        return texts;
    };
    const auto restart = [this] {
        m_backend.reset();
        return startRun(tcSourceFile(TC_HARNESS_QML), QSize(), &m_factory);
    };
    QTRY_VERIFY_WITH_TIMEOUT(block() && !block()->property("productKey").toString().isEmpty(),
                             FindTimeoutMs);
    const QString key = block()->property("productKey").toString();
    const auto storedMode = [this, &key] {
        return m_backend->productDb->getProductBroadcastDisplayMode(key);
    };

    QString why;
    QVERIFY2(m_backend->tapDeviceRow(FindTimeoutMs, &why,
                                     [this](QQuickItem*) { return stackSettled(); }),
             qPrintable(why));
    QTRY_VERIFY2_WITH_TIMEOUT(
        storedMode() != -1,
        qPrintable(QStringLiteral("the opened page never made %1 a known product").arg(key)),
        KnownTimeoutMs);
    auto* window = m_backend->quickWindow();
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(depth() == 1 && stackSettled());
    QString error = restart();
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QTRY_VERIFY_WITH_TIMEOUT(block() && block()->property("broadcastDataAvailable").toBool(),
                             FindTimeoutMs);
    // What the simulator's charger reports, in the set's formats.
    const QStringList expected{
        "Battery voltage=12.80V", "Current=1.50A", "Load current=0.3A", "Power=21W", "State=Bulk",
        "Yield today=120Wh"};
    QTRY_COMPARE_WITH_TIMEOUT(shownTexts(), expected, FindTimeoutMs);
    QCOMPARE(block()->property("state").toString(), QStringLiteral("folded"));
    QCOMPARE(storedMode(), 0);
    QTRY_COMPARE(block()->height(), 24.0);

    m_backend->click(block()->findChild<QQuickItem*>(QStringLiteral("moreButton")));
    QCOMPARE(block()->property("state").toString(), QStringLiteral("unfolded"));
    QTRY_VERIFY(block()->height() > 24.0);
    QCOMPARE(storedMode(), 1);

    error = restart();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QTRY_VERIFY_WITH_TIMEOUT(block() && block()->property("broadcastDataAvailable").toBool(),
                             FindTimeoutMs);
    QTRY_COMPARE(block()->property("state").toString(), QStringLiteral("unfolded"));
}

// Pictures of the list with the simulated device, narrow and wide, each in
// the light and the dark scheme, when TC_SHOTS_DIR names a folder. The style
// follows the scheme that shot() switches.
void TestDeviceListE2e::saveShots()
{
    if (qEnvironmentVariableIsEmpty("TC_SHOTS_DIR"))
        return;
    auto* window = m_backend->quickWindow();
    const QSize size = window->size();
    const struct
    {
        const char* name;
        int width;
    } views[] = {{"narrow", 400}, {"wide", 1100}};
    for (const auto& view : views) {
        window->resize(view.width, 720);
        QTRY_VERIFY(window->width() == view.width && deviceRow());
        shot(QLatin1String(view.name));
    }
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
}

QTEST_MAIN(TestDeviceListE2e)
#include "tst_devicelist_e2e.moc"
