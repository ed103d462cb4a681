/*
 * Feeds, selects and draws the graphs of one chart view. Series are built per index from 1 up, and
 * index 0 stands for an empty side. Each display empties the chart and rebuilds it: time axis,
 * then for each chosen side its value axis, live line, history lines and gap bands, while the
 * value range is worked out from the points. The chart owns a series only while it is shown;
 * removing it hands it back. History is kept whole beside its series, which are refilled with
 * thinned points whenever the window or plot area changes. initialize has to come first, since it
 * creates the series.
 */
#include "trends/graphs/GraphHandler.h"

#include "platform/logcore/TaggedCategory.h"
#include "trends/graphs/SeriesDecimation.h"

#include <QtCharts/QAreaSeries>
#include <QtCore/QDateTime>
#include <QtCore/QLoggingCategory>
#include <QtGui/QPen>
#include <QtQml/QJSEngine>
#include <QtQml/qqml.h>
#include <QtWidgets/QGraphicsItem>
#include <QtWidgets/QGraphicsScene>

#include <cmath>
#include <limits>

TC_DECLARE_TAGGED_CATEGORY(lcGraphs, "[GRAPHS]")
Q_LOGGING_CATEGORY(lcGraphs, "kx.trends.graphs")

namespace {

// The empty range a side starts from: any value narrows it.
constexpr double kEmptyMin = 1000000000.0;
// The minimum starts above the maximum, so the first point sets both: from the values 3 and 7 the
// range becomes 3..3, then 3..7.
constexpr double kEmptyMax = -1000000000.0;
// A gap band spans these values of its axis, beyond any range a graph shows.
constexpr double kBandTop = 9999.0;
constexpr double kBandBottom = -9999.0;
// Stands for "no value". NaN compares unequal even to itself, so it has to be tested with
// std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A chart whose plot area is not laid out yet thins to this many columns.
constexpr int kDefaultColumns = 1000;

void findAndSetMinMax(const QList<QPointF>& points, double& min, double& max)
{
    for (const QPointF& p : points) {
        if (!(min < p.y()))
            min = p.y();
        if (!(max > p.y()))
            max = p.y();
    }
}

// The value of one series at t, interpolated between its two neighbouring
// points; NaN outside its span. Series may run either way in time.
double getValueAt(double t, const QList<QPointF>& points)
{
    if (points.size() < 2)
        return kNaN;
    const qsizetype count = points.size();
    const double first = points.at(0).x();
    const double last = points.at(count - 1).x();
    // No extrapolation: the NaN lets valueAt go on from the live line to the stored series.
    if (t < std::min(first, last) || t > std::max(first, last))
        return kNaN;
    const bool ascending = first <= last;
    qsizetype lo = 0;
    qsizetype hi = count - 1;
    // Binary search that keeps t between the points lo and hi. With at least two points it ends on
    // direct neighbours, and for t on the last point hi simply stays there.
    while (hi - lo > 1) {
        const qsizetype mid = (lo + hi) / 2;
        const double midTime = points.at(mid).x();
        if (ascending ? t >= midTime : midTime >= t)
            lo = mid;
        else
            hi = mid;
    }
    const QPointF low = points.at(lo);
    const QPointF high = points.at(hi);
    const double span = std::abs(high.x() - low.x());
    // Measures from the earlier of the two points, which is low in a rising series and high in a
    // falling one. For (0, 10) and (10, 20), t = 4 gives 10 + 10 / 10 * 4 = 14 in either order.
    if (ascending)
        return low.y() + (high.y() - low.y()) / span * (t - low.x());
    return high.y() + (low.y() - high.y()) / span * (t - high.x());
}

// Draws each gap as an area between two flat lines. Gap times must already be milliseconds, as
// appendGaps stores them, and both axes must be on the chart before a band can attach to them.
void plotGapsArea(QChart* chart, const QList<GraphHandler::Gap>& gaps, QAbstractAxis* xAxis,
                  QAbstractAxis* valueAxis)
{
    for (const GraphHandler::Gap& gap : gaps) {
        const auto start = static_cast<double>(gap.first);
        const auto end = static_cast<double>(gap.second);
        // The band owns its two boundary lines, so removing it disposes of all three.
        auto* band = new QAreaSeries();
        auto* upper = new QLineSeries(band);
        auto* lower = new QLineSeries(band);
        upper->append(start, kBandTop);
        upper->append(end, kBandTop);
        lower->append(start, kBandBottom);
        lower->append(end, kBandBottom);
        band->setUpperSeries(upper);
        band->setLowerSeries(lower);
        band->setColor(QColor(QStringLiteral("gray")));
        band->setOpacity(0.1);
        QPen pen = band->pen();
        pen.setWidth(0);
        band->setPen(pen);
        chart->addSeries(band);
        band->attachAxis(xAxis);
        band->attachAxis(valueAxis);
    }
}

void displayHistoryGraph(QChart* chart, const QList<QPointer<QLineSeries>>& list,
                         QAbstractAxis* xAxis, QAbstractAxis* valueAxis, const QColor& colour)
{
    for (const QPointer<QLineSeries>& series : list) {
        if (!series)
            continue;
        // A series can attach to an axis only once both belong to the same chart, so it is added
        // first.
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(valueAxis);
        // A thin line with markers tells stored history apart from the live line.
        QPen pen;
        pen.setWidth(1);
        series->setPen(pen);
        series->setPointsVisible(true);
        // Set after the pen, because the new pen brings its own default colour and would overwrite
        // this one.
        series->setColor(colour);
    }
}

// Gives every series back from the chart; bands are rebuilt on every display,
// live and history lines stay ours.
void removeAllSeries(QChart* chart)
{
    if (!chart)
        return;
    const QList<QAbstractSeries*> series = chart->series();
    for (QAbstractSeries* s : series) {
        // removeSeries passes ownership back to the caller. No member keeps a band, so it would
        // leak if it were not deleted here.
        chart->removeSeries(s);
        if (qobject_cast<QAreaSeries*>(s))
            delete s;
    }
}

QList<QLineSeries*> present(const QList<QPointer<QLineSeries>>& list)
{
    QList<QLineSeries*> out;
    for (const QPointer<QLineSeries>& series : list)
        if (series)
            out.append(series);
    return out;
}

} // namespace

