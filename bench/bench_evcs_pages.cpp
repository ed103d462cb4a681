// The charging station's list pages on one report from the station: the
// scheduler rebuilding 30 schedules of seven rows each, and the light ring
// rebuilding its scenes, each beside building the same page and rows once.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QLoggingCategory>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <memory>

// Registers the statically linked QML plugin, which the "import qml" of the page text and of the
// loaded pages depends on.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The page over the station's item set without a device, so that a
// "report" is one new value of the list item.
const char* kPage = R"(
import QtQuick
import qml

Item {
    id: top
    width: 700
    height: 900
    property string pageName: ""
    property var scenes: []
    // No device: every item of the set holds its value locally.
    property ZUdiItemsEVCSDevice station: ZUdiItemsEVCSDevice {
        connected: true
    }
    onScenesChanged: {
        if (pageName === "scheduler")
            station.scheduler.schedulerScenes.value = scenes
        else
            station.lightring.scenes.value = scenes
    }
    Component.onCompleted: {
        station.scheduler.schedulerState.value = [0, -1]
        station.lightring.brightnessLimit.value = 80
    }
    Loader {
        anchors.fill: parent
        source: top.pageName === "scheduler" ? "qrc:/qml/evcs/PageSettingsEVCSScheduler.qml"
                                             : "qrc:/qml/evcs/PageSettingsEVCSlightring.qml"
        onLoaded: item.items = top.station
    }
}
)";

// Thirty rows of seven values. Row 29 at offset 0 is {5, 23, 6, 0, 16, 2, 1}: 29 % 24, 203 % 60,
// 30 % 24, and 1 << (29 % 7). Only the second value depends on the offset, so offsets 0 and 1
// differ in every row.
QVariantList schedules(int offset)
{
    QVariantList out;
    // Each row is wrapped in a QVariant so that append() adds it as one element. A bare
    // QVariantList would pick the overload that joins lists and leave 210 loose values.
    for (int i = 0; i < 30; ++i)
        out.append(QVariant(
            QVariantList{i % 24, (i * 7 + offset) % 60, (i + 1) % 24, 0, 16, 1 << (i % 7), 1}));
    return out;
}

// Eleven rows, one for each type from 0 to 10. Type 10 gives {10, 10, 1000, 50, {255, 128, 200},
// 1} at offset 0 and {10, 11, 1001, ...} at offset 1; the nested list stays the same and its last
// value never exceeds 200.
QVariantList lightScenes(int offset)
{
    QVariantList out;
    for (int type = 0; type <= 10; ++type)
        out.append(QVariant(QVariantList{type, (type + offset) % 56, 1000 + offset, 50,
                                         QVariantList{255, 128, type * 20}, 1}));
    return out;
}

// The component is declared after the engine so that it is destroyed first; it must not outlive
// the engine that compiled it.
struct Bench
{
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQmlComponent> component;
};

Bench* g = nullptr;

// Both values go in as initial properties, so they are set before Component.onCompleted runs;
// pageName decides which page the Loader takes and which list item receives the scenes. Returns
// null when creation fails, which the callers check.
std::unique_ptr<QObject> makePage(const char* name, const QVariantList& scenes)
{
    std::unique_ptr<QObject> page(g->component->createWithInitialProperties(
        {{QStringLiteral("pageName"), QString::fromLatin1(name)},
         {QStringLiteral("scenes"), scenes}}));
    // Runs the events that creation queued, so that they count towards the build and do not spill
    // into a later measurement.
    QCoreApplication::processEvents();
    return page;
}

// The page is destroyed at the end of each pass, so the time covers building the page, its station
// items and its rows, and taking them down again.
void buildOnce(benchmark::State& state, const char* name, const QVariantList& scenes)
{
    for (auto _ : state) {
        std::unique_ptr<QObject> page = makePage(name, scenes);
        if (!page) {
            // SkipWithError() does not leave a range-based loop by itself, hence the return.
            state.SkipWithError("not created");
            return;
        }
    }
}

// The page is built once, outside the timed loop. A pass is one property write, whose change
// handler passes the list on to the station item before setProperty() returns; work left to the
// event loop is not in the figure.
void report(benchmark::State& state, const char* name, const QVariantList& a, const QVariantList& b)
{
    std::unique_ptr<QObject> page = makePage(name, a);
    if (!page) {
        state.SkipWithError("not created");
        return;
    }
    // The page starts with list a, so the first pass writes b and each later one swaps; no pass
    // repeats the list already shown.
    bool flip = false;
    for (auto _ : state) {
        page->setProperty("scenes", flip ? a : b);
        flip = !flip;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_evcs_pages"));
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\nqml.info=false\njs.info=false"));
    Bench bench;
    g = &bench;
    bench.engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    // Compiled once and kept, so that makePage() only instantiates the outer page.
    bench.component = qmlbench::compile(*bench.engine, kPage, "bench_evcs_pages.qml");
    if (!bench.component->isReady())
        return 1;
    {
        // Checks that the page really shows its rows before anything is timed; a page that failed
        // to load would give a fast but meaningless figure. The braces destroy this page before
        // the benchmarks start.
        std::unique_ptr<QObject> probe = makePage("scheduler", schedules(0));
        QObject* rows =
            probe ? probe->findChild<QObject*>(QStringLiteral("scheduleRepeater")) : nullptr;
        if (!rows || rows->property("count").toInt() != 30) {
            std::fprintf(stderr, "the scheduler did not build its 30 schedules\n");
            return 1;
        }
    }
    // These lists are captured by reference below, so they have to live until BenchSummary::run()
    // returns.
    const QVariantList s0 = schedules(0);
    const QVariantList s1 = schedules(1);
    const QVariantList l0 = lightScenes(0);
    const QVariantList l1 = lightScenes(1);
    benchmark::RegisterBenchmark("BM_SchedulerReport", [&](benchmark::State& s) {
        report(s, "scheduler", s0, s1);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SchedulerBuildOnce", [&](benchmark::State& s) {
        buildOnce(s, "scheduler", s0);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LightRingReport", [&](benchmark::State& s) {
        report(s, "lightring", l0, l1);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_LightRingBuildOnce", [&](benchmark::State& s) {
        buildOnce(s, "lightring", l0);
    })->Unit(benchmark::kMillisecond);
    // Runs what was registered above. The lookups below use the plain names, since no benchmark
    // here asks for real time, which would add a suffix.
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary (platform %s)\n", qPrintable(QGuiApplication::platformName()));
    std::printf("  scheduler, 30 x 7 rows on one report %8.2f ms, x%.2f building the page once\n",
                summary.ms("BM_SchedulerReport"),
                summary.ratio("BM_SchedulerReport", "BM_SchedulerBuildOnce"));
    std::printf("  light ring, 11 scenes on one report  %8.2f ms, x%.2f building the page once\n",
                summary.ms("BM_LightRingReport"),
                summary.ratio("BM_LightRingReport", "BM_LightRingBuildOnce"));
    return 0;
}
