// The charge-cycle graph opened with 41 cycles (the active one and 40
// completed) at 1000 px, bound to a charger's cycle items: the time to a
// built graph with every column made, and the memory each open graph holds,
// beside a list of the same 41 columns of plain rectangles and texts. The
// graph's pop-ups are made on the first tap, so none exist at opening.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <memory>
#include <vector>

// The macro refers to a symbol defined by the statically linked plugin, so it stays at global
// scope, outside the unnamed namespace.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The same string is the service's id under the tree's root and the prefix of the `bind` paths
// that build() makes. If the two differed, the graph's items would find no values.
const QString kService = QStringLiteral("com.bench.cycles");
// The active cycle is included, so the cycles are numbered 0 to 40. The plain list below repeats
// 41 as a literal in its QML text and has to be changed along with this.
constexpr int Cycles = 41;

// Each name ends both a key of the history object ("historyCycle3BulkTime") and a path in the
// tree, so the spelling must suit both. Sixteen fields over 41 cycles make 656 items. The first
// entry is treated apart when the values are filled in.
const char* const kFields[] = {
    "StartTime",         "BulkTime",    "AbsorptionTime",    "ReconditionTime",
    "FloatTime",         "StorageTime", "BulkCharge",        "AbsorptionCharge",
    "ReconditionCharge", "FloatCharge", "StorageCharge",     "StartVoltage",
    "EndVoltage",        "BatteryType", "TerminationReason", "Error"};

// What a charger's item set offers the graph: items named as its history
// group names them, bound to the service's cycle paths.
const char kItems[] = R"(
import QtQml
import qml
QtObject {
    id: set
    property var history: ({})
    property var live_data: ({})
    property Component itemComponent: Component { ZUdiItem {} }
    function getTerminationReason(reason) { return "--" }
    function getBatteryType(type) { return "--" }
    function build(prefix, cycles, fields) {
        var h = { "historyAvailableCycles": itemComponent.createObject(set,
                      { "bind": prefix + "/History/Cycle/CyclesAvailable" }) }
        for (var n = 0; n < cycles; ++n)
            for (var f = 0; f < fields.length; ++f)
                h["historyCycle" + n + fields[f]] = itemComponent.createObject(set,
                      { "bind": prefix + "/History/Cycle/" + n + "/" + fields[f] })
        history = h
        live_data = { "nrOfOutputs": itemComponent.createObject(set, { "bind": prefix + "/NrOfOutputs" }) }
    }
}
)";

// `items` is left out here on purpose of order: open() sets it while the object is still being
// created.
const char kGraph[] = R"(
import QtQuick
import qml
ChargeCycleHistoryGraph {
    width: 1000
    height: 600
}
)";

// The cache buffer is 3280 px, the width of all 41 columns. For its 1000 px viewport alone the
// view would need only about 13 of them. Each column holds five rectangles and eight texts.
const char kPlain[] = R"(
import QtQuick
ListView {
    width: 1000
    height: 600
    orientation: ListView.Horizontal
    model: 41
    cacheBuffer: 80 * 41
    delegate: Column {
        required property int index
        width: 80
        Repeater {
            model: 5
            Rectangle { width: 78; height: 40; color: "#387dc5" }
        }
        Repeater {
            model: 8
            Text { text: "12.3V" }
        }
    }
}
)";

// Members are destroyed in reverse order, so the window, the components and the item set go before
// the producer and the engine they were made with, and the colour scheme outlives the engine.
struct Bench
{
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlApplicationEngine> engine;
    KxQItemProducer producer;
    std::unique_ptr<QObject> items;
    std::unique_ptr<QQmlComponent> graph;
    std::unique_ptr<QQmlComponent> plain;
    std::unique_ptr<QQuickWindow> window;
};

// Benchmark functions receive only their state, so they reach the fixture through this pointer. It
// points at a local of main and is set before the benchmarks run.
Bench* g = nullptr;

// One opening: made in the window, laid out, every column built.
std::unique_ptr<QQuickItem> open(QQmlComponent& component, bool withItems)
{
    // Creation is split in two so that `items` is in place before completeCreate finishes the
    // bindings and runs the completion handlers. Set afterwards, it would make the graph complete
    // once without data and then update.
    QObject* made = component.beginCreate(g->engine->rootContext());
    if (withItems)
        made->setProperty("items", QVariant::fromValue(g->items.get()));
    component.completeCreate();
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(made));
    // setParentItem makes the item a visual child only; the returned pointer remains its owner,
    // and destroying it takes the item out of the window.
    if (item)
        item->setParentItem(g->window->contentItem());
    QCoreApplication::processEvents();
    return item;
}