GraphHandler::GraphHandler(QObject* parent)
    : QObject(parent), mLeftMin(kEmptyMin), mLeftMax(kEmptyMax), mRightMin(kEmptyMin),
      mRightMax(kEmptyMax), mFirstDataPointTime(kNaN),
      mClock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void GraphHandler::registerQmlType()
{
    qmlRegisterType<GraphHandler>("com.duraraverodiz.graphs", 1, 0, "GraphHandler");
}

// Series go first, then the axes are taken off the chart, and only then deleted. The axes are this
// object's to delete because initialize took them from the QML engine; one that is already gone
// reads as null, which delete ignores.
GraphHandler::~GraphHandler()
{
    clearAllSeriesData();
    // The chart refuses to see an axis it still holds deleted.
    removeEverything();
    delete mXAxis.data();
    delete mLeftAxis.data();
    delete mRightAxis.data();
}

void GraphHandler::initialize(QDateTimeAxis* xAxis, QValueAxis* leftAxis, QValueAxis* rightAxis,
                              int graphCount, int leftIndex, int rightIndex)
{
    // The axes come from QML. Without this the engine's garbage collector could delete them while
    // they are off the chart between two displays.
    for (QObject* axis : {static_cast<QObject*>(xAxis), static_cast<QObject*>(leftAxis),
                          static_cast<QObject*>(rightAxis)})
        if (axis)
            QJSEngine::setObjectOwnership(axis, QJSEngine::CppOwnership);
    // A repeated call may pass the same axis again; dropping the old connection keeps one range
    // change from thinning the history twice.
    if (mXAxis)
        disconnect(mXAxis, nullptr, this, nullptr);
    mXAxis = xAxis;
    if (mXAxis)
        connect(mXAxis, &QDateTimeAxis::rangeChanged, this, &GraphHandler::thinShownHistory);
    mLeftAxis = leftAxis;
    mRightAxis = rightAxis;

    // A chart view keeps its scene, and the chart in it, below itself.
    mChart = nullptr;
    if (QObject* host = parent()) {
        if (auto* scene = host->findChild<QGraphicsScene*>()) {
            // The items run from topmost to bottommost and the loop does not stop at a match, so
            // with several charts the bottommost one is kept. Without a parent or scene mChart
            // stays null, and values and ranges still work undrawn.
            const QList<QGraphicsItem*> items = scene->items(Qt::DescendingOrder);
            for (QGraphicsItem* item : items)
                if (auto* chart = qobject_cast<QChart*>(item->toGraphicsObject()))
                    mChart = chart;
        }
    }
    if (mChart)
        connect(mChart, &QChart::plotAreaChanged, this, &GraphHandler::thinShownHistory,
                Qt::UniqueConnection);
    tcDebug(lcGraphs).noquote() << "Initialized axes.";
    resetSeries(graphCount, leftIndex, rightIndex);
}

