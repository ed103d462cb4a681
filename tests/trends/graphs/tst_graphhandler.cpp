/*
 * Drives GraphHandler on a QChart inside a scene and checks what reaches the chart: axes, line and
 * area series, value ranges, change signals and interpolated look-ups. Each test builds its own
 * fixture or bare handler, so no state passes between tests. Data goes in as history, gaps or live
 * values, and displayGraphs or the index setters choose what each side shows. History and gap
 * times are given in seconds, while the clock, the chart and the look-ups use milliseconds. Index
 * 0 stands for an empty side.
 */
#include "trends/graphs/GraphHandler.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <cmath>
#include <memory>

// A chart in a scene below one host object, as a chart view keeps them, and a
// handler declared inside that host with a clock the test moves.
struct ChartFixture
{
    // The chart is in the scene before the handler is created, so it is there whenever the handler
    // looks for it. Tests start with initialize already done.
    ChartFixture(int graphCount = 2, int left = 1, int right = 2)
    {
        scene = new QGraphicsScene(&host);
        chart = new QChart();
        scene->addItem(chart);
        handler = new GraphHandler(&host);
        // The lambda reads now through this at each call, so a test moves time by assigning f.now,
        // and the fixture must stay at one address while the handler lives.
        handler->setClock([this] { return now; });
        handler->initialize(new QDateTimeAxis, new QValueAxis, new QValueAxis, graphCount, left,
                            right);
    }
    // Left to host's destructor, the children would go in the order they were added, scene and
    // chart first, and the handler would outlive its chart. Deleting it here also takes it off
    // host's child list, so it is not deleted twice.
    ~ChartFixture()
    {
        // The handler goes first, as its chart view's child does.
        delete handler;
    }
    int count(QAbstractSeries::SeriesType type) const
    {
        int n = 0;
        const QList<QAbstractSeries*> all = chart->series();
        for (const QAbstractSeries* s : all)
            n += s->type() == type ? 1 : 0;
        return n;
    }

    QObject host;
    QGraphicsScene* scene = nullptr;
    QChart* chart = nullptr;
    GraphHandler* handler = nullptr;
    qint64 now = 1'700'000'000'000;
};

class TestGraphHandler : public QObject
{
    Q_OBJECT

private slots:
    void findsTheChartAndShowsBothSides()
    {
        ChartFixture f;
        QCOMPARE(f.handler->chart(), f.chart);
        QCOMPARE(f.handler->leftGraphIndex(), 1);
        QCOMPARE(f.handler->rightGraphIndex(), 2);
        // Time axis, two value axes, one live line per side.
        QCOMPARE(f.chart->axes().size(), 3);
        QCOMPARE(f.chart->axes(Qt::Vertical).size(), 2);
        QCOMPARE(f.count(QAbstractSeries::SeriesTypeLine), 2);
    }

    void rangesCoverHistoryAndLive()
    {
        ChartFixture f;
        f.handler->appendHistorySeries(1, {30, 20, 10}, {5.0, -2.5, 7.0}, true);
        f.handler->appendHistorySeries(1, {60, 50}, {1.0, 9.5}, true);
        f.handler->displayGraphs(1, 2);
        QCOMPARE(f.handler->leftMin(), -2.5);
        QCOMPARE(f.handler->leftMax(), 9.5);
        // A live value inside the range leaves it; one outside widens it.
        f.handler->appendValue(1, 3.0);
        QCOMPARE(f.handler->leftMin(), -2.5);
        QCOMPARE(f.handler->leftMax(), 9.5);
        f.handler->appendValue(1, 12.0);
        QCOMPARE(f.handler->leftMax(), 12.0);
        // The right side has no history: its first live value is its whole
        // range, however wide the range was before.
        f.handler->appendValue(2, 40.0);
        QCOMPARE(f.handler->rightMin(), 40.0);
        QCOMPARE(f.handler->rightMax(), 40.0);
        // The two history pieces of graph 1 stay separate lines, and each side adds its live line:
        // 2 + 2 = 4.
        QCOMPARE(f.count(QAbstractSeries::SeriesTypeLine), 4);
    }

