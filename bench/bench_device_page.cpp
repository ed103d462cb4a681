// A device page over the serial device simulator: the time from pushing
// the page to its live data being ready and to all its settings being
// fetched, with the number of register requests (one per register) and
// their wire time at 19200 baud (10 bits a byte, both ways), unpaced and
// with the simulator pacing its bytes as the wire would, on a thread of its
// own, where the exchange's floor (every request and answer as the line
// carried them) is reported beside it, and the time to all settings over
// that exchange (ratio_to_exchange) is the headline printed after the
// table; and the frame time
// of the page with its blur on beside the same page without it, rendering
// continuously (meaningful under xvfb-run, where the blur is drawn). The
// solar charger's and the smart AC charger's own pages run the same way
// against the simulator's full profiles, whose every settings group they
// wait for (the requests sent before live data was ready show that the live
// group goes first), and so do the
// modular BMS's page against its profile, whose 137 distributor items are
// one of the settings groups, and the compact rezur OVA's page; both build
// their status column in both layouts at once on a desktop, so the first
// frame is measured too. The rezur OVA's page is measured once more with its
// side-pane column held off, the one live column a phone builds, as the
// reference of what the second column costs, and the modular BMS's page in a
// window too narrow for its side pane beside it. The alert drawer's calls on
// connect are counted, and the modular BMS's older 16-fuse check is timed as
// often as its connect runs it, beside one pass.
//
// The lithium battery's page runs the same way over its eight-cell profile.
// The compact BMS's page over a bank of three batteries measures its Battery
// tab: the data requests it writes each second while shown, beside the plan
// of one every 500 ms, and the per-battery reports they bring back.
//
// The inverter/charger's grid page runs over the QF profile, paced: from its
// creation to its first frame beside a page of as many plain spin-box rows,
// and a grid-code change until every row the new code defines holds a value
// again, beside the wire time of the reads it caused.
#include "app/shell/DesktopColorScheme.h"
#include "bench/BenchLoop.h"
#include "bench/BenchSummary.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/helpers/GridCodesHelper.h"
#include "registers/helpers/KxRegsHelper.h"
#include "registers/service/KxQItemService.h"
#include "registers/service/KxQItemServiceDevice.h"
#include "registers/translate/KxregDataTranslator.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "settings/SettingsManager.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"
#include "trends/graphs/GraphHandler.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr quint8 InterfaceId = 4;
constexpr int WaitMs = 60000;
constexpr double Baud = 19200.0;

// Opens of a case, or 1 with TC_BENCH_ONCE set: under ctest the benchmark is
// a smoke run that every case still works, whose figures nobody reads, so
// one open each is enough there; the figures in bench/README.md come from
// runs by hand with the full counts. Read when the cases are registered,
// before main.
int runs(int byHand)
{
    static const bool once = qEnvironmentVariableIntValue("TC_BENCH_ONCE") > 0;
    return once ? 1 : byHand;
}

// A solar charger's page as the family pages declare one: a live group and
// a settings group of the simulator's registers.
const char kPage[] = R"(
import QtQuick
import qml
DevicePage {
    id: page
    itemsComponent: ProductZUdiItems {
        id: set
        bindPrefix: page.bindPrefix
        readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
            readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Dc/0/Voltage") }
            readonly property ZUdiItem batteryCurrent: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Dc/0/Current") }
            readonly property ZUdiItem pvVoltage: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Pv/V") }
            readonly property ZUdiItem pvPower: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Yield/Power") }
            readonly property ZUdiItem state: ZUdiItem { bind: Utils.path(set.bindPrefix, "/State") }
            readonly property ZUdiItem error: ZUdiItem { bind: Utils.path(set.bindPrefix, "/ErrorCode") }
            readonly property ZUdiItem temperature: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Dc/0/Temperature") }
        }
        readonly property ZUdiItemGroup charger_settings: ZUdiItemGroup {
            readonly property ZUdiItem mode: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Mode") }
            readonly property ZUdiItem absorption: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Settings/AbsorptionVoltage") }
            readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Settings/BatteryVoltage") }
            readonly property ZUdiItem batteryType: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Settings/BatteryType") }
            readonly property ZUdiItem loadControl: ZUdiItem { bind: Utils.path(set.bindPrefix, "/Settings/LoadOutputControl") }
        }
    }
}
)";

// A family's own page, the simulator profile it is opened on and whether it
// reads grid codes. A page outside the module is a file of the tests.
// `heldOffLoader` names a loader of the page that is kept inactive.
struct Family
{
    const char* profile;
    const char* page;
    bool gridCodes = false;
    const char* heldOffLoader = nullptr;
};
const Family kSolarCharger{TC_SOLAR_PROFILE, "qrc:/qml/solarcharger/PageSolarCharger.qml"};
const Family kModularBms{TC_MODULAR_BMS_PROFILE, "qrc:/qml/modularbms/PageTavokRezurOVA.qml"};
const Family kRezurOva{TC_REZUR_OVA_PROFILE, "qrc:/qml/compactbms/PageRezurOva.qml"};
const Family kRezurOvaOneColumn{TC_REZUR_OVA_PROFILE, "qrc:/qml/compactbms/PageRezurOva.qml", false,
                                "landscapeLoader"};
const Family kInverter{TC_INVERTER_PROFILE, TC_INVERTER_HARNESS, true};
// Its 744-item set binds its 665 history items at once, whether or not the
// History tab is ever opened.
const Family kSmartCharger{TC_SMART_CHARGER_PROFILE, "qrc:/qml/accharger/PageSmartCharger.qml"};
// The Quendo XS converter's 950 items: the same history, the trend
// exchange, and its Trends tab made with the page.
const Family kBuckBoost{TC_BUCKBOOST_PROFILE, "qrc:/qml/dcdc/PageBuckBoost.qml"};
const Family kPramel{TC_PRAMEL_PROFILE, "qrc:/qml/lithium/PagePramel.qml"};
const Family kBatteryBank{TC_BANK_PROFILE, "qrc:/qml/compactbms/PagePimbrel.qml"};
// The inverter/chargers' own pages: the QF page reads grid codes, the HS
// page has none.
const Family kQfPage{TC_INVERTER_PROFILE, "qrc:/qml/inverterpages/PageRodavaviDA.qml", true};
const Family kHsPage{TC_INVERTER_HS_PROFILE, "qrc:/qml/inverterpages/PageDorvaHS.qml"};
// Its item set is made for all 24 outputs and 16 inputs the box may have,
// whichever of them its masks wire.
const Family kLestrane{TC_LESTRANE_PROFILE, "qrc:/qml/lestrane/PageLestrane.qml"};
// The inverter with a solar charger: about 500 items, 407 of them its
// 31-day history, bound at once.
const Family kDaskelPage{TC_DASKEL_PROFILE, "qrc:/qml/inverterstandalone/PageDaskel.qml"};
// A Morrin-IP65 with three outputs, its display and its relay thresholds.
const Family kMorrinCharger{TC_MORRIN_PROFILE, "qrc:/qml/morrincharger/PageMorrinCharger.qml"};

