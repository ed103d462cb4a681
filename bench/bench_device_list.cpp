// The device list with 300 devices, as the program builds it: the item tree's
// device services through the sorted, filtered device model into the list
// view of the device list page with its real rows. Measured: the time from
// creating the window to its first frame, and the time from a change of the
// rows (ten devices added, one renamed so the list re-sorts) to the next
// frame. Beside each the same with a plain ListView of plain rows over the
// same model, so the ratio shows what the rows and the view add.
#include "bench/BenchSummary.h"
#include "bench/DeviceListBench.h"
#include "devices/models/DevicesFilter.h"
#include "devices/models/KxQItemListModel.h"
#include "devices/products/ProductsHelper.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

using namespace devicelistbench;
// This is the starting count only: change() adds rows and none are removed. It also bounds which
// devices get renamed.
constexpr int kRows = 300;

const QByteArray kDeviceListText = deviceListWindow(R"(        model: localDevices
        section.property: "isKnownProduct"
        section.criteria: ViewSection.FullString
        section.delegate: Rectangle { width: 480; height: 30; color: "#F4F4F4" }
)");
// This points into the byte array above, which must be defined first: constants of one source file
// are initialized in the order they are written.
const char* const kDeviceList = kDeviceListText.constData();

// The window size and the model match the device list's, so the comparison rests on the rows and
// the view. At 72 px a row, 800 px shows eleven rows and part of a twelfth.
const char kPlainList[] = R"(
import QtQuick

Window {
    width: 480
    height: 800
    visible: true
    ListView {
        anchors.fill: parent
        model: localDevices
        delegate: Rectangle {
            required property string path
            width: ListView.view.width
            height: 72
            Text { x: 16; y: 12; text: parent.path }
        }
    }
}
)";

// The order of the members matters: the database is given the directory's path, the model a
// reference to the database, and the filter the model as its source. Reverse destruction then
// takes each user down before what it uses.
struct Fixture
{
    QTemporaryDir storeDir;
    DesktopColorScheme colorScheme{false};
    KxQmlTestTree tree;
    ProductsHelper productsHelper;
    std::unique_ptr<ProductDb> productDb;
    std::unique_ptr<KxQItemListModel> devices;
    std::unique_ptr<DevicesFilter> localDevices;
    int nextDevice = 0;
    int renames = 0;

    Fixture()
    {
        productDb = std::make_unique<ProductDb>(ProductDb::Location{storeDir.path(), QString()});
        devices = std::make_unique<KxQItemListModel>(*KxQItems::getRoot(), *productDb);
        localDevices = std::make_unique<DevicesFilter>(
            DevicesFilter::ShowLocal, DevicesFilter::SortKnownFirst | DevicesFilter::SortByName);
        localDevices->setSourceModel(devices.get());
    }

    // nextDevice feeds the uid, the name and the connection, so it is raised only at the end. It
    // never goes back, which keeps each uid unique.
    void addDevice()
    {
        const QString uid =
            QStringLiteral("com.duraraverodiz.solarcharger.bench_%1").arg(nextDevice);
        tree.addService(uid);
        tree.produce(uid + QStringLiteral("/ProductId"), 0xA042);
        // The multiplier scatters the names, so new rows land throughout the sorted list and not
        // at its end: devices 0, 1 and 2 become "Device 000", "Device 919" and "Device 838". As
        // 7919 and 1000 share no factor, the first thousand names are all different.
        tree.produce(
            uid + QStringLiteral("/CustomName"),
            QStringLiteral("Device %1").arg((nextDevice * 7919) % 1000, 3, 10, QLatin1Char('0')));
        // Devices 0, 3, 6 and so on are on USB, the other two of each three on Bluetooth.
        tree.produce(uid + QStringLiteral("/Mgmt/Connection"),
                     nextDevice % 3 ? QStringLiteral("Bluetooth") : QStringLiteral("USB"));
        tree.setState(uid, 4);
        ++nextDevice;
    }

    // Ten new devices and one renamed to the front: inserts and a re-sort.
    void change()
    {
        for (int i = 0; i < 10; ++i)
            addDevice();
        // The remainder picks among the first 300 devices, which main adds before any change. The
        // fifth call renames bench_4 to "A 4", which sorts ahead of the "Device ..." names. Call
        // 301 returns to bench_0 with "A 300", so it is still a real change.
        tree.produce(QStringLiteral("com.duraraverodiz.solarcharger.bench_%1/CustomName")
                         .arg(renames % kRows),
                     QStringLiteral("A %1").arg(renames));
        ++renames;
    }
};

