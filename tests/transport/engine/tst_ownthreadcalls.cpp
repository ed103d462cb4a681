// The engine's calls to the line owner's thread: a caller on a thread of the
// global pool is refused at once, where it could hold a pool thread that the
// owner's thread waits for.
#include "transport/kxdirect/engine/OwnThreadCalls.h"

#include <QtCore/QThreadPool>
#include <QtTest/QTest>

#include <atomic>

class TstOwnThreadCalls : public QObject
{
    Q_OBJECT

private slots:
    void callFromTheGlobalPoolIsRefused();
};

void TstOwnThreadCalls::callFromTheGlobalPoolIsRefused()
{
    QObject owner;
    kxdirect::OwnThreadCalls calls(owner);
    std::atomic<bool> ran{false};
    std::atomic<int> answer{-1};
    QThreadPool::globalInstance()->start([&] {
        answer = calls.call([&] {
            ran = true;
            return true;
        });
    });
    // This thread waits for the pool without turning its loop, as a paint
    // waits for its fills: a call that waited would sit out its time-out.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(5000));
    QCOMPARE(answer.load(), 0);
    QCoreApplication::processEvents();
    QVERIFY(!ran.load());
}

QTEST_GUILESS_MAIN(TstOwnThreadCalls)
#include "tst_ownthreadcalls.moc"
