// A device page over the serial device simulator: the time from pushing
// the page to its live data being ready and to all its settings being
// fetched, with the number of register requests (one per register) and
// their wire time at 19200 baud (10 bits a byte, both ways), unpaced and
// with the simulator pacing its bytes as the wire would; and the frame time
// of the page with its blur on beside the same page without it, rendering
// continuously (meaningful under xvfb-run, where the blur is drawn). The
// solar charger's and the smart AC charger's own pages run the same way
// against the simulator's full profiles, whose every settings group they
// wait for; for those the requests sent before live data was ready show that
// the live group goes first.
#include "app/shell/DesktopColorScheme.h"
#include "bench/BenchSummary.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/service/KxQItemService.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr quint8 InterfaceId = 4;
constexpr int WaitMs = 60000;
constexpr double Baud = 19200.0;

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

// A family's own page with the simulator profile it is measured against.
struct FamilyPage
{
    const char* profile;
    const char* page;
    const char* serviceType;
};
const FamilyPage SolarChargerPage{TC_SOLAR_PROFILE, "qrc:/qml/solarcharger/PageSolarCharger.qml",
                                  "solarcharger"};
// Its 744-item set binds its 665 history items at once, whether or not the
// History tab is ever opened.
const FamilyPage SmartChargerPage{TC_SMART_CHARGER_PROFILE,
                                  "qrc:/qml/accharger/PageSmartCharger.qml", "charger"};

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
    std::unique_ptr<QObject> window;
    std::unique_ptr<QQmlComponent> page;
    QString uid;

    bool start(bool paced, const FamilyPage* family = nullptr)
    {
        dictionary = KxregDictionaryLoader::load(
            QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
            QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
        if (family && !sim.loadRegisters(QString::fromUtf8(family->profile))) {
            std::fprintf(stderr, "%s\n", qPrintable(sim.errorString()));
            return false;
        }
        if (!sim.openPty())
            return false;
        sim.setTextBlockInterval(0);
        sim.setBytePacing(paced);
        hub = std::make_unique<KxIf::DynamicHub>();
        service = std::make_unique<KxQItemService>(KxQItems::getRoot(), dictionary,
                                                   KxQItemService::Updaters());
        service->setPublisher(hub.get());
        hub->connect(static_cast<KxIf::SubscriberAbstract*>(service.get()));
        hub->connect(static_cast<KxIf::CtrlSubscriberAbstract*>(service.get()));
        driver = std::make_unique<QtKxDirectStack>(sim.portPath(), InterfaceId, true, 2);
        wireSerialTransport(*hub, *driver, InterfaceId);
        driver->start();
        uid = QStringLiteral("com.duraraverodiz.%1.%2_%3_00001")
                  .arg(QString::fromUtf8(family ? family->serviceType : "solarcharger"))
                  .arg(QString::fromUtf8(QtKxDirectStack::interfaceNameFor(sim.portPath())))
                  .arg(InterfaceId);
        if (!waitFor([&] { return KxQItems::getRoot()->itemGet(uid) != nullptr; }))
            return false;
        waitFor([&] { return driver->outstanding() == 0u; });

        engine = std::make_unique<QQmlEngine>();
        quickpage::prepareEngine(*engine, colorScheme);
        engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                                  &productsHelper);
        QQmlComponent harness(engine.get(), QUrl::fromLocalFile(QStringLiteral(TC_HARNESS_QML)));
        window.reset(
            harness.createWithInitialProperties({{QStringLiteral("firstPage"), QVariant()}}));
        if (!window) {
            std::fprintf(stderr, "%s\n", qPrintable(harness.errorString()));
            return false;
        }
        page = std::make_unique<QQmlComponent>(engine.get());
        if (family)
            page->loadUrl(QUrl(QString::fromUtf8(family->page)));
        else
            page->setData(kPage, QUrl(QStringLiteral("qrc:/qml/bench_device_page.qml")));
        if (!page->isReady())
            std::fprintf(stderr, "%s\n", qPrintable(page->errorString()));
        return page->isReady();
    }

    ~Rig()
    {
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

    template <typename F> static bool waitFor(F done)
    {
        QDeadlineTimer deadline(WaitMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }

    QQuickItem* push()
    {
        QVariant pushed;
        const QVariantList arg{QVariant::fromValue<QObject*>(page.get()),
                               QVariantMap{{QStringLiteral("bindPrefix"), uid}}};
        QMetaObject::invokeMethod(window.get(), "pushPage", Q_RETURN_ARG(QVariant, pushed),
                                  Q_ARG(QVariant, QVariant(arg)));
        return qvariant_cast<QQuickItem*>(pushed);
    }

    void popAll()
    {
        auto* stack = window->property("stackView").value<QObject*>();
        QMetaObject::invokeMethod(stack, "clear");
        QCoreApplication::processEvents();
    }

    // Wire time of every hex request since the last clear and of an answer
    // of the same length, in seconds.
    double wireSeconds() const
    {
        double bytes = 0;
        const QList<QByteArray> frames = sim.receivedFrames();
        for (const QByteArray& frame : frames)
            bytes += 2.0 * (frame.size() + 1); // the line end, both ways
        return bytes * 10.0 / Baud;
    }
};

void openPage(benchmark::State& state, bool paced, const FamilyPage* family = nullptr)
{
    Rig rig;
    if (!rig.start(paced, family)) {
        state.SkipWithError("simulator or page not ready");
        return;
    }
    double live = 0;
    double settings = 0;
    int requests = 0;
    int liveRequests = 0;
    double wire = 0;
    for (auto _ : state) {
        rig.sim.clearReceived();
        QElapsedTimer clock;
        clock.start();
        QQuickItem* page = rig.push();
        QObject* items = nullptr;
        if (!page || !Rig::waitFor([&] {
                items = page->property("items").value<QObject*>();
                return items && items->property("liveDataReady").toBool();
            })) {
            state.SkipWithError("live data never ready");
            return;
        }
        live = clock.nsecsElapsed() / 1e6;
        liveRequests = rig.sim.receivedHexRequests();
        if (!Rig::waitFor([&] { return items->property("allSettingsFetched").toBool(); })) {
            state.SkipWithError("settings never fetched");
            return;
        }
        settings = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(settings / 1e3);
        requests = rig.sim.receivedHexRequests();
        wire = rig.wireSeconds() * 1e3;
        rig.popAll();
    }
    state.counters["live_ms"] = live;
    state.counters["settings_ms"] = settings;
    state.counters["requests"] = requests;
    state.counters["requests_to_live"] = liveRequests;
    state.counters["wire_ms_19200"] = wire;
    state.counters["ratio_to_wire"] = wire > 0 ? settings / wire : 0;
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
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

void BM_OpenPage_Paced19200(benchmark::State& state)
{
    openPage(state, true);
}
BENCHMARK(BM_OpenPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

void BM_OpenSolarChargerPage_Unpaced(benchmark::State& state)
{
    openPage(state, false, &SolarChargerPage);
}
BENCHMARK(BM_OpenSolarChargerPage_Unpaced)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(2)
    ->Unit(benchmark::kMillisecond);

void BM_OpenSolarChargerPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &SolarChargerPage);
}
BENCHMARK(BM_OpenSolarChargerPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(2)
    ->Unit(benchmark::kMillisecond);

void BM_OpenSmartChargerPage_Paced19200(benchmark::State& state)
{
    openPage(state, true, &SmartChargerPage);
}
BENCHMARK(BM_OpenSmartChargerPage_Paced19200)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(2)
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
        while (clock.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
BENCHMARK(BM_FrameTime_Blur)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_FrameTime_NoBlur(benchmark::State& state)
{
    frameTime(state, false);
}
BENCHMARK(BM_FrameTime_NoBlur)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QUICK_CONTROLS_STYLE", "Material");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=false\nqml=false\njs=false"));
    quickpage::prepareApplication(QStringLiteral("bench_device_page"));
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    benchmark::Initialize(&argc, argv);
    BenchSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();
    return 0;
}