// Starts over with as many graphs as there are now; does nothing while there are none.
void GraphHandler::resetSeries(int leftIndex, int rightIndex)
{
    if (mLiveSeries.isEmpty())
        return;
    resetSeries(static_cast<int>(mLiveSeries.size()), leftIndex, rightIndex);
}

void GraphHandler::resetSeries(int graphCount, int leftIndex, int rightIndex)
{
    clearAllSeriesData();
    // Indices run from 1 to graphCount, leaving 0 free to mean "no graph". The series have no
    // parent, so this object must delete them unless the chart holds them.
    for (int i = 1; i <= graphCount; ++i) {
        mLiveSeries.insert(i, new QLineSeries());
        mHistorySeries.insert(i, {});
        mGapsByIndex.insert(static_cast<quint16>(i), {});
    }
    tcDebug(lcGraphs).noquote() << "Initialized series (" << graphCount << " series in total)";
    displayGraphs(leftIndex, rightIndex);
}

// Empties the chart but keeps the axes and lines alive: removeAxis also hands ownership back, so
// the next display can add the same axes again.
void GraphHandler::removeEverything()
{
    if (!mChart)
        return;
    const QList<QAbstractAxis*> axes = mChart->axes();
    for (QAbstractAxis* axis : axes)
        mChart->removeAxis(axis);
    removeAllSeries(mChart);
}

// The series leave the chart before they are deleted, so it holds no dangling pointers. If the
// chart went first and took its shown series along, the guarded pointers are null and there is
// nothing left to delete for them.
void GraphHandler::clearAllSeriesData()
{
    removeAllSeries(mChart);
    for (const QPointer<QLineSeries>& series : std::as_const(mLiveSeries))
        delete series.data();
    for (const QList<QPointer<QLineSeries>>& list : std::as_const(mHistorySeries))
        for (const QPointer<QLineSeries>& series : list)
            delete series.data();
    mLiveSeries.clear();
    mHistorySeries.clear();
    // Its keys are the addresses of the series just deleted, so the entries must go with them.
    mStoredPoints.clear();
    mLeftGraphIndex = 0;
    mRightGraphIndex = 0;
    mLeftMax = kEmptyMax;
    emit leftMaxChanged();
    mLeftMin = kEmptyMin;
    emit leftMinChanged();
    mRightMax = kEmptyMax;
    emit rightMaxChanged();
    mRightMin = kEmptyMin;
    emit rightMinChanged();
    mFirstDataPointTime = kNaN;
    emit firstDataPointTimeChanged();
}

// Puts one graph on one side and works out its range into min and max, which are the handler's own
// members for that side. The caller must have checked that the index has a live series, as it is
// used here without a test.
void GraphHandler::showSide(int index, QValueAxis* axis, Qt::Alignment alignment,
                            const QColor& colour, double& min, double& max)
{
    QLineSeries* live = mLiveSeries.value(index);
    const QList<QPointer<QLineSeries>> history = mHistorySeries.value(index);
    const QList<Gap> gaps = mGapsByIndex.value(static_cast<quint16>(index));
    live->setColor(colour);
    // Without a chart or an axis only the range is worked out.
    const bool draw = mChart && mXAxis && axis;
    if (draw) {
        mChart->addAxis(axis, alignment);
        mChart->addSeries(live);
        live->attachAxis(mXAxis);
        live->attachAxis(axis);
    }
    // The range is worked out afresh for the graph now shown: history of 3..7 and live values of
    // 5..9 give 3..9. With no points at all the empty bounds remain.
    min = kEmptyMin;
    max = kEmptyMax;
    if (!history.isEmpty()) {
        if (draw)
            displayHistoryGraph(mChart, history, mXAxis, axis, colour);
        // Reads the stored points, not the series, which may hold a thinned selection for the
        // current window. The range thus covers the whole history whatever the zoom.
        for (const QPointer<QLineSeries>& series : history)
            findAndSetMinMax(mStoredPoints.value(series.data()), min, max);
        tcDebug(lcGraphs).noquote()
            << (alignment == Qt::AlignLeft ? "Displaying left history graph: "
                                           : "Displaying right history graph: ")
            << index << " series: " << present(history);
    }
    findAndSetMinMax(live->points(), min, max);
    // The bands come after the range is known and take no part in it, so their extreme values do
    // not stretch it.
    if (draw && !gaps.isEmpty())
        plotGapsArea(mChart, gaps, mXAxis, axis);
}

