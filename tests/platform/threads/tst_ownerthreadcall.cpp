// The bounded call to an owner's thread, from a thread that the owner's
// thread answers and from one that it waits for.
#include "platform/threads/OwnerThreadCall.h"

#include <QtCore/QThread>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <memory>

using namespace std::chrono_literals;

class TstOwnerThreadCall : public QObject
{
    Q_OBJECT

private slots:
    void answersOnTheOwnersThread();
    void givesUpOnAnOwnerThatWaitsForTheCaller();
};

void TstOwnerThreadCall::answersOnTheOwnersThread()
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
void TstOwnerThreadCall::givesUpOnAnOwnerThatWaitsForTheCaller()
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

QTEST_GUILESS_MAIN(TstOwnerThreadCall)
#include "tst_ownerthreadcall.moc"
