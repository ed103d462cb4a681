// A first fetch of eight stored trends over the serial simulator with its
// byte pacing on at 19200 baud, beside the wire time of the requests the
// program sent (10 bits a byte), and beside the wire time of requests and
// replies together, the floor of a paced link. --hours=N sets how much
// minute history each trend holds (default 6).
#include "bench/BenchLoop.h"
#include "bench/BenchSummary.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/sim/VuraviTrends.h"
#include "tests/ui/devicesettings/SimulatedDevice.h"
#include "trends/TrendsManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr quint8 InterfaceId = 7;
constexpr double BitsPerByte = 10;
constexpr double Baud = 19200;

int gHours = 6;

// Eight trends of minute samples, as many as a device reports.
QList<VuraviTrends::Trend> eightTrends()
{
    const QList<VuraviTrends::SubTrend> minutes{{60, quint32(gHours) * 60}};
    return {{0xED8D, 2, minutes}, {0xEDBB, 2, minutes}, {0xEC8A, 2, minutes}, {0xEC89, 2, minutes},
            {0xEC88, 2, minutes}, {0xED8F, 2, minutes}, {0xED7D, 2, minutes}, {0xEC87, 2, minutes}};
}

void BM_FirstFetchAt19200(benchmark::State& state)
{
    const KxregDictionary dictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    SimulatedDevice device(InterfaceId);
    if (!device.open()) {
        state.SkipWithError("no pty");
        return;
    }
    VuraviTrends trends(*device.sim());
    trends.setWallClock(1767225600);
    trends.setTrends(eightTrends());
    trends.advance(quint32(gHours) * 3600);
    if (!device.startAndWait(dictionary)) {
        state.SkipWithError("the simulated device did not answer");
        return;
    }
    const QString uid = device.deviceUid();
    KxQItem* serial = KxQItems::getRoot()->itemGetOrCreate(uid + QStringLiteral("/Serial"));
    BenchLoop::waitFor([&] { return serial->state() == KxQItem::Synchronized; }, 10000);

    qint64 sentBytes = 0;
    QObject::connect(device.sim(), &VuraviSimulator::hexFrameSent,
                     [&sentBytes](const QByteArray& frame) { sentBytes += frame.size() + 1; });
    device.sim()->setBytePacing(true);
    device.sim()->clearReceived();
    double elapsedSeconds = 0;
    for (auto _ : state) {
        TrendsManager manager(KxQItems::getRoot());
        manager.setClock([&trends] { return trends.wallClock(); });
        manager.deleteBurstDataFile();
        QElapsedTimer timer;
        timer.start();
        manager.fetchData(uid);
        BenchLoop::waitFor([&] { return !manager.isFetchingTrends(); }, 120000);
        elapsedSeconds += double(timer.nsecsElapsed()) / 1e9;
        if (!manager.isTrendsFetched()) {
            state.SkipWithError("the fetch did not end fetched");
            break;
        }
        state.counters["pushes"] = double(manager.pushesReceived());
    }
    qint64 requestBytes = 0;
    const QList<QByteArray> frames = device.sim()->receivedFrames();
    for (const QByteArray& frame : frames)
        requestBytes += frame.size() + 1; // and its line end
    const double requestWire = double(requestBytes) * BitsPerByte / Baud;
    const double linkWire = double(requestBytes + sentBytes) * BitsPerByte / Baud;
    state.counters["requests"] = double(frames.size());
    state.counters["request_wire_s"] = requestWire;
    state.counters["link_wire_s"] = linkWire;
    if (requestWire > 0)
        state.counters["ratio_to_requests"] = elapsedSeconds / requestWire;
    if (linkWire > 0)
        state.counters["ratio_to_link"] = elapsedSeconds / linkWire;
}
BENCHMARK(BM_FirstFetchAt19200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    BenchSummary::takeFlag(argc, argv,
                           "--hours=", [](const char* v) { gHours = std::max(1, std::atoi(v)); });
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication app(argc, argv);
    // The manager tells every step; only the figures are wanted here.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=false\ndefault.debug=false"));
    BenchSummary::run(argc, argv);
    return 0;
}
