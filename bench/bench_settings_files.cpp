// Settings files: fetching a device's settings over the serial simulator
// with its byte pacing on at 19200 baud, set against the wire time of the
// requests sent (10 bits a byte); and saving and reading a file of 2,000
// values beside a plain JSON write and read and a qCompress of the same bytes.
#include "bench/BenchLoop.h"
#include "bench/BenchSummary.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsManager.h"
#include "tests/ui/devicesettings/SimulatedDevice.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Passed to the simulated device when BM_FetchAt19200 makes it; nothing else here depends on the
// number.
constexpr quint8 InterfaceId = 7;
// With 50 values to a group this fills Group0 to Group39.
constexpr int Items = 2000;
// Together with Baud this turns bytes into line time: 1,920 bytes are 19,200 bits, one second at
// this rate.
constexpr double BitsPerByte = 10;
constexpr double Baud = 19200;

// The folder is made on the first call and lasts until the program's statics are destroyed, so
// files written by one benchmark stay in place through the whole run and are removed at exit.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The caller owns the result, and each caller here wraps it in a unique_ptr. The path may be empty
// when only toJson() is wanted, as nothing is written before saveFile().
SettingsFile* bigFile(const QString& path)
{
    auto* file = new SettingsFile(path);
    file->insertData(QStringLiteral("/ProductId"), 0xA053);
    file->insertData(QStringLiteral("/FirmwareVersion"), 0x0163FF);
    // The values mix whole and fractional numbers: i = 4 gives /Settings/Group0/Value4 = 1, and i
    // = 1999 gives /Settings/Group39/Value1999 = 499.75.
    for (int i = 0; i < Items; ++i)
        file->insertData(QStringLiteral("/Settings/Group%1/Value%2").arg(i / 50).arg(i), i * 0.25);
    return file;
}

