// Day-by-day figures of the trends manager on local calendar days. Runs with
// TZ=Europe/Amsterdam (set by the build), so both daylight-saving days of
// 2026 fall in it: 29 March loses the hour 02:00, 25 October has it twice.
#include "platform/kxqitems/KxQItem.h"
#include "trends/TrendsManager.h"

#include <QtCore/QDateTime>
#include <QtCore/QTimeZone>
#include <QtTest/QtTest>

#include <cmath>

namespace {

constexpr ushort Reg = 0xED8D;

qint64 local(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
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
