// The tests' running clock: a block of the test's own thread, the thread
// of the code under test, counts in full; a stop of the whole process is
// taken out.
#include "tests/sim/RunningClock.h"

#include <QtCore/QThread>
#include <QtTest/QtTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr qint64 BlockMs = 400;

// Continues seen since the start: a stop of the whole process (a stall of
// the session) ends in one.
std::atomic<int> continues{0};

void countContinue(int)
{
    continues.fetch_add(1, std::memory_order_relaxed);
}

std::chrono::nanoseconds threadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

// From a child: the process stopped for `ms`, stopped again every 5 ms in
// case something else continues it meanwhile, then continued. Only calls
// that are safe after a fork of a threaded process.
pid_t stopFromChild(qint64 ms)
{
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child != 0)
        return child;
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    end.tv_sec += time_t(ms / 1000);
    end.tv_nsec += long(ms % 1000) * 1000000L;
    if (end.tv_nsec >= 1000000000L) {
        ++end.tv_sec;
        end.tv_nsec -= 1000000000L;
    }
    const timespec step{0, 5000000L};
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > end.tv_sec || (now.tv_sec == end.tv_sec && now.tv_nsec >= end.tv_nsec))
            break;
        kill(parent, SIGSTOP);
        nanosleep(&step, nullptr);
    }
    kill(parent, SIGCONT);
    _exit(0);
}

} // namespace

class TestRunningClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void heldThreadCounts_data();
    void heldThreadCounts();
    void stoppedProcessIsTakenOut();
};

void TestRunningClock::initTestCase()
{
    struct sigaction action = {};
    action.sa_handler = countContinue;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    QCOMPARE(sigaction(SIGCONT, &action, nullptr), 0);
}

void TestRunningClock::heldThreadCounts_data()
{
    QTest::addColumn<bool>("working");
    QTest::newRow("asleep") << false;
    QTest::newRow("at work") << true;
}

// The test's thread held for 400 ms, no event loop served: the clock runs
// on. At work, the block is 400 ms of the thread's own processor time, which
// no stall of the process can shorten or hide; asleep, a stall of the whole
// process during the block is rightly taken out, so the check needs a block
// that no stop met. A busy machine may hold the sleeping process off for a
// moment (its heartbeat late): a tenth of the block at most.
void TestRunningClock::heldThreadCounts()
{
    QFETCH(bool, working);
    RunningClock clock;
    const int continuesBefore = continues.load();
    clock.start();
    if (working) {
        const std::chrono::nanoseconds cpuEnd = threadCpu() + std::chrono::milliseconds(BlockMs);
        while (threadCpu() < cpuEnd) {
        }
    } else {
        QThread::msleep(BlockMs);
    }
    const qint64 elapsed = clock.elapsed();
    if (!working && continues.load() != continuesBefore)
        QSKIP("the process was stopped during the block");
    const qint64 least = working ? BlockMs : BlockMs * 9 / 10;
    QVERIFY2(
        elapsed >= least,
        qPrintable(
            QStringLiteral("%1 ms counted of %2 ms wall").arg(elapsed).arg(clock.wallElapsed())));
}

// The whole process stopped for 400 ms (what a stall of the session does):
// taken out, but for the heartbeat's slack.
void TestRunningClock::stoppedProcessIsTakenOut()
{
    RunningClock clock;
    clock.start();
    const pid_t child = stopFromChild(BlockMs);
    QVERIFY(child > 0);
    int status = 0;
    pid_t waited;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    QCOMPARE(waited, child);
    QVERIFY(WIFEXITED(status));
    const qint64 elapsed = clock.elapsed();
    const qint64 wall = clock.wallElapsed();
    QVERIFY2(wall >= BlockMs, qPrintable(QString::number(wall)));
    QVERIFY2(wall - elapsed >= BlockMs - 50,
             qPrintable(QStringLiteral("%1 ms counted of %2 ms wall").arg(elapsed).arg(wall)));
}

QTEST_GUILESS_MAIN(TestRunningClock)
#include "tst_runningclock.moc"