// Rebuilds the chart from nothing. A side asked for with 0 or an unknown index stays empty: with
// three graphs, (2, 9) shows graph 2 on the left and leaves the right index at 0.
void GraphHandler::displayGraphs(int leftGraphIndex, int rightGraphIndex)
{
    removeEverything();
    mLeftGraphIndex = 0;
    mRightGraphIndex = 0;
    // The time axis has to be on the chart before showSide attaches series to it.
    if (mChart && mXAxis)
        mChart->addAxis(mXAxis, Qt::AlignBottom);
    if (leftGraphIndex != 0 && mLiveSeries.value(leftGraphIndex)) {
        showSide(leftGraphIndex, mLeftAxis, Qt::AlignLeft, mLeftColor, mLeftMin, mLeftMax);
        mLeftGraphIndex = leftGraphIndex;
        emit leftMinChanged();
        emit leftMaxChanged();
        emit leftGraphIndexChanged();
        tcDebug(lcGraphs).noquote() << "Displaying graph: " << leftGraphIndex
                                    << " series: " << mLiveSeries.value(leftGraphIndex).data();
    }
    if (rightGraphIndex != 0 && mLiveSeries.value(rightGraphIndex)) {
        showSide(rightGraphIndex, mRightAxis, Qt::AlignRight, mRightColor, mRightMin, mRightMax);
        mRightGraphIndex = rightGraphIndex;
        emit rightMinChanged();
        emit rightMaxChanged();
        emit rightGraphIndexChanged();
        tcDebug(lcGraphs).noquote() << "Displaying graph: " << rightGraphIndex
                                    << " series: " << mLiveSeries.value(rightGraphIndex).data();
    }
    // Comes last because it finds the history to thin through the two indices set above.
    thinShownHistory();
}

// Runs after each display and whenever the time range or plot area changes. Hidden graphs are
// passed over; they are thinned when they are next displayed.
void GraphHandler::thinShownHistory()
{
    for (const int index : {mLeftGraphIndex, mRightGraphIndex}) {
        if (index == 0)
            continue;
        const QList<QPointer<QLineSeries>> history = mHistorySeries.value(index);
        for (const QPointer<QLineSeries>& series : history)
            thinHistory(series);
    }
}

void GraphHandler::thinHistory(QLineSeries* series)
{
    if (!series)
        return;
    // Each thinning starts from the full stored points, so zooming in brings back detail that a
    // wider window had dropped.
    const QList<QPointF> stored = mStoredPoints.value(series);
    if (!mXAxis) {
        series->replace(stored);
        return;
    }
    // One column per pixel of plot width: 640 wide gives 640 columns, while a width of 0 or a
    // missing chart falls back to the default.
    const int plotWidth = mChart ? static_cast<int>(mChart->plotArea().width()) : 0;
    series->replace(
        seriesdecimation::decimate(stored, static_cast<double>(mXAxis->min().toMSecsSinceEpoch()),
                                   static_cast<double>(mXAxis->max().toMSecsSinceEpoch()),
                                   plotWidth > 0 ? plotWidth : kDefaultColumns));
}

// Moves a bound only outwards and signals only the bound that moved. A fresh graph takes the value
// as both bounds: 5 gives 5..5, then 7 gives 5..7 with just the maximum signalled. Old points
// leaving the buffer do not narrow the range; the next display does.
void GraphHandler::widenOnAppend(double value, bool fresh, double& min, double& max,
                                 void (GraphHandler::*minChanged)(),
                                 void (GraphHandler::*maxChanged)())
{
    if (fresh || value < min) {
        min = value;
        emit(this->*minChanged)();
    }
    if (fresh || value > max) {
        max = value;
        emit(this->*maxChanged)();
    }
}

void GraphHandler::appendValue(int graphIndex, double value)
{
    QLineSeries* live = mLiveSeries.value(graphIndex);
    if (!live)
        return;
    const auto now = static_cast<double>(mClock());
    // The first sample of any graph since the last clearing sets the start time that all graphs
    // share.
    if (std::isnan(mFirstDataPointTime)) {
        mFirstDataPointTime = now;
        emit firstDataPointTimeChanged();
    }
    live->append(now, value);
    // Drops the oldest point once the buffer is full: with a length of 10000, the 10001st append
    // removes the first. The shared start time then follows this graph's oldest point, and is
    // signalled only if it really changed.
    if (live->count() > mDataBufferLength) {
        live->remove(0);
        const double first = live->at(0).x();
        if (first != mFirstDataPointTime) {
            mFirstDataPointTime = first;
            emit firstDataPointTimeChanged();
        }
    }
    // The sole point of a graph without history replaces the range instead of widening it.
    const bool fresh = live->count() == 1 && mHistorySeries.value(graphIndex).isEmpty();
    if (graphIndex == mLeftGraphIndex)
        widenOnAppend(value, fresh, mLeftMin, mLeftMax, &GraphHandler::leftMinChanged,
                      &GraphHandler::leftMaxChanged);
    if (graphIndex == mRightGraphIndex)
        widenOnAppend(value, fresh, mRightMin, mRightMax, &GraphHandler::rightMinChanged,
                      &GraphHandler::rightMaxChanged);
}

