// Start-up time: process start to first frame swapped, of the program's
// window run beside a bare Qt Quick Controls application (bare_quick_app)
// started the same way, and beside the same bare application with the
// web-view module readied before its application object
// (bare_quick_webview_app), for scale: the program's start-up no longer
// readies it, its web engine loads with the first web page. Both print the time themselves when
// TAMSELO_REPORT_FIRST_FRAME is set; the launcher also times start() to that
// line, which has finer resolution than the process's own clock-tick figure.
// The window run's figure includes loading the register dictionary. The
// window run starts twice: with an English system (no translation but the
// English plural forms) and with a German one (the German file loaded, every
// text translated), both with English number notation.
//
// The window run and the bare application are also kept running for S
// seconds after their first frame (default 10: the device scan after the
// start, its spinner turning), and the CPU each process used to its first
// frame and in those S seconds is read from /proc/PID/stat. Every ratio is
// taken pair by pair, the window run beside the bare start of the same
// round, and its median quoted. The programs' own figures and the CPU times
// come from the kernel's 10 ms clock ticks and are printed in whole
// milliseconds; only the launcher's figure is finer.
//
// Usage: bench_startup [--runs=N] [--scan-seconds=S] [benchmark flags]
//        (N starts of each, default 10; S default 10, 0 for none)
// The platform plugin is QT_QPA_PLATFORM from the environment, offscreen when
// unset. Each start gets fresh settings, data, cache and temporary folders,
// so no state carries over; the programs take turns in a rotating order, so
// a slow spell of the machine hits each alike. One untimed start of each comes first
// to bring the binaries into the page cache.

#include "bench/BenchSummary.h"
#include "bench/FreshStart.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kDefaultRuns = 10;
constexpr int kFrameTimeoutMs = 60000;
constexpr int kOutputTail = 4000;

constexpr int kDefaultScanSeconds = 10;

int gRuns = kDefaultRuns;
int gScanSeconds = kDefaultScanSeconds;
bool gMeasured = false;

struct Start
{
    double reportedMs = 0; // the program's own figure, from its process start
    double launchedMs = 0; // the launcher's, from QProcess::start()
    double frameCpuMs = 0; // CPU of the process to its first frame
    double scanCpuMs = 0;  // CPU of the process in the seconds after it
};

struct Series
{
    std::vector<double> reported;
    std::vector<double> launched;
    std::vector<double> frameCpu;
    std::vector<double> scanCpu;
};

struct Measurement
{
    Series app;
    Series appGerman;
    Series bare;
    Series bareWebView;
    std::string error; // empty when every start showed a frame
};

