// The networking page's 26 in-range rows over a product store of 200 stored
// products, several of which match the rows' addresses: the time from one
// report of the in-range list (every entry heard again, so every row's age
// changes) to the next frame, beside 26 plain rows that show the same
// entries' addresses and ages. The rows ask the store once per address, so a
// report costs their bindings, not store queries.
#include "bench/BenchSummary.h"
#include "bench/DeviceListBench.h"
#include "devices/products/ProductsHelper.h"
#include "devices/store/ProductDb.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

using namespace devicelistbench;
constexpr int kEntries = 26;
constexpr int kStored = 200;
const QString kService = QStringLiteral("com.duraraverodiz.dcdc.bench_network");

const char kInRangeRows[] = R"(
import QtQuick
import qml

Window {
    id: root
    width: 480
    height: 800
    visible: true
    property QtObject items: QtObject {
        property string bleNetworkPrefix: "com.duraraverodiz.dcdc.bench_network/BleNetwork"
        property var ble_networking: null
    }
    Flickable {
        anchors.fill: parent
        contentHeight: column.height
        Column {
            id: column
            width: parent.width
            Repeater {
                model: 26
                delegate: DelegateDaRaruzNetworkingInRangeProduct {
                    width: column.width
                    items: root.items
                    deviceIndex: index
                }
            }
        }
    }
}
)";

const char kPlainRows[] = R"(
import QtQuick
import qml

Window {
    width: 480
    height: 800
    visible: true
    Flickable {
        anchors.fill: parent
        contentHeight: column.height
        Column {
            id: column
            width: parent.width
            Repeater {
                model: 26
                delegate: Text {
                    readonly property string entry: "com.duraraverodiz.dcdc.bench_network/BleNetwork/DevicesInRange/" + index
                    ZUdiItem { id: address; bind: entry + "/Address" }
                    ZUdiItem { id: ago; bind: entry + "/TimeAgo" }
                    width: column.width
                    height: 72
                    text: address.value + " " + ago.value + "s"
                }
            }
        }
    }
}
)";

// Base-36 tail of an address text.
QString tail(int n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString out;
    for (int i = 0; i < 5; ++i) {
        out.prepend(QLatin1Char(digits[n % 36]));
        n /= 36;
    }
    return out;
}

struct Fixture
{
    QTemporaryDir storeDir;
    DesktopColorScheme colorScheme{false};
    KxQmlTestTree tree;
    ProductsHelper productsHelper;
    std::unique_ptr<ProductDb> productDb;
    int reports = 0;

    Fixture()
    {
        productDb = std::make_unique<ProductDb>(ProductDb::Location{storeDir.path(), QString()});
        // Every third stored product is one of the entries.
        for (int i = 0; i < kStored; ++i)
            productDb->syncProduct(QStringLiteral("HQ2207") + tail(i % 3 ? 5000 + i : i / 3),
                                   0xA389, QStringLiteral("Stored %1").arg(i));
        tree.addService(kService);
        for (int i = 0; i < kEntries; ++i) {
            const QString entry = kService + QStringLiteral("/BleNetwork/DevicesInRange/%1").arg(i);
            tree.produce(entry + QStringLiteral("/Address"), QStringLiteral("HQ22ww") + tail(i));
            tree.produce(entry + QStringLiteral("/ProductId"), 0xA389);
            tree.produce(entry + QStringLiteral("/AppVersion"), 0x0417FF);
            tree.produce(entry + QStringLiteral("/Rssi"), -60 - i);
        }
        report();
    }

    // The list heard again: every entry's age changes.
    void report()
    {
        ++reports;
        for (int i = 0; i < kEntries; ++i)
            tree.produce(kService + QStringLiteral("/BleNetwork/DevicesInRange/%1/TimeAgo").arg(i),
                         (reports + i) % 200);
    }
};

Fixture* g_fixture = nullptr;
std::vector<double> g_samples[2];

void oneReport(benchmark::State& state, const char* page, std::vector<double>& samples)
{
    QQmlEngine engine;
    quickpage::prepareEngine(engine, g_fixture->colorScheme);
    engine.rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                             &g_fixture->productsHelper);
    engine.rootContext()->setContextProperty(QStringLiteral("ProductDB"),
                                             g_fixture->productDb.get());
    // The catalogue has its table before the first row asks it.
    QQmlComponent catalogue(&engine);
    catalogue.setData("import QtQml\nimport qml\nQtObject { Component.onCompleted: "
                      "Products.ProductsHelper = ProductsHelper }\n",
                      QUrl(QStringLiteral("qrc:/qml/bench_inrange_catalogue.qml")));
    std::unique_ptr<QObject> handed(catalogue.create());
    std::unique_ptr<QQuickWindow> window = createWindow(engine, page);
    if (!window) {
        state.SkipWithError("page failed");
        return;
    }
    // Up and drawn before anything is timed.
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    for (auto _ : state) {
        const double ms = timeToFrame(window.get(), [] { g_fixture->report(); });
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_inrange_rows"));
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));

    Fixture fixture;
    g_fixture = &fixture;

    benchmark::RegisterBenchmark(
        "BM_InRangeRowsReport26",
        [](benchmark::State& s) { oneReport(s, kInRangeRows, g_samples[0]); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark(
        "BM_PlainRowsReport26", [](benchmark::State& s) { oneReport(s, kPlainRows, g_samples[1]); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);

    BenchSummary::run(argc, argv);
    const double rows = median(g_samples[0]);
    const double plain = median(g_samples[1]);
    std::printf("one report of 26 entries to a frame, median: in-range rows %.1f ms, plain rows "
                "%.1f ms, ratio %.2f\n",
                rows, plain, plain > 0 ? rows / plain : 0.0);
    return 0;
}
