#pragma once

// The window run's back end for page tests over a simulated device: the
// hub, the item service, the real scanner limited to the transports its
// factory makes and to the ports named in the extra-ports variable, the
// product store, the local device list, and an engine with the context
// properties the pages read, holding the test's harness window. Torn down
// in the order the window run uses.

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
#include "tests/qml/SourceFile.h"
#include "tests/sim/SimulatorControl.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "trends/graphs/GraphHandler.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QList>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtCore/QtEndian>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <optional>

#include <functional>
#include <memory>
#include <optional>

// Only serial transports: the others are left out at the factory.
class SerialOnlyFactory : public KxTransportFactory
{
public:
    KxScanTransport* createMqttLocal(quint8, const DupUpdateFinder*, const XupUpdateFinder*,
                                     QObject*) override
    {
        return nullptr;
    }
    KxScanTransport* createMqttPortal(quint8, const DupUpdateFinder*, const XupUpdateFinder*,
                                      QObject*) override
    {
        return nullptr;
    }
    KxScanTransport* createBluetooth(quint8, KxBleStorageInterface*, const UpdateFinder*, QObject*,
                                     std::function<void()>) override
    {
        return nullptr;
    }
    KxScanTransport* createNetwork(quint8, const QList<QByteArray>&, QObject*) override
    {
        return nullptr;
    }
};

class ScannedDeviceBackend
{
public:
    // What stands between the hub and the item service in a run that updates
    // firmware: the updaters' file receivers, the data link from the hub
    // through them to the service, and what the scanner reads before it
    // starts. The objects behind it outlive the back end.
    struct Between
    {
        KxQItemService::Updaters updaters;
        std::function<void(KxIf::DynamicHub&, KxQItemService&)> chain;
        std::function<void(KxDeviceScanner&)> beforeScan;
    };

    // `dictionary` must outlive the back end; `dataDir` holds the product
    // store. Without `between` the hub feeds the item service directly.
    ScannedDeviceBackend(const KxregDictionary& dictionary, KxTransportFactory* factory,
                         const QString& dataDir, const Between* between = nullptr);

    // Before the back end of a device page run: the settings and product
    // stores under `home`, the window run's registrations, and the program's
    // register dictionary (returned) and product table.
    static KxregDictionary prepareDevicePageRun(const QString& home,
                                                const QString& applicationName);

    // The simulated device with `table` (none: the simulator's own
    // registers) on a new pty that the scanner is told of; sending text
    // blocks is left to the test. Empty, or why not.
    static QString openSimulator(VuraviSimulator& sim, const QString& table);

    ~ScannedDeviceBackend();

    ScannedDeviceBackend(const ScannedDeviceBackend&) = delete;
    ScannedDeviceBackend& operator=(const ScannedDeviceBackend&) = delete;

    // Creates the engine and the harness window over the back end; the
    // component's errors when the window could not be made.
    QString openWindow(DesktopColorScheme& colorScheme, const QString& harnessQml);

    // On the list: a tap on the device's row once it shows (and `rowReady`
    // says so of it); the page that tap pushed, or null with `why` set.
    QQuickItem* tapDeviceRow(int timeoutMs, QString* why,
                             const std::function<bool(QQuickItem*)>& rowReady = {});

    QQuickWindow* quickWindow() const { return qobject_cast<QQuickWindow*>(window.get()); }

    QObject* stack() const { return window->property("stackView").value<QObject*>(); }

    QQuickItem* stackTop() const
    {
        QObject* s = stack();
        return s ? s->property("currentItem").value<QQuickItem*>() : nullptr;
    }

    // The simulated device's row in the local list on top of the stack, once
    // its product is known.
    QQuickItem* deviceRow() const;

    // The first visible item of that name below `from`, by the item tree
    // (Repeater rows are visual children only).
    static QQuickItem* visibleItem(QQuickItem* from, const QString& name);
    // The shown OK button of a dialog's button box, or null.
    static QQuickItem* okButton(QObject* dialog);

    // The texts of every visible item of that name below `from`, sorted.
    static QStringList visibleTexts(QQuickItem* from, const QString& name);

    // The text of the first visible item of that name below `from`, or a
    // marker that names the missing item (so a comparison shows which).
    static QString visibleText(QQuickItem* from, const QString& name)
    {
        QQuickItem* item = from ? visibleItem(from, name) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }

