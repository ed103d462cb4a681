// How much history a trend keeps: the newest replies up to the sample limit,
// counted in samples of the register's own width, whatever the order the
// replies came in; what is dropped is gone from the trends object too, so
// that a backup stays bounded.
#include "platform/kxqitems/KxQItem.h"
#include "trends/TrendsDecoder.h"
#include "trends/TrendsManager.h"
#include "trends/TrendsState.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtTest/QtTest>

#include <algorithm>

namespace {

// Taken from the decoder, so the expected counts below follow a change of the limit, apart from
// the row that spells out 256 by 256.
constexpr int kCap = TrendsDecoder::kMaxSamplesPerTrend;
// Must exceed the longest span made below, about 4000 * 32 * 60 = 7680000, because the unsigned
// subtraction in replies() would wrap past zero.
constexpr quint32 kNewest = 50000000;
constexpr quint32 kInterval = 60;

// `replies` replies of `perReply` samples of `width` bytes, one after the
// other back in time from kNewest, handed over oldest first.
QList<TrendBurst> replies(int count, int perReply, int width)
{
    QList<TrendBurst> out;
    for (int i = count - 1; i >= 0; --i) {
        TrendBurst b;
        b.data = QByteArray(perReply * width, char(0x10));
        // A reply's timeRef is that of its newest sample, and the step is one reply's whole
        // length, so replies neither overlap nor leave a gap: at 28 samples they lie 1680 apart,
        // 50000000 after 49998320.
        b.timeRef = kNewest - quint32(i) * quint32(perReply) * kInterval;
        b.interval = kInterval;
        out.append(b);
    }
    return out;
}

} // namespace

class TstTrendsRetention : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with keepsTheNewest() by the _data suffix and runs that slot once for
    // each row.
    void keepsTheNewest_data();
    void keepsTheNewest();
    void trendsObjectIsBounded();
};

void TstTrendsRetention::keepsTheNewest_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("perReply");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kept");

    // Kept: the replies until the limit is reached, the one reaching it
    // included.
    QTest::newRow("un16 under the limit") << "un16" << 2 << 28 << 100 << 100;
    // Rounded up because the reply that reaches the limit stays whole. Were the limit 65536, 2340
    // replies would give 65520 samples, so number 2341 is kept too and the total is 65548.
    QTest::newRow("un16 over") << "un16" << 2 << 28 << 4000 << (kCap + 27) / 28;
    // Plain division fits only while the limit is a multiple of 32, where the last kept reply
    // lands right on it.
    QTest::newRow("un8 over") << "un8" << 1 << 32 << 4000 << kCap / 32;
    QTest::newRow("un32 over") << "un32" << 4 << 14 << 8000 << (kCap + 13) / 14;
    // 256 * 256 is 65536 samples, so nothing may be dropped here.
    QTest::newRow("exactly the limit") << "un16" << 2 << 256 << 256 << 256;
}

void TstTrendsRetention::keepsTheNewest()
{
    QFETCH(QString, type);
    QFETCH(int, width);
    QFETCH(int, perReply);
    QFETCH(int, count);
    QFETCH(int, kept);

    TrendsState state;
    state.availableKxregs = {0x1234};
    // The type is the decoder's only hint of the sample width, so it has to agree with the width
    // column that sized the data.
    state.kxregDefinitions.insert(0x1234, QJsonObject{{QStringLiteral("type"), type}});
    // Ties tick kNewest to second 1700000000; a sample 60 ticks older must then come out at
    // 1699999940.
    state.activeTimeTupleTRef = kNewest;
    state.activeTimeTupleTs = 1700000000;
    state.timeTuples = {{kNewest, 1700000000}};
    // Key 0 is the register's position in availableKxregs; the decoded values are looked up under
    // 0x1234 itself.
    state.burstData.insert(0, replies(count, perReply, width));
    TrendsDecoder decoder(state);
    decoder.buildTrendsData();

    const QList<TrendBurst>& left = state.burstData.value(0);
    // Read from the state after decoding, so this fails if only the decoded values were cut and
    // the raw replies stayed.
    QCOMPARE(left.size(), kept);
    QCOMPARE(left.constFirst().timeRef, kNewest);
    QVERIFY(
        std::is_sorted(left.cbegin(), left.cend(), [](const TrendBurst& a, const TrendBurst& b) {
            // Newest first, the reverse of the order replies() hands over.
            return a.timeRef > b.timeRef;
        }));
    const QMap<qint64, float> values = state.trendData.value(0x1234);
    QCOMPARE(values.size(), kept * perReply);
    QCOMPARE(values.lastKey(), qint64(1700000000));
    // n samples span n - 1 intervals: 100 replies of 28 begin 2799 * 60 = 167940 seconds before
    // the newest.
    QCOMPARE(values.firstKey(), qint64(1700000000) - qint64(kept * perReply - 1) * kInterval);
}

