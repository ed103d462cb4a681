// A device page as the program opens it: the real device scanner, hub and
// item service find a simulated test application on a pseudo terminal
// (through TAMSELO_EXTRA_SERIAL_PORTS); a tap on its row in the device list
// pushes the page the product catalogue names, which asks the device to
// connect, waits for its live data behind the fetching pane and then shows
// the temperature the device reports. Leaving the page withdraws the connect
// request. Only serial transports: the others are left out at the factory.
// Last, a second unit of the model on a pty of its own, opened over the
// first one's page.
#include "app/i18n/Translations.h"
#include "app/shell/DesktopColorScheme.h"
#include "devices/models/DeviceUpdatesListModel.h"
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
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 15000;

} // namespace

class TestDevicePageE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestDevicePageE2e() : ScannedDeviceFixture(QStringLiteral("devicepage")) {}

private slots:
    void initTestCase();
    void rowOpensLivePage();
    void replugBringsThePageBack();
    void unpluggedDeviceEndsInTheDialog();
    void coveredPageTellsOnceOnShow();
    void cleanupTestCase();

private:
    QQuickItem* deviceRow() const { return m_backend->deviceRow(); }
    QQuickItem* stackTop() const { return m_backend->stackTop(); }
    void click(QQuickItem* item) { m_backend->click(item); }
    void pushPage(const QString& file, const QString& uid);
    QQuickItem* openLivePage();
    static QQuickItem* otherRow(QQuickItem* listPage, const QString& avoid);

    // The second unit; made after the first device's run, gone after it.
    std::unique_ptr<VuraviSimulator> m_other;
};

void TestDevicePageE2e::initTestCase()
{
    // The device is unplugged and plugged in again on the same path.
    const QString simError =
        openLinkedDevice(QStringLiteral("tst_devicepage_e2e"), tcSourceFile(TC_REGISTERS_JSON));
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    // Wired as start-up wires the window run, in the single-pane layout:
    // the live column scrolls under the header.
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(480, 720));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestDevicePageE2e::cleanupTestCase()
{
    stopRun();
    m_other.reset();
}