struct Rig
{
    QTemporaryDir home;
    DesktopColorScheme colorScheme{false};
    KxregDictionary dictionary;
    // The catalogue the pages look their product up in; the harness hands
    // it to the catalogue script as the program's window does.
    ProductsHelper productsHelper;
    VuraviSimulator sim;
    std::unique_ptr<KxIf::DynamicHub> hub;
    std::unique_ptr<KxQItemService> service;
    std::unique_ptr<QtKxDirectStack> driver;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQmlComponent> firstPage;
    std::unique_ptr<QObject> window;
    std::unique_ptr<QQmlComponent> page;
    QString uid;

    std::unique_ptr<GridCodesHelper> gridCodes;
    KxRegsHelper kxRegs;
    // Where the simulator runs when it has a thread of its own: a device
    // answers on its own clock, whatever the program's thread is busy with,
    // so a page's host work shows in the time instead of also delaying the
    // device's reading of the requests.
    QThread simThread;

    // `family` null: the generic page over the simulator's own charger.
    // `ownThread`: the simulator runs on `simThread`; what it received is
    // then read through onSim().
    bool start(bool paced, const Family* family = nullptr, bool ownThread = false)
    {
        dictionary = KxregDictionaryLoader::load(
            QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
            QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
        if (family && !sim.loadRegisters(tcSourceFile(family->profile))) {
            std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
            return false;
        }
        if (!sim.openPty())
            return false;
        sim.setTextBlockInterval(0);
        sim.setBytePacing(paced);
        if (ownThread) {
            simThread.start();
            sim.moveToThread(&simThread);
        }
        hub = std::make_unique<KxIf::DynamicHub>();
        service = std::make_unique<KxQItemService>(KxQItems::getRoot(), dictionary,
                                                   KxQItemService::Updaters());
        service->setPublisher(hub.get());
        hub->connect(static_cast<KxIf::SubscriberAbstract*>(service.get()));
        hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(service.get()));
        driver = std::make_unique<QtKxDirectStack>(sim.portPath(), InterfaceId, true, 2);
        wireSerialTransport(*hub, *driver, InterfaceId);
        driver->start();
        const quint16 productId = onSim([this] { return sim.productId(); });
        // The device's service, whatever type its product gives it: the one
        // on this interface (named as the service keeps it: a deep TMPDIR
        // makes the port's path longer than that) that reports the
        // simulator's product id.
        const QString suffix =
            QLatin1Char('.') +
            KxQItemService::deviceName(
                KxQItemService::interfaceNameFromDescription(
                    QtKxDirectStack::interfaceNameFor(sim.portPath()), InterfaceId),
                1);
        if (!waitFor([&] {
                for (KxQItem* child : KxQItems::getRoot()->itemChildren()) {
                    // A family measured before leaves its service in the tree.
                    KxQItem* product = child->itemGet(QStringLiteral("/ProductId"));
                    if (child->id().endsWith(suffix) && product &&
                        product->getLocalValue().toUInt() == productId) {
                        uid = child->id();
                        return true;
                    }
                }
                return false;
            }))
            return false;
        waitFor([&] { return driver->outstanding() == 0u; });

        engine = std::make_unique<QQmlEngine>();
        quickpage::prepareEngine(*engine, colorScheme);
        engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                                  &productsHelper);
        QQmlComponent harness(engine.get(), QUrl::fromLocalFile(tcSourceFile(TC_HARNESS_QML)));
        // As in the program: the device page goes onto the stack over a first
        // page (the device list there), with the stack's push transition, and
        // the window's incubation controller builds the asynchronous loaders
        // between frames, as the program's application engine has it do; without
        // one every such loader builds at once.
        firstPage = std::make_unique<QQmlComponent>(engine.get());
        firstPage->setData("import QtQuick\nItem {}\n",
                           QUrl(QStringLiteral("qrc:/qml/bench_first_page.qml")));
        window.reset(harness.createWithInitialProperties(
            {{QStringLiteral("firstPage"), QVariant::fromValue<QObject*>(firstPage.get())}}));
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(harness.errorString()));
            return false;
        }
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window.get()))
            engine->setIncubationController(quickWindow->incubationController());
        if (family && family->gridCodes) {
            // Read against the dictionary loaded above, as the window run does.
            KxRegsHelper::init();
            gridCodes = std::make_unique<GridCodesHelper>();
            engine->rootContext()->setContextProperty(QStringLiteral("GridCodesHelper"),
                                                      gridCodes.get());
            engine->rootContext()->setContextProperty(QStringLiteral("KxRegsHelper"), &kxRegs);
        }
        page = std::make_unique<QQmlComponent>(engine.get());
        if (family) {
            const QString url = QString::fromUtf8(family->page);
            page->loadUrl(url.startsWith(QLatin1String("qrc:"))
                              ? QUrl(url)
                              : QUrl::fromLocalFile(tcSourceFile(family->page)));
        } else
            page->setData(kPage, QUrl(QStringLiteral("qrc:/qml/bench_device_page.qml")));
        if (!page->isReady())
            std::fprintf(stderr, "%s\n", qPrintable(page->errorString()));
        return page->isReady();
    }

    ~Rig()
    {
        if (simThread.isRunning()) {
            onSim([this] { sim.moveToThread(qApp->thread()); });
            simThread.quit();
            simThread.wait();
        }
        window.reset();
        engine.reset();
        driver.reset();
        if (hub) {
            hub->clearSubscribers();
            hub->clearCtrlSubscribers();
        }
        service.reset();
        hub.reset();
    }

    // `f` run where the simulator lives, the caller waiting for it.
    template <typename F> auto onSim(F f) const -> decltype(f())
    {
        if (sim.thread() == QThread::currentThread())
            return f();
        if constexpr (std::is_void_v<decltype(f())>) {
            QMetaObject::invokeMethod(const_cast<VuraviSimulator*>(&sim), f,
                                      Qt::BlockingQueuedConnection);
        } else {
            decltype(f()) result{};
            QMetaObject::invokeMethod(
                const_cast<VuraviSimulator*>(&sim), [&] { result = f(); },
                Qt::BlockingQueuedConnection);
            return result;
        }
    }
    void clearReceived()
    {
        onSim([this] { sim.clearReceived(); });
    }
    int receivedHexRequests() const
    {
        return onSim([this] { return sim.receivedHexRequests(); });
    }
    qint64 pacedWireNs() const
    {
        return onSim([this] { return sim.wireTimeNs(); });
    }

    template <typename F> static bool waitFor(F done) { return BenchLoop::waitFor(done, WaitMs); }

    QQuickItem* push()
    {
        QVariant pushed;
        const QVariantList arg{QVariant::fromValue<QObject*>(page.get()),
                               QVariantMap{{QStringLiteral("bindPrefix"), uid}}};
        QMetaObject::invokeMethod(window.get(), "pushPage", Q_RETURN_ARG(QVariant, pushed),
                                  Q_ARG(QVariant, QVariant(arg)));
        return qvariant_cast<QQuickItem*>(pushed);
    }

    // Back to the first page alone, the next push again with its transition.
    void popAll()
    {
        auto* stack = window->property("stackView").value<QObject*>();
        QMetaObject::invokeMethod(stack, "clear");
        QVariant pushed;
        QMetaObject::invokeMethod(window.get(), "pushPage", Q_RETURN_ARG(QVariant, pushed),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(firstPage.get())));
        QCoreApplication::processEvents();
    }

    // Wire time of every hex request since the last clear and of an answer
    // of the same length, in seconds.
    double wireSeconds() const
    {
        double bytes = 0;
        const QList<QByteArray> frames = onSim([this] { return sim.receivedFrames(); });
        for (const QByteArray& frame : frames)
            bytes += 2.0 * (frame.size() + 1); // the line end, both ways
        return bytes * 10.0 / Baud;
    }
};

