#pragma once

// What the scenario benchmarks that run their own event loop share: waiting
// for a condition while the loop turns, and their "--name=N" options.

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace BenchLoop {

// Long enough for a scenario on a loaded machine; a benchmark that waits
// longer has failed.
constexpr int kWaitMs = 60000;

// Turns the event loop until `condition` holds; false after `timeoutMs`.
// The loop sleeps until an event comes: processEvents() with a time limit
// returns at once when nothing is pending, so a loop of it spins a core that
// the device thread, the simulator and every other test on a small machine
// need. A condition that another thread changes without posting an event is
// looked at again each millisecond.
template <typename Condition> bool waitFor(Condition condition, int timeoutMs = kWaitMs)
{
    const QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
    QTimer recheck;
    recheck.setTimerType(Qt::PreciseTimer);
    recheck.start(1);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Turns the event loop for `ms` milliseconds, sleeping between events.
inline void turnFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The value of "--name=N" (`prefix` is "--name="), at least 1; `fallback`
// when the option is not given.
inline int option(int argc, char** argv, const char* prefix, int fallback)
{
    const size_t length = std::strlen(prefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, length) == 0)
            return std::max(1, std::atoi(argv[i] + length));
    }
    return fallback;
}

// CPU time of this process, all threads, in seconds.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Per cent of one core this process uses over `seconds` of an idle loop.
inline double idleCpu(int seconds)
{
    const double before = cpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (cpuSeconds() - before) / (double(timer.elapsed()) / 1000.0);
}

} // namespace BenchLoop
