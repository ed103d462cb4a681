// Two costs of the gateway pages, each beside its reference in the same run:
//  - idle CPU of the cellular gateway page shown in a window with its
//    connection diagram visible and nothing changing, beside the same page
//    with the diagram hidden (and, for scale, the diagram while its link is
//    drawn, when its dots move on purpose);
//  - the Bluetooth sensor list of 100 devices rebuilt after one change of a
//    map the gateway sends, beside building the list once.
// Options: --seconds=N of idle per case (default 5), --runs=N list
// measurements (default 9, the median is printed).
#include "bench/BenchLoop.h"
#include "bench/DevicePageBench.h"
#include "tests/qml/KxQmlTestTree.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QVariantMap>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

const QString kCellular = QStringLiteral("com.bench.strevin.ble_1");
const QString kGateway = QStringLiteral("com.bench.orlin.mqtt_2");
constexpr int kSensors = 100;

const char kCellularWindow[] = R"(
import QtQuick
import qml
Window {
    width: 480
    height: 760
    visible: true
    property alias page: page
    PageStrevin {
        id: page
        anchors.fill: parent
        bindPrefix: "com.bench.strevin.ble_1"
    }
}
)";

const char kSensorsWindow[] = R"(
import QtQuick
import qml
Window {
    width: 480
    height: 800
    visible: true
    property alias page: page
    ZUdiItemsOrlinDevice {
        id: set
        bindPrefix: "com.bench.orlin.mqtt_2"
    }
    PageSettingsOrlinExternalDevices {
        id: page
        anchors.fill: parent
        items: set
        bindPrefix: "com.bench.orlin.mqtt_2"
        productStore: null
    }
}
)";

QQuickItem* child(QObject* from, const char* name)
{
    return from->findChild<QQuickItem*>(QLatin1String(name));
}

void produceCellular(KxQmlTestTree& tree, bool lteUp)
{
    tree.addService(kCellular);
    const QList<QPair<const char*, QVariant>> values = {
        {"/Mgmt/Connection", QStringLiteral("Bluetooth LE")},
        {"/ProductId", 0xC021},
        {"/Qpn/LastTransmission", 42},
        {"/Cellular/Status", lteUp ? 3 : 0},
        {"/Cellular/SimStatus", 1},
        {"/Cellular/Rssi", -71},
        {"/Cellular/Operator", QStringLiteral("Harbour Mobile")},
        {"/DC/Voltage/PowerSupply", 12.6},
        {"/Connected", 1},
    };
    for (const auto& [path, value] : values)
        tree.produce(kCellular + QLatin1String(path), value);
}

// The maps of the sensor list, one entry per device; `seen` shifts every
// last-seen value so that one produce changes the whole map.
void produceSensors(KxQmlTestTree& tree, int seen)
{
    QVariantMap lastSeen, enabled, names, rssi;
    for (int i = 0; i < kSensors; ++i) {
        const QString tag = QStringLiteral("s%1").arg(i);
        lastSeen.insert(tag, seen + i);
        enabled.insert(tag, i % 3 == 0);
        names.insert(tag, QStringLiteral("Sensor %1").arg(i));
        rssi.insert(tag, -50 - i % 40);
    }
    const QString base = kGateway + QStringLiteral("/Strevin/ExternalDevices/");
    tree.produce(base + QStringLiteral("Enabled"), enabled);
    tree.produce(base + QStringLiteral("Name"), names);
    tree.produce(base + QStringLiteral("Rssi"), rssi);
    tree.produce(base + QStringLiteral("LastSeen"), lastSeen);
}