// Counts the raises and withdrawals a page's alert drawer is handed, so that
// the cost of what a page does with its alerts on connect can be told.
const char kDrawerCalls[] = R"(
import QtQml
Connections {
    property int calls: 0
    function onAlarmCreated(alarm) { ++calls }
    function onAlarmRemoved(alarm) { ++calls }
}
)";

std::unique_ptr<QObject> countDrawerCalls(QQmlEngine& engine, QQuickItem* page)
{
    QObject* drawer = page ? page->property("notifications").value<QObject*>() : nullptr;
    if (!drawer)
        return nullptr;
    QQmlComponent component(&engine);
    component.setData(kDrawerCalls, QUrl(QStringLiteral("qrc:/qml/bench_drawer_calls.qml")));
    return std::unique_ptr<QObject>(component.createWithInitialProperties(
        {{QStringLiteral("target"), QVariant::fromValue(drawer)}}));
}

// `width` 0 keeps the harness window's 800, where a desktop builds the page's
// status column in both of its layouts; 400 builds the narrow one only.
void openPage(benchmark::State& state, bool paced, const Family* family = nullptr, int width = 0)
{
    Rig rig;
    if (!rig.start(paced, family, paced)) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    if (width > 0)
        rig.window->setProperty("width", width);
    int drawerCalls = 0;
    double live = 0;
    double settings = 0;
    double frame = 0;
    int requests = 0;
    int liveRequests = 0;
    double wire = 0;
    int sideColumn = -1;
    double liveWire = 0;
    double exchangeWire = 0;
    auto* window = qobject_cast<QQuickWindow*>(rig.window.get());
    for (auto _ : state) {
        rig.clearReceived();
        const qint64 wireBefore = rig.pacedWireNs();
        QElapsedTimer clock;
        clock.start();
        bool swapped = false;
        const QMetaObject::Connection onFrame =
            window ? QObject::connect(window, &QQuickWindow::frameSwapped,
                                      [&] {
                                          if (!swapped)
                                              frame = clock.nsecsElapsed() / 1e6;
                                          swapped = true;
                                      })
                   : QMetaObject::Connection();
        QQuickItem* page = rig.push();
        if (page && family && family->heldOffLoader) {
            // Before the first event pass: the page lets its loaders start
            // only once its items may load.
            QObject* loader = page->findChild<QObject*>(QString::fromUtf8(family->heldOffLoader));
            if (!loader) {
                state.SkipWithError("no such loader");
                return;
            }
            loader->setProperty("active", false);
        }
        const std::unique_ptr<QObject> calls = countDrawerCalls(*rig.engine, page);
        QObject* items = nullptr;
        if (!page || !Rig::waitFor([&] {
                items = page->property("items").value<QObject*>();
                return items && items->property("liveDataReady").toBool();
            })) {
            state.SkipWithError("live data never ready");
            return;
        }
        live = clock.nsecsElapsed() / 1e6;
        liveRequests = rig.receivedHexRequests();
        liveWire = rig.wireSeconds() * 1e3;
        if (!Rig::waitFor([&] { return items->property("allSettingsFetched").toBool(); })) {
            state.SkipWithError("settings never fetched");
            return;
        }
        settings = clock.nsecsElapsed() / 1e6;
        drawerCalls = calls ? calls->property("calls").toInt() : 0;
        state.SetIterationTime(settings / 1e3);
        // Whether the page built its side-pane column, where it has one.
        if (auto* side = page->findChild<QObject*>(QStringLiteral("landscapeLoader")))
            sideColumn = side->property("item").value<QObject*>() ? 1 : 0;
        requests = rig.receivedHexRequests();
        wire = rig.wireSeconds() * 1e3;
        exchangeWire = (rig.pacedWireNs() - wireBefore) / 1e6;
        QObject::disconnect(onFrame);
        rig.popAll();
    }
    state.counters["first_frame_ms"] = frame;
    state.counters["live_ms"] = live;
    state.counters["settings_ms"] = settings;
    state.counters["requests"] = requests;
    state.counters["requests_to_live"] = liveRequests;
    state.counters["wire_ms_19200"] = wire;
    state.counters["ratio_to_wire"] = wire > 0 ? settings / wire : 0;
    if (paced) {
        // The bytes both ways as the line carried them: the answers are
        // longer than their requests, so this is the floor of the exchange.
        state.counters["exchange_wire_ms"] = exchangeWire;
        state.counters["ratio_to_exchange"] = exchangeWire > 0 ? settings / exchangeWire : 0;
    }
    if (sideColumn >= 0)
        state.counters["side_column"] = sideColumn;
    state.counters["drawer_calls"] = drawerCalls;
    // Live data beside the wire time of the requests sent until then.
    state.counters["live_ratio_to_wire"] = liveWire > 0 ? live / liveWire : 0;
}

void BM_OpenPage_Unpaced(benchmark::State& state)
{
    openPage(state, false);
}
// One open per run: a device once read keeps its values in the item tree,
// so every repetition starts a new simulated device.
BENCHMARK(BM_OpenPage_Unpaced)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(3))
    ->Unit(benchmark::kMillisecond);

void BM_OpenPage_Paced19200(benchmark::State& state)
{
    openPage(state, true);
}
BENCHMARK(BM_OpenPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(3))
    ->Unit(benchmark::kMillisecond);

