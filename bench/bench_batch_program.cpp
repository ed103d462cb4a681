// The demo library's index over the program's own demo files, to indexReady,
// with the longest stall of the event loop meanwhile, beside reading the
// product ids of the same files in one loop; and a batch of 30 job rows (each
// its own settings manager and update list) made beside a batch of one.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "devices/models/DeviceUpdatesListModel.h"
#include "devices/models/KxQItemServiceFilter.h"
#include "devices/products/ProductsHelper.h"
#include "platform/kxqitems/KxQItems.h"
#include "settings/SettingsManager.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

// Pulls the statically linked QML plugin into the program; the sources compiled in main need it
// for their import of the qml module.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// Everything the benchmarks share. Members are destroyed in reverse order, so the components go
// before the engine that compiled them, and the engine before the colour scheme it was prepared
// with.
struct Bench
{
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlEngine> engine;
    ProductsHelper productsHelper;
    std::unique_ptr<SettingsManager> settingsManager;
    std::unique_ptr<QQmlComponent> library;
    std::unique_ptr<QQmlComponent> rows1;
    std::unique_ptr<QQmlComponent> rows30;
    std::unique_ptr<QQuickWindow> window;
    QStringList demoFiles;
    // The worst gap over every iteration of every run, so one slow pass is enough to set it.
    qint64 longestStallMs = 0;
    int indexed = 0;
};

// Points at main's local Bench. The benchmark functions receive only a State, so they reach the
// fixture through this, and it must be set before any of them runs.
Bench* g = nullptr;

// Builds the QML text with the count as the bound of the loop in Component.onCompleted. That
// handler runs inside create(), so creating the object also appends all its jobs. A count of 30
// gives the serials HQ100000 to HQ100029 and services ending in 0 to 29, with no two alike.
QByteArray rowsSource(int count)
{
    return "import QtQuick\nimport qml\nItem {\n    width: 480; height: 2400\n"
           "    BatchDevicesList { id: jobs; programMode: BatchProgram.Mode.KxDirect }\n"
           "    BatchDevicesColumn { width: 480; deviceList: jobs }\n"
           "    Component.onCompleted: {\n        for (let i = 0; i < " +
           QByteArray::number(count) +
           "; ++i)\n            jobs.append(jobs.makeDevice({ \"productId\": 0xA06B, "
           "\"serial\": \"HQ\" + (100000 + i), \"service\": \"com.x.solarcharger.kxdirect_\" + "
           "i }))\n    }\n}\n";
}

// Each iteration makes a new page, waits for its index and destroys it again, so the teardown is
// part of the time too.
void BM_DemoIndexReady(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer tick;
        tick.setInterval(2);
        // restart() returns the time since the previous tick and begins the next gap. If something
        // blocks the event loop for 30 ms, the next tick reads at least about 30.
        QObject::connect(&tick, &QTimer::timeout,
                         [&] { longest = std::max(longest, sinceTick.restart()); });
        // Started before create(), which blocks the loop: the first gap then covers the
        // synchronous part of making the page.
        sinceTick.start();
        tick.start();
        std::unique_ptr<QObject> page(g->library->create());
        auto* item = qobject_cast<QQuickItem*>(page.get());
        // Null both when creation failed and when the root is not a QQuickItem.
        if (!item) {
            state.SkipWithError("no page");
            return;
        }
        // This sets the visual parent only. The unique_ptr still owns the page, which leaves the
        // window when the iteration ends.
        item->setParentItem(g->window->contentItem());
        // The wait runs the event loop, which lets the ticks fire. A page without an indexReady
        // property reads as false and ends in the timeout.
        if (!QTest::qWaitFor([&page] { return page->property("indexReady").toBool(); }, 20000)) {
            state.SkipWithError("the index was never ready");
            return;
        }
        tick.stop();
        g->longestStallMs = std::max(g->longestStallMs, longest);
        QObject* index = page->findChild<QObject*>(QStringLiteral("allFilesModel"));
        g->indexed = index ? index->property("count").toInt() : 0;
    }
}

// The file list was gathered in main, so the directory walk is not timed. The sum exists only to
// keep the reads from being optimized away.
void BM_DemoFilesRead(benchmark::State& state)
{
    for (auto _ : state) {
        uint sum = 0;
        for (const QString& file : std::as_const(g->demoFiles)) {
            const QList<uint> ids = g->settingsManager->getProductIds(file);
            // first() needs a non-empty list, so a file without ids adds 0.
            sum += ids.isEmpty() ? 0 : ids.first();
        }
        benchmark::DoNotOptimize(sum);
    }
}

