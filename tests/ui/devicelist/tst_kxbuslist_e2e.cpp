// A JD3 bus interface in the device list as the program runs it: the real
// scanner finds a pty that its port list calls "JD3" and hands it to the
// program's bus layer, which serves a scenario whose units answer late. The
// row says "Retrieving data" with its busy bar, "Can't connect" at once
// while the interface does not answer, and the product's model once the
// units have answered. Then the unit's settings: a limit entered on the
// General page reaches the bus layer and shows as stored only once the
// layer echoes it. A limit typed on the overview's tile that the unit does
// not take is said under the tile, with the unit's own maximum.
#include "devices/kxbus/KxbusInterfaceService.h"
#include "devices/kxbus/KxbusScenario.h"
#include "devices/scanner/KxDeviceScanner.h"
#include "devices/scanner/KxTransportFactory.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/sim/PtyPair.h"
#include "tests/ui/ScannedDeviceBackend.h"

#include <QtCore/QFile>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtTest/QtTest>

#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr int FindTimeoutMs = 15000;

// The scenario's units: their items and settings, which come the given time
// after the bus service.
QByteArray scenario(int answerDelayMs)
{
    return QStringLiteral(R"({"echoDelayMs": 200, "answerDelayMs": %1,
        "items": {"/ProductId": "0x2612", "/FirmwareVersion": "0x505", "/ShortIds": 1,
                  "/KxbusError": 0, "/Connected": 1, "/ConnectionProgress": 1,
                  "/Devices/NumberOfDorvas": 1, "/Ac/NumberOfAcInputs": 1,
                  "/Devices/0/Settings/RequiredConfigLevel": 11,
                  "/Devices/0/Settings/ReadProgress": 100,
                  "/Ac/ActiveIn/CurrentLimitIsAdjustable": 1},
        "settings": {"/Devices/0/Settings/AcCurrentLimit":
                         {"value": 16, "min": 3, "max": 50, "default": 16},
                     "/Ac/ActiveIn/CurrentLimit": {"value": 16, "min": 0, "max": 50}}})")
        .arg(answerDelayMs)
        .toUtf8();
}

class BusFactory : public SerialOnlyFactory
{
public:
    KxScanBusInterface* createBusInterface(const QString& location, KxQItem* root,
                                           const QString& folder) override
    {
        if (!bus) {
            bus = std::make_unique<KxbusInterfaceService>(root, folder);
            if (!bus->enterScenario(scenario))
                qWarning("scenario not usable");
        }
        bus->setSerial(location);
        return bus.get();
    }
    QString scenario;
    std::unique_ptr<KxbusInterfaceService> bus;
};

} // namespace

class TestKxbusListE2e : public QObject, ScannedDeviceFixture
{
    Q_OBJECT

public:
    TestKxbusListE2e() : ScannedDeviceFixture(QStringLiteral("kxbuslist")) {}

private slots:
    void initTestCase();
    void rowFollowsTheBus();
    void refusedLimitSaidUnderTheTile();
    void settingReachesTheBus();
    void cleanupTestCase();

private:
    QQuickItem* busRow() const;
    QString statusText() const;
    // The busy bar of the row as it is now: the list may make the row anew.
    bool progressShown() const;

    QQuickItem* devicePage();

    PtyPair mPty;
    QQuickItem* mPage = nullptr;
    BusFactory mFactory;
    QTemporaryDir mDir;
};

void TestKxbusListE2e::initTestCase()
{
    QVERIFY(mDir.isValid());
    const QString simError = openDevice(QStringLiteral("tst_kxbuslist_e2e"), QString());
    QVERIFY2(simError.isEmpty(), qPrintable(simError));
    // Only the bus: the serial simulator stays out of this list.
    qunsetenv(KxDeviceScanner::ExtraPortsVariable);
    QVERIFY(mPty.open());
    // The units answer once the test has seen the row without them (the
    // scenario entered again without a wait), not on their own in the time
    // the test runs.
    mFactory.scenario = mDir.filePath(QStringLiteral("bus.json"));
    QFile file(mFactory.scenario);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scenario(KxbusScenario::MaxEchoDelayMs));
    file.close();
    const QString error = startRun(tcSourceFile(TC_HARNESS_QML), QSize(), &mFactory);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestKxbusListE2e::cleanupTestCase()
{
    stopRun();
}

