/*
 * Tests the deadline that NetworkReplyTimeout puts on a running reply, and that no timer stays
 * behind once the reply is gone. Each test makes its own manager and timeout and requests a page
 * from one shared server, which initTestCase must have started listening. A reply then ends by its
 * deadline, by an abort, by replyCompleted or by deletion. The tests check the result through a
 * guarded pointer to the reply or by counting the QTimer children of the timeout.
 */
#include "platform/net/NetworkReplyTimeout.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// The owner's usual completion handler: disarm when the reply finishes.
void completeOnFinish(NetworkReplyTimeout& timeout, QNetworkReply* reply)
{
    // With the timeout as context object, the connection goes when it is destroyed, so the
    // captured reference can't dangle if the manager, declared earlier and so destroyed later,
    // ends the reply.
    QObject::connect(reply, &QNetworkReply::finished, &timeout,
                     [&timeout, reply]() { timeout.replyCompleted(reply); });
}

} // namespace

// The replies go to a loopback server that accepts and never answers, so only
// the deadline (or the test) can end them.
class TestNetworkReplyTimeout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps a proxy set for the application out of the path, so requests reach the loopback
        // server directly.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QVERIFY(mSilent.listen(QHostAddress::LocalHost));
        connect(&mSilent, &QTcpServer::newConnection, this, [this]() {
            while (QTcpSocket* s = mSilent.nextPendingConnection())
                s->setParent(&mSilent);
        });
    }

    void closesRunningReplyAtDeadline()
    {
        QNetworkAccessManager manager;
        NetworkReplyTimeout timeout;
        QNetworkReply* reply = manager.get(silentRequest());
        QPointer<QNetworkReply> guard(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        completeOnFinish(timeout, reply);

        QElapsedTimer clock;
        clock.start();
        timeout.set(reply, 300);
        QVERIFY(finished.wait(5000));
        // The bound lies 50 ms under the 300 ms deadline, to allow for a timer that fires a little
        // early.
        QVERIFY(clock.elapsed() >= 250);
        // Read before the event loop spins again in the next check, which waits for the reply to
        // be deleted.
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QTRY_VERIFY(guard.isNull()); // disposed of by replyCompleted
        QCOMPARE(timeout.findChildren<QTimer*>().size(), 0);
    }

    void completedReplyIsNotClosedAndTimerStops()
    {
        QNetworkAccessManager manager;
        NetworkReplyTimeout timeout;
        QNetworkReply* reply = manager.get(silentRequest());
        QPointer<QNetworkReply> guard(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        timeout.set(reply, 200);
        // The owner completes before the deadline.
        timeout.replyCompleted(reply);
        // Completion neither aborts the reply nor deletes it at once: the pointer is still valid
        // here, and the deletion comes with the event loop.
        QVERIFY(reply->isRunning());
        QTRY_VERIFY(guard.isNull());
        // Waits past the 200 ms deadline, so a timer left armed would have fired by now.
        QTest::qWait(300);
        QCOMPARE(timeout.findChildren<QTimer*>().size(), 0);
    }

    void finishedReplyArmsNothing()
    {
        QNetworkAccessManager manager;
        NetworkReplyTimeout timeout;
        QNetworkReply* reply = manager.get(silentRequest());
        // An abort finishes the reply at once, so the timeout is given one that has already ended.
        reply->abort();
        QVERIFY(!reply->isRunning());
        timeout.set(reply, 100);
        QCOMPARE(timeout.findChildren<QTimer*>().size(), 0);
        timeout.set(nullptr, 100);
        timeout.replyCompleted(nullptr);
        timeout.replyCompleted(reply);
    }

    void armedTwiceFirstDeadlineWinsAndNoTimerLingers()
    {
        QNetworkAccessManager manager;
        NetworkReplyTimeout timeout;
        QNetworkReply* reply = manager.get(silentRequest());
        QPointer<QNetworkReply> guard(reply);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        completeOnFinish(timeout, reply);

        timeout.set(reply, 200);
        // At 10000 ms this deadline lies beyond the 5000 ms wait below, so a finish within the
        // wait comes from the 200 ms one.
        timeout.set(reply, 10000);
        // Only the first deadline ends it within the wait.
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
        QTRY_VERIFY(guard.isNull());
        // The timer displaced by the second arming goes with the reply.
        QTRY_COMPARE(timeout.findChildren<QTimer*>().size(), 0);
    }

    void replyDeletedByOwnerDisarms()
    {
        QNetworkAccessManager manager;
        NetworkReplyTimeout timeout;
        QNetworkReply* reply = manager.get(silentRequest());
        timeout.set(reply, 100);
        // Deleted directly, with no event loop run since arming, so the 100 ms deadline can't have
        // struck yet.
        delete reply;
        QTRY_COMPARE(timeout.findChildren<QTimer*>().size(), 0);
        QTest::qWait(200); // a late time-out must not touch the deleted reply
    }

private:
    QNetworkRequest silentRequest() const
    {
        return QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(mSilent.serverPort())));
    }

    QTcpServer mSilent;
};

QTEST_GUILESS_MAIN(TestNetworkReplyTimeout)
#include "tst_networkreplytimeout.moc"
