// CPU while a remote console sits open and idle: a platform web view shows
// the stand-in console, connected through the program's console host
// (loopback web server, broker, upstream) to a stand-in gateway, and the CPU
// of this process and its web engine processes is taken over a quiet
// period; beside it the same web view showing a static page. Prints both in
// per cent of one core and their ratio. Options: --seconds=N (default 10).
// Timings are printed, never asserted. Run it offscreen or under xvfb-run.

#include "bench/BenchLoop.h"
#include "gateway/console/RemoteConsoleController.h"
#include "tests/sim/StandInConsoleGateway.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickWindow>
#include <QtWebView/QtWebView>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 60000;

// Clock ticks of user and system time of the process and every process
// below it, as /proc shows them now.
qint64 treeTicks(qint64 root)
{
    QHash<qint64, qint64> parentOf;
    QHash<qint64, qint64> ticksOf;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name may hold spaces: the fields follow its ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        parentOf.insert(pid, fields.at(1).toLongLong());
        ticksOf.insert(pid, fields.at(11).toLongLong() + fields.at(12).toLongLong());
    }
    qint64 total = 0;
    for (auto it = ticksOf.cbegin(); it != ticksOf.cend(); ++it) {
        for (qint64 pid = it.key(); pid > 1; pid = parentOf.value(pid, 0)) {
            if (pid == root) {
                total += it.value();
                break;
            }
        }
    }
    return total;
}

// Lets the event loop run, sleeping between events, for `ms`.
void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Per cent of one core used by the process tree over `seconds` of quiet.
double idleCpu(int seconds)
{
    const qint64 self = QCoreApplication::applicationPid();
    const qint64 before = treeTicks(self);
    QElapsedTimer timer;
    timer.start();
    idle(seconds * 1000);
    const double elapsed = double(timer.elapsed()) / 1000.0;
    const double ticks = double(treeTicks(self) - before);
    return 100.0 * ticks / double(sysconf(_SC_CLK_TCK)) / elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QtWebView::initialize();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("TamseloConnectBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_console_idle"));
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    const int seconds = BenchLoop::option(argc, argv, "--seconds=", 10);

    // Its own loopback address: the console view's test uses another.
    StandInConsoleGateway gateway(QStringLiteral("127.0.31.3"));
    const QString error = gateway.start();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "gateway: %s\n", qPrintable(error));
        return 1;
    }
    RemoteConsoleController console;
    QDir(console.cacheRoot()).removeRecursively();
    QString consoleUrl;
    QObject::connect(&console, &RemoteConsoleController::ready,
                     [&consoleUrl](const QString& url) { consoleUrl = url; });
    console.prepareLan(gateway.host(), QString(), false, false, gateway.portalId());
    if (!BenchLoop::waitFor([&] { return !consoleUrl.isEmpty(); }, kWaitMs)) {
        std::fprintf(stderr, "the console was not prepared\n");
        return 1;
    }

    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Window\nimport QtWebView\n"
                    "Window { width: 800; height: 450; visible: true\n"
                    "  WebView { objectName: \"web\"; anchors.fill: parent } }\n");
    if (engine.rootObjects().isEmpty())
        return 1;
    QObject* web = engine.rootObjects().constFirst()->findChild<QObject*>(QStringLiteral("web"));
    if (!web)
        return 1;

    // Reference: a static page in the same view.
    web->setProperty("url", QUrl(QStringLiteral("data:text/html,<p>idle</p>")));
    if (!BenchLoop::waitFor([web] { return web->property("loadProgress").toInt() == 100; },
                            kWaitMs)) {
        std::fprintf(stderr, "the static page did not load\n");
        return 1;
    }
    idle(2000);
    const double staticCpu = idleCpu(seconds);

    // The console: connected once the gateway saw its keep-alive.
    console.warmTunnel();
    web->setProperty("url", QUrl(consoleUrl));
    if (!BenchLoop::waitFor([&] { return gateway.keepAlives() > 0; }, kWaitMs)) {
        std::fprintf(stderr, "the console did not connect\n");
        return 1;
    }
    idle(2000);
    const double consoleCpu = idleCpu(seconds);

    std::printf("idle CPU over %d s (per cent of one core, this process and its web engine)\n",
                seconds);
    std::printf("  console open %.2f %%, static page %.2f %%: ratio %.2f\n", consoleCpu, staticCpu,
                staticCpu > 0 ? consoleCpu / staticCpu : 0.0);
    console.close();
    QDir(console.cacheRoot()).removeRecursively();
    return 0;
}