QQuickItem* TestKxbusListE2e::busRow() const
{
    auto* stack = m_backend->window->property("stackView").value<QQuickItem*>();
    QQuickItem* list =
        stack ? stack->findChild<QQuickItem*>(QStringLiteral("localDevicesListView")) : nullptr;
    auto* content = list ? list->property("contentItem").value<QQuickItem*>() : nullptr;
    if (!content)
        return nullptr;
    const QList<QQuickItem*> items = content->childItems();
    for (QQuickItem* item : items) {
        if (item->property("bindPrefix").toString().contains(QLatin1String(".kxbus.")) &&
            item->isVisible())
            return item;
    }
    return nullptr;
}

QString TestKxbusListE2e::statusText() const
{
    QQuickItem* row = busRow();
    auto* label = row ? row->findChild<QQuickItem*>(QStringLiteral("secondLineLabel")) : nullptr;
    return label ? label->property("text").toString() : QString();
}

bool TestKxbusListE2e::progressShown() const
{
    QQuickItem* row = busRow();
    auto* bar = row ? row->findChild<QQuickItem*>(QStringLiteral("kxbusProgress")) : nullptr;
    return bar && bar->isVisible();
}

void TestKxbusListE2e::rowFollowsTheBus()
{
    const QString port = mPty.path();
    m_backend->scanner->setPortLister([port] {
        return QList<KxDeviceScanner::PortEntry>{{"ttyJD3", port, "USB JD3 bus interface", ""}};
    });
    m_backend->scanner->start(false, true, false);
    QVERIFY(mFactory.bus);
    QTRY_VERIFY_WITH_TIMEOUT(busRow(), FindTimeoutMs);
    QTRY_COMPARE(statusText(), QStringLiteral("Retrieving data"));
    QVERIFY(progressShown());
    shot(QStringLiteral("retrieving"));

    // The interface stops answering: at once, long before the 30 s window ends.
    KxQItem* service = mFactory.bus->service();
    service->itemGetOrCreate(QStringLiteral("/JdxNotResponding"), true, false)
        ->produceValue(1, KxQItem::Synchronized);
    QTRY_COMPARE_WITH_TIMEOUT(statusText(), QStringLiteral("Can't connect, click for details"),
                              2000);
    QVERIFY(!progressShown());
    shot(QStringLiteral("cant-connect"));
    service->itemGet(QStringLiteral("/JdxNotResponding"))->produceValue(0, KxQItem::Synchronized);
    QTRY_COMPARE_WITH_TIMEOUT(statusText(), QStringLiteral("Retrieving data"), 2000);

    // The units answer: the model of their product.
    const QString answered = mDir.filePath(QStringLiteral("answered.json"));
    QFile file(answered);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(scenario(0));
    file.close();
    QVERIFY(mFactory.bus->enterScenario(answered));
    QTRY_COMPARE_WITH_TIMEOUT(statusText(), QStringLiteral("Felmar 2612"), FindTimeoutMs);
    QVERIFY(!progressShown());
    shot(QStringLiteral("ready"));
}

QQuickItem* TestKxbusListE2e::devicePage()
{
    if (!mPage && busRow())
        mPage = openDevicePage(FindTimeoutMs);
    return mPage;
}

