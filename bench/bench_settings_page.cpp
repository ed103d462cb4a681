// Cost of the settings layer of a device page, each beside a plain QML
// object of the same count: a per-device item set of 300 data items bound to
// a device's items, a settings page of 100 switch rows, and the product
// catalogue for 800 ids beside a plain keyed lookup; and the smart AC
// charger's whole item set of 744 items, history included, beside a plain
// object of 744. Prints the time and
// the memory of one open device page (item set and settings page) as well.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "devices/products/ProductsHelper.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <memory>

// Pulls in the statically linked QML module, so that "import qml" in the sources below finds its
// types.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// The same name stands as literal text in the QML sources below. It must match there, or their
// bindings would point at a service that is not in the item tree.
const QString kService = QStringLiteral("com.bench.settings");

// Writes the QML text of an item set with `count` items in one group. Item 0 binds to
// com.bench.settings/Settings/S0, its path joined at run time from bindPrefix, so each item also
// costs a binding evaluation.
QByteArray itemSetSource(int count)
{
    QByteArray s = "import QtQml\nimport qml\nProductZUdiItems {\n    id: set\n"
                   "    bindPrefix: \"com.bench.settings\"\n"
                   "    readonly property ZUdiItemGroup battery_settings: ZUdiItemGroup {\n";
    for (int i = 0; i < count; ++i)
        s += "        readonly property ZUdiItem i" + QByteArray::number(i) +
             ": ZUdiItem { bind: set.bindPrefix + \"/Settings/S" + QByteArray::number(i) + "\" }\n";
    s += "    }\n}\n";
    return s;
}

// The yardstick for the item sets: the same nesting and the same number of objects, each with its
// path as a constant string, so that no data item stands behind it.
QByteArray plainObjectsSource(int count)
{
    QByteArray s = "import QtQml\nQtObject {\n    readonly property QtObject group: QtObject {\n";
    for (int i = 0; i < count; ++i)
        s += "        readonly property QtObject i" + QByteArray::number(i) +
             ": QtObject { property string bind: \"com.bench.settings/Settings/S" +
             QByteArray::number(i) + "\" }\n";
    s += "    }\n}\n";
    return s;
}

// The rows bind to S0 to S99, the first hundred of the 300 items that main() produces.
const char kSettingsPage[] = R"(
import QtQuick
import qml
SettingsPage {
    width: 480
    height: 800
    Repeater {
        model: 100
        SettingItemSwitch {
            required property int index
            name: "Setting " + index
            item.bind: "com.bench.settings/Settings/S" + index
        }
    }
}
)";

// The same page size and row count as the settings page, with a bare rectangle and a text for each
// row.
const char kPlainPage[] = R"(
import QtQuick
Item {
    width: 480
    height: 800
    Column {
        width: parent.width
        Repeater {
            model: 100
            Rectangle {
                required property int index
                width: 480
                height: 48
                Text { text: "Setting " + index }
            }
        }
    }
}
)";

// Both functions walk the same ids and add up string lengths, so every lookup's result is used.
// plain() counts 0 for an id with no table entry, while catalogue() reads .page from whatever
// getDeviceDetails() returns, so that must be an object even for an unknown id.
const char kCatalogue[] = R"(
import QtQml
import qml
QtObject {
    property var ids: []
    property var table: ({})
    function catalogue() {
        var n = 0
        for (var i = 0; i < ids.length; ++i)
            n += Products.getDeviceDetails(ids[i]).page.length
        return n
    }
    function plain() {
        var n = 0
        for (var i = 0; i < ids.length; ++i) {
            var e = table[ids[i]]
            n += e === undefined ? 0 : e.family.length
        }
        return n
    }
}
)";

// Member order matters: members are destroyed last to first, so the components and the catalogue
// object go before the engine they were made with, and the colour scheme given to the engine
// outlives it.
struct Bench
{
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlApplicationEngine> engine;
    ProductsHelper productsHelper;
    KxQItemProducer producer;
    std::unique_ptr<QQmlComponent> itemSet;
    std::unique_ptr<QQmlComponent> plainObjects;
    std::unique_ptr<QQmlComponent> settingsPage;
    std::unique_ptr<QQmlComponent> plainPage;
    std::unique_ptr<QQmlComponent> smartCharger;
    std::unique_ptr<QQmlComponent> plainObjects744;
    std::unique_ptr<QQmlComponent> buckBoost;
    std::unique_ptr<QQmlComponent> plainObjects950;
    std::unique_ptr<QObject> catalogue;
};

// Points at the Bench on main()'s stack. The benchmark lambdas capture nothing and reach their
// components through it, so it is set before the first compile() and is valid only while main()
// runs.
Bench* g = nullptr;

// Needs g and its engine to be set. A source with errors still gives a component, so main() checks
// isReady() before using one.
std::unique_ptr<QQmlComponent> compile(const QByteArray& source, const char* name)
{
    return qmlbench::compile(*g->engine, source, name);
}