// User and system time of the process and all its threads, ended ones
// included, in milliseconds (clock ticks); -1 when it cannot be read.
double cpuMs(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = file.readAll();
    // The name in brackets may hold spaces: fields count from its end.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Starts `program` once, waits for its first-frame line, keeps it running
// for `scanSeconds` more and ends it. On failure, `error` gets what the
// program printed last.
std::optional<Start> startOnce(const QString& program, const char* language, int scanSeconds,
                               std::string& error)
{
    QTemporaryDir home;
    if (!home.isValid()) {
        error = "cannot make a temporary folder";
        return std::nullopt;
    }
    QProcessEnvironment env = FreshStart::environment(home);
    if (language) {
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        env.insert(QStringLiteral("LANGUAGE"), QLatin1String(language));
    }

    static const QRegularExpression frameLine(
        QStringLiteral("^first frame swapped: (-?[0-9.]+) ms after process start"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});

    std::optional<Start> result;
    QByteArray output;
    while (!result && clock.elapsed() < kFrameTimeoutMs) {
        if (!process.waitForReadyRead(int(kFrameTimeoutMs - clock.elapsed())))
            break;
        while (!result && process.canReadLine()) {
            const QByteArray line = process.readLine();
            const QRegularExpressionMatch match = frameLine.match(QString::fromUtf8(line));
            if (match.hasMatch()) {
                result = Start{match.captured(1).toDouble(), double(clock.nsecsElapsed()) / 1e6};
                break;
            }
            output.append(line);
        }
    }
    if (!result) {
        output.append(process.readAll());
        error = QStringLiteral("%1: no first frame (%2)\n%3")
                    .arg(program,
                         process.state() != QProcess::NotRunning ? QStringLiteral("timed out")
                         : process.exitStatus() == QProcess::CrashExit
                             ? QStringLiteral("crashed")
                             : QStringLiteral("exited with %1").arg(process.exitCode()),
                         QString::fromUtf8(output.right(kOutputTail)))
                    .toStdString();
    } else if (result->reportedMs < 0) {
        error = program.toStdString() + ": could not read its own start time";
        result.reset();
    } else {
        result->frameCpuMs = cpuMs(process.processId());
        QElapsedTimer window;
        window.start();
        // The output is read meanwhile, so the program never blocks on it.
        while (window.elapsed() < scanSeconds * 1000) {
            process.waitForReadyRead(
                int(std::max<qint64>(1, scanSeconds * 1000 - window.elapsed())));
            process.readAll();
        }
        const double after = cpuMs(process.processId());
        result->scanCpuMs = after - result->frameCpuMs;
        if (result->frameCpuMs < 0 || after < 0) {
            error = program.toStdString() + ": exited after its first frame";
            result.reset();
        }
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return result;
}

const Measurement& measurement()
{
    static const Measurement m = [] {
        gMeasured = true;
        Measurement r;
        const QString app = tcBuildFile(TC_APP_PROGRAM);
        const QString bare = tcBuildFile(TC_BARE_PROGRAM);
        const QString bareWebView = tcBuildFile(TC_BARE_WEB_VIEW_PROGRAM);
        struct Program
        {
            const QString* path;
            const char* language; // the system's, for the window run only
            Series* series;
            bool scan; // kept running after its first frame
        };
        auto take = [&r](const Program& program, Series* series) {
            if (!r.error.empty())
                return;
            const std::optional<Start> s =
                startOnce(*program.path, program.language,
                          series && program.scan ? gScanSeconds : 0, r.error);
            if (s && series) {
                series->reported.push_back(s->reportedMs);
                series->launched.push_back(s->launchedMs);
                series->frameCpu.push_back(s->frameCpuMs);
                series->scanCpu.push_back(s->scanCpuMs);
            }
        };
        const Program programs[] = {{&bare, nullptr, &r.bare, true},
                                    {&bareWebView, nullptr, &r.bareWebView, false},
                                    {&app, "en", &r.app, true},
                                    {&app, "de", &r.appGerman, false}};
        const int count = int(std::size(programs));
        for (const Program& program : programs)
            take(program, nullptr);
        for (int i = 0; i < gRuns; ++i) {
            for (int k = 0; k < count; ++k) {
                const Program& program = programs[(i + k) % count];
                take(program, program.series);
            }
        }
        return r;
    }();
    return m;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The case's time is the median of the programs' own figures; the counters
// give the rest of the spread and the launcher's view.
void report(benchmark::State& state, const Series Measurement::*which)
{
    const Measurement& m = measurement();
    if (!m.error.empty()) {
        state.SkipWithError("a start showed no first frame");
        for (auto _ : state) {
        }
        return;
    }
    const Series& s = m.*which;
    const double reported = median(s.reported);
    for (auto _ : state)
        state.SetIterationTime(reported / 1000);
    // Whole milliseconds: the programs' own figures count clock ticks.
    state.counters["median_ms"] = std::round(reported);
    state.counters["min_ms"] = std::round(*std::min_element(s.reported.begin(), s.reported.end()));
    state.counters["max_ms"] = std::round(*std::max_element(s.reported.begin(), s.reported.end()));
    state.counters["launch_median_ms"] = median(s.launched);
    state.counters["runs"] = double(s.reported.size());
}

void BM_FirstFrameBare(benchmark::State& state)
{
    report(state, &Measurement::bare);
}
BENCHMARK(BM_FirstFrameBare)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstFrameBareWebView(benchmark::State& state)
{
    report(state, &Measurement::bareWebView);
}
BENCHMARK(BM_FirstFrameBareWebView)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstFrameApp(benchmark::State& state)
{
    report(state, &Measurement::app);
}
BENCHMARK(BM_FirstFrameApp)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstFrameAppGerman(benchmark::State& state)
{
    report(state, &Measurement::appGerman);
}
BENCHMARK(BM_FirstFrameAppGerman)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Takes "--runs=N" and "--scan-seconds=S" out of the arguments before the
// benchmark library sees them.
void takeOptions(int& argc, char** argv)
{
    const char runs[] = "--runs=";
    const char scan[] = "--scan-seconds=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], runs, sizeof runs - 1) == 0)
            gRuns = std::max(1, std::atoi(argv[i] + sizeof runs - 1));
        else if (std::strncmp(argv[i], scan, sizeof scan - 1) == 0)
            gScanSeconds = std::max(0, std::atoi(argv[i] + sizeof scan - 1));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

// Median, lowest and highest of a[i] / b[i] over the pairs whose b is above
// zero; the count of such pairs in `pairs`.
struct PairRatio
{
    double median = 0;
    double low = 0;
    double high = 0;
    size_t pairs = 0;
};

PairRatio pairRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (b[i] > 0)
            ratios.push_back(a[i] / b[i]);
    PairRatio r;
    r.pairs = ratios.size();
    if (ratios.empty())
        return r;
    r.median = median(ratios);
    r.low = *std::min_element(ratios.begin(), ratios.end());
    r.high = *std::max_element(ratios.begin(), ratios.end());
    return r;
}

void printRatio(const char* what, const PairRatio& r)
{
    if (r.pairs == 0)
        std::printf("  %-52s (no pair with the reference above zero)\n", what);
    else
        std::printf("  %-52s x%.2f  (x%.2f-%.2f, %zu pairs)\n", what, r.median, r.low, r.high,
                    r.pairs);
}

std::vector<double> sum(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> s;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        s.push_back(a[i] + b[i]);
    return s;
}

const BenchSummary::Result* findCase(const BenchSummary& summary, const std::string& name)
{
    // The library adds "/iterations:1/manual_time" to the registered name.
    for (const auto& [runName, result] : summary.results())
        if (runName.rfind(name + '/', 0) == 0)
            return &result;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    takeOptions(argc, argv);
    QCoreApplication app(argc, argv);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    if (!gMeasured)
        return 0;
    const Measurement& m = measurement();
    if (!m.error.empty()) {
        std::fprintf(stderr, "%s\n", m.error.c_str());
        return 1;
    }
    const BenchSummary::Result* bare = findCase(summary, "BM_FirstFrameBare");
    const BenchSummary::Result* bareWebView = findCase(summary, "BM_FirstFrameBareWebView");
    const BenchSummary::Result* window = findCase(summary, "BM_FirstFrameApp");
    const BenchSummary::Result* german = findCase(summary, "BM_FirstFrameAppGerman");
    if (!bare || !bareWebView || !window || !german || bare->realNsPerCall <= 0 ||
        bareWebView->realNsPerCall <= 0 || window->realNsPerCall <= 0)
        return 0;
    std::printf("\nsummary: process start to first frame swapped, median of %d starts each, "
                "platform %s:\n",
                gRuns, qPrintable(FreshStart::platform()));
    const auto line = [](const char* what, const Series& series) {
        std::printf("  %-40s %6.0f ms  (launcher %8.1f ms)\n", what, median(series.reported),
                    median(series.launched));
    };
    line("bare Qt Quick Controls application", m.bare);
    line("bare, web-view module readied", m.bareWebView);
    line("window run (register dictionary loaded)", m.app);
    line("window run, German translation loaded", m.appGerman);
    std::printf("ratios, pair by pair (each start beside the other's of the same round):\n");
    printRatio("German / English window run", pairRatio(m.appGerman.reported, m.app.reported));
    printRatio("window run / bare", pairRatio(m.app.reported, m.bare.reported));
    printRatio("window run / bare, launcher", pairRatio(m.app.launched, m.bare.launched));
    printRatio("window run / bare with web view",
               pairRatio(m.app.reported, m.bareWebView.reported));
    if (gScanSeconds > 0) {
        std::printf("CPU of the process (clock ticks), median: to the first frame; in the %d s "
                    "after it:\n",
                    gScanSeconds);
        std::printf("  %-40s %6.0f ms; %6.0f ms\n", "bare Qt Quick Controls application",
                    median(m.bare.frameCpu), median(m.bare.scanCpu));
        std::printf("  %-40s %6.0f ms; %6.0f ms\n", "window run", median(m.app.frameCpu),
                    median(m.app.scanCpu));
        printRatio("window run / bare, CPU to the first frame",
                   pairRatio(m.app.frameCpu, m.bare.frameCpu));
        printRatio("window run / bare, CPU after it", pairRatio(m.app.scanCpu, m.bare.scanCpu));
        printRatio(
            "window run / bare, CPU to the frame and after",
            pairRatio(sum(m.app.frameCpu, m.app.scanCpu), sum(m.bare.frameCpu, m.bare.scanCpu)));
    }
    std::printf("  (own figures and CPU count clock ticks of 10 ms; the launcher's from "
                "QProcess::start, finer)\n");
    return 0;
}
