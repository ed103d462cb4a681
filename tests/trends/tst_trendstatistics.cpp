// Day-by-day figures of the trends manager on local calendar days. Runs with
// TZ=Europe/Amsterdam (set by the build), so both daylight-saving days of
// 2026 fall in it: 29 March loses the hour 02:00, 25 October has it twice.
#include "platform/kxqitems/KxQItem.h"
#include "trends/TrendsManager.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtTest/QtTest>

#include <cmath>
#include <ctime>

namespace {

constexpr ushort Reg = 0xED8D;

qint64 local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

// Sets the process's time zone for its lifetime, then puts the old one back.
class ZoneGuard
{
public:
    explicit ZoneGuard(const QByteArray& zone) : mOld(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneGuard()
    {
        qputenv("TZ", mOld);
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    QByteArray mOld;
};

// A day's profile on the local clock, the same in every zone: the sample's
// quarter of the local day, plus 10.
double quarterOfDay(qint64 secs)
{
    const QTime t = QDateTime::fromSecsSinceEpoch(secs).time();
    return 10.0 + (t.hour() * 60 + t.minute()) / 15;
}

double sum(const QList<double>& values)
{
    double total = 0;
    for (double v : values)
        total += std::isnan(v) ? 0.0 : v;
    return total;
}

} // namespace

class TstTrendStatistics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hourlyAverages_data();
    void hourlyAverages();
    void dailyBounds();
    void partialValues();
    void zones_data();
    void zones();
    void daysWithValues();

private:
    KxQItem mRoot;
};

void TstTrendStatistics::initTestCase()
{
    QCOMPARE(QTimeZone::systemTimeZoneId(), QByteArray("Europe/Amsterdam"));
}

void TstTrendStatistics::hourlyAverages_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<double>("expected"); // NaN: no value in that hour

    // Samples every 30 minutes of UTC over three days around each change,
    // each worth its UTC hour of the day.
    QTest::newRow("spring: 02:00 does not exist") << QDate(2026, 3, 29) << 2 << std::nan("");
    QTest::newRow("spring: 03:00 is UTC 01:00") << QDate(2026, 3, 29) << 3 << 1.0;
    QTest::newRow("autumn: 02:00 twice, averaged") << QDate(2026, 10, 25) << 2 << 0.5;
    QTest::newRow("autumn: 03:00 is UTC 02:00") << QDate(2026, 10, 25) << 3 << 2.0;
    QTest::newRow("ordinary day") << QDate(2026, 6, 1) << 12 << 10.0;
}

