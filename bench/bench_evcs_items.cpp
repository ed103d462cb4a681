// The charging station's alarm tables and time-zone table: an error bit
// field handed to the alert drawer (every bit raised or cleared, 53 calls)
// beside one batched update of the same entries; the made-up "UTC" region
// (every country once, sorted by name) asked for again from its cache,
// beside building and sorting it each time.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <memory>

// The QML plugin is linked in statically, and such a plugin registers its types only when it is
// imported here; without this, "import qml" in the texts below would not resolve.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// Members are destroyed in reverse order: the two QML objects go before the engine that runs them,
// and the engine before the color scheme it was prepared with. Keep the engine above the objects.
struct Bench
{
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QObject> alarms;
    std::unique_ptr<QObject> items;
};

// Points at the Bench local to main(), which outlives BenchSummary::run(); the benchmark bodies
// reach the objects through it.
Bench* g = nullptr;

// A drawer that only counts what it is handed: the cost measured is the
// table walk, not the drawer's list.
const char* kAlarms = R"(
import QtQml
import qml

QtObject {
    id: root
    property int calls: 0
    property QtObject counter: QtObject {
        function alarmCreated(entry) { root.calls += 1 }
        function alarmRemoved(entry) { root.calls += 1 }
        function alarmsChanged(entries) { root.calls += 1 }
    }
    property AlarmsAndErrorsEVCS table: AlarmsAndErrorsEVCS { drawer: root.counter }

    function perBit(value) { table.notifyEVCSErrors(value) }
    // The same entries in one hand-over.
    function batched(value) {
        var entries = []
        for (var bit = 0; bit <= table.lastBit; ++bit) {
            if (Utils.hasFlagExtended(value, bit))
                entries.push(table.evcsErrors[String(bit)] || table.genericError(bit))
        }
        counter.alarmsChanged(entries)
    }
}
)";

// findRegionData() and _makeUtcRegion() belong to the root type, so both wrappers reach them
// unqualified: cached() goes through the lookup, rebuilt() straight to the function that makes the
// region.
const char* kItems = R"(
import QtQml
import qml

ZUdiItemsEVCSDevice {
    function cached() { return findRegionData("UTC") }
    function rebuilt() { return _makeUtcRegion() }
}
)";

// Calls a QML function by name and drops its result. Untyped QML parameters appear to the
// meta-object system as QVariant, hence the Q_ARG type. An invalid QVariant stands for "no
// argument".
void call(QObject* object, const char* method, const QVariant& arg = QVariant())
{
    if (arg.isValid())
        QMetaObject::invokeMethod(object, method, Q_ARG(QVariant, arg));
    else
        QMetaObject::invokeMethod(object, method);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_evcs_items"));
    // Console output from QML would be timed along with the work, so debug and info messages are
    // switched off before any QML is loaded.
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\nqml.info=false\njs.info=false"));
    Bench bench;
    g = &bench;
    bench.engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    std::unique_ptr<QQmlComponent> alarms =
        qmlbench::compile(*bench.engine, kAlarms, "bench_evcs_alarms.qml");
    std::unique_ptr<QQmlComponent> items =
        qmlbench::compile(*bench.engine, kItems, "bench_evcs_items.qml");
    if (!alarms->isReady() || !items->isReady())
        return 1;
    // create() returns null on failure, so both objects are checked before their properties are
    // read.
    bench.alarms.reset(alarms->create());
    bench.items.reset(items->create());
    if (!bench.alarms || !bench.items)
        return 1;
    // The region list is filled some time after creation. Each turn runs pending events and then
    // sleeps 5 ms, so the wait gives up after at least 200 x 5 ms = 1 s, and ends at once when the
    // list has entries.
    for (int i = 0; i < 200 && bench.items->property("tzRegionsData").toList().isEmpty(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    // With an empty region list the two UTC benchmarks would have nothing to look up or sort.
    if (bench.items->property("tzRegionsData").toList().isEmpty())
        return 1;

    // Bits 0 and 33, then bit 4: every change raises and clears.
    const QVariant first = double((quint64(1) << 33) + 1);
    // The values travel as doubles because QML numbers are doubles; 2^33 + 1 = 8589934593 is far
    // below 2^53, so both of its bits arrive exactly.
    const QVariant second = double(16);
    benchmark::RegisterBenchmark("BM_ErrorsPerBit", [first, second](benchmark::State& s) {
        bool flip = false;
        for (auto _ : s) {
            call(g->alarms.get(), "perBit", flip ? first : second);
            flip = !flip;
        }
    })->Unit(benchmark::kMicrosecond);
    // Alternates the same two values in the same order as the per-bit run, so the two times can be
    // divided.
    benchmark::RegisterBenchmark("BM_ErrorsBatched", [first, second](benchmark::State& s) {
        bool flip = false;
        for (auto _ : s) {
            call(g->alarms.get(), "batched", flip ? first : second);
            flip = !flip;
        }
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_UtcRegionCached", [](benchmark::State& s) {
        for (auto _ : s)
            call(g->items.get(), "cached");
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_UtcRegionSorted", [](benchmark::State& s) {
        for (auto _ : s)
            call(g->items.get(), "rebuilt");
    })->Unit(benchmark::kMicrosecond);

    // Counts the drawer calls of a single change. The counter is zeroed first, to leave out calls
    // made while the table was created, and read before the benchmarks run, as they raise it too.
    bench.alarms->setProperty("calls", 0);
    call(bench.alarms.get(), "perBit", first);
    const int perChange = bench.alarms->property("calls").toInt();
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary (platform %s)\n", qPrintable(QGuiApplication::platformName()));
    // ms() is in milliseconds, so 0.05 is printed as 50.0 us. The names must match the registered
    // ones exactly.
    std::printf("  error field change  %8.1f us, %d drawer calls, x%.1f one batched update\n",
                summary.ms("BM_ErrorsPerBit") * 1000.0, perChange,
                summary.ratio("BM_ErrorsPerBit", "BM_ErrorsBatched"));
    std::printf("  UTC region cached   %8.1f us, x%.3f building and sorting it\n",
                summary.ms("BM_UtcRegionCached") * 1000.0,
                summary.ratio("BM_UtcRegionCached", "BM_UtcRegionSorted"));
    return 0;
}