    void click(QQuickItem* item) const
    {
        QTest::mouseClick(
            quickWindow(), Qt::LeftButton, {},
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    ProductsHelper productsHelper;
    std::unique_ptr<KxIf::DynamicHub> hub;
    std::unique_ptr<KxQItemService> service;
    std::unique_ptr<KxDeviceScanner> scanner;
    std::unique_ptr<ProductDb> productDb;
    std::unique_ptr<KxQItemListModel> devices;
    std::unique_ptr<DevicesFilter> localDevices;
    std::unique_ptr<Translations> translations;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> window;
};

// What a page test over one scanned simulated device keeps, in the order it
// must go: the back end before the dictionary it reads and the simulator it
// talks to, all of them before the home folder with the run's stores. A test
// class derives from it beside QObject and resets the run in
// cleanupTestCase() with stopRun().
class ScannedDeviceFixture
{
protected:
    // `shotPrefix` begins the names of the test's pictures.
    explicit ScannedDeviceFixture(const QString& shotPrefix) : m_shotPrefix(shotPrefix) {}

    // Once per test case: the run's stores under the home folder and the
    // simulated device with `table` (none: the simulator's own registers).
    // Empty, or why not.
    QString openDevice(const QString& applicationName, const QString& table)
    {
        if (!m_home.isValid())
            return QStringLiteral("no home folder: ") + m_home.errorString();
        m_dictionary = ScannedDeviceBackend::prepareDevicePageRun(m_home.path(), applicationName);
        m_sim = std::make_unique<VuraviSimulator>();
        return ScannedDeviceBackend::openSimulator(*m_sim, table);
    }

    // The same, with the device under a fixed name (m_link), as a USB
    // adapter's port is: it can be unplugged and plugged in again on the
    // same path, where the scanner looks for it. Empty, or why not.
    QString openLinkedDevice(const QString& applicationName, const QString& table);
    // The device plugged in again under its fixed name after an unplug;
    // false, with the simulator's error, when it could not be.
    bool plugInAgain();

    // A new back end over the home folder's stores, with only serial
    // transports unless `factory` is given, and its harness window exposed
    // at `size` (when valid). Empty, or why not.
    QString startRun(const QString& harnessQml, const QSize& size = QSize(),
                     KxTransportFactory* factory = nullptr)
    {
        m_backend = std::make_unique<ScannedDeviceBackend>(
            m_dictionary, factory ? factory : &m_serialOnly,
            QDir(m_home.path()).filePath(QStringLiteral("data")));
        const QString error = m_backend->openWindow(m_colorScheme, harnessQml);
        if (!error.isEmpty())
            return error;
        QQuickWindow* window = m_backend->quickWindow();
        if (size.isValid())
            window->resize(size);
        return QTest::qWaitForWindowExposed(window) ? QString()
                                                    : QStringLiteral("the window never showed");
    }

    void stopRun()
    {
        m_backend.reset();
        m_sim.reset();
    }

    // Taps the device's row once it is listed: the page pushed for it, or
    // null when the row or the page did not come within `timeoutMs`.
    QQuickItem* openDevicePage(int timeoutMs)
    {
        QString why;
        QQuickItem* page = m_backend->tapDeviceRow(timeoutMs, &why);
        if (!page)
            qWarning("%s", qPrintable(why));
        return page;
    }

    // Opens the device's page, checks it is a `pageClass` and waits until it
    // is connected and its item set has live data. Empty, or why not.
    QString openLivePage(const QByteArray& pageClass, int timeoutMs, QQuickItem** page,
                         QObject** items)
    {
        *page = openDevicePage(timeoutMs);
        if (!*page)
            return QStringLiteral("no device page");
        const QByteArray className((*page)->metaObject()->className());
        if (!className.startsWith(pageClass))
            return QStringLiteral("the page is a %1").arg(QString::fromLatin1(className));
        if (!QTest::qWaitFor([&] { return (*page)->property("connected").toBool(); }, timeoutMs))
            return QStringLiteral("the page never connected");
        *items = (*page)->property("items").value<QObject*>();
        if (!*items)
            return QStringLiteral("the page has no item set");
        if (!QTest::qWaitFor([&] { return (*items)->property("liveDataReady").toBool(); },
                             timeoutMs))
            return QStringLiteral("no live data");
        return QString();
    }

    // The whole opening of a page test: the simulated device of `table`, the
    // program's run in a window of `size`, the live page of `pageClass` and
    // the model of its alert drawer. Empty, or why not.
    QString openPageWithDrawer(const QString& applicationName, const QString& table,
                               const QString& harnessQml, const QSize& size,
                               const QByteArray& pageClass, int timeoutMs, QQuickItem** page,
                               QObject** items, QObject** drawerModel)
    {
        QString error = openDevice(applicationName, table);
        if (error.isEmpty())
            error = startRun(harnessQml, size);
        if (error.isEmpty())
            error = openLivePage(pageClass, timeoutMs, page, items);
        if (!error.isEmpty())
            return error;
        QObject* drawer = (*page)->property("notifications").value<QObject*>();
        if (!drawer)
            return QStringLiteral("the page has no alert drawer");
        *drawerModel = drawer->property("alertsModel").value<QObject*>();
        return *drawerModel ? QString() : QStringLiteral("the alert drawer has no model");
    }

    // Sets a register of the simulated device by its dictionary name and
    // reports it at once; false when the dictionary has no such name.
    bool reportRegister(const QString& name, const QByteArray& bytes)
    {
        const std::optional<quint16> id = m_sim->registerIdOf(name);
        if (!id.has_value())
            return false;
        m_sim->setRegister(*id, bytes);
        m_sim->sendAsyncReport(*id);
        return true;
    }

    // The ids of an alert drawer's model in its order: "+id" for an active
    // entry, "-id" for a withdrawn one still listed.
    static QStringList drawerEntries(QObject* model)
    {
        QStringList out;
        const int count = model->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QJSValue row;
            QMetaObject::invokeMethod(model, "get", Q_RETURN_ARG(QJSValue, row), Q_ARG(int, i));
            const QString key = row.property(QStringLiteral("alarmKey")).toString();
            const bool cleared = !row.property(QStringLiteral("deletionTime")).toString().isEmpty();
            out << (cleared ? QStringLiteral("-") : QStringLiteral("+")) +
                       key.mid(1, key.size() - 2);
        }
        return out;
    }

    // Widens the window to the large-screen layout and waits for the page's
    // right-hand pane at its width of 360: the pane, or null when it never
    // came.
    QQuickItem* widenToSidePane(QQuickItem* page, int timeoutMs = 5000)
    {
        m_backend->quickWindow()->resize(1000, 800);
        auto* pane = page->findChild<QQuickItem*>(QStringLiteral("landscapePane"));
        if (!pane || !QTest::qWaitFor([&] { return pane->isVisible() && pane->width() == 360.0; },
                                      timeoutMs))
            return nullptr;
        return pane;
    }

    // Taps the page's settings button once it is enabled; false when it
    // never was.
    bool tapSettingsButton(QQuickItem* page, int timeoutMs)
    {
        auto* button = page->findChild<QQuickItem*>(QStringLiteral("settingsButton"));
        if (!button || !QTest::qWaitFor([&] { return button->isEnabled(); }, timeoutMs))
            return false;
        const QPointF centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(m_backend->quickWindow(), Qt::LeftButton, {}, centre.toPoint());
        return true;
    }

    // Pushes the page at `url` with the device page's prefix and item set
    // onto the side-panel stack of the open settings page (found by one of
    // its rows), as product info pushes a debug page: the new page, or null.
    static QQuickItem* pushOnSettingsStack(QQuickItem* page, QObject* items, const QString& rowName,
                                           const QString& url)
    {
        QObject* settings = page->findChild<QQuickItem*>(rowName);
        while (settings && !settings->property("stackView").isValid())
            settings = settings->parent();
        auto* stack = settings ? settings->property("stackView").value<QObject*>() : nullptr;
        if (!stack)
            return nullptr;
        const QVariantList pushed{
            url, QVariantMap{{QStringLiteral("bindPrefix"), page->property("bindPrefix")},
                             {QStringLiteral("items"), QVariant::fromValue(items)}}};
        QVariant top;
        QMetaObject::invokeMethod(stack, "safePush", Q_RETURN_ARG(QVariant, top),
                                  Q_ARG(QVariant, QVariant(pushed)));
        return qvariant_cast<QQuickItem*>(top);
    }

    // A picture of the window, <prefix>-<name>.png in the folder that
    // TC_SHOTS_DIR names, when it names one; run under xvfb-run for the
    // pictures to show everything.
    void shot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("TC_SHOTS_DIR");
        if (dir.isEmpty())
            return;
        // One picture per theme; the scheme the test ran with comes back after.
        const DesktopColorScheme::Scheme scheme = m_colorScheme.colorScheme();
        for (const auto theme : {DesktopColorScheme::Light, DesktopColorScheme::Dark}) {
            m_colorScheme.setColorScheme(theme);
            // Let layouts, transitions and animations settle after the state
            // was reached.
            QTest::qWait(500);
            const QString file =
                QStringLiteral("%1-%2-%3.png")
                    .arg(m_shotPrefix, name,
                         theme == DesktopColorScheme::Dark ? QStringLiteral("dark")
                                                           : QStringLiteral("light"));
            QVERIFY2(m_backend->quickWindow()->grabWindow().save(QDir(dir).filePath(file)),
                     qPrintable(file));
        }
        m_colorScheme.setColorScheme(scheme);
    }