// Memory of open device pages (item set plus settings page), kept alive
// together, per page.
double kibPerOpenPage(int pages)
{
    // Holds every page until the function returns; a page freed early would give its memory to the
    // next one and lower the figure.
    std::vector<std::unique_ptr<QObject>> open;
    // Handles events still queued from earlier work, so that they do not fall between the two
    // readings.
    QCoreApplication::processEvents();
    const long before = qmlbench::residentKiB();
    for (int i = 0; i < pages; ++i) {
        open.emplace_back(g->itemSet->create());
        open.emplace_back(g->settingsPage->create());
        QCoreApplication::processEvents();
    }
    const long after = qmlbench::residentKiB();
    // Ten pages that raise the resident size by 20,480 KiB give 2,048 KiB a page. `pages` must be
    // above zero.
    return double(after - before) / pages;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_settings_page"));
    // Log lines would be timed with the pages.
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\nqml.info=false\njs.info=false"));
    Bench bench;
    g = &bench;
    // The engine is set up in full, with its colour scheme, product data and context property,
    // before any source is compiled against it.
    bench.engine = std::make_unique<QQmlApplicationEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    ProductsHelper::init(*bench.engine,
                         QStringLiteral(":/ext/shared-definitions/json/products.json"));
    bench.engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                                    &bench.productsHelper);

    auto* service = new KxQItemLocal(&bench.producer);
    bench.producer.setServices(service);
    // Hangs the service under the global root by the name the QML bindings use.
    KxQItems::getRoot()->itemAddChild(kService, service);
    // Values alternate, S0 = 0 and S1 = 1, so half the switch rows are off and half on. They are
    // produced before any page is created, so the bindings find existing items.
    for (int i = 0; i < 300; ++i)
        service->itemGetOrCreateAndProduce(QStringLiteral("/Settings/S%1").arg(i), i % 2);

    // 300 here matches the items produced above and the count in the benchmark names and the
    // printed summary; change them together.
    bench.itemSet = compile(itemSetSource(300), "bench_itemset.qml");
    bench.plainObjects = compile(plainObjectsSource(300), "bench_plain.qml");
    bench.settingsPage = compile(kSettingsPage, "bench_settingspage.qml");
    bench.plainPage = compile(kPlainPage, "bench_plainpage.qml");
    // The type brings its own items, so the 744 in the plain counterpart, the benchmark names and
    // the summary is written by hand and has to follow the type if its item count changes. The
    // same holds for the 950 below.
    bench.smartCharger =
        compile("import qml\nZUdiItemsSmartCharger { bindPrefix: \"com.bench.settings\" }\n",
                "bench_smartcharger.qml");
    bench.plainObjects744 = compile(plainObjectsSource(744), "bench_plain744.qml");
    bench.buckBoost =
        compile("import qml\nZUdiItemsBuckBoost { bindPrefix: \"com.bench.settings\" }\n",
                "bench_buckboost.qml");
    bench.plainObjects950 = compile(plainObjectsSource(950), "bench_plain950.qml");
    // This component is local and only the object made from it is kept in Bench. If the source did
    // not compile, create() gives null, which the check below catches.
    std::unique_ptr<QQmlComponent> catalogue = compile(kCatalogue, "bench_catalogue.qml");
    bench.catalogue.reset(catalogue->create());
    // Stops with exit code 1 before any timing if one source failed to compile, as create() on
    // such a component gives no object.
    for (auto* c : {bench.itemSet.get(), bench.plainObjects.get(), bench.settingsPage.get(),
                    bench.plainPage.get(), bench.smartCharger.get(), bench.plainObjects744.get(),
                    bench.buckBoost.get(), bench.plainObjects950.get()})
        if (!c->isReady() || !bench.catalogue)
            return 1;

    // 800 ids: every id of the product definitions, then unknown ones.
    QVariantList ids;
    // Keyed by the id as decimal text, because plain() indexes with a number and JavaScript turns
    // that into a decimal string key.
    QVariantMap table;
    {
        QFile f(QStringLiteral(":/ext/shared-definitions/json/products.json"));
        f.open(QIODevice::ReadOnly);
        const QJsonArray products = QJsonDocument::fromJson(f.readAll())
                                        .object()
                                        .value(QStringLiteral("products"))
                                        .toArray();
        for (const QJsonValue& p : products) {
            // The definitions hold the id as hexadecimal text: A053 becomes 41043, stored under
            // the key "41043".
            const int id = p.toObject().value(QStringLiteral("id")).toString().toInt(nullptr, 16);
            ids << id;
            table.insert(QString::number(id), p.toObject().toVariantMap());
        }
        // Fills the list up to 800: with 300 products, the ids 0x7000 to 0x71F3 are added. They
        // get no table entry. If there were 800 products or more, none would be added and the list
        // would keep its full length.
        for (int id = 0x7000; ids.size() < 800; ++id)
            ids << id;
    }
    // Both properties are set once here, so handing the lists over to QML is not part of the timed
    // calls.
    bench.catalogue->setProperty("ids", ids);
    bench.catalogue->setProperty("table", table);
    // The wrapper's way of handing the catalogue its helper, once.
    std::unique_ptr<QQmlComponent> wrapper =
        compile("import qml\nQmlProductsWrapper {}\n", "bench_wrapper.qml");
    // Created before catalogue() is first called and kept until main() returns, so it lives
    // through all the benchmarks.
    std::unique_ptr<QObject> wrapperObject(wrapper->create());

    // The first creation of a type compiles it; what is timed is a page
    // opened again.
    for (auto* c : {bench.itemSet.get(), bench.plainObjects.get(), bench.settingsPage.get(),
                    bench.plainPage.get(), bench.smartCharger.get(), bench.plainObjects744.get(),
                    bench.buckBoost.get(), bench.plainObjects950.get()}) {
        // Each object is destroyed at the end of its pass, and the events it queued are handled
        // first, so little is left over for the timed runs.
        std::unique_ptr<QObject> warm(c->create());
        QCoreApplication::processEvents();
    }

    // Registered at run time, once the components are ready. The names are also the keys of the
    // summary lookups below, so a renamed benchmark must be renamed there too.
    benchmark::RegisterBenchmark("BM_ItemSet300", [](benchmark::State& s) {
        qmlbench::create(s, *g->itemSet);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainObjects300", [](benchmark::State& s) {
        qmlbench::create(s, *g->plainObjects);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SettingsPage100Rows", [](benchmark::State& s) {
        qmlbench::create(s, *g->settingsPage);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainPage100Rows", [](benchmark::State& s) {
        qmlbench::create(s, *g->plainPage);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SmartChargerItems744", [](benchmark::State& s) {
        qmlbench::create(s, *g->smartCharger);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainObjects744", [](benchmark::State& s) {
        qmlbench::create(s, *g->plainObjects744);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_BuckBoostItems950", [](benchmark::State& s) {
        qmlbench::create(s, *g->buckBoost);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainObjects950", [](benchmark::State& s) {
        qmlbench::create(s, *g->plainObjects950);
    })->Unit(benchmark::kMillisecond);
    // One iteration is a pass over the whole id list, not one lookup. A QML function without type
    // annotations returns a QVariant, hence the return type.
    benchmark::RegisterBenchmark("BM_Catalogue800Ids", [](benchmark::State& s) {
        for (auto _ : s) {
            QVariant r;
            QMetaObject::invokeMethod(g->catalogue.get(), "catalogue", Q_RETURN_ARG(QVariant, r));
            benchmark::DoNotOptimize(r);
        }
    })->Unit(benchmark::kMicrosecond);
    // Goes through the same invokeMethod call and the same loop as the catalogue, so the two
    // differ in the lookup itself.
    benchmark::RegisterBenchmark("BM_PlainLookup800Ids", [](benchmark::State& s) {
        for (auto _ : s) {
            QVariant r;
            QMetaObject::invokeMethod(g->catalogue.get(), "plain", Q_RETURN_ARG(QVariant, r));
            benchmark::DoNotOptimize(r);
        }
    })->Unit(benchmark::kMicrosecond);
    // Everything the benchmarks touch through g must be in place by here; the figures printed
    // below are read from this result.
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary (platform %s)\n", qPrintable(QGuiApplication::platformName()));
    std::printf("  item set of 300 items      %8.2f ms, x%.1f a plain object of 300\n",
                summary.ms("BM_ItemSet300"), summary.ratio("BM_ItemSet300", "BM_PlainObjects300"));
    std::printf("  settings page of 100 rows  %8.2f ms, x%.1f a plain page of 100\n",
                summary.ms("BM_SettingsPage100Rows"),
                summary.ratio("BM_SettingsPage100Rows", "BM_PlainPage100Rows"));
    // The sum of two separately timed creations, the same two objects that kibPerOpenPage() opens
    // for a page.
    std::printf("  open device page           %8.2f ms (item set + settings page)\n",
                summary.ms("BM_ItemSet300") + summary.ms("BM_SettingsPage100Rows"));
    std::printf("  smart charger, 744 items   %8.2f ms, x%.1f a plain object of 744\n",
                summary.ms("BM_SmartChargerItems744"),
                summary.ratio("BM_SmartChargerItems744", "BM_PlainObjects744"));
    std::printf("  Quendo XS, 950 items       %8.2f ms, x%.1f a plain object of 950\n",
                summary.ms("BM_BuckBoostItems950"),
                summary.ratio("BM_BuckBoostItems950", "BM_PlainObjects950"));
    // The time is for the whole list: 0.800 ms for 800 ids would be one microsecond an id.
    std::printf("  catalogue, 800 ids         %8.3f ms, x%.1f a plain keyed lookup\n",
                summary.ms("BM_Catalogue800Ids"),
                summary.ratio("BM_Catalogue800Ids", "BM_PlainLookup800Ids"));
    // Measured after the benchmarks, when both page types have long been compiled and created, so
    // that one-time cost is not counted as page memory.
    std::printf("  memory per open device page %7.0f KiB (resident, 10 kept open)\n",
                kibPerOpenPage(10));
    // Takes the service out of the global tree while the producer it was made with still exists;
    // that producer goes with Bench when main() returns.
    KxQItems::getRoot()->itemRemoveChild(service);
    return 0;
}
