// The item sets of the inverter/chargers, beside as many plain QML objects:
// one QF and one HS item set made and dropped, each against a plain object
// holding the same number of members, with a device prefix of no items (the
// page's state before the device answers).
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "devices/products/ProductsHelper.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QLoggingCategory>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <memory>

// Times QML components that are compiled once and then instantiated inside the benchmark loops.
// main first creates each real item set once to count its items, then generates QML source for a
// plain object with that many members, so the baseline follows the item set when it gains or loses
// items. The components live in one Bench on main's stack, which the benchmark lambdas reach
// through g. The order matters: count before generating the plain sources, have all four
// components ready before registering, and register before BenchSummary::run.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

struct Bench
{
    // Declared before the engine, which is handed a reference to it, so it is destroyed after the
    // engine. The components come after the engine and are destroyed before it.
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlApplicationEngine> engine;
    ProductsHelper productsHelper;
    std::unique_ptr<QQmlComponent> qf;
    std::unique_ptr<QQmlComponent> hs;
    std::unique_ptr<QQmlComponent> qfPlain;
    std::unique_ptr<QQmlComponent> hsPlain;
};

// The registered lambdas capture nothing, so they find the components here; main sets it before
// any benchmark runs.
Bench* g = nullptr;

// The data items an item set holds, found by the name they all carry.
int countItems(QObject* object)
{
    int n = 0;
    // findChildren searches the whole tree below the object, so items nested in groups are counted
    // too, but the object itself is not.
    const QList<QObject*> all = object->findChildren<QObject*>();
    for (QObject* o : all)
        n += o->objectName() == QLatin1String("ZUdiItem") ? 1 : 0;
    return n;
}

// For a count of 2 this gives a QtObject with the members i0 and i1, whose bind strings end in
// Path/0 and Path/1. A count of 0 still gives a valid, empty QtObject.
QByteArray plainSource(int count)
{
    QByteArray s = "import QtQml\nQtObject {\n";
    for (int i = 0; i < count; ++i)
        s += "    readonly property QtObject i" + QByteArray::number(i) +
             ": QtObject { property string bind: \"com.bench.inverter/Path/" +
             QByteArray::number(i) + "\" }\n";
    s += "}\n";
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_inverter_items"));
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\nqml.info=false\njs.info=false"));
    Bench bench;
    g = &bench;
    bench.engine = std::make_unique<QQmlApplicationEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    ProductsHelper::init(*bench.engine,
                         QStringLiteral(":/ext/shared-definitions/json/products.json"));
    // Set before anything is compiled or created, so that the name resolves in every object made
    // from this engine's root context.
    bench.engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                                    &bench.productsHelper);

    bench.qf = qmlbench::compile(
        *bench.engine, "import qml\nZUdiItemsRodavaviDA { bindPrefix: \"com.bench.inverter\" }\n",
        "bench_qfitems.qml");
    bench.hs = qmlbench::compile(
        *bench.engine, "import qml\nZUdiItemsDorvaHS { bindPrefix: \"com.bench.inverter\" }\n",
        "bench_hsitems.qml");
    if (!bench.qf->isReady() || !bench.hs->isReady())
        return 1;
    int qfCount = 0;
    int hsCount = 0;
    {
        std::unique_ptr<QObject> qf(bench.qf->create());
        std::unique_ptr<QObject> hs(bench.hs->create());
        if (!qf || !hs)
            return 1;
        qfCount = countItems(qf.get());
        hsCount = countItems(hs.get());
        // Events queued by the creation are handled while both sets still exist; the end of the
        // block then drops them, so neither is alive during the timing.
        QCoreApplication::processEvents();
    }
    bench.qfPlain = qmlbench::compile(*bench.engine, plainSource(qfCount), "bench_qfplain.qml");
    bench.hsPlain = qmlbench::compile(*bench.engine, plainSource(hsCount), "bench_hsplain.qml");
    if (!bench.qfPlain->isReady() || !bench.hsPlain->isReady())
        return 1;

    // The names registered here are the keys that the summary looks up below, so a renamed
    // benchmark must be renamed there too.
    benchmark::RegisterBenchmark("BM_QfItems", [](benchmark::State& s) {
        qmlbench::create(s, *g->qf);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_QfPlain", [](benchmark::State& s) {
        qmlbench::create(s, *g->qfPlain);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HsItems", [](benchmark::State& s) {
        qmlbench::create(s, *g->hs);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HsPlain", [](benchmark::State& s) {
        qmlbench::create(s, *g->hsPlain);
    })->Unit(benchmark::kMillisecond);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary (platform %s)\n", qPrintable(QGuiApplication::platformName()));
    std::printf("  QF item set, %d items  %8.2f ms, x%.1f as many plain objects\n", qfCount,
                summary.ms("BM_QfItems"), summary.ratio("BM_QfItems", "BM_QfPlain"));
    std::printf("  HS item set, %d items  %8.2f ms, x%.1f as many plain objects\n", hsCount,
                summary.ms("BM_HsItems"), summary.ratio("BM_HsItems", "BM_HsPlain"));
    return 0;
}