// The unit takes up to 50 A, the dialog up to 100: the tile tapped, 60
// typed at once and Return. The unit refuses; the tile keeps its value and
// says why under it, and the unit's limit is as it was.
void TestKxbusListE2e::refusedLimitSaidUnderTheTile()
{
    QQuickItem* page = devicePage();
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->property("connected").toBool(), FindTimeoutMs);
    QQuickItem* tile = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (tile = ScannedDeviceBackend::visibleItem(page, QStringLiteral("currentLimitRect"))),
        FindTimeoutMs);
    QTRY_COMPARE(tile->property("label").toString(), QStringLiteral("16.0A"));
    KxQItem* limit = mFactory.bus->service()->itemGet(QStringLiteral("/Ac/ActiveIn/CurrentLimit"));
    QVERIFY(limit);

    m_backend->click(tile);
    QQuickWindow* window = m_backend->quickWindow();
    QTest::keyClick(window, Qt::Key_6);
    QTest::keyClick(window, Qt::Key_0);
    QTest::keyClick(window, Qt::Key_Return);
    auto* dialog = page->findChild<QObject*>(QStringLiteral("currentLimitDialog"));
    QVERIFY(dialog);
    QTRY_VERIFY(!dialog->property("visible").toBool());
    QTRY_COMPARE(m_backend->visibleText(page, QStringLiteral("currentLimitRefusal")),
                 QStringLiteral("The device refused 60.0A: it takes at most 50.0A"));
    shot(QStringLiteral("refused-limit"));
    QCOMPARE(limit->state(), KxQItem::Synchronized);
    QCOMPARE(limit->getLocalValue().toDouble(), 16.0);
    QCOMPARE(tile->property("label").toString(), QStringLiteral("16.0A"));

    // A limit the unit takes: the words go once it is on its way.
    m_backend->click(tile);
    QTest::keyClick(window, Qt::Key_2);
    QTest::keyClick(window, Qt::Key_5);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(!ScannedDeviceBackend::visibleItem(page, QStringLiteral("currentLimitRefusal")));
    QTRY_COMPARE_WITH_TIMEOUT(limit->getLocalValue().toDouble(), 25.0, 5000);
    QTRY_COMPARE(tile->property("label").toString(), QStringLiteral("25.0A"));
    // Closed, so that its overlay takes no tap of the page's.
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

void TestKxbusListE2e::settingReachesTheBus()
{
    QQuickItem* page = devicePage();
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(page->property("connected").toBool(), FindTimeoutMs);
    QQuickItem* settings = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        settings = page->findChild<QQuickItem*>(QStringLiteral("pageSettingsKxBus")), 5000);
    QQuickItem* settingsButton = page->findChild<QQuickItem*>(QStringLiteral("settingsButton"));
    QTRY_VERIFY(settingsButton->isEnabled() && !m_backend->stack()->property("busy").toBool());
    m_backend->click(settingsButton);
    QTRY_VERIFY(page->property("settingsPageIsActive").toBool());
    // As after the installer password.
    settings->setProperty("requirePassword", false);
    QTRY_VERIFY(settings->property("settingsGroupEnabled").toBool());
    QQuickItem* general = settings->findChild<QQuickItem*>(QStringLiteral("generalRow"));
    QVERIFY(general);
    QMetaObject::invokeMethod(general, "open");
    auto* stack = settings->property("stackView").value<QObject*>();
    QTRY_VERIFY(stack->property("currentItem").value<QQuickItem*>() != settings &&
                !stack->property("busy").toBool());
    auto* sub = stack->property("currentItem").value<QQuickItem*>();
    QQuickItem* row = sub->findChild<QQuickItem*>(QStringLiteral("ac1LimitRow"));
    QVERIFY(row && row->isVisible());
    QTRY_COMPARE(m_backend->visibleText(row, QStringLiteral("valueLabel")),
                 QStringLiteral("16.0A"));
    shot(QStringLiteral("general"));

    auto* dialog = row->property("dialog").value<QObject*>();
    QVERIFY(dialog);
    QMetaObject::invokeMethod(dialog, "open");
    dialog->setProperty("realValue", 20.5);
    QMetaObject::invokeMethod(dialog, "accept");
    KxQItem* limit =
        mFactory.bus->service()->itemGet(QStringLiteral("/Devices/0/Settings/AcCurrentLimit"));
    QVERIFY(limit);
    // Not stored before the layer's echo; then the row shows it.
    QCOMPARE(limit->state(), KxQItem::Storing);
    // A poll answered before the echo may show the old value for a moment
    // on a loaded machine; what counts is that the echo brings the new one.
    QTRY_VERIFY_WITH_TIMEOUT(limit->state() == KxQItem::Synchronized &&
                                 qFuzzyCompare(limit->getLocalValue().toDouble(), 20.5),
                             30000);
    QTRY_COMPARE(m_backend->visibleText(row, QStringLiteral("valueLabel")),
                 QStringLiteral("20.5A"));
}

QTEST_MAIN(TestKxbusListE2e)
#include "tst_kxbuslist_e2e.moc"
