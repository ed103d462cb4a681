// Idle CPU of the inverter/charger device pages per tab on show: the QF and
// the HS page with energy flowing on every line of their overviews, on the
// Overview tab (whose flow clocks, 30 ms frames and 1 s repaint run) beside
// the Status tab (where they must all stand still), and for scale the same
// window with an empty page. Pages are 600 wide, so the overview is a tab of
// its own.
// Options: --seconds=N of idle per case (default 5).
#include "bench/BenchLoop.h"
#include "bench/DevicePageBench.h"
#include "tests/qml/KxQmlTestTree.h"
#include "tests/qml/SourceFile.h"
#include "trends/graphs/GraphHandler.h"

#include <QtCore/QVariantMap>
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

struct Case
{
    const char* name;
    const char* file; // empty: the window with an empty page only
    int productId = 0;
    int tab = 0;
    double cpu = 0;
    int frames = 0;
};

// Power on every line: AC in and out, battery charging, two trackers.
void produceFlowing(KxQmlTestTree& tree, int productId)
{
    tree.addService(kUid);
    const QList<QPair<const char*, QVariant>> values = {
        {"/ProductId", productId},      {"/Connected", 1},       {"/Ac/NumberOfAcInputs", 1},
        {"/Ac/PvInverterAvailable", 0}, {"/Ac/In/1/L1/P", 800},  {"/Ac/Out/L1/P", 500},
        {"/Dc/0/Current", 12.5},        {"/Dc/0/Voltage", 52.1}, {"/Soc", 64},
        {"/NrOfTrackers", 2},           {"/Yield/Power", 640},   {"/State", 3},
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
    // The Trends tab's charts need a widget application.
    QApplication app(argc, argv);
    DevicePageBench::prepare(QStringLiteral("bench_inverter_tabs"));
    GraphHandler::registerQmlType();
    const int seconds = BenchLoop::option(argc, argv, "--seconds=", 5);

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

    std::vector<Case> cases = {
        {"QF, Overview tab", "qrc:/qml/inverterpages/PageRodavaviDA.qml", 0xA441, 0},
        {"QF, Status tab", "qrc:/qml/inverterpages/PageRodavaviDA.qml", 0xA441, 1},
        {"HS, Overview tab", "qrc:/qml/inverterpages/PageDorvaHS.qml", 0xA480, 0},
        {"HS, Status tab", "qrc:/qml/inverterpages/PageDorvaHS.qml", 0xA480, 1},
        {"empty page", "", 0, 0},
    };
    for (Case& c : cases) {
        std::unique_ptr<QObject> window(harness.createWithInitialProperties(
            {{QStringLiteral("firstPage"), QVariant::fromValue<QObject*>(nullptr)},
             {QStringLiteral("width"), 600},
             {QStringLiteral("height"), 800}}));
        auto* quickWindow = qobject_cast<QQuickWindow*>(window.get());
        if (!quickWindow) {
            std::fprintf(stderr, "%s\n", qPrintable(harness.errorString()));
            return 1;
        }
        if (*c.file) {
            produceFlowing(tree, c.productId);
            QVariant pushed;
            QMetaObject::invokeMethod(opener.get(), "open", Q_RETURN_ARG(QVariant, pushed),
                                      Q_ARG(QVariant, QVariant::fromValue<QObject*>(window.get())),
                                      Q_ARG(QVariant, QString::fromLatin1(c.file)),
                                      Q_ARG(QVariant, kUid));
            QObject* page = pushed.value<QObject*>();
            if (!page || !BenchLoop::waitFor([page] {
                    return page->property("completed").toBool() &&
                           page->property("nrOfTrackersReady").toInt() == 1;
                })) {
                std::fprintf(stderr, "%s: the page did not open\n", c.name);
                return 1;
            }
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
        // Settle: first frames, item fetches, the swipe to the tab.
        BenchLoop::idleCpu(1);
        int frames = 0;
        const QMetaObject::Connection counting = QObject::connect(
            quickWindow, &QQuickWindow::frameSwapped, quickWindow, [&frames] { ++frames; });
        c.cpu = BenchLoop::idleCpu(seconds);
        QObject::disconnect(counting);
        c.frames = frames;
        window.reset();
        tree.clear();
    }
    std::printf(
        "idle CPU of the inverter/charger pages over %d s, 600 wide (per cent of one core)\n",
        seconds);
    for (const Case& c : cases)
        std::printf("  %-18s %6.2f %%, %4d frames\n", c.name, c.cpu, c.frames);
    const double empty = cases[4].cpu;
    for (int i = 0; i < 4; i += 2)
        std::printf("  %s beside the Status tab: ratio %.2f; Status beside an empty page: %.2f\n",
                    i == 0 ? "QF Overview" : "HS Overview",
                    cases[i + 1].cpu > 0 ? cases[i].cpu / cases[i + 1].cpu : 0.0,
                    empty > 0 ? cases[i + 1].cpu / empty : 0.0);
    return 0;
}
