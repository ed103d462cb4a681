// CPU of the program while the device scan after its start runs (the device
// list's refresh spinner turns), beside a bare Qt Quick Controls window of the
// same size spinning the same 48 px indicator (bare_quick_app --spinner).
// Each is started as its own process with fresh folders; from 1 s after its
// first frame (the start's own work after it is done by then) its threads'
// run time is read from /proc over the next N seconds (inside the scan's 5 s). The two take turns,
// and the ratio is taken pair by pair, so a busy spell of the machine hits both alike.
//
// Usage: bench_scan_spinner [--runs=N] [--seconds=S]   (defaults 5 and 3)
// The platform plugin is QT_QPA_PLATFORM from the environment, offscreen when
// unset; under Xvfb: QT_QPA_PLATFORM=xcb xvfb-run -a bench_scan_spinner.

#include "bench/BenchLoop.h"
#include "bench/FreshStart.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kFrameTimeoutMs = 60000;
constexpr int kSettleMs = 1000;

// Run time of every thread of `pid` so far, in seconds (the scheduler's
// nanosecond figure, not the 10 ms clock ticks of /proc/PID/stat).
double runSeconds(qint64 pid)
{
    double total = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (file.open(QIODevice::ReadOnly))
            total += file.readLine().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

// Starts `program`, waits for its first frame and returns the share of a
// core its threads used over the next `seconds`.
std::optional<double> cpuAfterFirstFrame(const QString& program, const QStringList& arguments,
                                         int seconds)
{
    QTemporaryDir home;
    if (!home.isValid())
        return std::nullopt;
    QProcessEnvironment env = FreshStart::environment(home);

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    QElapsedTimer clock;
    clock.start();
    bool framed = false;
    QByteArray output;
    while (!framed && clock.elapsed() < kFrameTimeoutMs) {
        if (!process.waitForReadyRead(int(kFrameTimeoutMs - clock.elapsed())))
            break;
        while (!framed && process.canReadLine()) {
            const QByteArray line = process.readLine();
            framed = line.startsWith("first frame swapped");
            output.append(line);
        }
    }
    std::optional<double> share;
    if (framed) {
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < kSettleMs)
            process.waitForReadyRead(int(std::max<qint64>(1, kSettleMs - settle.elapsed())));
        const double before = runSeconds(process.processId());
        QElapsedTimer window;
        window.start();
        // The output is read meanwhile, so the program never blocks on it.
        while (window.elapsed() < seconds * 1000)
            process.waitForReadyRead(int(std::max<qint64>(1, seconds * 1000 - window.elapsed())));
        share = (runSeconds(process.processId()) - before) / (double(window.elapsed()) / 1000.0);
    } else {
        std::fprintf(stderr, "%s: no first frame\n%s\n", qPrintable(program),
                     (output + process.readAll()).right(4000).constData());
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return share;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = BenchLoop::option(argc, argv, "--runs=", 5);
    const int seconds = BenchLoop::option(argc, argv, "--seconds=", 3);
    const QString program = tcBuildFile(TC_APP_PROGRAM);
    const QString bare = tcBuildFile(TC_BARE_PROGRAM);

    std::vector<double> programShares;
    std::vector<double> bareShares;
    std::vector<double> ratios;
    for (int i = 0; i < runs; ++i) {
        // Turns about: the one started second meets the caches the first warmed.
        std::optional<double> p;
        std::optional<double> b;
        if (i % 2 == 0) {
            b = cpuAfterFirstFrame(bare, {QStringLiteral("--spinner")}, seconds);
            p = cpuAfterFirstFrame(program, {}, seconds);
        } else {
            p = cpuAfterFirstFrame(program, {}, seconds);
            b = cpuAfterFirstFrame(bare, {QStringLiteral("--spinner")}, seconds);
        }
        if (!p || !b)
            return 1;
        programShares.push_back(*p);
        bareShares.push_back(*b);
        ratios.push_back(*b > 0 ? *p / *b : 0.0);
        std::printf("  pair %d: program %.3f cores, bare spinner %.3f cores, x%.2f\n", i + 1, *p,
                    *b, ratios.back());
    }
    std::printf(
        "summary: CPU over %d s from 1 s after the first frame (the start-up scan), platform %s, "
        "%d pairs:\n",
        seconds, qPrintable(FreshStart::platform()), runs);
    std::printf("  program      median %.3f cores (%.3f-%.3f)\n", median(programShares),
                *std::min_element(programShares.begin(), programShares.end()),
                *std::max_element(programShares.begin(), programShares.end()));
    std::printf("  bare spinner median %.3f cores (%.3f-%.3f)\n", median(bareShares),
                *std::min_element(bareShares.begin(), bareShares.end()),
                *std::max_element(bareShares.begin(), bareShares.end()));
    std::printf("  ratio program / bare spinner: median x%.2f (x%.2f-%.2f)\n", median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    return 0;
}