void BM_OpenSolarChargerPage_Unpaced(benchmark::State& state)
{
    openPage(state, false, &kSolarCharger);
}
BENCHMARK(BM_OpenSolarChargerPage_Unpaced)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenSolarChargerPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kSolarCharger);
}
BENCHMARK(BM_OpenSolarChargerPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenModularBmsPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kModularBms);
}
BENCHMARK(BM_OpenModularBmsPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

// The same page in a window too narrow for its side pane: the reference of
// the run above, whose desktop window builds both layouts.
void BM_OpenModularBmsPageNarrow_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kModularBms, 400);
}
BENCHMARK(BM_OpenModularBmsPageNarrow_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

// The modular BMS's check of the older 16-fuse word: every fuse item that
// arrives without a state of its own on connect runs it again, 16 drawer
// calls a pass. Timed here as the open above counted its drawer calls
// (`passes`), beside the one pass a coalesced check would make.
void BM_ModularBmsLegacyFuseCheck(benchmark::State& state)
{
    Rig rig;
    if (!rig.start(false, &kModularBms)) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    QQuickItem* page = rig.push();
    const std::unique_ptr<QObject> calls = countDrawerCalls(*rig.engine, page);
    QObject* items = nullptr;
    if (!page || !calls || !Rig::waitFor([&] {
            items = page->property("items").value<QObject*>();
            return items && items->property("allSettingsFetched").toBool();
        })) {
        state.SkipWithError("settings never fetched");
        return;
    }
    const int onConnect = calls->property("calls").toInt();
    const int passes = std::max(1, onConnect / 16);
    double all = 0;
    double one = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < passes; ++i)
            QMetaObject::invokeMethod(items, "handleLegacyFuseAlarms");
        all = clock.nsecsElapsed() / 1e6;
        clock.restart();
        QMetaObject::invokeMethod(items, "handleLegacyFuseAlarms");
        one = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(all / 1e3);
    }
    state.counters["drawer_calls_on_connect"] = onConnect;
    state.counters["passes"] = passes;
    state.counters["all_passes_ms"] = all;
    state.counters["one_pass_ms"] = one;
    state.counters["ratio_to_one_pass"] = one > 0 ? all / one : 0;
}
BENCHMARK(BM_ModularBmsLegacyFuseCheck)
    ->UseManualTime()
    ->Iterations(runs(3))
    ->Unit(benchmark::kMillisecond);