void TstTrendsRetention::trendsObjectIsBounded()
{
    // A settings file with more history than is kept: what it hands out
    // again holds only the newest part.
    QJsonArray records;
    // 84000 samples, which must stay above the limit for anything to be dropped.
    const QList<TrendBurst> bursts = replies(3000, 28, 2);
    for (const TrendBurst& b : bursts)
        records.append(QJsonObject{{QStringLiteral("data"), QString::fromLatin1(b.data.toBase64())},
                                   {QStringLiteral("timeRef"), qint64(b.timeRef)},
                                   {QStringLiteral("interval"), qint64(b.interval)}});
    // Position 0 in kxreg_map and key "0" in burstData have to name the same register.
    const QJsonObject trends{
        {QStringLiteral("kxreg_map"), QJsonArray{QStringLiteral("0xED8D")}},
        {QStringLiteral("version"), 2},
        {QStringLiteral("data"),
         QJsonObject{
             {QStringLiteral("correction"), 1.0},
             {QStringLiteral("lastTimeRef"), qint64(kNewest)},
             {QStringLiteral("activeTimeTupleTRef"), qint64(kNewest)},
             {QStringLiteral("activeTimeTupleTs"), 1700000000},
             {QStringLiteral("reboots"), QJsonArray()},
             {QStringLiteral("timeTuples"),
              QJsonArray{QJsonObject{{QStringLiteral("timeRef"), qint64(kNewest)},
                                     {QStringLiteral("ts"), 1700000000}}}},
             {QStringLiteral("burstData"),
              QJsonObject{{QStringLiteral("0"),
                           QJsonObject{{QStringLiteral("kxregId"), QStringLiteral("0xED8D")},
                                       {QStringLiteral("extra"), QJsonObject()},
                                       {QStringLiteral("burstData"), records}}}}}}}};
    // Declared before the manager that is given its address, so it is destroyed after it.
    KxQItem root;
    TrendsManager manager(&root);
    manager.fromJson(trends.toVariantMap());
    QVERIFY(manager.isTrendsFetched());
    const QJsonArray out = manager.getJson()
                               .object()
                               .value(QStringLiteral("trends"))
                               .toObject()
                               .value(QStringLiteral("data"))
                               .toObject()
                               .value(QStringLiteral("burstData"))
                               .toObject()
                               .value(QStringLiteral("0"))
                               .toObject()
                               .value(QStringLiteral("burstData"))
                               .toArray();
    // A missing key anywhere in the chain above yields an empty array, which fails here and
    // returns before first() is reached.
    QCOMPARE(out.size(), (kCap + 27) / 28);
    QCOMPARE(out.first().toObject().value(QStringLiteral("timeRef")).toInteger(), qint64(kNewest));
    // The decoded timestamps and the saved replies must be cut at the same place, 28 samples to a
    // reply.
    QCOMPARE(manager.getTimestamps(0xED8D).size(), out.size() * 28);
}

QTEST_GUILESS_MAIN(TstTrendsRetention)
#include "tst_trendsretention.moc"
