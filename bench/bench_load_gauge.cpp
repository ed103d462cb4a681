// The standalone inverters' load gauge: paints per second while its value
// is steady beside while the value changes ten times a second, as a noisy
// load reading does. The gauge moves its drawn value on a half-second tick
// with a 250 ms animation, so a steady value should paint nothing and a
// changing one no more than the tick's animations need, whatever the rate
// of changes.
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

const char kPage[] = R"(
import QtQuick
import QtQuick.Controls
import qml

ApplicationWindow {
    id: root
    width: 320
    height: 300
    visible: true
    color: VStyle.devicePaneColor
    property alias gauge: gauge
    property bool changing: false

    GaugeAlvestInverter {
        id: gauge
        width: 190
        anchors.centerIn: parent
        value: 50
    }
    Timer {
        interval: 100
        repeat: true
        running: root.changing
        onTriggered: gauge.value = 40 + Math.random() * 40
    }
}
)";

constexpr int kSampleMs = 3000;

struct Page
{
    DesktopColorScheme colorScheme{false};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QObject* gauge = nullptr;
};

Page* g_page = nullptr;
double g_steady = 0;
double g_changing = 0;

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double paintsPerSecond(bool changing)
{
    g_page->window->setProperty("changing", changing);
    spin(1000); // the first tick and animation settle
    const int before = g_page->gauge->property("paintCount").toInt();
    spin(kSampleMs);
    const int after = g_page->gauge->property("paintCount").toInt();
    g_page->window->setProperty("changing", false);
    return (after - before) * 1000.0 / kSampleMs;
}

void runCase(benchmark::State& state, bool changing, double* out)
{
    for (auto _ : state) {
        *out = paintsPerSecond(changing);
        state.SetIterationTime(kSampleMs / 1000.0);
    }
    state.counters["paints_per_s"] = *out;
}

bool buildPage(Page& page)
{
    quickpage::prepareEngine(page.engine, page.colorScheme);
    QQmlComponent component(&page.engine);
    component.setData(kPage, QUrl(QStringLiteral("qrc:/qml/bench_load_gauge.qml")));
    page.window.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!page.window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    page.gauge = page.window->property("gauge").value<QObject*>();
    spin(1000);
    return page.gauge != nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_load_gauge"));
    Page page;
    if (!buildPage(page)) {
        std::fprintf(stderr, "the gauge did not come up\n");
        return 1;
    }
    g_page = &page;
    benchmark::RegisterBenchmark("BM_GaugeSteadyValue",
                                 [](benchmark::State& s) { runCase(s, false, &g_steady); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_GaugeChangingValue",
                                 [](benchmark::State& s) { runCase(s, true, &g_changing); })
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nsummary: load gauge paints per second over %d ms, platform %s\n", kSampleMs,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %-40s %8.1f\n", "steady value", g_steady);
    std::printf("  %-40s %8.1f\n", "value changing 10 times a second", g_changing);
    return 0;
}
