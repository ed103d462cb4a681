// One batch of 60 long-history days from the simulated irradiance sensor,
// with its byte pacing on at 19200 baud: 60 day requests written through
// the ask item, each answered with its 25-byte record, until the last day id
// has reached its item. Beside the wire time of requests and replies (10 bits
// a byte), the floor of a paced link; the page's machine gives such a batch
// 15 s. Five batches in a row on one device (TC_BENCH_REPETITIONS=N for
// another count); the median of their ratios is the figure.
#include "bench/BenchLoop.h"
#include "bench/BenchSummary.h"
#include "platform/kxqitems/KxQItems.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/VuraviLongHistory.h"
#include "tests/ui/devicesettings/SimulatedDevice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr quint8 InterfaceId = 9;
constexpr double BitsPerByte = 10;
constexpr double Baud = 19200;
constexpr int BatchDays = 60;
constexpr quint16 TodayDayId = 500;
constexpr int Repetitions = 5;

qint64 requestBytesOf(const QList<QByteArray>& frames)
{
    qint64 bytes = 0;
    for (const QByteArray& frame : frames)
        bytes += frame.size() + 1; // and its line end
    return bytes;
}

void BM_BatchOf60At19200(benchmark::State& state)
{
    const KxregDictionary dictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    SimulatedDevice device(InterfaceId);
    if (!device.open() || !device.sim()->loadRegisters(tcSourceFile(TC_SENSOR_PROFILE))) {
        state.SkipWithError("no pty or no sensor profile");
        return;
    }
    VuraviLongHistory history(*device.sim());
    history.setDays(TodayDayId, 366);
    if (!device.startAndWait(dictionary)) {
        state.SkipWithError("the simulated device did not answer");
        return;
    }
    const QString uid = device.deviceUid();
    KxQItem* ask =
        KxQItems::getRoot()->itemGetOrCreate(uid + QStringLiteral("/LongHistory/AskDay"));
    KxQItem* dayId =
        KxQItems::getRoot()->itemGetOrCreate(uid + QStringLiteral("/LongHistory/DayIdReply"));
    int answered = 0;
    QObject::connect(dayId, &KxQItem::valueChanged, [&answered](const QVariant& v) {
        if (v.isValid())
            ++answered;
    });

    qint64 sentBytes = 0;
    QObject::connect(device.sim(), &VuraviSimulator::hexFrameSent,
                     [&sentBytes](const QByteArray& frame) { sentBytes += frame.size() + 1; });
    device.sim()->setBytePacing(true);
    device.sim()->clearReceived();
    double elapsedSeconds = 0;
    int round = 0;
    std::vector<double> ratios;
    qint64 wireBytesBefore = 0;
    for (auto _ : state) {
        answered = 0;
        // A batch further down each round, so every reply is a new value.
        const int first = TodayDayId - round * BatchDays;
        ++round;
        QElapsedTimer timer;
        timer.start();
        for (int d = 0; d < BatchDays; ++d)
            ask->setValue(first - d);
        BenchLoop::waitFor([&] { return answered >= BatchDays; });
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        elapsedSeconds += seconds;
        if (answered < BatchDays) {
            state.SkipWithError("not every day was answered");
            break;
        }
        const qint64 wireBytes = requestBytesOf(device.sim()->receivedFrames()) + sentBytes;
        ratios.push_back(seconds / (double(wireBytes - wireBytesBefore) * BitsPerByte / Baud));
        wireBytesBefore = wireBytes;
    }
    const QList<QByteArray> frames = device.sim()->receivedFrames();
    const qint64 requestBytes = requestBytesOf(frames);
    const double linkWire = double(requestBytes + sentBytes) * BitsPerByte / Baud;
    state.counters["requests"] = double(frames.size());
    state.counters["link_wire_s"] = linkWire;
    state.counters["elapsed_s"] = elapsedSeconds;
    if (linkWire > 0)
        state.counters["ratio_to_link"] = elapsedSeconds / linkWire;
    // Batch by batch: the median, and the spread around it.
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        state.counters["batches"] = double(ratios.size());
        state.counters["median_ratio_to_link"] = ratios[ratios.size() / 2];
        state.counters["min_ratio_to_link"] = ratios.front();
        state.counters["max_ratio_to_link"] = ratios.back();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=false\ndefault.debug=false"));
    // One batch an iteration, each further down the history, on one device.
    benchmark::RegisterBenchmark("BM_BatchOf60At19200", BM_BatchOf60At19200)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(BenchSummary::repetitions(Repetitions));
    BenchSummary::run(argc, argv);
    return 0;
}