void BM_OpenRezurOvaPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kRezurOva);
}
BENCHMARK(BM_OpenRezurOvaPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenRezurOvaPage_OneColumn_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kRezurOvaOneColumn);
}
BENCHMARK(BM_OpenRezurOvaPage_OneColumn_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenPramelPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kPramel);
}
BENCHMARK(BM_OpenPramelPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenQfPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kQfPage);
}
BENCHMARK(BM_OpenQfPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenLestranePage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kLestrane);
}
BENCHMARK(BM_OpenLestranePage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenHsPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kHsPage);
}
BENCHMARK(BM_OpenHsPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenDaskelPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kDaskelPage);
}
BENCHMARK(BM_OpenDaskelPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

// The item of that name below `from` by the item tree (Repeater rows are
// visual children only) whose tile shows output `name`.
QQuickItem* levelBarOf(QQuickItem* from, const QString& name)
{
    const QList<QQuickItem*> children = from->childItems();
    for (QQuickItem* child : children) {
        if (child->objectName() == QLatin1String("levelSlider")) {
            QObject* channel = from->property("channel").value<QObject*>();
            if (channel && channel->property("displayName").toString() == name)
                return child;
        }
        if (QQuickItem* found = levelBarOf(child, name))
            return found;
    }
    return nullptr;
}

// A second of dragging the switching box's level bar: the bar commits every
// 6 ms while it is held, then the released level. Counts the level writes
// that reach the box (the waiting ones replace each other, so a few, not one
// per commit), how long after the release the box has the released level,
// the run beside the wire time of every frame it sent, and whether the box
// ends on the released level.
void BM_LestraneDimmerDrag_Paced19200(benchmark::State& state)
{
    constexpr quint16 Output1Status = 0xE607;
    constexpr int ReleasedLevel = 37;
    Rig rig;
    if (!rig.start(true, &kLestrane)) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    QQuickItem* page = rig.push();
    QObject* items = nullptr;
    QPointer<QQuickItem> bar;
    if (!page || !Rig::waitFor([&] {
            items = page->property("items").value<QObject*>();
            // Output 1's bar, shown or not: its commits write the level.
            return items && items->property("allSettingsFetched").toBool() &&
                   (bar = levelBarOf(page, QStringLiteral("Pump")));
        })) {
        state.SkipWithError("no level bar");
        return;
    }
    int count = 0;
    int lastLevel = -1;
    QObject::connect(&rig.sim, &VuraviSimulator::registerWritten,
                     [&](quint16 id, const QByteArray& value) {
                         if (id != Output1Status || value.size() < 2)
                             return;
                         ++count;
                         lastLevel = quint8(value[0]);
                     });
    // The released level in the device's byte (percent of 0xFF).
    const int releasedRaw = qRound(ReleasedLevel * 255.0 / 100.0);
    double seconds = 0;
    double afterRelease = 0;
    int step = 0;
    for (auto _ : state) {
        count = 0;
        rig.sim.clearReceived();
        QElapsedTimer clock;
        clock.start();
        step = 0;
        while (clock.elapsed() < 1000) {
            // The section's tiles are made anew when the channel list is
            // rebuilt; the bar is then the new tile's.
            if (!bar)
                bar = levelBarOf(page, QStringLiteral("Pump"));
            if (bar)
                QMetaObject::invokeMethod(bar, "committed", Q_ARG(double, 20.0 + (step++ % 60)));
            BenchLoop::turnFor(6);
        }
        Rig::waitFor([&] { return bar || (bar = levelBarOf(page, QStringLiteral("Pump"))); });
        const qint64 released = clock.nsecsElapsed();
        QMetaObject::invokeMethod(bar, "committed", Q_ARG(double, double(ReleasedLevel)));
        Rig::waitFor([&] { return lastLevel == releasedRaw && rig.driver->outstanding() == 0; });
        seconds = clock.nsecsElapsed() / 1e9;
        afterRelease = (clock.nsecsElapsed() - released) / 1e9;
        state.SetIterationTime(seconds);
    }
    const double wire = rig.wireSeconds();
    state.counters["writes"] = count;
    state.counters["commits"] = step;
    state.counters["release_ms"] = afterRelease * 1e3;
    // Every frame of the run (the reads the page polls, too) back to back.
    state.counters["wire_ms"] = wire * 1e3;
    state.counters["release_last"] = lastLevel == releasedRaw ? 1 : 0;
    rig.popAll();
}
BENCHMARK(BM_LestraneDimmerDrag_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);

// The Battery tab shown for a few seconds once the page has its live data.
void BM_BatteryTabRequests_Paced19200(benchmark::State& state)
{
    Rig rig;
    if (!rig.start(true, &kBatteryBank)) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    const std::optional<quint16> request =
        rig.sim.registerIdOf(QStringLiteral("KX_REG_BAT_N_DATA_REQUEST"));
    int writes = 0;
    int reports = 0;
    // Measurement requests only (kind 2 in the high byte), the ones paced.
    QObject::connect(&rig.sim, &VuraviSimulator::registerWritten,
                     [&](quint16 id, const QByteArray& value) {
                         writes += id == *request && value.size() == 2 && value.at(1) == 2;
                     });
    QObject::connect(&rig.sim, &VuraviSimulator::hexFrameSent,
                     [&](const QByteArray& frame) { reports += frame.startsWith(":A"); });
    QQuickItem* page = rig.push();
    QObject* items = nullptr;
    if (!page || !Rig::waitFor([&] {
            items = page->property("items").value<QObject*>();
            return items && items->property("liveDataReady").toBool();
        })) {
        state.SkipWithError("live data never ready");
        return;
    }
    // The tab strip of the layout in use: the side pane's on a desktop-wide
    // window, the portrait one otherwise.
    QList<QObject*> tabs;
    for (const char* name : {"tabBar", "sideTabBar"}) {
        if (QObject* bar = page->findChild<QObject*>(QString::fromLatin1(name)))
            tabs << bar;
    }
    if (tabs.isEmpty()) {
        state.SkipWithError("no tab bar");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        for (QObject* bar : std::as_const(tabs))
            bar->setProperty("currentIndex", 1);
        // From the first poll on, as the tab reaches the wire.
        if (!Rig::waitFor([&] { return writes > 0; })) {
            state.SkipWithError("the tab never asked");
            return;
        }
        writes = 0;
        reports = 0;
        QElapsedTimer clock;
        clock.start();
        BenchLoop::turnFor(5000);
        seconds = clock.nsecsElapsed() / 1e9;
        state.SetIterationTime(seconds);
    }
    state.counters["requests_per_s"] = writes / seconds;
    state.counters["plan_per_s"] = 2.0;
    state.counters["ratio_to_plan"] = writes / seconds / 2.0;
    state.counters["reports_per_s"] = reports / seconds;
}
BENCHMARK(BM_BatteryTabRequests_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The rows of the grid-code kinds on a page and its subpages.
QList<QQuickItem*> gridRows(QObject* page)
{
    QList<QQuickItem*> rows;
    const QList<QQuickItem*> all = page->findChildren<QQuickItem*>();
    for (QQuickItem* item : all) {
        if (QByteArray(item->metaObject()->className()).startsWith("GridCodeSettingItem"))
            rows.append(item);
    }
    return rows;
}

// A page of `count` plain spin-box rows without items, the reference for
// the grid page's first frame.
QByteArray plainRowsPage(int count)
{
    QByteArray s = "import QtQuick\nimport qml\nSettingsPage {\n    anchors.fill: parent\n"
                   "    title: \"Plain\"\n";
    for (int i = 0; i < count; ++i)
        s +=
            "    SettingItemSpinBox { name: \"Row " + QByteArray::number(i) + "\"; unit: \"V\" }\n";
    s += "}\n";
    return s;
}

// Milliseconds from making the page to the window's next swapped frame.
double firstFrameMs(QQuickWindow* window, const std::function<QObject*()>& make,
                    std::unique_ptr<QObject>* made)
{
    bool swapped = false;
    const QMetaObject::Connection c = QObject::connect(window, &QQuickWindow::frameSwapped, window,
                                                       [&swapped] { swapped = true; });
    QElapsedTimer clock;
    clock.start();
    made->reset(make());
    window->update();
    Rig::waitFor([&swapped] { return swapped; });
    QObject::disconnect(c);
    return clock.nsecsElapsed() / 1e6;
}

struct InverterRig : Rig
{
    std::unique_ptr<QObject> harness;

    bool startHarness()
    {
        if (!start(true, &kInverter))
            return false;
        harness.reset(page->createWithInitialProperties({{QStringLiteral("bindPrefix"), uid}}));
        auto* item = qobject_cast<QQuickItem*>(harness.get());
        if (!item)
            return false;
        item->setParentItem(qobject_cast<QQuickWindow*>(window.get())->contentItem());
        // Unlocked and on code 16, as an installer leaves it.
        sim.setNamedValue(QStringLiteral("KX_REG_GRID_CODE_PASSWORD_VALID"), 1);
        sim.setNamedValue(QStringLiteral("KX_REG_GRID_CODE"), 16);
        return true;
    }

    QObject* openGrid() const
    {
        QVariant made;
        QMetaObject::invokeMethod(harness.get(), "open", Q_RETURN_ARG(QVariant, made),
                                  Q_ARG(QVariant, QStringLiteral("grid")));
        return made.value<QObject*>();
    }
};

void BM_GridPage_FirstFrame_Paced19200(benchmark::State& state)
{
    InverterRig rig;
    if (!rig.startHarness()) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    auto* window = qobject_cast<QQuickWindow*>(rig.window.get());
    std::unique_ptr<QObject> grid;
    for (auto _ : state) {
        const double ms = firstFrameMs(
            window, [&rig] { return rig.openGrid(); }, &grid);
        state.SetIterationTime(ms / 1e3);
        state.counters["rows"] = gridRows(grid.get()).size();
        grid.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_GridPage_FirstFrame_Paced19200)
    ->UseManualTime()
    ->Iterations(runs(3))
    ->Unit(benchmark::kMillisecond);

void BM_PlainRowsPage_FirstFrame(benchmark::State& state)
{
    InverterRig rig;
    if (!rig.startHarness()) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    std::unique_ptr<QObject> grid(rig.openGrid());
    const int rows = int(gridRows(grid.get()).size());
    grid.reset();
    QQmlComponent plain(rig.engine.get());
    plain.setData(plainRowsPage(rows), QUrl(QStringLiteral("qrc:/qml/bench_plain_rows.qml")));
    auto* parent = qobject_cast<QQuickItem*>(rig.harness.get());
    auto* window = qobject_cast<QQuickWindow*>(rig.window.get());
    std::unique_ptr<QObject> made;
    for (auto _ : state) {
        const double ms = firstFrameMs(
            window,
            [&] {
                QObject* o = plain.create();
                if (auto* item = qobject_cast<QQuickItem*>(o))
                    item->setParentItem(parent);
                return o;
            },
            &made);
        state.SetIterationTime(ms / 1e3);
        state.counters["rows"] = rows;
        made.reset();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PlainRowsPage_FirstFrame)
    ->UseManualTime()
    ->Iterations(runs(3))
    ->Unit(benchmark::kMillisecond);

// Grid code 16 to 32 and back: from the write until every row the new code
// defines holds a value read after it.
void BM_GridCodeChange_Paced19200(benchmark::State& state)
{
    InverterRig rig;
    if (!rig.startHarness()) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    std::unique_ptr<QObject> grid(rig.openGrid());
    QObject* items = rig.harness->property("items").value<QObject*>();
    QObject* gridCode =
        items->property("grid_settings").value<QObject*>()->property("gridCode").value<QObject*>();
    const QList<QQuickItem*> rows = gridRows(grid.get());
    auto allValid = [&rows] {
        for (QQuickItem* row : rows) {
            QObject* item = row->property("item").value<QObject*>();
            if (row->property("haveValidData").toBool() && item &&
                !item->property("valid").toBool())
                return false;
        }
        return true;
    };
    if (!Rig::waitFor([&] { return grid->property("gridCode").toInt() == 16 && allValid(); })) {
        state.SkipWithError("the page never settled");
        return;
    }
    int code = 16;
    double wire = 0;
    int requests = 0;
    int defined = 0;
    double total = 0;
    for (auto _ : state) {
        code = code == 16 ? 32 : 16;
        rig.sim.clearReceived();
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(gridCode, "setValue", Q_ARG(QVariant, code));
        // The re-read first makes the dependants invalid; every one back.
        if (!Rig::waitFor([&] {
                return grid->property("gridCode").toInt() == code &&
                       rig.sim.receivedHexRequests() > 1 && rig.driver->outstanding() == 0u &&
                       allValid();
            })) {
            state.SkipWithError("rows never valid again");
            return;
        }
        const double ms = clock.nsecsElapsed() / 1e6;
        total += ms;
        state.SetIterationTime(ms / 1e3);
        wire = rig.wireSeconds() * 1e3;
        requests = rig.sim.receivedHexRequests();
        defined = 0;
        for (QQuickItem* row : rows)
            defined += row->property("haveValidData").toBool() ? 1 : 0;
    }
    state.counters["rows"] = rows.size();
    state.counters["rows_defined"] = defined;
    state.counters["requests"] = requests;
    state.counters["wire_ms_19200"] = wire;
    state.counters["ratio_to_wire"] = wire > 0 ? total / state.iterations() / wire : 0;
}
BENCHMARK(BM_GridCodeChange_Paced19200)
    ->UseManualTime()
    ->Iterations(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenSmartChargerPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kSmartCharger);
}
BENCHMARK(BM_OpenSmartChargerPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenMorrinChargerPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kMorrinCharger);
}
BENCHMARK(BM_OpenMorrinChargerPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_OpenBuckBoostPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &kBuckBoost);
}
BENCHMARK(BM_OpenBuckBoostPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

// A device answering 150 ms late, as over a slow link: the solar charger's
// page, side by side with the reads it needs, as ratios. The page shows
// (its blur goes) once its live data is in, beside those live values read
// on their own once the page has settled; and a file's preview, loaded
// 1.5 s after the settings panel opened while the page still reads its
// settings, beside the reads of the file's settings on their own.
constexpr int LateAnswerMs = 150;

// The file's settings: the relay's and the DC input's levels, which the
// settings page asks for among the last.
const char* const kLateFileSettings[] = {
    "/Settings/Relay/0/LowVoltage",    "/Settings/Relay/0/LowVoltageClear",
    "/Settings/Relay/0/HighVoltage",   "/Settings/Relay/0/HighVoltageClear",
    "/Settings/Dc/0/InputHighVoltage", "/Settings/Dc/0/InputHighVoltageClear"};

// The uids of the data items of the set's group `group`.
QStringList groupUids(QObject* items, const char* group)
{
    QStringList uids;
    auto* g = items ? items->property(group).value<QObject*>() : nullptr;
    const QMetaObject* meta = g ? g->metaObject() : nullptr;
    for (int i = 0; meta && i < meta->propertyCount(); ++i) {
        auto* member = meta->property(i).read(g).value<QObject*>();
        const QString uid = member && member->objectName() == QLatin1String("ZUdiItem")
                                ? member->property("uid").toString()
                                : QString();
        if (!uid.isEmpty() && !uids.contains(uid))
            uids << uid;
    }
    return uids;
}

// The items read afresh with nothing else queued: the time until each has
// its value again, in ms, and the requests that took.
std::pair<double, int> readAlone(Rig& rig, const QStringList& uids)
{
    QList<KxQItem*> items;
    for (const QString& uid : uids) {
        if (KxQItem* item = KxQItems::getRoot()->itemGet(uid)) {
            item->setState(KxQItem::Idle);
            items << item;
        }
    }
    rig.clearReceived();
    QElapsedTimer clock;
    clock.start();
    for (KxQItem* item : std::as_const(items))
        item->getValue();
    const bool in = Rig::waitFor([&] {
        return std::all_of(items.cbegin(), items.cend(), [](const KxQItem* item) {
            return item->state() == KxQItem::Synchronized || item->state() == KxQItem::Offline;
        });
    });
    return {in ? clock.nsecsElapsed() / 1e6 : 0, rig.receivedHexRequests()};
}

// The registers a read of the items asks the device for, each once.
QSet<ushort> registerIds(Rig& rig, const QStringList& uids)
{
    KxQItemServiceDevice* device = rig.service->device(InterfaceId, 1);
    QSet<ushort> ids;
    for (const QString& uid : uids) {
        if (device && device->translator())
            for (ushort id : device->translator()->readRegisters(uid.mid(rig.uid.size())))
                ids.insert(id);
    }
    return ids;
}

int registersOf(Rig& rig, const QStringList& uids)
{
    return int(registerIds(rig, uids).size());
}

// The registers of the device's gets (":7", the register low byte first)
// among the frames from `from` on.
QSet<ushort> askedIn(const QList<QByteArray>& frames, int from = 0)
{
    QSet<ushort> ids;
    for (int i = from; i < frames.size(); ++i) {
        const QByteArray& frame = frames.at(i);
        bool ok = false;
        const ushort id = frame.size() >= 6 && frame.startsWith(":7")
                              ? QByteArray(frame.mid(4, 2) + frame.mid(2, 2)).toUShort(&ok, 16)
                              : 0;
        if (ok)
            ids.insert(id);
    }
    return ids;
}

// How many of the frames from `from` on the device had received when it was
// asked for the last of `ids` (a get, ":7" with the register low byte
// first): the place the reads of those registers had in the queue, which
// does not depend on how fast this machine is. 0 when one was never asked.
int askedAllBy(const QList<QByteArray>& frames, int from, QSet<ushort> ids)
{
    for (int i = from; i < frames.size() && !ids.isEmpty(); ++i) {
        for (ushort id : askedIn({frames.at(i)}))
            if (ids.remove(id) && ids.isEmpty())
                return i - from + 1;
    }
    return 0;
}

// Until the device's queue and the line have been empty for a while: the
// page's later reads (trends) are over.
void settle(Rig& rig)
{
    KxQItemServiceDevice* device = rig.service->device(InterfaceId, 1);
    for (int quiet = 0; quiet < 3;) {
        BenchLoop::turnFor(300);
        const bool idle =
            device && device->pendingActions().isEmpty() && rig.driver->outstanding() == 0u;
        quiet = idle ? quiet + 1 : 0;
    }
}

void lateDevice(benchmark::State& state, bool preview)
{
    Rig rig;
    if (!rig.start(false, &kSolarCharger, true)) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    rig.onSim([&rig] { rig.sim.setAnswerDelay(LateAnswerMs); });
    auto* manager = rig.engine->rootContext()
                        ->contextProperty(QStringLiteral("SettingsManager"))
                        .value<SettingsManager*>();
    QTemporaryDir files;
    const QString file = files.filePath(QStringLiteral("late.vozo"));
    double shown = 0;
    double shownAgain = 0;
    double liveAgainAlone = 0;
    double live = 0;
    double liveAlone = 0;
    double loaded = 0;
    double previewAlone = 0;
    double readMs = 0;
    int liveItems = 0;
    int liveRegisters = 0;
    // The device's frames when the page showed, and from where the
    // preview's began.
    QList<QByteArray> framesShown;
    QList<QByteArray> framesLoaded;
    int previewFrom = 0;
    int liveAskedBy = 0;
    int liveAgainAskedBy = 0;
    int liveAskedCount = 0;
    int liveAgainAskedCount = 0;
    int liveAgainRequests = 0;
    QList<QByteArray> framesShownAgain;
    int fileAskedBy = 0;
    int fileRegisters = 0;
    const auto frames = [&rig] {
        return rig.onSim([&rig] { return rig.sim.receivedFrames(); });
    };
    for (auto _ : state) {
        rig.clearReceived();
        QElapsedTimer clock;
        clock.start();
        QQuickItem* page = rig.push();
        if (!page) {
            state.SkipWithError("no page");
            return;
        }
        QObject* items = nullptr;
        if (preview) {
            // As soon as the header offers it, while the page still waits.
            QObject* button = nullptr;
            if (!Rig::waitFor([&] {
                    button = page->findChild<QObject*>(QStringLiteral("settingsButton"));
                    return button && button->property("enabled").toBool();
                }) ||
                !QMetaObject::invokeMethod(button, "clicked")) {
                state.SkipWithError("no settings button");
                return;
            }
            BenchLoop::turnFor(1500);
            const QString service = rig.uid;
            const uint product = KxQItems::getRoot()
                                     ->itemGet(service + QStringLiteral("/ProductId"))
                                     ->getLocalValue()
                                     .toUInt();
            const uint firmware = KxQItems::getRoot()
                                      ->itemGet(service + QStringLiteral("/FirmwareVersion"))
                                      ->getLocalValue()
                                      .toUInt();
            QString data = QStringLiteral("\"/FirmwareVersion\": %1").arg(firmware);
            double level = 11.0;
            for (const char* path : kLateFileSettings)
                data += QStringLiteral(", \"%1\": %2").arg(QLatin1String(path)).arg(level += 0.5);
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) ||
                out.write(QStringLiteral("{\"productid\": \"0x%1\", \"minfwversion\": \"0x%2FF\", "
                                         "\"appversion\": \"v1.00\", \"structureversion\": 1, "
                                         "\"data\": {%3}}")
                              .arg(product, 0, 16)
                              .arg(firmware, 0, 16)
                              .arg(data)
                              .toUtf8()) < 0) {
                state.SkipWithError("no settings file");
                return;
            }
            out.close();
            bool noChanges = false;
            const QMetaObject::Connection none = QObject::connect(
                manager, &SettingsManager::noChangesFound, [&noChanges] { noChanges = true; });
            QElapsedTimer previewClock;
            previewClock.start();
            previewFrom = rig.receivedHexRequests();
            manager->loadSettings(service, file);
            if (!Rig::waitFor(
                    [&] { return !manager->busy() && (manager->settingsLoaded() || noChanges); })) {
                state.SkipWithError("no preview");
                return;
            }
            loaded = previewClock.nsecsElapsed() / 1e6;
            framesLoaded = frames();
            QObject::disconnect(none);
        }
        if (!Rig::waitFor([&] {
                items = page->property("items").value<QObject*>();
                // The blur is also off while the stack pushes the page.
                return items && page->property("connected").toBool() &&
                       !page->property("mainStackViewBusy").toBool() &&
                       !page->property("blurVisible").toBool();
            })) {
            state.SkipWithError("the page never showed");
            return;
        }
        shown = clock.nsecsElapsed() / 1e6;
        framesShown = frames();
        live = items->property("liveDataReady").toBool() ? shown : 0;
        if (!Rig::waitFor([&] { return items->property("allSettingsFetched").toBool(); })) {
            state.SkipWithError("settings never fetched");
            return;
        }
        if (preview)
            manager->discardSettings();
        settle(rig);
        if (!preview) {
            // Opened again: what the first open left in the tree is read
            // again, and must not wait behind the settings.
            rig.popAll();
            settle(rig);
            rig.clearReceived();
            clock.start();
            page = rig.push();
            if (!page || !Rig::waitFor([&] {
                    items = page->property("items").value<QObject*>();
                    return items && page->property("connected").toBool() &&
                           !page->property("mainStackViewBusy").toBool() &&
                           !page->property("blurVisible").toBool();
                })) {
                state.SkipWithError("the page never showed again");
                return;
            }
            shownAgain = clock.nsecsElapsed() / 1e6;
            framesShownAgain = frames();
            if (!Rig::waitFor([&] { return items->property("allSettingsFetched").toBool(); })) {
                state.SkipWithError("settings never fetched again");
                return;
            }
            settle(rig);
        }
        state.SetIterationTime((preview ? loaded : shownAgain) / 1e3);
        // A read of this device as it answers, from the file's settings read
        // on their own: the live values' registers on a link that has not
        // learned yet which of them the device lacks cost one each.
        QStringList fileUids;
        for (const char* path : kLateFileSettings)
            fileUids << rig.uid + QLatin1String(path);
        fileRegisters = registersOf(rig, fileUids);
        if (preview)
            fileAskedBy = askedAllBy(framesLoaded, previewFrom, registerIds(rig, fileUids));
        const auto [fileMs, fileRequests] = readAlone(rig, fileUids);
        previewAlone = fileMs;
        readMs = fileRequests > 0 ? fileMs / fileRequests : 0;
        const QStringList liveUids = groupUids(items, "live_data");
        liveItems = int(liveUids.size());
        liveRegisters = registersOf(rig, liveUids);
        liveAlone = liveRegisters * readMs;
        // Of the live values, those the device itself was asked for (the
        // link answers some of them): once the page has shown, every one.
        const QSet<ushort> liveAsked = registerIds(rig, liveUids) & askedIn(framesShown);
        liveAskedCount = int(liveAsked.size());
        liveAskedBy = askedAllBy(framesShown, 0, liveAsked);
        // Read again as the second open reads them: the link now answers
        // the registers the device lacks itself.
        std::tie(liveAgainAlone, liveAgainRequests) = readAlone(rig, liveUids);
        if (!preview) {
            const QSet<ushort> asked = registerIds(rig, liveUids) & askedIn(framesShownAgain);
            liveAgainAskedCount = int(asked.size());
            liveAgainAskedBy = askedAllBy(framesShownAgain, 0, asked);
        }
        rig.popAll();
    }
    state.counters["read_ms"] = readMs;
    state.counters["shown_ms"] = shown;
    state.counters["live_ms"] = live;
    state.counters["live_items"] = liveItems;
    state.counters["live_registers"] = liveRegisters;
    state.counters["live_reads_ms"] = liveAlone;
    state.counters["shown_ratio_to_live_reads"] = liveAlone > 0 ? shown / liveAlone : 0;
    state.counters["live_asked"] = liveAskedCount;
    state.counters["live_asked_by"] = liveAskedBy;
    if (!preview) {
        state.counters["shown_again_ms"] = shownAgain;
        state.counters["live_again_requests"] = liveAgainRequests;
        state.counters["live_again_asked"] = liveAgainAskedCount;
        state.counters["live_again_asked_by"] = liveAgainAskedBy;
        state.counters["live_again_reads_ms"] = liveAgainAlone;
        state.counters["shown_again_ratio_to_live_reads"] =
            liveAgainAlone > 0 ? shownAgain / liveAgainAlone : 0;
    }
    if (preview) {
        state.counters["preview_ms"] = loaded;
        state.counters["preview_reads_ms"] = previewAlone;
        state.counters["preview_ratio_to_its_reads"] = previewAlone > 0 ? loaded / previewAlone : 0;
        state.counters["file_registers"] = fileRegisters;
        state.counters["file_asked_by"] = fileAskedBy;
    }
}

