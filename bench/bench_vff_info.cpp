// Describing 50 .vff files with VffUpdateFinder::firmwareInfo (every
// checksum checked, the whole index built) beside only reading the same
// bytes: the time per file of each, and their ratio.
#include "bench/BenchSummary.h"
#include "kxbusupdater/VffUpdateFinder.h"
#include "tests/firmware/VffFixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

constexpr int FileCount = 50;

// The folder is made on the first call and kept until the program exits, when QTemporaryDir
// removes it with the files in it, so both benchmarks work on the same files.
QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The first call writes the files and later calls give the same list. A file that could not be
// opened or written in full is left out, so counts are taken from files().size() and not from
// FileCount.
QStringList& files()
{
    static QStringList list = [] {
        QStringList out;
        vfftest::Part main;
        main.eepromLines = QList<QByteArray>(4, QByteArray(73, '\x11'));
        // 400 lines of 126 bytes make 50400 bytes of code; the boot part below adds 40 lines, 5040
        // bytes.
        main.codeLines = QList<QByteArray>(400, QByteArray(126, '\x22'));
        vfftest::Part boot;
        boot.parameters = "Part=Bootblock,Version=2612101";
        boot.codeLines = QList<QByteArray>(40, QByteArray(126, '\x33'));
        const QByteArray bytes = vfftest::file({main, boot});
        for (int i = 0; i < FileCount; ++i) {
            const QString path = folder().filePath(QStringLiteral("f%1.vff").arg(i));
            QFile f(path);
            if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size())
                out.append(path);
        }
        return out;
    }();
    return list;
}

void perFile(benchmark::State& state)
{
    state.counters["files"] = double(files().size());
    // The library multiplies the count by the iterations, divides by the time and inverts the
    // result, giving seconds per file: 50 files over 10 iterations in 1 s are 500 files a second,
    // shown as 0.002.
    state.counters["per_file"] =
        benchmark::Counter(double(files().size()), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_FirmwareInfo(benchmark::State& state)
{
    VffUpdateFinder finder;
    for (auto _ : state)
        for (const QString& path : files())
            benchmark::DoNotOptimize(finder.firmwareInfo(path));
    perFile(state);
}

void BM_ReadBytes(benchmark::State& state)
{
    for (auto _ : state) {
        for (const QString& path : files()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(f.readAll());
        }
    }
    perFile(state);
}

BENCHMARK(BM_FirmwareInfo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchSummary summary = BenchSummary::run(argc, argv);
    // The library appends "/real_time" to the name of a benchmark registered with UseRealTime, so
    // these names depend on the registrations above.
    const auto* info = summary.find("BM_FirmwareInfo/real_time");
    const auto* read = summary.find("BM_ReadBytes/real_time");
    if (info && read && read->realNsPerCall > 0)
        std::printf("firmwareInfo / read: %.2f\n", info->realNsPerCall / read->realNsPerCall);
    return 0;
}
