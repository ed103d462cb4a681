// Indexing a folder of several hundred generated firmware files (every kind,
// with the finders the worker thread runs) beside reading and hashing the
// same bytes: the time per file of each, and their ratio.
#include "bench/BenchSummary.h"
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/finders/UpdateFinder.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>

namespace {

// Set in main() before the benchmarks run, as both of them read it.
QString gFolder; // the generated files, beside the program

// Lists the files directly in the folder, without descending into subfolders and in no fixed
// order.
QStringList allFiles()
{
    QStringList files;
    QDirIterator it(gFolder, QDir::Files);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// Each pass makes new finder objects and hands the same folder to all four, so their construction
// and destruction are part of the time. The files are counted before the loop, outside it.
void BM_IndexFolder(benchmark::State& state)
{
    const qsizetype count = allFiles().size();
    const QList<UpdateFinderBase::PathInfo> paths{{gFolder, true, true}};
    for (auto _ : state) {
        XupUpdateFinder_Qt xup;
        DupUpdateFinder dup;
        EvcsUpdateFinder evcs;
        UpdateFinder ble;
        xup.setPathInfos(paths);
        dup.setPathInfos(paths);
        evcs.setPathInfos(paths);
        ble.setPathInfos(paths);
        benchmark::DoNotOptimize(ble.fileInfos().size());
    }
    state.counters["files"] = double(count);
    // The flags multiply the count by the iterations, divide by the time and invert the result,
    // giving seconds per file: 400 files in 10 passes over 2 s are 2000 files a second, shown as
    // 0.0005 s.
    state.counters["per_file"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadAndHash(benchmark::State& state)
{
    // The list is made once, so walking the folder is not part of this baseline.
    const QStringList files = allFiles();
    for (auto _ : state) {
        for (const QString& path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QCryptographicHash hash(QCryptographicHash::Md5);
            hash.addData(f.readAll());
            // Asking for the result finishes the digest, and DoNotOptimize keeps the compiler from
            // dropping it.
            benchmark::DoNotOptimize(hash.result());
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["per_file"] =
        benchmark::Counter(double(files.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

// UseRealTime() measures wall-clock time, so waiting for the disk counts. It also adds
// "/real_time" to the name, which the lookups in main() must include.
BENCHMARK(BM_IndexFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAndHash)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gFolder = tcBuildFile(BENCH_FIRMWARE_DIR);
    const BenchSummary summary = BenchSummary::run(argc, argv);
    const auto* index = summary.find("BM_IndexFolder/real_time");
    const auto* read = summary.find("BM_ReadAndHash/real_time");
    // A benchmark left out by a command-line filter has no result, so the ratio is printed only
    // when both exist; 90 ms over 60 ms prints 1.50.
    if (index && read && read->realNsPerCall > 0)
        std::printf("indexing / read+hash: %.2f\n", index->realNsPerCall / read->realNsPerCall);
    return 0;
}
