// The update of two bus units through the JD3 interface, the whole run from
// the interface commands through the bus break, both units' bootloaders and
// back, against the simulated interface with byte pacing on: each byte takes
// a real line's time at the rate the host set at that moment. The run is set
// against the wire time of every byte both ends sent; the updater steps on a
// 50 ms tick, which bounds how close it can come.
//
// Five updates, each against a simulator of its own (TC_BENCH_REPETITIONS=N
// for another count); the median of their ratios is the figure.
//
// By hand: bench_kxbus_update [--code-lines=N] [benchmark flags].
#include "bench/BenchSummary.h"
#include "kxbusupdater/KxbusUpdater.h"
#include "tests/kxbus/KxbusUnitsFixture.h"
#include "tests/sim/KxbusPortWiring.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int gCodeLines = 64;
constexpr int kRepetitions = 5;

void BM_TwoUnitUpdate(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unit.vff"));
    const QByteArray bytes = vfftest::file({kxbusunits::unitPart(gCodeLines)});
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("firmware file not written");
        return;
    }
    file.close();
    std::vector<double> ratios;
    double wireSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KxbusSimulator sim;
        if (!sim.start()) {
            state.SkipWithError("no pty");
            return;
        }
        kxbusunits::addUnits(sim);
        sim.setBytePacing(true);
        kxbuswiring::setSimulator(&sim);
        KxbusUpdater& updater = KxbusUpdater::instance();
        QSignalSpy results(&updater, &KxbusUpdater::updateResultChanged);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        if (!updater.startUpdate(sim.portPath(), {path})) {
            state.SkipWithError("update refused");
            return;
        }
        const bool ended = results.wait(600000);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        kxbuswiring::setSimulator(nullptr);
        const int result = ended ? results.takeFirst().at(0).toInt() : -1;
        if (result != 0) {
            state.SkipWithError(("update ended with " + std::to_string(result)).c_str());
            return;
        }
        wireSeconds = double(sim.wireTimeNs()) / 1e9;
        if (wireSeconds > 0)
            ratios.push_back(seconds / wireSeconds);
        state.ResumeTiming();
    }
    state.counters["code_lines"] = gCodeLines;
    state.counters["wire_s"] = wireSeconds;
    // Update by update: the median, and the spread around it.
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        state.counters["updates"] = double(ratios.size());
        state.counters["ratio_to_wire"] = ratios[ratios.size() / 2];
        state.counters["min_ratio_to_wire"] = ratios.front();
        state.counters["max_ratio_to_wire"] = ratios.back();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    kxbuswiring::install();
    BenchSummary::takeFlag(
        argc, argv, "--code-lines=", [](const char* n) { gCodeLines = std::max(0, std::atoi(n)); });
    // One update an iteration, each on a simulator of its own.
    benchmark::RegisterBenchmark("BM_TwoUnitUpdate", BM_TwoUnitUpdate)
        ->Iterations(BenchSummary::repetitions(kRepetitions))
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
    BenchSummary::run(argc, argv);
    return 0;
}
