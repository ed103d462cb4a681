/*
 * Checks decimate, which cuts points sorted by x down to the lowest and highest of each column in
 * a window, plus one neighbour beyond each edge. A table of hand-worked lists covers small windows
 * and edge cases; the other tests cover the size limit on a year of data and NaN values. The
 * function works on plain lists, so no application object is needed.
 */
#include "trends/graphs/SeriesDecimation.h"

#include <QtTest/QTest>

#include <cmath>
#include <limits>

namespace {

QList<QPointF> ramp(int count, double step = 1.0)
{
    QList<QPointF> points;
    for (int i = 0; i < count; ++i)
        points.append({i * step, double(i % 7)});
    return points;
}

} // namespace

class TestSeriesDecimation : public QObject
{
    Q_OBJECT

private slots:
    void windowAndNeighbours_data()
    {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QPointF>>("expected");

        // At 100 columns these few points need no thinning. The window 3.5 to 6.5 holds x = 4, 5
        // and 6, and the neighbours 3 and 7 make it mid(3, 5).
        const QList<QPointF> ten = ramp(10);
        QTest::newRow("few points: the window and one point beyond each end")
            << ten << 3.5 << 6.5 << 100 << ten.mid(3, 5);
        QTest::newRow("window at the start has no left neighbour")
            << ten << 0.0 << 2.0 << 100 << ten.mid(0, 4);
        QTest::newRow("window past the end keeps the last point")
            << ten << 20.0 << 30.0 << 100 << ten.mid(9, 1);
        QTest::newRow("empty range") << ten << 5.0 << 5.0 << 100 << QList<QPointF>();
        QTest::newRow("no columns") << ten << 0.0 << 9.0 << 0 << QList<QPointF>();
        // Four columns of five points: each keeps its low and high in order.
        const QList<QPointF> saw{{0, 1},  {1, 9},  {2, 5},  {3, 0},  {4, 2},  {5, 4},  {6, 4},
                                 {7, 4},  {8, 4},  {9, 4},  {10, 3}, {11, 8}, {12, 1}, {13, 2},
                                 {14, 2}, {15, 6}, {16, 1}, {17, 1}, {18, 9}, {19, 0}};
        // The first column has its high 9 at x = 1 before its low 0 at x = 3, so the high comes
        // first. The second is flat at 4 and gives one point, not two, hence seven points for four
        // columns.
        QTest::newRow("low and high per column, in their order")
            << saw << 0.0 << 20.0 << 4
            << QList<QPointF>{{1, 9}, {3, 0}, {5, 4}, {11, 8}, {12, 1}, {18, 9}, {19, 0}};
    }
    void windowAndNeighbours()
    {
        QFETCH(QList<QPointF>, points);
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(int, columns);
        QFETCH(QList<QPointF>, expected);
        QCOMPARE(seriesdecimation::decimate(points, from, to, columns), expected);
    }

    // A year of minute samples in a three-day window at 1000 columns: at most
    // two points a column and one beyond each edge, the extremes kept.
    void yearInAWindow()
    {
        QList<QPointF> year;
        const int minutes = 365 * 1440;
        year.reserve(minutes);
        for (int i = 0; i < minutes; ++i)
            year.append({i * 60000.0, std::sin(i / 50.0) * 100.0});
        // The spike is 2000 samples from the end, inside the 4321 that the window holds, and
        // shares its column with about three others.
        year[minutes - 2000].setY(1e6);
        const double to = (minutes - 1) * 60000.0;
        const double from = to - 3 * 86400000.0;
        const QList<QPointF> thin = seriesdecimation::decimate(year, from, to, 1000);
        QVERIFY(thin.size() <= 2002);
        QVERIFY(thin.size() > 1000);
        // The left neighbour is one minute before from; to falls on the last sample, so nothing
        // follows it.
        QVERIFY(thin.first().x() < from);
        QCOMPARE(thin.last().x(), to);
        QVERIFY(std::is_sorted(thin.cbegin(), thin.cend(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
        QVERIFY(thin.contains(year[minutes - 2000]));
    }

    void missingValuesNeverHideNumbers()
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QList<QPointF> points;
        // NaN is neither below nor above a number, so a column that took its first low and high
        // from point 0 could keep NaN throughout. The expected pair comes from the 29 numbers
        // alone.
        for (int i = 0; i < 30; ++i)
            points.append({double(i), i == 0 ? nan : double(i)});
        const QList<QPointF> thin = seriesdecimation::decimate(points, 0.0, 29.0, 1);
        QCOMPARE(thin.size(), 2);
        QCOMPARE(thin.at(0), QPointF(1, 1));
        QCOMPARE(thin.at(1), QPointF(29, 29));
    }
};

QTEST_APPLESS_MAIN(TestSeriesDecimation)
#include "tst_seriesdecimation.moc"