void BM_SolarChargerPageShown_Late150(benchmark::State& state)
{
    lateDevice(state, false);
}
BENCHMARK(BM_SolarChargerPageShown_Late150)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

void BM_SolarChargerPreview_Late150(benchmark::State& state)
{
    lateDevice(state, true);
}
BENCHMARK(BM_SolarChargerPreview_Late150)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(runs(2))
    ->Unit(benchmark::kMillisecond);

// Mean time between frames while the window renders continuously.
void frameTime(benchmark::State& state, bool blur)
{
    Rig rig;
    if (!rig.start(false)) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    QQuickItem* page = rig.push();
    QObject* items = nullptr;
    Rig::waitFor([&] {
        items = page ? page->property("items").value<QObject*>() : nullptr;
        return items && items->property("liveDataReady").toBool();
    });
    page->setProperty("blurPage", blur);
    auto* window = qobject_cast<QQuickWindow*>(rig.window.get());
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        ++frames;
        window->update();
    });
    for (auto _ : state) {
        frames = 0;
        QElapsedTimer clock;
        clock.start();
        window->update();
        BenchLoop::turnFor(1000);
        const double ms = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(frames > 0 ? ms / frames / 1e3 : ms / 1e3);
        state.counters["frames"] = frames;
    }
    state.counters["blur_visible"] = page->property("blurVisible").toBool();
}