// A device answers every item a page asks for: each bound item of the
// service that has no value yet gets one, so that the page leaves its
// "Fetching data" state as it does on a real gateway.
int answerAll(KxQmlTestTree& tree, QObject* root, const QString& service)
{
    int answered = 0;
    for (QObject* o : root->findChildren<QObject*>()) {
        const QString bind = o->property("bind").toString();
        if (!bind.startsWith(service + QLatin1Char('/')))
            continue;
        // Values made before the page bound its items count only once they
        // come again, as a device's answer to the page's request would.
        const QVariant value = o->property("valid").toBool() ? o->property("value") : QVariant(0);
        tree.setState(bind, 0);
        tree.produce(bind, value);
        ++answered;
    }
    return answered;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

bool rowsBuilt(QObject* window)
{
    QQuickItem* list = child(window, "devicesList");
    if (!list || list->property("count").toInt() != kSensors)
        return false;
    QCoreApplication::processEvents();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    DevicePageBench::prepare(QStringLiteral("bench_gateway_pages"));
    const int seconds = BenchLoop::option(argc, argv, "--seconds=", 5);
    const int runs = BenchLoop::option(argc, argv, "--runs=", 9);

    DevicePageBench::Scene scene;
    KxQmlTestTree& tree = scene.tree;
    QQmlEngine& engine = scene.engine;

    auto make = [&engine](const char* source, const char* name) -> std::unique_ptr<QObject> {
        QQmlComponent component(&engine);
        component.setData(source, QUrl(QStringLiteral("qrc:/qml/") + QLatin1String(name)));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(component.errorString()));
        return object;
    };

    // Idle page, three ways: the diagram shown with its link down (nothing
    // changes), hidden, and shown with its link drawn.
    struct IdleCase
    {
        const char* name;
        bool lteUp;
        bool widgetVisible;
        double cpu = 0;
        int paints = 0;
        int frames = 0;
    };
    std::vector<IdleCase> idleCases = {{"diagram shown, link down", false, true},
                                       {"diagram hidden", false, false},
                                       {"diagram shown, link drawn", true, true}};
    for (IdleCase& c : idleCases) {
        produceCellular(tree, c.lteUp);
        std::unique_ptr<QObject> window = make(kCellularWindow, "bench_cellular.qml");
        if (!window)
            return 1;
        QObject* page = window->property("page").value<QObject*>();
        if (!BenchLoop::waitFor([page] { return page->property("itemsLoadAllowed").toBool(); }) ||
            !BenchLoop::waitFor([&window] { return child(window.get(), "strevinWidget"); })) {
            std::fprintf(stderr, "the cellular page did not load\n");
            return 1;
        }
        answerAll(tree, window.get(), kCellular);
        if (!BenchLoop::waitFor([page] { return page->property("_liveDataReady").toBool(); })) {
            std::fprintf(stderr, "the cellular page kept fetching\n");
            return 1;
        }
        child(window.get(), "strevinWidget")->setVisible(c.widgetVisible);
        // Settle: first frames, item fetches and fades.
        BenchLoop::idleCpu(1);
        QObject* canvas = window->findChild<QObject*>(QStringLiteral("linksCanvas"));
        const int paintsBefore = canvas ? canvas->property("paints").toInt() : 0;
        int frames = 0;
        auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
        const QMetaObject::Connection counting = QObject::connect(
            quickWindow, &QQuickWindow::frameSwapped, quickWindow, [&frames] { ++frames; });
        c.cpu = BenchLoop::idleCpu(seconds);
        QObject::disconnect(counting);
        c.frames = frames;
        c.paints = canvas ? canvas->property("paints").toInt() - paintsBefore : 0;
        window.reset();
        tree.clear();
    }
    std::printf("idle CPU of the cellular gateway page over %d s (per cent of one core)\n",
                seconds);
    for (const IdleCase& c : idleCases)
        std::printf("  %-26s %6.2f %%, %d frames, %d diagram paints\n", c.name, c.cpu, c.frames,
                    c.paints);
    std::printf("  shown beside hidden: ratio %.2f\n",
                idleCases[1].cpu > 0 ? idleCases[0].cpu / idleCases[1].cpu : 0.0);

    // Sensor rows: the list built once with 100 devices, beside one change
    // of the last-seen map with the list open.
    std::vector<double> buildMs, changeMs;
    for (int run = 0; run < runs; ++run) {
        tree.addService(kGateway);
        produceSensors(tree, 0);
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QObject> window = make(kSensorsWindow, "bench_sensors.qml");
        if (!window || !BenchLoop::waitFor([&window] { return rowsBuilt(window.get()); })) {
            std::fprintf(stderr, "the sensor list did not fill\n");
            return 1;
        }
        buildMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        QQuickItem* list = child(window.get(), "devicesList");
        QQuickItem* firstRow = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, firstRow),
                                  Q_ARG(int, 0));
        timer.restart();
        produceSensors(tree, run + 1);
        QCoreApplication::processEvents();
        changeMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        QQuickItem* after = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, after),
                                  Q_ARG(int, 0));
        if (run == 0)
            std::printf("sensor list of %d devices: rows %s by one map change\n", kSensors,
                        after == firstRow ? "kept" : "made anew");
        window.reset();
        tree.clear();
    }
    const double build = median(buildMs);
    const double change = median(changeMs);
    std::printf("  built once %.1f ms, one change of the maps %.1f ms: ratio %.2f (median of %d)\n",
                build, change, build > 0 ? change / build : 0.0, runs);
    return 0;
}