// inherits() compares class names up the whole inheritance chain, so types derived from
// QQuickPopup count too, and no private Qt header is needed.
int countPopups(QObject* root)
{
    int n = 0;
    const QList<QObject*> all = root->findChildren<QObject*>();
    for (const QObject* o : all)
        n += o->inherits("QQuickPopup") ? 1 : 0;
    return n;
}

void openLoop(benchmark::State& state, QQmlComponent& component, bool withItems)
{
    for (auto _ : state) {
        // The item is destroyed at the end of each pass, so the timed loop covers opening and
        // destruction, and for the graph the pop-up count as well.
        std::unique_ptr<QQuickItem> item = open(component, withItems);
        if (!item) {
            state.SkipWithError("not created");
            return;
        }
        if (withItems)
            state.counters["popups_at_open"] = countPopups(item.get());
    }
    // Memory of ten open at once, per opening.
    std::vector<std::unique_ptr<QQuickItem>> kept;
    // Events left over from the loop are handled before the base reading, so that their effect
    // does not fall between the two readings.
    QCoreApplication::processEvents();
    const long before = qmlbench::residentKiB();
    for (int i = 0; i < 10; ++i)
        kept.push_back(open(component, withItems));
    // `kept` still holds all ten items at this point. Growth of 5000 KiB would be reported as 500
    // per opening.
    state.counters["kib_per_open"] = double(qmlbench::residentKiB() - before) / 10;
}

void BM_CycleGraph41(benchmark::State& state)
{
    openLoop(state, *g->graph, true);
}
BENCHMARK(BM_CycleGraph41)->Unit(benchmark::kMillisecond);

// No items are handed over, as the plain list declares no such property.
void BM_PlainColumns41(benchmark::State& state)
{
    openLoop(state, *g->plain, false);
}
BENCHMARK(BM_PlainColumns41)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_cycle_graph"));
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\nqml.info=false\njs.info=false"));
    Bench bench;
    g = &bench;
    bench.engine = std::make_unique<QQmlApplicationEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    bench.window = std::make_unique<QQuickWindow>();
    bench.window->resize(1000, 600);

    auto* service = new KxQItemLocal(&bench.producer);
    bench.producer.setServices(service);
    // All values below are produced before build() binds to them, so the bound items have
    // something to find from the start.
    KxQItems::getRoot()->itemAddChild(kService, service);
    service->itemGetOrCreateAndProduce(QStringLiteral("/History/Cycle/CyclesAvailable"),
                                       Cycles - 1);
    service->itemGetOrCreateAndProduce(QStringLiteral("/NrOfOutputs"), 1);
    QStringList fields;
    for (const char* f : kFields)
        fields << QLatin1String(f);
    for (int n = 0; n < Cycles; ++n) {
        // The first field rises with the cycle, from 1000 to 1040. The others stay within 1 to 40
        // and are never zero: cycle 3, field 2 gives 1 + 23 % 40 = 24, and cycle 6, field 1 wraps
        // to 1 + 43 % 40 = 4.
        for (int f = 0; f < fields.size(); ++f)
            service->itemGetOrCreateAndProduce(
                QStringLiteral("/History/Cycle/%1/%2").arg(n).arg(fields.at(f)),
                f == 0 ? 1000 + n : double(1 + (n * 7 + f) % 40));
    }

    std::unique_ptr<QQmlComponent> itemsComponent =
        qmlbench::compile(*bench.engine, kItems, "bench_cycle_items.qml");
    bench.items.reset(itemsComponent->create());
    bench.graph = qmlbench::compile(*bench.engine, kGraph, "bench_cycle_graph.qml");
    bench.plain = qmlbench::compile(*bench.engine, kPlain, "bench_cycle_plain.qml");
    if (!bench.items || !bench.graph->isReady() || !bench.plain->isReady())
        return 1;
    // QML functions with untyped parameters take QVariant arguments, hence the wrapping. build()
    // assigns the finished history object in one step, so no graph sees it half filled.
    QMetaObject::invokeMethod(bench.items.get(), "build", Q_ARG(QVariant, kService),
                              Q_ARG(QVariant, Cycles), Q_ARG(QVariant, fields));
    BenchSummary::run(argc, argv);
    return 0;
}