    void appendToAHiddenGraphEmitsNoRange()
    {
        ChartFixture f(3, 1, 2);
        QSignalSpy leftMin(f.handler, &GraphHandler::leftMinChanged);
        QSignalSpy rightMax(f.handler, &GraphHandler::rightMaxChanged);
        QSignalSpy first(f.handler, &GraphHandler::firstDataPointTimeChanged);
        // Graph 3 exists but is on neither side. Its value still sets the first data time, which
        // belongs to the handler as a whole and not to a side.
        f.handler->appendValue(3, 1.0);
        QCOMPARE(leftMin.count(), 0);
        QCOMPARE(rightMax.count(), 0);
        QCOMPARE(first.count(), 1);
        QCOMPARE(f.handler->firstDataPointTime(), double(f.now));
    }

    void bufferDropsTheOldestPoint()
    {
        ChartFixture f;
        // setProperty looks the name up at run time; a misspelt one would add a dynamic property
        // and leave the buffer as it was.
        f.handler->setProperty("dataBufferLength", 3.0);
        const qint64 start = f.now;
        // The clock moves after each append, so values 0 to 3 are stamped start to start + 3000.
        // Afterwards value 0 is gone and the oldest point is 1.0 at start + 1000.
        for (int i = 0; i < 4; ++i) {
            f.handler->appendValue(1, i);
            f.now += 1000;
        }
        QCOMPARE(f.handler->firstDataPointTime(), double(start + 1000));
        QCOMPARE(f.handler->getLeftValueAt(double(start + 1000)), 1.0);
        QVERIFY(std::isnan(f.handler->getLeftValueAt(double(start))));
    }

    void gapBandsAreRebuiltNotStacked()
    {
        ChartFixture f;
        f.handler->appendGaps(1, {10, 100}, {20, 200}, true);
        f.handler->displayGraphs(1, 2);
        QCOMPARE(f.count(QAbstractSeries::SeriesTypeArea), 2);
        f.handler->displayGraphs(1, 2);
        f.handler->displayGraphs(1, 2);
        QCOMPARE(f.count(QAbstractSeries::SeriesTypeArea), 2);
        // Takes the first area series; the count of 2 checked above means there is one to
        // dereference. The cast on the last return gives both returns one type, as the lambda's
        // deduced return type needs.
        const auto* band = [&f] {
            const QList<QAbstractSeries*> all = f.chart->series();
            for (QAbstractSeries* s : all)
                if (auto* area = qobject_cast<QAreaSeries*>(s))
                    return area;
            return static_cast<QAreaSeries*>(nullptr);
        }();
        // Point 0 of the upper edge is the band's start, 10 s = 10000 ms; point 1 of the lower
        // edge is its end, 20 s = 20000 ms.
        QCOMPARE(band->upperSeries()->at(0), QPointF(10000.0, 9999.0));
        QCOMPARE(band->lowerSeries()->at(1), QPointF(20000.0, -9999.0));
        // Showing another graph on the left takes its bands away.
        f.handler->displayGraphs(2, 0);
        QCOMPARE(f.count(QAbstractSeries::SeriesTypeArea), 0);
    }

    void emptyDisplayLeavesTheTimeAxis()
    {
        ChartFixture f;
        // The spies are made after the fixture, so signals from initialize are not counted.
        QSignalSpy leftMin(f.handler, &GraphHandler::leftMinChanged);
        QSignalSpy leftIndex(f.handler, &GraphHandler::leftGraphIndexChanged);
        f.handler->displayGraphs(0, 0);
        QCOMPARE(f.chart->axes().size(), 1);
        QCOMPARE(f.chart->axes(Qt::Horizontal).size(), 1);
        QVERIFY(f.chart->series().isEmpty());
        QCOMPARE(leftMin.count(), 0);
        QCOMPARE(leftIndex.count(), 0);
    }