void TestDevicePageE2e::rowOpensLivePage()
{
    auto* stack = m_backend->window->property("stackView").value<QObject*>();
    QVERIFY(stack);
    QTRY_VERIFY_WITH_TIMEOUT(deviceRow(), FindTimeoutMs);
    const QString uid = deviceRow()->property("bindPrefix").toString();

    // The device holds back its answers for a while: the page waits behind
    // the fetching pane until its live values are in.
    m_sim->setFaultFor(VuraviSimulator::Fault::SilentHex, 4);
    click(deviceRow()->findChild<QQuickItem*>(QStringLiteral("tapArea")));
    QTRY_COMPARE(stack->property("depth").toInt(), 2);
    QQuickItem* page = stackTop();
    QVERIFY(page);
    QCOMPARE(page->property("bindPrefix").toString(), uid);
    QTRY_VERIFY(page->property("completed").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(page->property("connected").toBool(), FindTimeoutMs);
    auto* fetchPane = page->findChild<QQuickItem*>(QStringLiteral("fetchPane"));
    QVERIFY(fetchPane);
    if (fetchPane->isVisible())
        shot(QStringLiteral("fetching"));

    QObject* items = page->property("items").value<QObject*>();
    QVERIFY(items);
    QTRY_VERIFY_WITH_TIMEOUT(items->property("liveDataReady").toBool(), FindTimeoutMs);
    QVERIFY(!fetchPane->isVisible());
    auto* flickable = page->findChild<QQuickItem*>(QStringLiteral("portraitFlickable"));
    QVERIFY(flickable && flickable->isVisible());
    auto* row = flickable->findChild<QQuickItem*>(QStringLiteral("temperatureRow"));
    QVERIFY(row);
    QTRY_VERIFY(row->isVisible());
    QTRY_COMPARE(row->property("text").toString(), QStringLiteral("25°C"));
    shot(QStringLiteral("live"));

    // The card of the device in the page that shows nothing else.
    pushPage(QStringLiteral("PageDeviceProductInfo.qml"), uid);
    QTRY_COMPARE(stack->property("depth").toInt(), 3);
    QQuickItem* infoPage = stackTop();
    QTRY_VERIFY_WITH_TIMEOUT(infoPage->property("itemsLoadAllowed").toBool(), FindTimeoutMs);
    // A card of the device as the page shows it.
    QQuickItem* serialRow = nullptr;
    QTRY_VERIFY(
        (serialRow = ScannedDeviceBackend::visibleItem(infoPage, QStringLiteral("serialRow"))));
    QCOMPARE(serialRow->property("description").toString(), QStringLiteral("ZV2301T3STA"));
    // No live data to wait for: nothing covers the card.
    QTRY_VERIFY(!infoPage->property("blurVisible").toBool());
    shot(QStringLiteral("card"));

    // A service nobody provides: the page stays on its connecting pane.
    pushPage(QStringLiteral("PageGenericDevice.qml"), QStringLiteral("nowhere.0"));
    QTRY_COMPARE(stack->property("depth").toInt(), 4);
    auto* connecting = stackTop()->findChild<QQuickItem*>(QStringLiteral("connectionIndicator"));
    QVERIFY(connecting);
    QTRY_VERIFY(connecting->isVisible());
    shot(QStringLiteral("connecting"));

    // Back to the list: the device page went and with it its connect request.
    for (int depth = 4; depth > 1; --depth) {
        QMetaObject::invokeMethod(m_backend->window.get(), "back");
        QTRY_COMPARE(stack->property("depth").toInt(), depth - 1);
    }
    KxQItem* connect = KxQItems::getRoot()->itemGet(uid + QStringLiteral("/Connect"));
    QVERIFY(connect);
    QTRY_COMPARE(connect->getLocalValue().toBool(), false);
}

QQuickItem* TestDevicePageE2e::openLivePage()
{
    QQuickItem* page = openDevicePage(FindTimeoutMs);
    if (!page ||
        !QTest::qWaitFor([page] { return page->property("connected").toBool(); }, FindTimeoutMs))
        return nullptr;
    QObject* items = page->property("items").value<QObject*>();
    if (!items || !QTest::qWaitFor([items] { return items->property("liveDataReady").toBool(); },
                                   FindTimeoutMs))
        return nullptr;
    return page;
}

// Unplugged and plugged in again while its page is open: the port is found
// again without a scan, and the same page goes on with live values.
void TestDevicePageE2e::replugBringsThePageBack()
{
    QQuickItem* page = openLivePage();
    QVERIFY(page);
    auto* stack = m_backend->stack();
    m_sim->unplug();
    QTRY_VERIFY_WITH_TIMEOUT(!page->property("connected").toBool(), FindTimeoutMs);
    QVERIFY2(plugInAgain(), qPrintable(m_sim->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(page->property("connected").toBool(), FindTimeoutMs);
    QCOMPARE(stack->property("depth").toInt(), 2);
    QCOMPARE(stackTop(), page);
    QVERIFY(!page->property("_dialogUnableToConnect").value<QObject*>());
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (row = ScannedDeviceBackend::visibleItem(page, QStringLiteral("temperatureRow"))),
        FindTimeoutMs);
    QTRY_COMPARE(row->property("text").toString(), QStringLiteral("25°C"));
    shot(QStringLiteral("replugged"));
    QMetaObject::invokeMethod(m_backend->window.get(), "back");
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
}

// Unplugged for good: the page stops saying "Connecting" and says the device
// did not answer; Close leads to the list, which shows the device again when
// it is plugged in, without a refresh.
void TestDevicePageE2e::unpluggedDeviceEndsInTheDialog()
{
    QQuickItem* page = openLivePage();
    QVERIFY(page);
    auto* stack = m_backend->stack();
    m_sim->unplug();
    QObject* dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (dialog = page->property("_dialogUnableToConnect").value<QObject*>()) &&
            dialog->property("isOpened").toBool(),
        20000);
    QVERIFY(dialog->property("text").toString().contains(QStringLiteral("did not answer")));
    shot(QStringLiteral("unable-to-connect"));
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
    QVERIFY2(plugInAgain(), qPrintable(m_sim->errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(deviceRow(), FindTimeoutMs);
}

// A row of the list below the pages, whose rows are not visible: the first
// of a device other than `avoid`, once its product is known.
QQuickItem* TestDevicePageE2e::otherRow(QQuickItem* listPage, const QString& avoid)
{
    auto* list = listPage->findChild<QQuickItem*>(QStringLiteral("localDevicesListView"));
    auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content)
        return nullptr;
    const QList<QQuickItem*> rows = content->childItems();
    for (QQuickItem* row : rows) {
        const QString uid = row->property("bindPrefix").toString();
        if (uid.startsWith(QLatin1String("com.duraraverodiz.")) && uid != avoid &&
            row->property("validPid").toBool())
            return row;
    }
    return nullptr;
}

// Another unit's page opened over the first one's (as a link opens it), and
// the first one unplugged: its page gives up on it while covered, without a
// dialog over the page on show, which keeps taking clicks and stays. Back on
// show, the page tells why; covered again, it takes its dialog back until it
// is on show; its Close leads to the list.
void TestDevicePageE2e::coveredPageTellsOnceOnShow()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/qml/")));
    auto* stack = m_backend->stack();
    QQuickItem* listPage = stackTop();
    QQuickItem* first = openLivePage();
    QVERIFY(first);
    const QString firstUid = first->property("bindPrefix").toString();

    m_other = std::make_unique<VuraviSimulator>();
    const QString otherLink = QDir(m_home.path()).filePath(QStringLiteral("ttySIM2"));
    QVERIFY2(
        ScannedDeviceBackend::openSimulator(*m_other, tcSourceFile(TC_REGISTERS_JSON)).isEmpty(),
        qPrintable(m_other->errorString()));
    m_other->setSerialNumber(QStringLiteral("ZV2301T3OTH"));
    QVERIFY(m_other->setLinkPath(otherLink));
    qputenv(KxDeviceScanner::ExtraPortsVariable,
            (m_link + QLatin1Char(':') + otherLink).toLocal8Bit());
    QQuickItem* row = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((row = otherRow(listPage, firstUid)), FindTimeoutMs);
    QMetaObject::invokeMethod(row, "openPage");
    QTRY_VERIFY(stack->property("depth").toInt() == 3 && !stack->property("busy").toBool());
    QQuickItem* other = stackTop();
    QVERIFY(other != first);
    QTRY_VERIFY_WITH_TIMEOUT(other->property("connected").toBool(), FindTimeoutMs);

    QSignalSpy gaveUp(first, SIGNAL(connectionFailed()));
    m_sim->unplug();
    QTRY_COMPARE_WITH_TIMEOUT(gaveUp.count(), 1, 25000);
    auto* dialog = first->property("_dialogUnableToConnect").value<QObject*>();
    QVERIFY2(!dialog || !dialog->property("visible").toBool(),
             "the covered page's dialog stands over the page on show");
    QCOMPARE(stackTop(), other);
    auto* panel = other->findChild<QQuickItem*>(QStringLiteral("sidePanel"));
    QVERIFY(panel);
    QQuickItem* settings = nullptr;
    QTRY_VERIFY(
        (settings = ScannedDeviceBackend::visibleItem(other, QStringLiteral("settingsButton"))) &&
        settings->isEnabled());
    click(settings);
    QTRY_COMPARE(panel->property("state").toString(), QStringLiteral("expanded"));
    QCOMPARE(stack->property("depth").toInt(), 3);
    shot(QStringLiteral("covered-page-gave-up"));

    QMetaObject::invokeMethod(m_backend->window.get(), "back");
    QTRY_COMPARE(stackTop(), first);
    QTRY_VERIFY((dialog = first->property("_dialogUnableToConnect").value<QObject*>()) &&
                dialog->property("isOpened").toBool());
    QVERIFY(dialog->property("text").toString().contains(QStringLiteral("did not answer")));
    shot(QStringLiteral("uncovered-page-tells"));
    QMetaObject::invokeMethod(row, "openPage");
    QTRY_VERIFY(stack->property("depth").toInt() == 3 && !dialog->property("visible").toBool());
    QMetaObject::invokeMethod(m_backend->window.get(), "back");
    QTRY_VERIFY(stackTop() == first && dialog->property("isOpened").toBool());
    QMetaObject::invokeMethod(dialog, "reject");
    QTRY_COMPARE(stack->property("depth").toInt(), 1);
}

void TestDevicePageE2e::pushPage(const QString& file, const QString& uid)
{
    const QVariantList arg{QStringLiteral("qrc:/qml/deviceframe/") + file,
                           QVariantMap{{QStringLiteral("bindPrefix"), uid}}};
    QVariant pushed;
    QMetaObject::invokeMethod(m_backend->window.get(), "pushPage", Q_RETURN_ARG(QVariant, pushed),
                              Q_ARG(QVariant, QVariant(arg)));
}

QTEST_MAIN(TestDevicePageE2e)
#include "tst_devicepage_e2e.moc"
