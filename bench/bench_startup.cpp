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
// Usage: bench_startup [--runs=N] [benchmark flags]   (N starts of each, default 10)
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
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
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

int gRuns = kDefaultRuns;
bool gMeasured = false;

struct Start
{
    double reportedMs = 0; // the program's own figure, from its process start
    double launchedMs = 0; // the launcher's, from QProcess::start()
};

struct Series
{
    std::vector<double> reported;
    std::vector<double> launched;
};

struct Measurement
{
    Series app;
    Series appGerman;
    Series bare;
    Series bareWebView;
    std::string error; // empty when every start showed a frame
};

// Starts `program` once, waits for its first-frame line and ends it. On
// failure, `error` gets what the program printed last.
std::optional<Start> startOnce(const QString& program, const char* language, std::string& error)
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
        };
        auto take = [&r](const Program& program, Series* series) {
            if (!r.error.empty())
                return;
            const std::optional<Start> s = startOnce(*program.path, program.language, r.error);
            if (s && series) {
                series->reported.push_back(s->reportedMs);
                series->launched.push_back(s->launchedMs);
            }
        };
        const Program programs[] = {{&bare, nullptr, &r.bare},
                                    {&bareWebView, nullptr, &r.bareWebView},
                                    {&app, "en", &r.app},
                                    {&app, "de", &r.appGerman}};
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
    state.counters["median_ms"] = reported;
    state.counters["min_ms"] = *std::min_element(s.reported.begin(), s.reported.end());
    state.counters["max_ms"] = *std::max_element(s.reported.begin(), s.reported.end());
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

// Takes "--runs=N" out of the arguments before the benchmark library sees them.
void takeRuns(int& argc, char** argv)
{
    const char prefix[] = "--runs=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof prefix - 1) == 0)
            gRuns = std::max(1, std::atoi(argv[i] + sizeof prefix - 1));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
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
    takeRuns(argc, argv);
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
    const double bareLaunch = median(m.bare.launched);
    const double bareWebViewLaunch = median(m.bareWebView.launched);
    const double appLaunch = median(m.app.launched);
    const double germanLaunch = median(m.appGerman.launched);
    std::printf("\nsummary: process start to first frame swapped, median of %d starts each, "
                "platform %s:\n",
                gRuns, qPrintable(FreshStart::platform()));
    std::printf("  %-40s %8.1f ms  (launcher %8.1f ms)\n", "bare Qt Quick Controls application",
                bare->realNsPerCall / 1e6, bareLaunch);
    std::printf("  %-40s %8.1f ms  (launcher %8.1f ms)\n", "bare, web-view module readied",
                bareWebView->realNsPerCall / 1e6, bareWebViewLaunch);
    std::printf("  %-40s %8.1f ms  (launcher %8.1f ms)\n",
                "window run (register dictionary loaded)", window->realNsPerCall / 1e6, appLaunch);
    std::printf("  %-40s %8.1f ms  (launcher %8.1f ms)\n", "window run, German translation loaded",
                german->realNsPerCall / 1e6, germanLaunch);
    std::printf("  ratio German / English window run: x%.2f  (launcher x%.2f)\n",
                german->realNsPerCall / window->realNsPerCall,
                appLaunch > 0 ? germanLaunch / appLaunch : 0.0);
    std::printf("  ratio window run / bare: x%.2f  (launcher x%.2f)\n",
                window->realNsPerCall / bare->realNsPerCall,
                bareLaunch > 0 ? appLaunch / bareLaunch : 0.0);
    std::printf("  ratio window run / bare with web view: x%.2f  (launcher x%.2f)\n",
                window->realNsPerCall / bareWebView->realNsPerCall,
                bareWebViewLaunch > 0 ? appLaunch / bareWebViewLaunch : 0.0);
    std::printf("  (own figures count from the kernel's start time in clock ticks; the "
                "launcher's from QProcess::start, finer)\n");
    return 0;
}