void BM_FrameTime_Blur(benchmark::State& state)
{
    frameTime(state, true);
}
BENCHMARK(BM_FrameTime_Blur)->UseManualTime()->Iterations(runs(2))->Unit(benchmark::kMillisecond);

void BM_FrameTime_NoBlur(benchmark::State& state)
{
    frameTime(state, false);
}
BENCHMARK(BM_FrameTime_NoBlur)->UseManualTime()->Iterations(runs(2))->Unit(benchmark::kMillisecond);

} // namespace

// On the late device the order of the reads is what makes the speed, so it
// is held here, counted in frames rather than timed: the page's live values
// are asked for before its settings (the live group reads first), on its
// first open and its second, and a preview's settings before what the page
// still has to read (the preview awaits them as the user does). A slack of
// four: a read may be on the line, or one of the device's own, before the
// page's come. A case that ran and failed to measure fails too.
bool lateOrderHeld(const BenchSummary& summary)
{
    struct Order
    {
        const char* caseName;
        const char* askedBy;
        const char* asked;
        const char* what;
    };
    const Order orders[] = {
        {"BM_SolarChargerPageShown_Late150", "live_asked_by", "live_asked",
         "the live values on the page's first open"},
        {"BM_SolarChargerPageShown_Late150", "live_again_asked_by", "live_again_asked",
         "the live values on the page's second open"},
        {"BM_SolarChargerPreview_Late150", "file_asked_by", "file_registers",
         "the preview's settings"},
    };
    constexpr double Slack = 4;
    bool held = true;
    for (const Order& order : orders) {
        for (const auto& [name, error] : summary.errors()) {
            if (name.rfind(order.caseName, 0) == 0) {
                std::printf("FAIL: %s: %s\n", name.c_str(), error.c_str());
                held = false;
            }
        }
        for (const auto& [name, result] : summary.results()) {
            if (name.rfind(order.caseName, 0) != 0 || name.find("_mean") != std::string::npos ||
                name.find("_median") != std::string::npos ||
                name.find("_stddev") != std::string::npos || name.find("_cv") != std::string::npos)
                continue;
            const double by = result.counters.at(order.askedBy);
            const double asked = result.counters.at(order.asked);
            if (asked > 0 && by > 0 && by <= asked + Slack)
                continue;
            std::printf("FAIL: %s: %s were all asked for by frame %.0f of the device's, "
                        "%.0f of them (at most %.0f more)\n",
                        name.c_str(), order.what, by, asked, Slack);
            held = false;
        }
    }
    return held;
}