void TstTrendStatistics::hourlyAverages()
{
    QFETCH(QDate, day);
    QFETCH(int, hour);
    QFETCH(double, expected);

    TrendsManager manager(&mRoot);
    manager.setAvailableKxregs({Reg});
    const qint64 from = QDateTime(day.addDays(-1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    for (qint64 t = from; t < from + 3 * 86400; t += 1800)
        manager.addSample(Reg, double(t), double((t / 3600) % 24));
    const QList<double> averages = manager.getHourlyAverages(Reg, day);
    QCOMPARE(averages.size(), 24);
    if (std::isnan(expected))
        QVERIFY(std::isnan(averages.at(hour)));
    else
        QCOMPARE(averages.at(hour), expected);
    // Only the hour that does not exist is without a value.
    const auto missing =
        std::count_if(averages.cbegin(), averages.cend(), [](double v) { return std::isnan(v); });
    QCOMPARE(missing, day == QDate(2026, 3, 29) ? 1 : 0);
    const QList<double> none = manager.getHourlyAverages(0x4321, day);
    QCOMPARE(none.size(), 24);
    QVERIFY(std::all_of(none.cbegin(), none.cend(), [](double v) { return std::isnan(v); }));
}

void TstTrendStatistics::dailyBounds()
{
    TrendsManager manager(&mRoot);
    manager.setAvailableKxregs({Reg});
    manager.addSample(Reg, double(local(2026, 10, 25, 0, 0, 0)), 3.0);
    manager.addSample(Reg, double(local(2026, 10, 25, 23, 59, 59)), 7.0);
    manager.addSample(Reg, double(local(2026, 10, 26, 0, 0, 0)), 99.0);
    manager.addSample(Reg, double(local(2026, 10, 24, 23, 59, 59)), -5.0);
    QCOMPARE(manager.getDailyMax(Reg, QDate(2026, 10, 25)), 7.0);
    QCOMPARE(manager.getDailyMin(Reg, QDate(2026, 10, 25)), 3.0);
    QVERIFY(std::isnan(manager.getDailyMax(Reg, QDate(2026, 10, 27))));
    QVERIFY(std::isnan(manager.getDailyMin(0x4321, QDate(2026, 10, 25))));
}

void TstTrendStatistics::partialValues()
{
    TrendsManager manager(&mRoot);
    manager.setAvailableKxregs({Reg});
    manager.addSample(Reg, double(local(2026, 6, 1, 10, 50)), 9.0);
    manager.addSample(Reg, double(local(2026, 6, 1, 11, 5)), 3.0);
    const QList<double> plain = manager.getHourlyAverages(Reg, QDate(2026, 6, 1));
    QCOMPARE(plain.at(10), 9.0);
    QCOMPARE(plain.at(11), 3.0);
    const QList<double> partial = manager.getHourlyAverages(Reg, QDate(2026, 6, 1), true);
    QVERIFY(std::fabs(partial.at(10) - (9.0 + 600.0 / 900.0 * 3.0)) < 1e-5);
    QVERIFY(std::fabs(partial.at(11) - 300.0 / 900.0 * 3.0) < 1e-5);
}

void TstTrendStatistics::zones_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("skipped");  // the hour of the clock the day lacks, or -1
    QTest::addColumn<int>("repeated"); // the hour of the clock it has twice, or -1

    const QDate june(2026, 6, 1);
    QTest::newRow("+2 Berlin") << QByteArray("Europe/Berlin") << june << 24 << -1 << -1;
    QTest::newRow("+5:30 Kolkata") << QByteArray("Asia/Kolkata") << june << 24 << -1 << -1;
    QTest::newRow("+5:45 Kathmandu") << QByteArray("Asia/Kathmandu") << june << 24 << -1 << -1;
    QTest::newRow("+12:45 Chatham") << QByteArray("Pacific/Chatham") << june << 24 << -1 << -1;
    QTest::newRow("-2:30 St Johns") << QByteArray("America/St_Johns") << june << 24 << -1 << -1;
    QTest::newRow("-7 Los Angeles") << QByteArray("America/Los_Angeles") << june << 24 << -1 << -1;
    QTest::newRow("Berlin spring")
        << QByteArray("Europe/Berlin") << QDate(2026, 3, 29) << 23 << 2 << -1;
    QTest::newRow("Berlin autumn")
        << QByteArray("Europe/Berlin") << QDate(2026, 10, 25) << 25 << -1 << 2;
    QTest::newRow("St Johns spring")
        << QByteArray("America/St_Johns") << QDate(2026, 3, 8) << 23 << 2 << -1;
    QTest::newRow("St Johns autumn")
        << QByteArray("America/St_Johns") << QDate(2026, 11, 1) << 25 << -1 << 1;
    // Set back at midnight: the day goes through 23:00 twice.
    QTest::newRow("Santiago autumn")
        << QByteArray("America/Santiago") << QDate(2024, 4, 6) << 25 << -1 << 23;
    QTest::newRow("Beirut autumn")
        << QByteArray("Asia/Beirut") << QDate(2024, 10, 26) << 25 << -1 << 23;
    QTest::newRow("Cairo autumn") << QByteArray("Africa/Cairo") << QDate(2024, 10, 31) << 25 << -1
                                  << 23;
}

// The same day on the local clock, recorded every 15 minutes, gives the same
// hours and the same total in every zone; the list of the day's hours (what
// the export writes) holds each hour the clock went through, and its total
// is the chart's.
void TstTrendStatistics::zones()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    QFETCH(int, hours);
    QFETCH(int, skipped);
    QFETCH(int, repeated);
    const ZoneGuard guard(zone);

    TrendsManager manager(&mRoot);
    manager.setAvailableKxregs({Reg});
    const qint64 from = QDateTime(day.addDays(-1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    double expectedTotal = 0;
    for (qint64 t = from; t < from + 3 * 86400; t += 900) {
        manager.addSample(Reg, double(t), quarterOfDay(t));
        if (QDateTime::fromSecsSinceEpoch(t).date() == day)
            expectedTotal += quarterOfDay(t) / 4;
    }

    // Noon's four samples are quarters 48 to 51; with partial values the hour
    // takes the next full hour's sample in place of its own first.
    const QList<double> plain = manager.getHourlyAverages(Reg, day);
    const QList<double> partial = manager.getHourlyAverages(Reg, day, true);
    QCOMPARE(plain.size(), 24);
    QCOMPARE(plain.at(12), 10 + 49.5);
    QVERIFY(std::fabs(partial.at(12) - (10 + 50.5)) < 1e-5);
    QCOMPARE(std::isnan(plain.at(2)), skipped == 2);

    const QList<qint64> starts = manager.getDayHourStarts(day);
    const QList<double> rows = manager.getDayHourAverages(Reg, day);
    const QList<double> partialRows = manager.getDayHourAverages(Reg, day, true);
    QCOMPARE(starts.size(), hours);
    QCOMPARE(rows.size(), hours);
    QStringList clock;
    for (qint64 start : starts) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(start);
        QCOMPARE(local.date(), day);
        QCOMPARE(local.time().minute(), 0);
        clock << local.time().toString(QStringLiteral("hh:mm"));
    }
    for (int h = 0; h < 24; ++h) {
        const QString text = QTime(h, 0).toString(QStringLiteral("hh:mm"));
        QCOMPARE(clock.count(text), h == skipped ? 0 : h == repeated ? 2 : 1);
    }
    QVERIFY(std::none_of(rows.cbegin(), rows.cend(), [](double v) { return std::isnan(v); }));

    // The day's figures, in the way the chart's total, the export and the
    // total of the hours the clock went through each count them.
    QVERIFY(std::fabs(sum(rows) - expectedTotal) < 1e-6);
    QVERIFY(std::fabs(sum(partialRows) - expectedTotal) < 1e-3);
    if (repeated < 0)
        QVERIFY(std::fabs(sum(partial) - expectedTotal) < 1e-3);
}

void TstTrendStatistics::daysWithValues()
{
    TrendsManager manager(&mRoot);
    manager.setAvailableKxregs({Reg});
    manager.addSample(Reg, double(local(2026, 3, 29, 23, 30)), 1.0);
    manager.addSample(Reg, double(local(2026, 3, 30, 0, 30)), 1.0);
    manager.addSample(Reg, double(local(2026, 3, 28, 1, 0)), 1.0);
    QCOMPARE(manager.getDaysWithValues(Reg),
             (QStringList{QStringLiteral("2026-03-28"), QStringLiteral("2026-03-29"),
                          QStringLiteral("2026-03-30")}));
    QVERIFY(manager.getDaysWithValues(0x4321).isEmpty());
}

QTEST_GUILESS_MAIN(TstTrendStatistics)
#include "tst_trendstatistics.moc"