    // The same, for a name the test knows to be there.
    void setRegister(const QString& name, const QByteArray& bytes)
    {
        QVERIFY2(reportRegister(name, bytes), qPrintable(name));
    }

    // The text of the shown item of that name under `from`, or a marker
    // naming it when none is shown.
    static QString shownText(QQuickItem* from, const QString& name)
    {
        QQuickItem* item = from ? ScannedDeviceBackend::visibleItem(from, name) : nullptr;
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(name);
    }

    // Closes the page's alert drawer, which opens on every new alert, and
    // marks its entries seen, so that no card of theirs stands above its
    // bar: the pictures of the layouts want the page.
    static void closeDrawer(QQuickItem* page)
    {
        QObject* drawer = page->property("notifications").value<QObject*>();
        QVERIFY(drawer);
        QMetaObject::invokeMethod(drawer, "close");
        QMetaObject::invokeMethod(drawer, "acknowledgeAll");
        QTRY_VERIFY(drawer->property("closed").toBool());
    }

    // The rows of a CSV file as python's csv module splits them.
    static QList<QStringList> csvRows(const QString& file)
    {
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv,sys,json\n"
                                     "print(json.dumps(list(csv.reader(open(sys.argv[1], "
                                     "newline='', encoding='utf-8')))))"),
                      file});
        if (!python.waitForFinished(10000) || python.exitCode() != 0)
            return {};
        QList<QStringList> rows;
        const QJsonArray all = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
        for (const QJsonValue& row : all) {
            QStringList fields;
            for (const QJsonValue& f : row.toArray())
                fields << f.toString();
            rows << fields;
        }
        return rows;
    }

    // An item of an item set by group and member name.
    static QObject* member(QObject* from, const char* group, const char* item)
    {
        QObject* g = from->property(group).value<QObject*>();
        return g ? g->property(item).value<QObject*>() : nullptr;
    }

    // The history of `items` exported as the page's button does it, into
    // `fileName` in the home folder, and read back as the csv module reads
    // it; no rows when the export failed.
    QList<QStringList> exportedHistory(QObject* items, const QString& fileName) const
    {
        const QString file = QDir(m_home.path()).filePath(fileName);
        QVariant written;
        if (!QMetaObject::invokeMethod(items, "exportHistoryToCSV", Q_RETURN_ARG(QVariant, written),
                                       Q_ARG(QVariant, QUrl::fromLocalFile(file).toString())) ||
            !written.toBool())
            return {};
        return csvRows(file);
    }

    // The simulator's write-log line of the register named `name`.
    QString logLine(const char* name, const QByteArray& bytes) const
    {
        return SimulatorControl::logLine(m_sim->registerIdOf(QString::fromLatin1(name)).value(),
                                         bytes);
    }

    // A 32-bit register value as the device sends it.
    static QByteArray littleEndian32(quint32 value)
    {
        QByteArray bytes(4, '\0');
        qToLittleEndian(value, bytes.data());
        return bytes;
    }

    QTemporaryDir m_home;
    DesktopColorScheme m_colorScheme{false};
    SerialOnlyFactory m_serialOnly;
    std::unique_ptr<VuraviSimulator> m_sim;
    // The device's fixed name, after openLinkedDevice().
    QString m_link;
    KxregDictionary m_dictionary;
    std::unique_ptr<ScannedDeviceBackend> m_backend;

private:
    QString m_shotPrefix;
};