int main(int argc, char** argv)
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The graph view draws with the chart module, which needs widgets.
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=false\nqml=false\njs=false"));
    quickpage::prepareApplication(QStringLiteral("bench_device_page"));
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    // The inverter pages build their Trends tab in the background while it
    // is hidden; without the graph type that build fails and costs nothing.
    GraphHandler::registerQmlType();
    benchmark::Initialize(&argc, argv);
    BenchSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();
    // The headline of a paced open: the time to all settings beside the
    // exchange as the simulator paced it, both ways. ratio_to_wire assumes
    // answers as long as their requests, so it only stands beside it.
    // Of repeated cases the median row, of the others their one run.
    std::map<std::string, std::pair<bool, const BenchSummary::Result*>> headline;
    for (const auto& [name, result] : summary.results()) {
        if (result.counters.count("ratio_to_exchange") == 0)
            continue;
        const std::string base = name.substr(0, name.find('/'));
        const bool median = name.size() > 7 && name.compare(name.size() - 7, 7, "_median") == 0;
        const bool aggregate = median || name.find("_mean") != std::string::npos ||
                               name.find("_stddev") != std::string::npos ||
                               name.find("_cv") != std::string::npos;
        auto& entry = headline[base];
        if (median || (!aggregate && !entry.first))
            entry = {median, &result};
    }
    if (!headline.empty())
        std::printf("\npaced opens, time to all settings beside the paced exchange "
                    "(ratio_to_exchange; ratio_to_wire beside it):\n");
    for (const auto& [base, entry] : headline) {
        const auto& counters = entry.second->counters;
        const auto wire = counters.find("ratio_to_wire");
        std::printf("  %-48s x%.3f  (x%.3f the requests' wire time)%s\n", base.c_str(),
                    counters.at("ratio_to_exchange"), wire == counters.end() ? 0.0 : wire->second,
                    entry.first ? ", median of the repetitions" : "");
    }
    return lateOrderHeld(summary) ? 0 : 1;
}
