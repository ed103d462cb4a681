// The device list with 50 rows whose product names an instant-readout value
// set (solar chargers, each with the values its set shows), beside the same
// list of 50 rows of a product without one (mains chargers). Measured: the
// time from creating the window until every row that should hold a value set
// holds it loaded and a frame with them is drawn. All rows are made (a cache
// buffer larger than the list), so the figure is the cost of 50 rows, not of
// the few a screen shows.
#include "bench/BenchLoop.h"
#include "bench/BenchSummary.h"
#include "bench/DeviceListBench.h"
#include "devices/models/DevicesFilter.h"
#include "devices/models/KxQItemListModel.h"
#include "devices/products/ProductsHelper.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

using namespace devicelistbench;
constexpr int kRows = 50;
constexpr quint16 kWithSet = 0xA042;    // solar charger: the solar chargers' set
constexpr quint16 kWithoutSet = 0xA001; // mains charger: no set

const QByteArray kDeviceListText = deviceListWindow(R"(        model: rows
        cacheBuffer: 100000
)");
const char* const kDeviceList = kDeviceListText.constData();

struct Fixture
{
    QTemporaryDir storeDir;
    DesktopColorScheme colorScheme{false};
    KxQmlTestTree tree;
    ProductsHelper productsHelper;
    std::unique_ptr<ProductDb> productDb;
    std::unique_ptr<KxQItemListModel> devices;
    std::unique_ptr<DevicesFilter> localDevices;
    QSortFilterProxyModel withSets;
    QSortFilterProxyModel withoutSets;

    Fixture()
    {
        productDb = std::make_unique<ProductDb>(ProductDb::Location{storeDir.path(), QString()});
        devices = std::make_unique<KxQItemListModel>(*KxQItems::getRoot(), *productDb);
        localDevices = std::make_unique<DevicesFilter>(
            DevicesFilter::ShowLocal, DevicesFilter::SortKnownFirst | DevicesFilter::SortByName);
        localDevices->setSourceModel(devices.get());
        for (int i = 0; i < kRows; ++i) {
            addDevice(QStringLiteral("com.duraraverodiz.solarcharger.sets_%1").arg(i), kWithSet, i);
            addDevice(QStringLiteral("com.duraraverodiz.charger.plain_%1").arg(i), kWithoutSet, i);
        }
        const int path = localDevices->roleNames().key("path");
        for (auto [proxy, pattern] :
             {std::pair{&withSets, "\\.sets_"}, {&withoutSets, "\\.plain_"}}) {
            proxy->setSourceModel(localDevices.get());
            proxy->setFilterRole(path);
            proxy->setFilterRegularExpression(QString::fromLatin1(pattern));
        }
    }

    void addDevice(const QString& uid, quint16 productId, int n)
    {
        tree.addService(uid);
        const auto value = [&](const char* path, const QVariant& v) {
            tree.produce(uid + QLatin1String(path), v);
        };
        value("/ProductId", productId);
        value("/CustomName", QStringLiteral("Device %1").arg(n, 2, 10, QLatin1Char('0')));
        value("/Mgmt/Connection", QStringLiteral("Bluetooth"));
        // What the solar chargers' set shows; a mains charger's row reads
        // none of it.
        value("/Dc/0/Voltage", 12.5 + n / 100.0);
        value("/Dc/0/Current", 3.2);
        value("/Dc/0/Temperature", 21);
        value("/Yield/Power", 120 + n);
        value("/State", 3);
        value("/History/Daily/0/Yield", 1.25);
        value("/ErrorCode", 0);
        tree.setState(uid, 4);
    }
};

Fixture* g_fixture = nullptr;
std::vector<double> g_samples[2];
// The fewest sets a window with sets had loaded when it was measured.
int g_fewestLoaded = kRows;

std::unique_ptr<QQmlEngine> makeEngine(QAbstractItemModel* rows)
{
    auto engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*engine, g_fixture->colorScheme);
    engine->rootContext()->setContextProperty(QStringLiteral("rows"), rows);
    engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                              &g_fixture->productsHelper);
    handCatalogue(*engine);
    return engine;
}

// The rows whose value set is loaded; rows and their blocks are visual
// children only.
int loadedSets(QQuickItem* item)
{
    int n = item->objectName() == QLatin1String("broadcastDataProduct") &&
                    item->property("broadCastDataReady").toBool()
                ? 1
                : 0;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        n += loadedSets(child);
    return n;
}

void listReady(benchmark::State& state, QAbstractItemModel* rows, int sets,
               std::vector<double>& samples)
{
    for (auto _ : state) {
        auto engine = makeEngine(rows);
        const Clock::time_point start = Clock::now();
        std::unique_ptr<QQuickWindow> window = createWindow(*engine, kDeviceList);
        if (!window) {
            state.SkipWithError("page failed");
            return;
        }
        // Until every set has loaded, or none more for a second once the
        // first has: the time is that of the last set that loaded, and the
        // frame after it. On a busy machine the first set alone may take
        // longer than that second; a list that loads none ends the wait at
        // the loop's own limit.
        int loaded = 0;
        Clock::time_point lastLoaded = Clock::now();
        BenchLoop::waitFor([&] {
            const int now = loadedSets(window->contentItem());
            if (now > loaded) {
                loaded = now;
                lastLoaded = Clock::now();
            }
            return loaded >= sets ||
                   (loaded > 0 && Clock::now() - lastLoaded > std::chrono::seconds(1));
        });
        if (sets > 0)
            g_fewestLoaded = std::min(g_fewestLoaded, loaded);
        const double frame = timeToFrame(window.get(), [] {});
        const double ms =
            std::chrono::duration<double, std::milli>(lastLoaded - start).count() + frame;
        samples.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        window.reset();
        engine.reset();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_readout_list"));
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));

    Fixture fixture;
    g_fixture = &fixture;

    benchmark::RegisterBenchmark(
        "BM_ListWithValueSets50",
        [](benchmark::State& s) { listReady(s, &g_fixture->withSets, kRows, g_samples[0]); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(
        "BM_ListWithoutValueSets50",
        [](benchmark::State& s) { listReady(s, &g_fixture->withoutSets, 0, g_samples[1]); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);

    BenchSummary::run(argc, argv);
    const double with = median(g_samples[0]);
    const double without = median(g_samples[1]);
    std::printf("50 rows to a frame, median: with value sets %.1f ms, without %.1f ms, ratio %.2f "
                "(fewest sets loaded in a window: %d of %d)\n",
                with, without, without > 0 ? with / without : 0.0, g_fewestLoaded, kRows);
    // A row left without its set is a fault of the list, not a figure.
    return g_fewestLoaded < kRows ? 1 : 0;
}
