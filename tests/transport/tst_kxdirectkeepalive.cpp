// The keep-alive on its own, ticked by hand: when it pings, when a silent
// link counts as lost, and what traffic, a refused ping or a stop change.
#include "transport/KxDirectKeepAlive.h"

#include <QtCore/QList>
#include <QtTest/QtTest>

// Plays time by calling tick() and tunnelTick() in loops, so no timer or real waiting is involved.
// pingsAndLoss() runs 250 ticks per data row and notes on which of them the ping callback ran and
// on which tick() reported the loss. tunnelTimesOut() covers the tunnel's own countdown, which is
// fed and ticked through separate methods.
class TestKxDirectKeepAlive : public QObject
{
    Q_OBJECT

private slots:
    void pingsAndLoss_data();
    void pingsAndLoss();
    void tunnelTimesOut();
};

void TestKxDirectKeepAlive::pingsAndLoss_data()
{
    QTest::addColumn<int>("firstPingDelay");
    // The device talked once right after the start.
    QTest::addColumn<bool>("heard");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("mayPing");
    // What the ping callback returns; false means the line refused the ping, which is then tried
    // again one interval later.
    QTest::addColumn<bool>("lineTakesPings");
    // The tick after which the device talked again; 0: never.
    QTest::addColumn<int>("talksAfter");
    // The ticks (counted from 1) on which a ping went out and the link was lost.
    QTest::addColumn<QList<int>>("pings");
    QTest::addColumn<int>("lostAt");

    const int ka = KxDirectKeepAlive::KeepAliveTicks;
    const int loss = KxDirectKeepAlive::LinkLossTicks;
    const int first = KxDirectKeepAlive::FirstPingTicks;
    QTest::newRow("silent device")
        << first << true << false << true << true << true << 0 << QList<int>{ka} << loss;
    // Talking after tick 100 restarts both counts, so the second ping and the loss each fall 100
    // ticks later than if counted from the start.
    QTest::newRow("device talks again") << first << true << false << true << true << true << 100
                                        << QList<int>{ka, 100 + ka} << 100 + loss;
    // Refused pings repeat every KeepAliveTicks but do not put off the loss.
    QTest::newRow("pings refused by the line")
        << first << true << false << true << true << false << 0
        << QList<int>{ka, 2 * ka, 3 * ka, 4 * ka, 5 * ka} << loss;
    QTest::newRow("device takes no pings")
        << first << true << false << true << false << true << 0 << QList<int>{} << loss;
    QTest::newRow("nothing heard yet")
        << first << false << false << false << true << true << 0 << QList<int>{first} << 0;
    // With no device heard there is no link to lose, so only pings appear. At 32 ticks apart the
    // seventh falls on 224; an eighth, on 256, would be past the 250 ticks played.
    QTest::newRow("nothing heard, pings refused")
        << first << false << false << false << true << false << 0
        << QList<int>{first, 2 * first, 3 * first, 4 * first, 5 * first, 6 * first, 7 * first} << 0;
    QTest::newRow("first ping disabled")
        << 0 << false << false << false << true << true << 0 << QList<int>{} << 0;
    QTest::newRow("stopped") << first << true << true << true << true << true << 0 << QList<int>{}
                             << 0;
}

void TestKxDirectKeepAlive::pingsAndLoss()
{
    QFETCH(int, firstPingDelay);
    QFETCH(bool, heard);
    QFETCH(bool, stopped);
    QFETCH(bool, connected);
    QFETCH(bool, mayPing);
    QFETCH(bool, lineTakesPings);
    QFETCH(int, talksAfter);
    QFETCH(QList<int>, pings);
    QFETCH(int, lostAt);

    // Captured by reference and used as the loop counter below, so the ping callback records the
    // tick being played.
    int now = 0;
    QList<int> pinged;
    KxDirectKeepAlive::Link link;
    link.mayPing = [&] {
        return mayPing;
    };
    link.ping = [&] {
        pinged.append(now);
        return lineTakesPings;
    };
    KxDirectKeepAlive keepAlive(quint8(firstPingDelay), link);

    keepAlive.start();
    if (heard)
        keepAlive.activity();
    if (stopped)
        keepAlive.stop();
    int lost = 0;
    for (now = 1; now <= 250; ++now) {
        // Ticks count from 1, which leaves 0 in lost free to mean "never".
        if (keepAlive.tick(connected)) {
            QVERIFY2(lost == 0, "the link is lost once");
            lost = now;
        }
        // Comes after the tick, so the activity counts from the end of tick 100 and the next ping
        // falls exactly on 100 + KeepAliveTicks.
        if (now == talksAfter)
            keepAlive.activity();
    }
    QCOMPARE(pinged, pings);
    QCOMPARE(lost, lostAt);
}

void TestKxDirectKeepAlive::tunnelTimesOut()
{
    KxDirectKeepAlive::Link link;
    link.mayPing = [] {
        return true;
    };
    link.ping = [] {
        return true;
    };
    KxDirectKeepAlive keepAlive(KxDirectKeepAlive::FirstPingTicks, link);

    keepAlive.start();
    keepAlive.tunnelActivity();
    // These 100 ticks have to stay below LinkLossTicks, or the tunnel would time out before it is
    // used again.
    for (int i = 0; i < 100; ++i)
        QVERIFY(!keepAlive.tunnelTick());
    // The requester's use gives it the whole time again.
    keepAlive.tunnelActivity();
    // Stops one tick short of the limit: the next call must report the timeout, and the one after
    // it must not repeat it.
    for (int i = 1; i < KxDirectKeepAlive::LinkLossTicks; ++i)
        QVERIFY(!keepAlive.tunnelTick());
    QVERIFY(keepAlive.tunnelTick());
    QVERIFY(!keepAlive.tunnelTick());
}

QTEST_GUILESS_MAIN(TestKxDirectKeepAlive)
#include "tst_kxdirectkeepalive.moc"
