// Cost of a theme switch: a page of 500 value rows, all instantiated, timed
// from writing VStyle.themeMode (light <-> dark) to the next frame swapped.
// Beside it the same page where one plain colour change with no style
// dependency triggers the frame, so the ratio shows what the style bindings
// add over drawing a frame at all. The aim for a switch is below 100 ms.
#include "bench/BenchSummary.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

// Brings up one QML page in main, publishes it through g_page, and runs both cases through
// timeToFrame, which applies a change and blocks in a local event loop until the window reports a
// swapped frame. runCase passes each time to the benchmark library and also keeps it in a vector,
// from which main prints medians and their ratio. The page must be exposed and g_page set before
// the first timeToFrame call, because the wait depends on that window drawing.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

using Clock = std::chrono::steady_clock;

const char kPage[] = R"(
import QtQuick
import QtQuick.Controls
import qml

ApplicationWindow {
    width: 480
    height: 800
    visible: true
    color: VStyle.settingsPageBackground
    property alias marker: marker

    Flickable {
        anchors.fill: parent
        contentHeight: rows.height
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: 500
                IconValueRow {
                    required property int index
                    width: rows.width
                    description: "Value " + index
                    text: (index * 0.25).toFixed(2) + "V"
                    iconName: "battery_full"
                }
            }
        }
    }
    // No style dependency: the reference's frame trigger.
    Rectangle {
        id: marker
        width: 12
        height: 12
        color: "red"
    }
}
)";

// Members are destroyed in reverse order, so the window goes before the engine that created it,
// and the engine before the colour scheme it was prepared with. style and marker are plain
// pointers that this struct never deletes.
struct Page
{
    DesktopColorScheme colorScheme{false};
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QObject* style = nullptr;
    QObject* marker = nullptr;
    // Steady clock ticks of the last swap, with 0 meaning no frame yet. Atomic because the render
    // thread may write it while the GUI thread reads it.
    std::atomic<Clock::rep> swappedAt{0};
};

Page* g_page = nullptr;
std::vector<double> g_themeMs;
std::vector<double> g_plainMs;
// Both flags start in step with the page: buildPage writes mode 1 and the marker is created red.
// The first toggle is therefore a real change; writing an equal value would trigger no frame.
bool g_dark = false;
bool g_red = true;
bool g_timedOut = false;

// Makes the change and waits for the frame it causes; milliseconds.
template <typename Change> double timeToFrame(Change change)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&loop] {
        g_timedOut = true;
        loop.quit();
    });
    // Swapped on the render thread with the threaded loop: the time is taken
    // there, the wait ends through the event queue.
    const QMetaObject::Connection swapped = QObject::connect(
        g_page->window.get(), &QQuickWindow::frameSwapped, g_page->window.get(),
        [&loop] {
            g_page->swappedAt = Clock::now().time_since_epoch().count();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    // Cleared before each change, so that a stamp left by an earlier frame cannot pass for this
    // one.
    g_page->swappedAt = 0;
    timeout.start(5000);
    // Taken right before the write, so the bindings that run inside change() count towards the
    // time as well as the drawing.
    const Clock::time_point start = Clock::now();
    change();
    loop.exec();
    QObject::disconnect(swapped);
    const Clock::rep end = g_page->swappedAt;
    // Still zero means the timer ended the wait; the sample then counts as the full limit set
    // above.
    if (end == 0)
        return 5000;
    // Both operands are durations since the clock's epoch. With nanosecond ticks, a difference of
    // 16,700,000 comes out as 16.7.
    return std::chrono::duration<double, std::milli>(Clock::duration(end) -
                                                     start.time_since_epoch())
        .count();
}

void switchTheme()
{
    g_dark = !g_dark;
    g_page->style->setProperty("themeMode", g_dark ? 2 : 1);
}

void changeMarker()
{
    g_red = !g_red;
    g_page->marker->setProperty("color", QColor(g_red ? Qt::red : Qt::blue));
}

template <typename Change>
void runCase(benchmark::State& state, Change change, std::vector<double>& samples)
{
    // The library may call this several times while it settles on an iteration count. The samples
    // of all those calls add up in the vector, so the printed count can exceed the reported
    // iterations.
    for (auto _ : state) {
        const double ms = timeToFrame(change);
        samples.push_back(ms);
        // The library expects seconds: 16.7 ms is passed as 0.0167.
        state.SetIterationTime(ms / 1000.0);
    }
}

// Takes a copy, so sorting leaves the caller's samples in their measured order. For 10, 14, 12, 20
// the sorted middle pair is 12 and 14, giving 13; an empty vector gives 0, which main uses to
// leave out the ratio.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool buildPage(Page& page)
{
    quickpage::prepareEngine(page.engine, page.colorScheme);
    page.style = quickpage::styleSingleton(page.engine);
    if (!page.style)
        return false;
    page.style->setProperty("themeMode", 1);
    QQmlComponent component(&page.engine);
    component.setData(kPage, QUrl(QStringLiteral("qrc:/qml/bench_theme_switch.qml")));
    // The cast gives null both when creation fails and when the root is not a window.
    page.window.reset(qobject_cast<QQuickWindow*>(component.create()));
    if (!page.window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    page.marker = page.window->property("marker").value<QObject*>();
    if (!page.marker)
        return false;
    // Up and drawn before anything is timed.
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    return page.window->isExposed();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_theme_switch"));

    Page page;
    if (!buildPage(page)) {
        std::fprintf(stderr, "the page did not come up\n");
        return 1;
    }
    g_page = &page;
    // The first switches also fill caches (glyphs, materials): not timed.
    for (int i = 0; i < 4; ++i) {
        // Four toggles of each kind are an even number, so the timed runs begin light and red
        // again.
        timeToFrame(switchTheme);
        timeToFrame(changeMarker);
    }

    benchmark::RegisterBenchmark("BM_ThemeSwitch500Rows",
                                 [](benchmark::State& s) { runCase(s, switchTheme, g_themeMs); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_PlainChange500Rows",
                                 [](benchmark::State& s) { runCase(s, changeMarker, g_plainMs); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Both cases must be registered before this call, and the medians below read the vectors it
    // fills.
    BenchSummary::run(argc, argv);

    const double theme = median(g_themeMs);
    const double plain = median(g_plainMs);
    std::printf("\nsummary: write to next frame swapped, 500 value rows, platform %s\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %-34s %8.2f ms median of %zu\n", "theme switch (VStyle.themeMode)", theme,
                g_themeMs.size());
    std::printf("  %-34s %8.2f ms median of %zu\n", "plain colour change (reference)", plain,
                g_plainMs.size());
    if (plain > 0)
        std::printf("  ratio theme / reference: x%.1f\n", theme / plain);
    std::printf("  theme switch %.1f ms against the 100 ms aim: %s\n", theme,
                theme <= 100 ? "within" : "over");
    if (g_timedOut)
        std::printf("  (some changes drew no frame within 5 s and count as 5000 ms)\n");
    return 0;
}
