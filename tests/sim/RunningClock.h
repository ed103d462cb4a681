#pragma once

#include <QtCore/QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

// The time the test's process got to run since start(): wall time less the
// stretches in which it did not run at all (the whole process stopped, or
// held off the processor by a loaded machine). A bound on how long the
// program took holds on this clock, where wall time counts the machine's
// stalls as well.
//
// A heartbeat on a thread of its own sees such a stretch as a beat come
// late. It beats whatever the test's thread does, so a thread of the code
// under test that sleeps, waits or works counts in full; and what the
// process spent on the processor in the meantime (any of its threads) is
// never taken out, so a heartbeat kept waiting by the program's own busy
// threads takes nothing out either. A late beat is all the clock reads: it
// needs no event loop served.
class RunningClock
{
public:
    RunningClock()
        : m_start(Clock::now()), m_lastBeat(m_start), m_lastCpu(processCpu()),
          m_heart([this] { beat(); })
    {
    }

    ~RunningClock()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_heart.join();
    }

    RunningClock(const RunningClock&) = delete;
    RunningClock& operator=(const RunningClock&) = delete;

    void start()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_start = Clock::now();
        m_lastBeat = m_start;
        m_lastCpu = processCpu();
        m_heldOff = Duration::zero();
    }

    // Up to now, a stall that no beat has seen yet taken out as well.
    qint64 elapsed() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const Clock::time_point now = Clock::now();
        return toMs(now - m_start - m_heldOff - heldOffSinceBeat(now, processCpu()));
    }
    qint64 wallElapsed() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return toMs(Clock::now() - m_start);
    }

private:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::nanoseconds;
    static constexpr Duration Step = std::chrono::milliseconds(5);
    // A beat this much later than its step is one the process missed.
    static constexpr Duration Slack = std::chrono::milliseconds(10);

    static Duration processCpu()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    }
    static qint64 toMs(Duration d)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }

    // Of the time since the last beat, what the process was held off: the
    // beat's lateness less what the process ran meanwhile, none of which
    // could have run had it been held off.
    Duration heldOffSinceBeat(Clock::time_point now, Duration cpu) const
    {
        return std::max(Duration::zero(), now - m_lastBeat - Step - Slack - (cpu - m_lastCpu));
    }

    void beat()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_wake.wait_for(lock, Step, [this] { return m_stopping; })) {
            const Clock::time_point now = Clock::now();
            const Duration cpu = processCpu();
            m_heldOff += heldOffSinceBeat(now, cpu);
            m_lastBeat = now;
            m_lastCpu = cpu;
        }
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    Clock::time_point m_start;
    Clock::time_point m_lastBeat;
    Duration m_lastCpu;
    Duration m_heldOff = Duration::zero();
    // Last: it starts beating once everything above is set.
    std::thread m_heart;
};
