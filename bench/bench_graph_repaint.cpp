// One live tick of the graph view with a year of minute samples stored on
// the shown graph: the value appended, the window moved on by the tick and
// the chart painted, beside the same chart holding one plain point per pixel
// of its window. The stored series is thinned to the window, so the ratio
// stays near 1 however much is stored. "points_drawn" counts the points the
// history series hands the chart.

#include "trends/graphs/GraphHandler.h"

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsScene>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 400;
constexpr qint64 kWindowMs = 3 * 86400000LL; // the view's default zoom
constexpr qint64 kNow = 1'767'225'600'000;

struct Scene
{
    Scene()
    {
        scene = new QGraphicsScene(&host);
        chart = new QChart();
        chart->setGeometry(0, 0, kWidth, kHeight);
        scene->addItem(chart);
        scene->setSceneRect(0, 0, kWidth, kHeight);
    }
    void paint()
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        scene->render(&painter);
    }

    QObject host;
    QGraphicsScene* scene = nullptr;
    QChart* chart = nullptr;
    QImage image{kWidth, kHeight, QImage::Format_ARGB32_Premultiplied};
};

void moveWindow(QDateTimeAxis* axis, qint64 now)
{
    axis->setRange(QDateTime::fromMSecsSinceEpoch(now - kWindowMs),
                   QDateTime::fromMSecsSinceEpoch(now));
}

void BM_TickWithStoredYear(benchmark::State& state)
{
    Scene s;
    qint64 now = kNow;
    auto* handler = new GraphHandler(&s.host);
    handler->setClock([&now] { return now; });
    auto* xAxis = new QDateTimeAxis;
    handler->initialize(xAxis, new QValueAxis, new QValueAxis, 2, 1, 2);
    moveWindow(xAxis, now);
    QList<double> times;
    QList<double> values;
    const int minutes = 365 * 1440;
    for (int i = 0; i < minutes; ++i) {
        times.append(double(now / 1000 - i * 60));
        values.append(double(i % 977));
    }
    handler->appendHistorySeries(1, times, values, true);
    handler->displayGraphs(1, 2);
    for (auto _ : state) {
        now += 1000;
        handler->appendValue(1, 12.5);
        moveWindow(xAxis, now);
        s.paint();
    }
    qsizetype drawn = 0;
    const QList<QAbstractSeries*> all = s.chart->series();
    for (QAbstractSeries* series : all)
        if (auto* line = qobject_cast<QLineSeries*>(series); line && line->pointsVisible())
            drawn += line->count();
    state.counters["points_drawn"] = double(drawn);
    delete handler;
}

// The floor: a chart whose one line holds a point per pixel of the window.
void BM_TickWithPointPerPixel(benchmark::State& state)
{
    Scene s;
    qint64 now = kNow;
    auto* xAxis = new QDateTimeAxis;
    auto* yAxis = new QValueAxis;
    s.chart->addAxis(xAxis, Qt::AlignBottom);
    s.chart->addAxis(yAxis, Qt::AlignLeft);
    auto* line = new QLineSeries;
    for (int i = 0; i < kWidth; ++i)
        line->append(double(now - kWindowMs + i * (kWindowMs / kWidth)), double(i % 977));
    s.chart->addSeries(line);
    line->attachAxis(xAxis);
    line->attachAxis(yAxis);
    line->setPointsVisible(true);
    moveWindow(xAxis, now);
    for (auto _ : state) {
        now += 1000;
        line->append(double(now), 12.5);
        line->remove(0);
        moveWindow(xAxis, now);
        s.paint();
    }
    state.counters["points_drawn"] = double(line->count());
}

} // namespace

BENCHMARK(BM_TickWithStoredYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickWithPointPerPixel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