void BM_FetchAt19200(benchmark::State& state)
{
    const KxregDictionary dictionary =
        KxregDictionaryLoader::load(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"),
                                    QStringLiteral(":/ext/shared-definitions/json/item_list.json"));
    SettingsManager manager(KxQItems::getRoot(), nullptr);
    // Set by the signal and not cleared between passes, so a second pass would find it already
    // true. The single iteration set at the registration keeps the timing valid.
    bool fetched = false;
    QObject::connect(&manager, &SettingsManager::settingsFetched, [&fetched] { fetched = true; });

    double wireSeconds = 0;
    double elapsedSeconds = 0;
    // A device just opened: the program has read what it shows, not yet its
    // settings. Once fetched they stay known, so there is one fetch a run.
    SimulatedDevice device(InterfaceId);
    // The start is tried only when open() succeeded. Both come before the timed loop, so start-up
    // traffic is not in the fetch time.
    if (!device.open() || !device.startAndWait(dictionary)) {
        state.SkipWithError("the simulated device did not answer");
        return;
    }
    // Pacing goes on only after start-up, and the frames received so far are dropped, so the count
    // below holds requests made from here on.
    device.sim()->setBytePacing(true);
    device.sim()->clearReceived();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        manager.requestSettings(device.deviceUid());
        // The wait can end with the flag still false, so the flag decides below whether the fetch
        // succeeded.
        BenchLoop::waitFor([&] { return fetched; }, 30000);
        elapsedSeconds += double(timer.nsecsElapsed()) / 1e9;
        if (!fetched) {
            state.SkipWithError("fetch did not end");
            break;
        }
    }
    // A frame of 15 bytes counts as 16 with its line end: 160 bits, or about 8.3 ms at 19200 baud.
    qint64 bytes = 0;
    const QList<QByteArray> frames = device.sim()->receivedFrames();
    for (const QByteArray& frame : frames)
        bytes += frame.size() + 1; // and its line end
    wireSeconds = double(bytes) * BitsPerByte / Baud;
    state.counters["requests"] = double(frames.size());
    // No frames means no wire time, and the ratio is then left out instead of dividing by zero.
    // Only the requests are in the divisor, while the elapsed time runs until the settings have
    // arrived.
    if (wireSeconds > 0)
        state.counters["ratio_to_wire"] = elapsedSeconds / wireSeconds;
}
// Real time is needed because a fetch is mostly waiting on the line, which CPU time would not
// show.
BENCHMARK(BM_FetchAt19200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SaveSettingsFile(benchmark::State& state)
{
    // Built once outside the loop, so filling in 2,000 values is not timed; every pass saves the
    // same object to the same path.
    std::unique_ptr<SettingsFile> file(bigFile(folder().filePath(QStringLiteral("big.vozo"))));
    for (auto _ : state)
        benchmark::DoNotOptimize(file->saveFile());
}
BENCHMARK(BM_SaveSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_LoadSettingsFile(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("load.vozo"));
    // The temporary is saved and destroyed within this statement, so the file is on disk before
    // the first timed read.
    std::unique_ptr<SettingsFile>(bigFile(path))->saveFile();
    for (auto _ : state) {
        // A new object for each pass, so no values from the pass before are held when readFile()
        // runs.
        SettingsFile file(path);
        benchmark::DoNotOptimize(file.readFile());
    }
}
BENCHMARK(BM_LoadSettingsFile)->Unit(benchmark::kMicrosecond);

void BM_PlainJsonWrite(benchmark::State& state)
{
    // The same values as in the settings file benchmarks, so the two can be set side by side.
    const QByteArray json = std::unique_ptr<SettingsFile>(bigFile(QString()))->toJson();
    const QString path = folder().filePath(QStringLiteral("plain.json"));
    for (auto _ : state) {
        // Parsing is inside the loop, so the time covers parse, indented output and write. The
        // QFile closes at the end of each pass, which puts the flush in the time too.
        const QJsonDocument document = QJsonDocument::fromJson(json);
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        benchmark::DoNotOptimize(file.write(document.toJson(QJsonDocument::Indented)));
    }
}
BENCHMARK(BM_PlainJsonWrite)->Unit(benchmark::kMicrosecond);

void BM_PlainJsonRead(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("plain-read.json"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(std::unique_ptr<SettingsFile>(bigFile(QString()))->toJson());
    // Closed before the loop so that buffered bytes reach the file before it is opened for
    // reading.
    out.close();
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(QJsonDocument::fromJson(file.readAll()).object().size());
    }
}
BENCHMARK(BM_PlainJsonRead)->Unit(benchmark::kMicrosecond);

void BM_QCompress(benchmark::State& state)
{
    // The input is made once; only the compression is timed. Level -1 is zlib's default.
    const QByteArray json = std::unique_ptr<SettingsFile>(bigFile(QString()))->toJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(qCompress(json, -1));
    // Read after the loop, when iterations() is the full count. The throughput is in uncompressed
    // bytes.
    state.SetBytesProcessed(state.iterations() * json.size());
}
BENCHMARK(BM_QCompress)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Switches off the logging categories that start with "kx.", whose output would otherwise be
    // timed with the work.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=false"));
    benchmark::Initialize(&argc, argv);
    // Serves as the reporter of the run, so it must be handed to RunSpecifiedBenchmarks before
    // anything can be found in it.
    BenchSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    benchmark::Shutdown();
    // These four are registered without Iterations() or UseRealTime(), which would add a suffix to
    // the name the library reports. A benchmark left out by a filter flag has no result, so each
    // ratio is printed only when both its sides ran.
    const auto* save = summary.find("BM_SaveSettingsFile");
    const auto* write = summary.find("BM_PlainJsonWrite");
    const auto* load = summary.find("BM_LoadSettingsFile");
    const auto* read = summary.find("BM_PlainJsonRead");
    if (save && write)
        std::printf("save / plain JSON write: %.2f\n", save->realNsPerCall / write->realNsPerCall);
    if (load && read)
        std::printf("load / plain JSON read: %.2f\n", load->realNsPerCall / read->realNsPerCall);
    return 0;
}
