// The bounded call to an owner's thread: from a thread that the owner's
// thread answers, from one that it waits for, from the global pool, and
// across a shutdown.
#include "platform/threads/OwnerThreadCalls.h"

#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

class TstOwnerThreadCalls : public QObject
{
    Q_OBJECT

private slots:
    void answersOnTheOwnersThread();
    void givesUpOnAnOwnerThatWaitsForTheCaller();
    void callFromTheGlobalPoolIsRefused();
    void shutdownEndsAWaitingCall();
};

void TstOwnerThreadCalls::answersOnTheOwnersThread()
{
    QObject owner;
    // Where the owner lives: directly.
    QCOMPARE(ownerthread::call(owner, [] { return 7; }), std::optional<int>(7));

    std::optional<QThread*> ranOn;
    std::unique_ptr<QThread> caller(QThread::create(
        [&] { ranOn = ownerthread::call(owner, [] { return QThread::currentThread(); }); }));
    caller->start();
    // This thread turns its loop, so the call is carried out here.
    QTRY_VERIFY(caller->isFinished());
    QCOMPARE(ranOn, std::optional<QThread*>(QThread::currentThread()));
}

// The owner's thread joins the caller without turning its loop, as a GUI
// thread that waits for a worker does: the caller gives up after its bound
// instead of both waiting for ever, and its work does not run late.
void TstOwnerThreadCalls::givesUpOnAnOwnerThatWaitsForTheCaller()
{
    QObject owner;
    auto ran = std::make_shared<std::atomic<bool>>(false);
    std::optional<int> answer = 1;
    std::unique_ptr<QThread> caller(QThread::create([&, ran] {
        answer = ownerthread::call(
            owner,
            [ran] {
                ran->store(true);
                return 2;
            },
            200ms);
    }));
    caller->start();
    QVERIFY(caller->wait(QDeadlineTimer(30000)));
    QCOMPARE(answer, std::optional<int>());
    QCoreApplication::processEvents();
    QVERIFY(!ran->load());
}

// A caller on a thread of the global pool is refused at once, where it
// could hold a pool thread that the owner's thread waits for.
void TstOwnerThreadCalls::callFromTheGlobalPoolIsRefused()
{
    QObject owner;
    ownerthread::OwnerThreadCalls calls(owner);
    std::atomic<bool> ran{false};
    std::atomic<int> answer{-1};
    QThreadPool::globalInstance()->start([&] {
        answer = calls
                     .call([&] {
                         ran = true;
                         return 1;
                     })
                     .value_or(0);
    });
    // This thread waits for the pool without turning its loop, as a paint
    // waits for its fills: a call that waited would sit out its bound.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QCOMPARE(answer.load(), 0);
    QCoreApplication::processEvents();
    QVERIFY(!ran.load());
}

// A GUI thread that quits shuts the calls down and then joins the caller:
// the waiting call returns then, not at its bound, and its work never runs.
void TstOwnerThreadCalls::shutdownEndsAWaitingCall()
{
    QObject owner;
    ownerthread::OwnerThreadCalls calls(owner, 1h);
    auto ran = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> queued{false};
    std::optional<int> answer = 1;
    std::unique_ptr<QThread> caller(QThread::create([&, ran] {
        queued = true;
        answer = calls.call([ran] {
            ran->store(true);
            return 2;
        });
    }));
    caller->start();
    // The call is queued to this thread, whose loop does not turn here.
    while (!queued.load())
        QThread::yieldCurrentThread();
    calls.shutdown();
    QVERIFY(caller->wait(QDeadlineTimer(30000)));
    QCOMPARE(answer, std::optional<int>());
    QVERIFY(calls.isShutDown());
    QCoreApplication::processEvents();
    QVERIFY(!ran->load());
    // Later calls fail at once, even on the owner's thread.
    QCOMPARE(calls.call([] { return 3; }), std::optional<int>());
}

QTEST_GUILESS_MAIN(TstOwnerThreadCalls)
#include "tst_ownerthreadcalls.moc"