    void aGraphIsNeverOnBothSides()
    {
        ChartFixture f(3, 1, 2);
        QSignalSpy rightIndex(f.handler, &GraphHandler::rightGraphIndexChanged);
        // Graph 2 is on the right at this point, so moving it left empties the right side: index
        // 0, one signal and one value axis fewer.
        f.handler->setLeftGraphIndex(2);
        QCOMPARE(f.handler->leftGraphIndex(), 2);
        QCOMPARE(f.handler->rightGraphIndex(), 0);
        QCOMPARE(rightIndex.count(), 1);
        QCOMPARE(f.chart->axes(Qt::Vertical).size(), 1);
        f.handler->setRightGraphIndex(3);
        QCOMPARE(f.handler->rightGraphIndex(), 3);
        QCOMPARE(f.handler->leftGraphIndex(), 2);
    }

    void nothingBeforeInitialize()
    {
        QObject host;
        // Declared after host, the handler is destroyed first and leaves host's child list; in the
        // other order host would delete a stack object.
        GraphHandler handler(&host);
        QSignalSpy leftMin(&handler, &GraphHandler::leftMinChanged);
        handler.resetSeries(1, 2);
        handler.setLeftGraphIndex(1);
        handler.appendValue(1, 5.0);
        QCOMPARE(handler.leftGraphIndex(), 0);
        QCOMPARE(leftMin.count(), 0);
        QVERIFY(std::isnan(handler.getLeftValueAt(0)));
    }

    void resetDropsHistoryKeepsCount()
    {
        ChartFixture f;
        f.handler->appendHistorySeries(1, {20, 10}, {1.0, 2.0}, true);
        f.handler->displayGraphs(1, 2);
        f.handler->resetSeries(2, 1);
        QCOMPARE(f.handler->leftGraphIndex(), 2);
        QCOMPARE(f.handler->rightGraphIndex(), 1);
        // Graph 1 is now on the right. Had its history survived, 15000 ms would lie halfway
        // between 2.0 at 10 s and 1.0 at 20 s and give 1.5.
        QVERIFY(std::isnan(f.handler->getRightValueAt(15000.0)));
        QCOMPARE(f.count(QAbstractSeries::SeriesTypeLine), 2);
    }

    // History given newest first runs forward in time; given oldest first it
    // runs backward. The look-up answers the same either way.
    void valueAt_data()
    {
        QTest::addColumn<QList<double>>("times");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("expected");
        const QList<double> newestFirst{40, 30, 20, 10};
        const QList<double> oldestFirst{10, 20, 30, 40};
        const QList<double> valuesNewestFirst{4.0, 3.0, 2.0, 1.0};
        const QList<double> valuesOldestFirst{1.0, 2.0, 3.0, 4.0};
        const double nan = std::nan("");
        struct Case
        {
            const char* name;
            double t;
            double expected;
        };
        // 25000 ms is halfway between 2.0 at 20 s and 3.0 at 30 s, so 2.5; 32500 is a quarter of
        // the way from 3.0 to 4.0, so 3.25. The last two cases miss the ends by 1 ms and must give
        // NaN, not the nearest value.
        const Case cases[] = {
            {"first point", 10000.0, 1.0}, {"last point", 40000.0, 4.0}, {"between", 25000.0, 2.5},
            {"quarter", 32500.0, 3.25},    {"before", 9999.0, nan},      {"after", 40001.0, nan},
        };
        // Row names tell the order in which the points run, not that of the lists: ascending rows
        // pass the newest time first.
        for (const Case& c : cases) {
            QTest::addRow("ascending %s", c.name)
                << newestFirst << valuesNewestFirst << c.t << c.expected;
            QTest::addRow("descending %s", c.name)
                << oldestFirst << valuesOldestFirst << c.t << c.expected;
        }
    }
    void valueAt()
    {
        QFETCH(QList<double>, times);
        QFETCH(QList<double>, values);
        QFETCH(double, t);
        QFETCH(double, expected);
        ChartFixture f;
        f.handler->appendHistorySeries(2, times, values, true);
        f.handler->displayGraphs(1, 2);
        const double got = f.handler->getRightValueAt(t);
        if (std::isnan(expected))
            QVERIFY2(std::isnan(got), qPrintable(QString::number(got)));
        else
            QCOMPARE(got, expected);
        // The left side shows another graph, which has no value there.
        QVERIFY(std::isnan(f.handler->getLeftValueAt(t)));
    }

