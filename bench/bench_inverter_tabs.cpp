// Idle CPU of the inverter/charger device pages per tab on show: the QF and
// the HS page with energy flowing on every line of their overviews, on the
// Overview tab (whose flow clock runs) beside the Status tab
// (where they must all stand still), and for scale the same window with an
// empty page. Pages are 600 wide, so the overview is a tab of its own.
// The program's other animations each beside a bare window of the same size
// running the same animation alone: the QF page while it connects ("Connecting
// 0%", before the unit has answered) beside the spinner and progress bar of
// its overlay; the overview beside the same flow lines; the QF Trends tab
// while its chart waits for data beside the chart's wave animation.
// Offscreen by default; under Xvfb: QT_QPA_PLATFORM=xcb xvfb-run -a ...
// Options: --seconds=N of idle per case (default 5); --only=TEXT measures
// only the cases whose name holds TEXT (for a profiler).
#include "bench/BenchLoop.h"
#include "bench/DevicePageBench.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/SourceFile.h"
#include "trends/graphs/GraphHandler.h"

#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

const QString kUid = QStringLiteral("com.bench.inverter.faketarget_1");
// Not a demo unit: its page waits for the unit, "Connecting 0%".
const QString kConnectingUid = QStringLiteral("com.bench.inverter.ttyBench_1");

// Opens a page on the harness's stack the way the device list does: over
// another page, by URL, with its bind prefix.
const char kOpener[] = R"(
import QtQuick
import QtQuick.Controls
QtObject {
    property Component empty: Component { Item {} }
    function open(window, file, uid) {
        window.stackView.push(empty, {}, StackView.Immediate)
        return window.stackView.push(file, { "bindPrefix": uid }, StackView.Immediate)
    }
}
)";

// The references: bare windows of the page's size with one animation each.
const char kBareConnecting[] = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
Window {
    RowLayout {
        anchors.centerIn: parent
        width: 276
        BusyIndicator { running: true }
        ColumnLayout {
            Layout.fillWidth: true
            Label { text: "Connecting" }
            Label { text: "0%" }
            ProgressBar { value: 0; Layout.fillWidth: true }
        }
    }
}
)";

const char kBareFlow[] = R"(
import QtQuick
import qml
Window {
    color: "#4f6f8f"
    FlowCoordinator { id: clock; speed: 20; dotSpacing: 30 }
    Repeater {
        model: 11
        FlowDots {
            required property int index
            coordinator: clock
            points: [Qt.point(60, 60 + index * 40), Qt.point(360, 60 + index * 40)]
            active: true
        }
    }
}
)";

const char kBareWave[] = R"(
import QtQuick
import qml
Window {
    Item {
        width: parent.width
        height: 300
        WaveAnimation {}
    }
}
)";

enum class Show {
    Page,       // the page on `tab`, its unit answering
    Connecting, // the page before its unit has answered
    Bare,       // `file` is the QML of a bare window
};

struct Case
{
    const char* name;
    const char* file; // empty: the window with an empty page only
    int productId = 0;
    int tab = 0;
    Show show = Show::Page;
    double cpu = 0;
    int frames = 0;
    bool measured = false;
};

// Power on every line: AC in and out, battery charging, two trackers.
void produceFlowing(KxQmlTestTree& tree, int productId, bool connected)
{
    if (!connected) {
        tree.addService(kConnectingUid);
        tree.produce(kConnectingUid + QLatin1String("/ProductId"), productId);
        return;
    }
    tree.addService(kUid);
    tree.produce(kUid + QLatin1String("/ProductId"), productId);
    const QList<QPair<const char*, QVariant>> values = {
        {"/Connected", 1},
        {"/Ac/NumberOfAcInputs", 1},
        {"/Ac/PvInverterAvailable", 0},
        {"/Ac/In/1/L1/P", 800},
        {"/Ac/Out/L1/P", 500},
        {"/Dc/0/Current", 12.5},
        {"/Dc/0/Voltage", 52.1},
        {"/Soc", 64},
        {"/NrOfTrackers", 2},
        {"/Yield/Power", 640},
        {"/State", 3},
    };
    for (const auto& [path, value] : values)
        tree.produce(kUid + QLatin1String(path), value);
}

