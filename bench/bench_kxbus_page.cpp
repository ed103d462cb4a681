// The bus inverter/charger's device page opened on a three-unit, three-phase
// bus (the values a scenario of the bus layer serves) to its first rendered
// frame, beside an empty device page of the same frame.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/products/ProductsHelper.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <memory>

// Both benchmarks run the same loop over a different compiled page, so the gap between their times
// is the cost of the bus page's own content. Everything they share is built once in main: engine
// and window first, then a service item filled with fixed values, then the two components, which
// the benchmarks reach through one global pointer. The pages find the values by service name, so
// the service is filled before a page is created. Each iteration creates a page, puts it in the
// shared window, renders one frame and drops the page again.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The same name stands as bindPrefix in both QML texts below. Change all three together, or the
// pages bind to a service for which main has produced no values.
const QString kService = QStringLiteral("com.duraraverodiz.inverter.kxbus.jd3_bench");

const char kBusPage[] = R"(
import QtQuick
import qml
PageKxBus {
    width: 480
    height: 800
    bindPrefix: "com.duraraverodiz.inverter.kxbus.jd3_bench"
}
)";

// Size and prefix equal those of the bus page, so neither adds to the difference between the two
// results.
const char kEmptyPage[] = R"(
import QtQuick
import qml
DevicePage {
    width: 480
    height: 800
    bindPrefix: "com.duraraverodiz.inverter.kxbus.jd3_bench"
}
)";

// Members are destroyed from the bottom up: the window and both components go while the engine
// that compiled the pages still exists. Keep the engine above them.
struct Bench
{
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlApplicationEngine> engine;
    KxQItemProducer producer;
    std::unique_ptr<QQmlComponent> busPage;
    std::unique_ptr<QQmlComponent> emptyPage;
    std::unique_ptr<QQuickWindow> window;
};

Bench* g = nullptr;

void openLoop(benchmark::State& state, QQmlComponent& component)
{
    for (auto _ : state) {
        // The pointer owns the page and deletes it at the end of the pass, inside the timed loop,
        // so tearing the page down is part of the figure.
        std::unique_ptr<QQuickItem> page(
            qobject_cast<QQuickItem*>(component.create(g->engine->rootContext())));
        if (!page) {
            state.SkipWithError("not created");
            return;
        }
        // This sets the visual parent alone; ownership stays with the unique_ptr. Without it the
        // page would belong to no window and the grab would show an empty one.
        page->setParentItem(g->window->contentItem());
        // Runs the events that creating the page has posted, so their effects are already in the
        // grabbed frame.
        QCoreApplication::processEvents();
        // The first frame with the page in it.
        g->window->grabWindow();
    }
}

void BM_KxBusPageThreeUnits(benchmark::State& state)
{
    openLoop(state, *g->busPage);
}
BENCHMARK(BM_KxBusPageThreeUnits)->Unit(benchmark::kMillisecond);

void BM_EmptyDevicePage(benchmark::State& state)
{
    openLoop(state, *g->emptyPage);
}
BENCHMARK(BM_EmptyDevicePage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    // Set before the application object exists, so configuration paths looked up from here on lead
    // to the temporary folder, which is removed when main returns.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_kxbus_page"));
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    // Messages printed while a page is being created would add console time to the measurement.
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\nqml.info=false\njs.info=false"));
    Bench bench;
    g = &bench;
    bench.engine = std::make_unique<QQmlApplicationEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    bench.window = std::make_unique<QQuickWindow>();
    bench.window->resize(480, 800);

    auto* service = new KxQItemLocal(&bench.producer);
    bench.producer.setServices(service);
    KxQItems::getRoot()->itemAddChild(kService, service);
    const QList<QPair<QString, QVariant>> values = {{"/ProductId", 0x2612},
                                                    {"/Mgmt/Connection", QStringLiteral("ZI.Var")},
                                                    {"/Connected", 1},
                                                    {"/ConnectionProgress", 1},
                                                    {"/FirmwareVersion", 0x505},
                                                    {"/State", 9},
                                                    {"/Mode", 3},
                                                    {"/ModeIsAdjustable", 1},
                                                    {"/Devices/NumberOfDorvas", 3},
                                                    {"/Ac/NumberOfAcInputs", 2},
                                                    {"/Ac/NumberOfPhases", 3},
                                                    {"/Ac/ActiveIn/ActiveInput", 0},
                                                    {"/Dc/0/Voltage", 52.8},
                                                    {"/Dc/0/Current", 12.5},
                                                    {"/Soc", 81},
                                                    {"/Dc/0/Temperature", 24},
                                                    {"/Ac/ActiveIn/CurrentLimit", 16},
                                                    {"/Dc/0/PreferRenewableEnergy", 1}};
    for (const auto& v : values)
        service->itemGetOrCreateAndProduce(v.first, v.second);
    // Gives 24 values: three phases, four leaves, input and output. For l = 2, /Ac/ActiveIn/L2/V
    // gets 102 and /Ac/Out/L2/V gets 92, and the other leaves of that phase get the same numbers.
    // The upper bound goes with the /Ac/NumberOfPhases value of 3 above.
    for (int l = 1; l <= 3; ++l) {
        for (const char* leaf : {"V", "I", "P", "F"}) {
            service->itemGetOrCreateAndProduce(
                QStringLiteral("/Ac/ActiveIn/L%1/%2").arg(l).arg(QLatin1String(leaf)), 100 + l);
            service->itemGetOrCreateAndProduce(
                QStringLiteral("/Ac/Out/L%1/%2").arg(l).arg(QLatin1String(leaf)), 90 + l);
        }
    }

    // Compiling once here keeps parsing of the two QML texts out of the loops, which start from a
    // finished component.
    bench.busPage = qmlbench::compile(*bench.engine, kBusPage, "bench_kxbus_page.qml");
    bench.emptyPage = qmlbench::compile(*bench.engine, kEmptyPage, "bench_kxbus_empty.qml");
    if (!bench.busPage->isReady() || !bench.emptyPage->isReady())
        return 1;
    BenchSummary::run(argc, argv);
    return 0;
}
