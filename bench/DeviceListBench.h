#pragma once

// What the benchmarks of the device list share: a window made from QML source
// in the module's resource folder, the time from its creation to its first
// frame, the time from a change to the next frame, and the median of samples.
#include <QtCore/QByteArray>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace devicelistbench {

using Clock = std::chrono::steady_clock;

// Waits for the window's next frame after `change`; milliseconds.
template <typename Change> inline double timeToFrame(QQuickWindow* window, Change change)
{
    std::atomic<Clock::rep> swappedAt{0};
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            swappedAt = Clock::now().time_since_epoch().count();
            QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    timeout.start(10000);
    const Clock::time_point start = Clock::now();
    change();
    if (window->isExposed())
        window->update();
    loop.exec();
    QObject::disconnect(swapped);
    if (swappedAt == 0)
        return 10000;
    return std::chrono::duration<double, std::milli>(Clock::duration(swappedAt.load()) -
                                                     start.time_since_epoch())
        .count();
}

// Hands the engine's product catalogue its back-end objects (the context
// properties ProductsHelper and ProfileManager) through the wrapper the back
// end uses, before the window is made: the program's main window does so
// before it pushes the device list. Handed over from the benchmark window's
// own completion, the list's first row is already made: it reads the record
// of an unknown product and keeps it (no page, no value set). The wrapper is
// a child of the engine.
inline void handCatalogue(QQmlEngine& engine)
{
    QQmlComponent component(&engine);
    component.setData("import qml\nQmlProductsWrapper {}\n",
                      QUrl(QStringLiteral("qrc:/qml/bench_products_wrapper.qml")));
    QObject* wrapper = component.create();
    if (!wrapper) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return;
    }
    wrapper->setParent(&engine);
}

// The device list page's list view with its real rows, in a window that holds
// the page members the view reads by name. `view` is the rest of the view's
// own settings (its model first), one per line, indented as inside the view.
inline QByteArray deviceListWindow(const char* view)
{
    return QByteArray(R"(
import QtQuick
import QtQuick.Controls
import qml

Window {
    id: root
    width: 480
    height: 800
    visible: true
    property string bindPrefix: ""
    property bool firstScan: false
    property bool scanEnded: true
    property real listItemHeigh: 72
    property QtObject searchPane: QtObject {
        property string text: ""
        property string preeditText: ""
    }
    Component.onCompleted: {
        VStyle.windowWidth = width
        VStyle.windowHeight = height
    }
    DevicesListView {
        anchors.fill: parent
)") + view +
           "    }\n}\n";
}

inline std::unique_ptr<QQuickWindow> createWindow(QQmlEngine& engine, const char* page)
{
    QQmlComponent component(&engine);
    component.setData(page, QUrl(QStringLiteral("qrc:/qml/bench_device_list.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    if (!window)
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
    return window;
}

// Each iteration makes an engine with `makeEngine` and times the window of
// `page` to its first frame.
inline void firstFrame(benchmark::State& state,
                       const std::function<std::unique_ptr<QQmlEngine>()>& makeEngine,
                       const char* page, std::vector<double>& samples)
{
    for (auto _ : state) {
        auto engine = makeEngine();
        std::unique_ptr<QQuickWindow> window;
        // Creation and the first frame, timed together.
        std::atomic<Clock::rep> swappedAt{0};
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        const Clock::time_point start = Clock::now();
        window = createWindow(*engine, page);
        if (!window) {
            state.SkipWithError("page failed");
            return;
        }
        QObject::connect(
            window.get(), &QQuickWindow::frameSwapped, window.get(),
            [&] {
                if (swappedAt == 0)
                    swappedAt = Clock::now().time_since_epoch().count();
                QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
            },
            Qt::DirectConnection);
        loop.exec();
        const double elapsed =
            swappedAt == 0 ? 10000
                           : std::chrono::duration<double, std::milli>(
                                 Clock::duration(swappedAt.load()) - start.time_since_epoch())
                                 .count();
        samples.push_back(elapsed);
        state.SetIterationTime(elapsed / 1000.0);
        window.reset();
        engine.reset();
    }
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace devicelistbench