// A real unit answers every item the page asks for: those not given above
// come back as not offered, so the page leaves its "Fetching data" state.
void answerTheRest(KxQmlTestTree& tree, QObject* root)
{
    for (QObject* o : root->findChildren<QObject*>()) {
        const QString bind = o->property("bind").toString();
        if (bind.startsWith(kUid + QLatin1Char('/')) && !o->property("isSynchronized").toBool())
            tree.setState(bind, 1);
    }
}

QObject* child(QObject* from, const char* name)
{
    return from->findChild<QObject*>(QLatin1String(name));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The Trends tab's charts need a widget application.
    QApplication app(argc, argv);
    DevicePageBench::prepare(QStringLiteral("bench_inverter_tabs"));
    GraphHandler::registerQmlType();
    const int seconds = BenchLoop::option(argc, argv, "--seconds=", 5);
    QString only;
    for (int i = 1; i < argc; ++i) {
        if (qstrncmp(argv[i], "--only=", 7) == 0)
            only = QString::fromLocal8Bit(argv[i] + 7);
    }

    DevicePageBench::Scene scene;
    KxQmlTestTree& tree = scene.tree;
    QQmlEngine& engine = scene.engine;

    QQmlComponent openerComponent(&engine);
    openerComponent.setData(kOpener, QUrl(QStringLiteral("qrc:/qml/bench_inverter_opener.qml")));
    std::unique_ptr<QObject> opener(openerComponent.create());
    QQmlComponent harness(&engine, QUrl::fromLocalFile(tcSourceFile(TC_HARNESS_QML)));
    if (!opener || !harness.isReady()) {
        std::fprintf(stderr, "%s%s\n", qPrintable(openerComponent.errorString()),
                     qPrintable(harness.errorString()));
        return 1;
    }

    const char* qf = "qrc:/qml/inverterpages/PageRodavaviDA.qml";
    std::vector<Case> cases = {
        {"QF, Overview tab", qf, 0xA441, 0},
        {"QF, Status tab", qf, 0xA441, 1},
        {"HS, Overview tab", "qrc:/qml/inverterpages/PageDorvaHS.qml", 0xA480, 0},
        {"HS, Status tab", "qrc:/qml/inverterpages/PageDorvaHS.qml", 0xA480, 1},
        {"empty page", "", 0, 0},
        {"bare flow lines", kBareFlow, 0, 0, Show::Bare},
        {"QF, connecting", qf, 0xA441, 0, Show::Connecting},
        {"bare connecting", kBareConnecting, 0, 0, Show::Bare},
        {"QF, Trends tab", qf, 0xA441, 3},
        {"bare wave", kBareWave, 0, 0, Show::Bare},
    };
    for (Case& c : cases) {
        if (!QLatin1String(c.name).contains(only))
            continue;
        std::unique_ptr<QObject> window;
        if (c.show == Show::Bare) {
            QQmlComponent bare(&engine);
            bare.setData(c.file, QUrl(QStringLiteral("qrc:/qml/bench_inverter_bare.qml")));
            window.reset(bare.createWithInitialProperties(
                {{QStringLiteral("width"), 600}, {QStringLiteral("height"), 800}}));
            if (!window)
                std::fprintf(stderr, "%s\n", qPrintable(bare.errorString()));
            else
                qobject_cast<QQuickWindow*>(window.get())->show();
        } else {
            window.reset(harness.createWithInitialProperties(
                {{QStringLiteral("firstPage"), QVariant::fromValue<QObject*>(nullptr)},
                 {QStringLiteral("width"), 600},
                 {QStringLiteral("height"), 800}}));
        }
        auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
        if (!quickWindow) {
            std::fprintf(stderr, "%s: no window %s\n", c.name, qPrintable(harness.errorString()));
            return 1;
        }
        if (c.show != Show::Bare && *c.file) {
            produceFlowing(tree, c.productId, c.show == Show::Page);
            QVariant pushed;
            QMetaObject::invokeMethod(
                opener.get(), "open", Q_RETURN_ARG(QVariant, pushed),
                Q_ARG(QVariant, QVariant::fromValue<QObject*>(window.get())),
                Q_ARG(QVariant, QString::fromLatin1(c.file)),
                Q_ARG(QVariant, c.show == Show::Connecting ? kConnectingUid : kUid));
            QObject* page = pushed.value<QObject*>();
            const bool connecting = c.show == Show::Connecting;
            if (!page || !BenchLoop::waitFor([page, connecting] {
                    return page->property("completed").toBool() &&
                           (connecting || page->property("nrOfTrackersReady").toInt() == 1);
                })) {
                std::fprintf(stderr, "%s: the page did not open\n", c.name);
                return 1;
            }
            QObject* indicator = child(page, "connectionIndicator");
            if (connecting && (!indicator || !indicator->property("visible").toBool())) {
                std::fprintf(stderr, "%s: no connecting overlay\n", c.name);
                return 1;
            }
            if (!connecting) {
                answerTheRest(tree, page);
                QObject* items = page->property("items").value<QObject*>();
                if (items)
                    answerTheRest(tree, items);
                if (!items || !BenchLoop::waitFor(
                                  [items] { return items->property("liveDataReady").toBool(); })) {
                    std::fprintf(stderr, "%s: the page kept fetching\n", c.name);
                    return 1;
                }
                QObject* bar = child(page, "tabBar");
                if (!bar) {
                    std::fprintf(stderr, "%s: no tab bar\n", c.name);
                    return 1;
                }
                bar->setProperty("currentIndex", c.tab);
            }
        }
        // Settle: first frames, item fetches, the swipe to the tab. Offscreen
        // the opening transitions still draw frames two seconds after.
        BenchLoop::idleCpu(3);
        int frames = 0;
        const QMetaObject::Connection counting = QObject::connect(
            quickWindow, &QQuickWindow::frameSwapped, quickWindow, [&frames] { ++frames; });
        c.cpu = BenchLoop::idleCpu(seconds);
        QObject::disconnect(counting);
        c.frames = frames;
        c.measured = true;
        window.reset();
        tree.clear();
    }
    std::printf("idle CPU of the inverter/charger pages and their animations over %d s, 600 "
                "wide, platform %s (per cent of one core)\n",
                seconds, qPrintable(QGuiApplication::platformName()));
    for (const Case& c : cases)
        if (c.measured)
            std::printf("  %-18s %6.2f %%, %4d frames, %5.2f ms CPU a frame\n", c.name, c.cpu,
                        c.frames, c.frames > 0 ? c.cpu * 10.0 * seconds / c.frames : 0.0);
    auto ratio = [&cases](size_t a, size_t b) {
        return cases[b].cpu > 0 ? cases[a].cpu / cases[b].cpu : 0.0;
    };
    std::printf("  QF Overview beside the Status tab: ratio %.2f; beside bare flow lines: %.2f; "
                "Status beside an empty page: %.2f\n",
                ratio(0, 1), ratio(0, 5), ratio(1, 4));
    std::printf("  HS Overview beside the Status tab: ratio %.2f; beside bare flow lines: %.2f; "
                "Status beside an empty page: %.2f\n",
                ratio(2, 3), ratio(2, 5), ratio(3, 4));
    std::printf("  QF connecting beside the bare overlay's animation: ratio %.2f\n", ratio(6, 7));
    std::printf("  QF Trends tab beside the bare wave animation: ratio %.2f\n", ratio(8, 9));
    return 0;
}