    void liveBeforeHistory()
    {
        ChartFixture f;
        // The history runs straight from 10.0 at 10 s to 40.0 at 40 s, so its value is t / 1000.
        // At 31000 it would give 31.0, but the live points 100 and 200 give 150; at 29999, just
        // before the first live point, it answers with 29.999.
        f.now = 30000;
        f.handler->appendHistorySeries(1, {40, 10}, {40.0, 10.0}, true);
        f.handler->displayGraphs(1, 2);
        f.handler->appendValue(1, 100.0);
        f.now = 32000;
        f.handler->appendValue(1, 200.0);
        // The live line wins where it has points; history fills the rest.
        QCOMPARE(f.handler->getLeftValueAt(31000.0), 150.0);
        QCOMPARE(f.handler->getLeftValueAt(29999.0), 29.999);
        QCOMPARE(f.handler->getLeftValueAt(30000.0), 100.0);
    }

    // A stored year is thinned to the visible window; ranges and values
    // still come from every stored point.
    void storedHistoryIsThinnedToTheWindow()
    {
        ChartFixture f;
        QList<double> times;
        QList<double> values;
        const int minutes = 365 * 1440;
        for (int i = 0; i < minutes; ++i) {
            // Newest first, as stored trends come.
            times.append(double(f.now / 1000 - i * 60));
            // The spike lies 200000 minutes back, about 139 days and far outside the three-day
            // window below, so finding it in leftMax shows that the range does not come from the
            // drawn points.
            values.append(i == 200000 ? 5000.0 : double(i % 100));
        }
        auto* xAxis = qobject_cast<QDateTimeAxis*>(f.chart->axes(Qt::Horizontal).value(0));
        QVERIFY(xAxis);
        xAxis->setRange(QDateTime::fromMSecsSinceEpoch(f.now - 3 * 86400000LL),
                        QDateTime::fromMSecsSinceEpoch(f.now));
        f.handler->appendHistorySeries(1, times, values, true);
        f.handler->displayGraphs(1, 2);
        QLineSeries* shown = nullptr;
        const QList<QAbstractSeries*> all = f.chart->series();
        for (QAbstractSeries* s : all)
            if (auto* line = qobject_cast<QLineSeries*>(s); line && line->pointsVisible())
                shown = line;
        QVERIFY(shown);
        // The window holds 3 * 1440 + 1 = 4321 stored minutes, so this bound fails unless they are
        // thinned.
        QVERIFY(shown->count() <= 2 * 1000 + 2);
        QCOMPARE(f.handler->leftMax(), 5000.0);
        const double spike = double(f.now - 200000LL * 60000);
        QCOMPARE(f.handler->getLeftValueAt(spike), 5000.0);
        // Zoomed in to an hour, every stored minute is drawn.
        xAxis->setRange(QDateTime::fromMSecsSinceEpoch(f.now - 3600000LL),
                        QDateTime::fromMSecsSinceEpoch(f.now));
        // An hour with both ends holds 61 samples, and one neighbour lies before it; nothing is
        // newer than now, so 62. The pointer taken earlier is read again, so zooming must refill
        // that series, not replace it.
        QCOMPARE(shown->count(), 62);
    }
};

QTEST_MAIN(TestGraphHandler)
#include "tst_graphhandler.moc"