// Live data wins over history, and among the history series the first one added that spans the
// time wins. The result is NaN when none does or the side is empty.
double GraphHandler::valueAt(int graphIndex, double timeValue) const
{
    if (graphIndex == 0 || !mLiveSeries.contains(graphIndex))
        return kNaN;
    const QLineSeries* liveSeries = mLiveSeries.value(graphIndex);
    const double live = liveSeries ? getValueAt(timeValue, liveSeries->points()) : kNaN;
    if (!std::isnan(live))
        return live;
    const QList<QPointer<QLineSeries>> history = mHistorySeries.value(graphIndex);
    for (const QPointer<QLineSeries>& series : history) {
        // Interpolates between stored points, so the value read does not depend on zoom or
        // thinning.
        const double stored = getValueAt(timeValue, mStoredPoints.value(series.data()));
        if (!std::isnan(stored))
            return stored;
    }
    return kNaN;
}

double GraphHandler::getLeftValueAt(double timeValue) const
{
    return valueAt(mLeftGraphIndex, timeValue);
}

double GraphHandler::getRightValueAt(double timeValue) const
{
    return valueAt(mRightGraphIndex, timeValue);
}

// Replaces the gaps held for the index; they are drawn at its next display. With passToMs a gap
// from 10 to 25 seconds is kept as 10000 to 25000.
void GraphHandler::appendGaps(int index, const QList<qint64>& startingTimestamps,
                              const QList<qint64>& endingTimestamps, bool passToMs)
{
    const qint64 factor = passToMs ? 1000 : 1;
    QList<Gap> gaps;
    // Starts and ends pair up by position; a surplus entry in the longer list is ignored.
    const qsizetype n = std::min(startingTimestamps.size(), endingTimestamps.size());
    gaps.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        gaps.append({startingTimestamps.at(i) * factor, endingTimestamps.at(i) * factor});
    mGapsByIndex.insert(static_cast<quint16>(index), gaps);
}

// Adds one more series beside those the index already has. It joins the chart, and counts in the
// range, at the next display.
void GraphHandler::appendHistorySeries(int index, const QList<double>& timestamps,
                                       const QList<double>& values, bool passToMs)
{
    const qsizetype n = std::min(timestamps.size(), values.size());
    // Stored data comes newest first; the series runs forward in time.
    QList<QPointF> points(n);
    // Fills from the back: times 30, 20, 10 with values 3, 2, 1 and passToMs become (10000, 1),
    // (20000, 2), (30000, 3).
    for (qsizetype i = 0; i < n; ++i)
        points[n - 1 - i] =
            QPointF(passToMs ? timestamps.at(i) * 1000.0 : timestamps.at(i), values.at(i));
    auto* series = new QLineSeries();
    mStoredPoints.insert(series, points);
    mHistorySeries[index].append(series);
    if (index == mLeftGraphIndex || index == mRightGraphIndex)
        thinHistory(series);
}

void GraphHandler::setLeftGraphIndex(int index)
{
    selectGraph(index, true);
}

void GraphHandler::setRightGraphIndex(int index)
{
    selectGraph(index, false);
}

// One graph is never shown on both sides: choosing the other side's graph
// moves it, leaving the other side empty.
void GraphHandler::selectGraph(int index, bool left)
{
    // A reference, so clearing it below empties the other side itself. With 1 on the left and 2 on
    // the right, choosing 2 for the left sets the right to 0 and then displays (2, 0).
    int& other = left ? mRightGraphIndex : mLeftGraphIndex;
    if (mLiveSeries.isEmpty() || index == (left ? mLeftGraphIndex : mRightGraphIndex))
        return;
    if (index == other) {
        other = 0;
        if (left)
            emit rightGraphIndexChanged();
        else
            emit leftGraphIndexChanged();
    }
    // The kept side's index is passed by value, which matters because displayGraphs zeroes both
    // members before it reads its arguments.
    if (left)
        displayGraphs(index, mRightGraphIndex);
    else
        displayGraphs(mLeftGraphIndex, index);
}