// Shared by both batch sizes, so the two timings differ only in the component passed in.
void rows(benchmark::State& state, QQmlComponent& component)
{
    for (auto _ : state) {
        std::unique_ptr<QObject> object(component.create());
        auto* item = qobject_cast<QQuickItem*>(object.get());
        if (!item) {
            state.SkipWithError("not created");
            return;
        }
        item->setParentItem(g->window->contentItem());
        // Handles the events that creation posted while the object still exists, so that work
        // counts towards this iteration.
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_batch_program"));
    // Later rules override earlier ones. Critical messages have no rule here and still print.
    QLoggingCategory::setFilterRules(QStringLiteral(
        "*.debug=false\n*.info=false\n*.warning=false\nqml.info=false\njs.info=false"));
    // The QML names differ from the C++ class names, and they must be registered before the
    // components that use them are compiled.
    qmlRegisterType<KxQItemServiceFilter>("com.tamselo.tamselo_connect", 1, 0,
                                          "KxQItemFilteredList");
    qmlRegisterType<SettingsManager>("com.tamselo.tamselo_connect", 1, 0, "ProductSettingsManager");
    qmlRegisterType<DeviceUpdatesListModel>("com.tamselo.tamselo_connect", 1, 0,
                                            "DeviceUpdatesList");
    Bench bench;
    g = &bench;
    bench.engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));
    // The context holds a plain pointer; bench keeps ownership.
    bench.engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                                    &bench.productsHelper);
    bench.settingsManager = std::make_unique<SettingsManager>(KxQItems::getRoot());
    bench.engine->rootContext()->setContextProperty(QStringLiteral("SettingsManager"),
                                                    bench.settingsManager.get());
    QDirIterator it(QStringLiteral(":/settings_files/demos"), {QStringLiteral("*.vozo")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        bench.demoFiles << it.next();
    bench.window = std::make_unique<QQuickWindow>();
    bench.window->resize(480, 800);
    bench.window->show();

    bench.library = qmlbench::compile(
        *bench.engine,
        "import QtQuick\nimport qml\nPageDemoProducts {\n    width: 480; height: 800\n"
        "    Component.onCompleted: Products.ProductsHelper = ProductsHelper\n}\n",
        "bench_demolibrary.qml");
    bench.rows1 = qmlbench::compile(*bench.engine, rowsSource(1), "bench_batchrows1.qml");
    bench.rows30 = qmlbench::compile(*bench.engine, rowsSource(30), "bench_batchrows30.qml");
    // Creates each component once, untimed, so that first-use costs such as type loading stay out
    // of the results. A component that did not compile ends the program before anything is
    // measured.
    for (auto* c : {bench.library.get(), bench.rows1.get(), bench.rows30.get()}) {
        if (!c->isReady())
            return 1;
        std::unique_ptr<QObject> warm(c->create());
        QCoreApplication::processEvents();
    }

    // The names registered here are the keys for the summary below; a name that does not match
    // would print as 0.
    benchmark::RegisterBenchmark("BM_DemoIndexReady", BM_DemoIndexReady)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DemoFilesRead", BM_DemoFilesRead)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BatchRows1", [](benchmark::State& s) {
        rows(s, *g->rows1);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BatchRows30", [](benchmark::State& s) {
        rows(s, *g->rows30);
    })->Unit(benchmark::kMillisecond);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    // Nanoseconds to milliseconds: 2500000 becomes 2.5. A benchmark without a result reads as 0.
    const auto ms = [&summary](const char* a) {
        const BenchSummary::Result* x = summary.find(a);
        return x ? x->realNsPerCall / 1e6 : 0.0;
    };
    // 120 ms beside 40 ms gives 3.0; a missing or zero divisor gives 0 instead of a division by
    // zero.
    const auto ratio = [&ms](const char* a, const char* b) {
        return ms(b) > 0 ? ms(a) / ms(b) : 0.0;
    };
    std::printf("\nsummary (platform %s)\n", qPrintable(QGuiApplication::platformName()));
    // The two file counts have separate sources, the page's model and the directory walk, so a
    // difference between them shows here.
    std::printf("  demo index of %d files ready %8.2f ms, x%.1f reading their ids in a loop "
                "(%d files); longest stall %lld ms\n",
                bench.indexed, ms("BM_DemoIndexReady"),
                ratio("BM_DemoIndexReady", "BM_DemoFilesRead"), int(bench.demoFiles.size()),
                static_cast<long long>(bench.longestStallMs));
    std::printf("  30 batch rows made        %8.2f ms, x%.1f one row\n", ms("BM_BatchRows30"),
                ratio("BM_BatchRows30", "BM_BatchRows1"));
    // The window goes first, while the engine and the application still exist.
    bench.window.reset();
    return 0;
}
