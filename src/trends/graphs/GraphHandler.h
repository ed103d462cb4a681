#pragma once

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <functional>

// Back end of one graph view: owns the series of the chart view it lives in.
// Every graph index has one live series fed once a second, any number of
// history series from stored trends and a list of gaps drawn as grey bands;
// one index is shown against the left value axis and one against the right,
// both over one time axis. Times are milliseconds since the epoch.
class GraphHandler : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double leftMin READ leftMin NOTIFY leftMinChanged)
    Q_PROPERTY(double leftMax READ leftMax NOTIFY leftMaxChanged)
    Q_PROPERTY(double rightMin READ rightMin NOTIFY rightMinChanged)
    Q_PROPERTY(double rightMax READ rightMax NOTIFY rightMaxChanged)
    Q_PROPERTY(double dataBufferLength MEMBER mDataBufferLength)
    Q_PROPERTY(double firstDataPointTime READ firstDataPointTime NOTIFY firstDataPointTimeChanged)
    Q_PROPERTY(
        int leftGraphIndex READ leftGraphIndex WRITE setLeftGraphIndex NOTIFY leftGraphIndexChanged)
    Q_PROPERTY(int rightGraphIndex READ rightGraphIndex WRITE setRightGraphIndex NOTIFY
                   rightGraphIndexChanged)
    Q_PROPERTY(QColor leftColor MEMBER mLeftColor)
    Q_PROPERTY(QColor rightColor MEMBER mRightColor)

public:
    using Gap = QPair<qint64, qint64>;

    explicit GraphHandler(QObject* parent = nullptr);
    ~GraphHandler() override;

    // As "GraphHandler" 1.0 of "com.duraraverodiz.graphs", where the graph view imports it.
    static void registerQmlType();

    double leftMin() const { return mLeftMin; }
    double leftMax() const { return mLeftMax; }
    double rightMin() const { return mRightMin; }
    double rightMax() const { return mRightMax; }
    double firstDataPointTime() const { return mFirstDataPointTime; }
    int leftGraphIndex() const { return mLeftGraphIndex; }
    int rightGraphIndex() const { return mRightGraphIndex; }
    void setLeftGraphIndex(int index);
    void setRightGraphIndex(int index);

    Q_INVOKABLE void initialize(QDateTimeAxis* xAxis, QValueAxis* leftAxis, QValueAxis* rightAxis,
                                int graphCount, int leftIndex, int rightIndex);
    Q_INVOKABLE void resetSeries(int leftIndex, int rightIndex);
    Q_INVOKABLE void displayGraphs(int leftGraphIndex, int rightGraphIndex);
    Q_INVOKABLE void appendValue(int graphIndex, double value);
    Q_INVOKABLE double getLeftValueAt(double timeValue) const;
    Q_INVOKABLE double getRightValueAt(double timeValue) const;
    Q_INVOKABLE void appendGaps(int index, const QList<qint64>& startingTimestamps,
                                const QList<qint64>& endingTimestamps, bool passToMs = false);
    Q_INVOKABLE void appendHistorySeries(int index, const QList<double>& timestamps,
                                         const QList<double>& values, bool passToMs = false);

    void resetSeries(int graphCount, int leftIndex, int rightIndex);
    void clearAllSeriesData();

    // The chart found at initialisation (none before).
    QChart* chart() const { return mChart; }
    // Where appendValue takes "now" from; the wall clock unless replaced.
    void setClock(std::function<qint64()> clock) { mClock = std::move(clock); }

signals:
    void leftMinChanged();
    void leftMaxChanged();
    void rightMinChanged();
    void rightMaxChanged();
    void firstDataPointTimeChanged();
    void leftGraphIndexChanged();
    void rightGraphIndexChanged();

private:
    void removeEverything();
    void selectGraph(int index, bool left);
    void showSide(int index, QValueAxis* axis, Qt::Alignment alignment, const QColor& colour,
                  double& min, double& max);
    double valueAt(int graphIndex, double timeValue) const;
    void thinShownHistory();
    void thinHistory(QLineSeries* series);
    void widenOnAppend(double value, bool fresh, double& min, double& max,
                       void (GraphHandler::*minChanged)(), void (GraphHandler::*maxChanged)());

    QMap<int, QPointer<QLineSeries>> mLiveSeries;
    QMap<int, QList<QPointer<QLineSeries>>> mHistorySeries;
    // Every stored point of each history series; the series itself holds only
    // what the visible window needs.
    QHash<const QLineSeries*, QList<QPointF>> mStoredPoints;
    QHash<quint16, QList<Gap>> mGapsByIndex;
    QPointer<QChart> mChart;
    QPointer<QDateTimeAxis> mXAxis;
    QPointer<QValueAxis> mLeftAxis;
    QPointer<QValueAxis> mRightAxis;
    int mLeftGraphIndex = 0;
    int mRightGraphIndex = 0;
    QColor mLeftColor{Qt::black};
    QColor mRightColor{Qt::black};
    double mLeftMin;
    double mLeftMax;
    double mRightMin;
    double mRightMax;
    double mDataBufferLength = 10000.0;
    double mFirstDataPointTime;
    std::function<qint64()> mClock;
};
