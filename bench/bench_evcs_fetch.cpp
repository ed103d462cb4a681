// The charging station's item sets over the item service and a station
// double that answers every read at once: the time from creating the set to
// `allSettingsFetched`, and the number of register reads it took, for the
// reduced set of older first-generation firmware and for the full set. The
// reduced set's count is held to a limit: more reads are a fault (every one
// costs a round trip over Bluetooth), and the run fails.
#include "bench/BenchSummary.h"
#include "registers/service/KxQItemService.h"
#include "registers/service/KxQItemServiceDevice.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/registers/service/ServiceTestKit.h"
#include "tests/ui/evcs/EvcsStationDouble.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborValue>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <memory>

// Main builds one dictionary and one QML engine, publishes them through `g`, and runs each set
// once for its read count before the benchmarks repeat `fetchOnce` for the times. Each run has its
// own transport, station double and service, but the engine, the dictionary and the item tree
// under KxQItems::getRoot() are shared between runs. The printed times therefore come from the
// benchmark runs, while the read counts and the limit check rest on the two runs before them.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

constexpr quint8 Itf = 4;
constexpr quint16 Dev = 1;
// The reads of the reduced set: its registers, the frame's and one of the
// port status. Raise it only with a reason.
constexpr int ReducedReadLimit = 43;

// Maps register numbers to payload bytes. The CBOR entries are plain arrays, so their fields are
// told apart by position alone and must keep their order.
evcstest::StationProfile stationV1()
{
    return {
        {0x0102, servicetest::le(0x0124FF, 4)},
        {0xE3B6, QCborValue(QCborArray{0, 0, 0}).toCbor()},
        {0xE3B7, QCborValue(QCborArray{1, 0, 1, 0, 0, 0, QStringLiteral("")}).toCbor()},
        {0xE3B4, QCborValue(QCborArray{1, 0, QString(), QString(), false, QString(), 0, QString()})
                     .toCbor()},
    };
}

// Members are destroyed in reverse order, so the engine goes before the colour scheme it was
// prepared with.
struct Bench
{
    DesktopColorScheme colorScheme{false};
    KxregDictionary dictionary;
    std::unique_ptr<QQmlEngine> engine;
};

// Borrowed pointer to the local in main; `fetchOnce` dereferences it unchecked, so it must be set
// before the first fetch.
Bench* g = nullptr;

// The defaults describe a failed fetch, so an early return needs no further marking.
struct Fetch
{
    qint64 ns = 0;
    int reads = 0;
    bool done = false;
};

// The inner block destroys the set, the component and the service before the tree is cleared,
// while the transport and the station double outlive the service that uses them.
Fetch fetchOnce(const char* type)
{
    Fetch out;
    servicetest::FakeTransport transport;
    evcstest::EvcsStationDouble station(transport, Itf, Dev);
    station.profile = stationV1();
    {
        KxQItemService service(KxQItems::getRoot(), g->dictionary, KxQItemService::Updaters());
        service.setPublisher(&transport);
        service.notify(servicetest::ctrl(Itf, 0, KxIf::CtrlMessage::Added));
        service.notify(servicetest::ctrl(Itf, Dev, KxIf::CtrlMessage::Added));
        servicetest::onePass();
        servicetest::notifyRegister(service, Itf, Dev, 0x0100,
                                    servicetest::productIdPayload(0xC025));
        servicetest::notifyRegister(service, Itf, Dev, 0x010A, QByteArray("HQ0000TEST1"));
        KxQItemServiceDevice* device = service.device(Itf, Dev);
        // The set is bound to this item's id, so without it there is nothing to fetch.
        if (!device || !device->serviceItem())
            return out;
        // Drops the requests made while the device was announced, so that the count covers the
        // item set alone.
        transport.requests.clear();
        station.attach(&service);
        QQmlComponent component(g->engine.get());
        component.setData("import QtQml\nimport qml\n" + QByteArray(type) +
                              " { connected: true }\n",
                          QUrl(QStringLiteral("qrc:/qml/bench_evcs_fetch.qml")));
        // Started after setData, which keeps handing over the source out of the measured time.
        QElapsedTimer clock;
        clock.start();
        // Passed as an initial property so that the prefix is in place before creation completes.
        std::unique_ptr<QObject> set(component.createWithInitialProperties(
            {{QStringLiteral("bindPrefix"), device->serviceItem()->id()}}));
        // A null set, from a component that failed to create, ends the loop at once; otherwise it
        // polls for at most 20 seconds.
        while (set && !set->property("allSettingsFetched").toBool() && clock.elapsed() < 20000)
            QCoreApplication::processEvents();
        out.ns = clock.nsecsElapsed();
        out.done = set && set->property("allSettingsFetched").toBool();
        out.reads = transport.reads(Dev).size();
        set.reset();
    }
    servicetest::clearTree();
    return out;
}

// Reports manual time, so service setup and tree clearing are left out: 1,500,000 ns is passed as
// 0.0015 s and shown as 1.5 ms.
void fetch(benchmark::State& state, const char* type)
{
    for (auto _ : state) {
        const Fetch f = fetchOnce(type);
        if (!f.done) {
            state.SkipWithError("settings never fetched");
            return;
        }
        state.SetIterationTime(double(f.ns) / 1e9);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_evcs_fetch"));
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\n*.info=false\nqml.info=false\njs.info=false"));
    Bench bench;
    g = &bench;
    bench.dictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    bench.engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);

    // These runs also load the QML types into the shared engine, so the benchmarks don't measure a
    // first load.
    const Fetch reduced = fetchOnce("ZUdiItemsEVCSDeviceV124");
    const Fetch full = fetchOnce("ZUdiItemsEVCSDevice");
    if (!reduced.done || !full.done) {
        std::fprintf(stderr, "an item set never fetched its settings\n");
        return 1;
    }
    benchmark::RegisterBenchmark("BM_FetchReduced",
                                 [](benchmark::State& s) { fetch(s, "ZUdiItemsEVCSDeviceV124"); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_FetchFull",
                                 [](benchmark::State& s) { fetch(s, "ZUdiItemsEVCSDevice"); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary (platform %s)\n", qPrintable(QGuiApplication::platformName()));
    // The "/manual_time" suffix is added to the name by UseManualTime, and the lookup has to
    // include it.
    std::printf("  reduced set to allSettingsFetched %8.2f ms, %d reads (limit %d)\n",
                summary.ms("BM_FetchReduced/manual_time"), reduced.reads, ReducedReadLimit);
    std::printf("  full set to allSettingsFetched    %8.2f ms, %d reads; reduced x%.2f the time\n",
                summary.ms("BM_FetchFull/manual_time"), full.reads,
                summary.ratio("BM_FetchReduced/manual_time", "BM_FetchFull/manual_time"));
    // Checked after printing, so the figures appear even when the run fails: 43 reads pass, 44 do
    // not.
    if (reduced.reads > ReducedReadLimit) {
        std::fprintf(stderr, "the reduced set read %d registers, more than %d\n", reduced.reads,
                     ReducedReadLimit);
        return 1;
    }
    return 0;
}