Fixture* g_fixture = nullptr;
// Slots 0 and 1 hold the first-frame times of the device list and the plain list, slots 2 and 3
// their times after a change. main pairs them by these indices.
std::vector<double> g_samples[4];

std::unique_ptr<QQmlEngine> makeEngine()
{
    auto engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*engine, g_fixture->colorScheme);
    // The context properties are set before a page is created, so its bindings find them. The
    // engine does not take ownership; the fixture keeps these objects and must outlive it.
    engine->rootContext()->setContextProperty(QStringLiteral("localDevices"),
                                              g_fixture->localDevices.get());
    engine->rootContext()->setContextProperty(QStringLiteral("ProductsHelper"),
                                              &g_fixture->productsHelper);
    handCatalogue(*engine);
    return engine;
}

void rowsChanging(benchmark::State& state, const char* page, std::vector<double>& samples)
{
    // The engine is declared before the window so that the window is destroyed first.
    auto engine = makeEngine();
    std::unique_ptr<QQuickWindow> window = createWindow(*engine, page);
    if (!window) {
        state.SkipWithError("page failed");
        return;
    }
    // Up and drawn before anything is timed.
    QEventLoop settle;
    // The event loop runs for half a second, so that a frame of the window's start-up is not taken
    // for the answer to the first change.
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    // Changes are not undone: each pass leaves ten more rows in the shared fixture, and a later
    // case starts with what an earlier one added.
    for (auto _ : state) {
        const double ms = timeToFrame(window.get(), [] { g_fixture->change(); });
        samples.push_back(ms);
        // The sample is kept in milliseconds for the medians, while the library expects seconds:
        // 16 ms is passed as 0.016.
        state.SetIterationTime(ms / 1000.0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_device_list"));
    ProductsHelper::load(QStringLiteral(":/ext/shared-definitions/json/products.json"));

    // The fixture is made after the application object and so destroyed before it.
    Fixture fixture;
    g_fixture = &fixture;
    for (int i = 0; i < kRows; ++i)
        fixture.addDevice();

    // Registering only stores the case; the lambdas run inside BenchSummary::run. Cases run in the
    // order registered, so both first-frame cases see the 300 starting devices before the changing
    // cases add more. With manual time, the reported figure is what the case hands over, not the
    // length of the loop.
    benchmark::RegisterBenchmark(
        "BM_DeviceListFirstFrame300",
        [](benchmark::State& s) { firstFrame(s, makeEngine, kDeviceList, g_samples[0]); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    benchmark::RegisterBenchmark(
        "BM_PlainListFirstFrame300",
        [](benchmark::State& s) { firstFrame(s, makeEngine, kPlainList, g_samples[1]); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(5);
    // Twenty passes add 200 rows, and the plain case after it another 200, so a full run without
    // repetitions ends at 300 + 400 = 700.
    benchmark::RegisterBenchmark(
        "BM_DeviceListRowsChanging",
        [](benchmark::State& s) { rowsChanging(s, kDeviceList, g_samples[2]); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    benchmark::RegisterBenchmark(
        "BM_PlainListRowsChanging",
        [](benchmark::State& s) { rowsChanging(s, kPlainList, g_samples[3]); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);

    BenchSummary::run(argc, argv);
    const double first[2] = {median(g_samples[0]), median(g_samples[1])};
    const double change[2] = {median(g_samples[2]), median(g_samples[3])};
    // A ratio of 0.00 means the plain list gave no positive time to divide by.
    std::printf("first frame, median: device list %.1f ms, plain list %.1f ms, ratio %.2f\n",
                first[0], first[1], first[1] > 0 ? first[0] / first[1] : 0.0);
    // No device is ever removed, so the running number is also the count of devices in the tree.
    std::printf("frame after 10 inserts + re-sort, median: device list %.1f ms, plain list %.1f "
                "ms, ratio %.2f (rows now %d)\n",
                change[0], change[1], change[1] > 0 ? change[0] / change[1] : 0.0,
                fixture.nextDevice);
    return 0;
}
