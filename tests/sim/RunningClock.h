#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

// The time the test's thread got to run since start(): wall time less the
// stretches it was held off the processor (a stopped or descheduled process,
// a loaded machine), which show as a fine timer's tick come late. A bound on
// how long the program took holds on this clock, where wall time counts the
// machine's stalls as well. The ticks need the event loop served, as
// QTRY_*, qWait and a spy's wait do; the program's own waits on the loop
// (its timers, a line it listens to) leave them on time and count in full,
// while work that holds the thread for longer than a few ticks counts as
// held off: the clock bounds what the program waits for, not its work.
class RunningClock
{
public:
    RunningClock()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(TickMs);
        QObject::connect(&m_tick, &QTimer::timeout, &m_tick, [this] { m_heldOffMs += lateness(); });
    }

    void start()
    {
        m_heldOffMs = 0;
        m_wall.start();
        m_lastTickMs = 0;
        m_tick.start();
    }

    // Up to now, a stall that no tick has seen yet taken out as well.
    qint64 elapsed() const
    {
        const qint64 now = m_wall.elapsed();
        return now - m_heldOffMs - qMax<qint64>(0, now - m_lastTickMs - SlackMs);
    }
    qint64 wallElapsed() const { return m_wall.elapsed(); }

private:
    static constexpr int TickMs = 5;
    // A tick this much later than the one before is a tick missed: the
    // thread was not running.
    static constexpr qint64 SlackMs = 3 * TickMs;

    qint64 lateness()
    {
        const qint64 now = m_wall.elapsed();
        const qint64 late = qMax<qint64>(0, now - m_lastTickMs - SlackMs);
        m_lastTickMs = now;
        return late;
    }

    QTimer m_tick;
    QElapsedTimer m_wall;
    qint64 m_lastTickMs = 0;
    qint64 m_heldOffMs = 0;
};
