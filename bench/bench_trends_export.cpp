// The graph view's spreadsheet export of a synthetic year of stored trends
// (three registers, one sample every 10 minutes: 52,560 rows), as the Trends
// page writes it, beside building the same text with one C++ call over the
// same trends manager. The ratio is what building the text in the page's
// script costs over the floor; the texts are compared once, so the floor
// stays the same export.

#include "bench/BenchSummary.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/qml/QuickPageSetup.h"
#include "trends/TrendsManager.h"
#include "trends/graphs/GraphHandler.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

// Loads a made-up year of samples into one TrendsManager and exports it as comma-separated text in
// two ways: by calling getCsvData on the QML view, and by exportInCpp. main builds the Fixture,
// hands it to the benchmark functions through g_fixture, compares the two texts, then runs the
// benchmarks and prints the ratio. The fixture must exist before the benchmarks run, since both
// read its manager.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

// 144 samples a day is one every 600 seconds, the step syntheticYear uses; the two have to change
// together.
constexpr int kRows = 365 * 144;
constexpr qint64 kFirst = 1735689600; // 2025-01-01 00:00 UTC
// The order is shared: the same position picks the register, its decimals, its header column, its
// entry in the sample arrays and its graph in kView. Reordering one alone would make the two
// exports differ.
const ushort kRegisters[] = {0xED8D, 0xED8F, 0xEC88};
const int kDecimals[] = {2, 1, 0};

const char kView[] = R"(
import QtQuick
import qml

Item {
    width: 800
    height: 400
    property alias view: view
    GraphView {
        id: view
        anchors.fill: parent
        productFamily: "bench"
        inputGraphs: [
            GraphItem { label: "Battery Voltage"; unit: "V"; numDecimals: 2; kxregId: 0xED8D },
            GraphItem { label: "Battery Current"; unit: "A"; numDecimals: 1; kxregId: 0xED8F },
            GraphItem { label: "Battery Temperature"; unit: "C"; numDecimals: 0; kxregId: 0xEC88 }
        ]
    }
}
)";

QVariant syntheticYear()
{
    QJsonArray data;
    for (int i = 0; i < kRows; ++i) {
        const double t = double(i);
        // Values cycle within fixed ranges: 12 to 14.99, -20 to 19.9, and 15 to 34. Row 450, for
        // example, holds 13.5, 15.0 and 25.
        data.append(
            QJsonObject{{QStringLiteral("ts"), kFirst + qint64(i) * 600},
                        {QStringLiteral("v"), QJsonArray{12.0 + std::fmod(t, 300.0) / 100.0,
                                                         std::fmod(t * 7.0, 400.0) / 10.0 - 20.0,
                                                         double(15 + i % 20)}}});
    }
    return QJsonObject{
        {QStringLiteral("kxreg_map"),
         QJsonArray{QStringLiteral("0xED8D"), QStringLiteral("0xED8F"), QStringLiteral("0xEC88")}},
        {QStringLiteral("version"), 1},
        {QStringLiteral("data"), data}}
        .toVariantMap();
}

// The floor: the same columns and rows, formatted and joined in C++.
QString exportInCpp(const TrendsManager& manager)
{
    // A timestamp found under several registers must give one row, so the set filters repeats
    // while the list collects them. The sort is needed because the list is filled register by
    // register.
    QSet<qint64> seen;
    QList<qint64> all;
    for (const ushort kxreg : kRegisters)
        for (const qint64 ts : manager.getTimestamps(kxreg))
            if (!seen.contains(ts)) {
                seen.insert(ts);
                all.append(ts);
            }
    std::sort(all.begin(), all.end());
    QString text =
        QStringLiteral("Local date,Battery Voltage(V),Battery Current(A),Battery Temperature(C)\n");
    // A row such as "2025-01-01 00:00:00,12.00,-20.0,15" takes 35 characters with its line break.
    // The estimate only saves regrowth; longer text still fits.
    text.reserve(all.size() * 40);
    for (const qint64 ts : std::as_const(all)) {
        // Converts to local time, as the header says, so the text depends on the machine's time
        // zone.
        text += QDateTime::fromSecsSinceEpoch(ts).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        for (int c = 0; c < 3; ++c) {
            const float v = manager.getValueAtTimestamp(kRegisters[c], ts);
            text += QLatin1Char(',');
            // NaN stands for no value at this time and keeps its column as two dashes.
            text += std::isnan(v) ? QStringLiteral("--") : QString::number(v, 'f', kDecimals[c]);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

struct Fixture
{
    Fixture() : manager(KxQItems::getRoot())
    {
        quickpage::prepareEngine(engine, colorScheme);
        // The context property and the data are in place before the component is created, so the
        // view's bindings find them from the start.
        engine.rootContext()->setContextProperty(QStringLiteral("trendsManager"), &manager);
        manager.fromJson(syntheticYear());
        QQmlComponent component(&engine);
        component.setData(kView, QUrl(QStringLiteral("qrc:/qml/bench_trends_export.qml")));
        host.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!host) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return;
        }
        // This sets only the visual parent; host still owns the item.
        host->setParentItem(window.contentItem());
        view = host->property("view").value<QObject*>();
    }
    QString exportInPage() const
    {
        QVariant text;
        // Functions written in QML return a QVariant, so the return argument has to be of that
        // type. The view lives in the calling thread, so the call runs directly and the whole
        // script is timed.
        QMetaObject::invokeMethod(view, "getCsvData", Q_RETURN_ARG(QVariant, text));
        return text.toString();
    }

    // Destruction runs upwards from the bottom: the item goes before the window it sits in, and
    // before the manager and engine it uses.
    DesktopColorScheme colorScheme{false};
    QQmlEngine engine;
    TrendsManager manager;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> host;
    QObject* view = nullptr;
};

Fixture* g_fixture = nullptr;

void BM_ExportInPage(benchmark::State& state)
{
    if (!g_fixture->view) {
        state.SkipWithError("no graph view");
        return;
    }
    qsizetype size = 0;
    for (auto _ : state)
        size = g_fixture->exportInPage().size();
    state.counters["rows"] = double(kRows);
    // size counts UTF-16 units of two bytes each, so a row of 35 characters counts as 70 bytes.
    state.SetBytesProcessed(qint64(state.iterations()) * size * 2);
}

void BM_ExportInCpp(benchmark::State& state)
{
    qsizetype size = 0;
    for (auto _ : state)
        size = exportInCpp(g_fixture->manager).size();
    state.counters["rows"] = double(kRows);
    state.SetBytesProcessed(qint64(state.iterations()) * size * 2);
}

} // namespace

// The minimum time becomes part of the benchmark's name, and main looks the results up by that
// full name. Changing it here means changing the strings there.
BENCHMARK(BM_ExportInPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ExportInCpp)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_trends_export"));
    // Registered before the fixture, whose constructor already creates the QML view.
    GraphHandler::registerQmlType();
    Fixture fixture;
    g_fixture = &fixture;
    if (fixture.view && fixture.exportInPage() != exportInCpp(fixture.manager))
        std::fprintf(stderr, "the two exports differ\n");
    benchmark::Initialize(&argc, argv);
    BenchSummary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    const BenchSummary::Result* page = summary.find("BM_ExportInPage/min_time:1.000");
    const BenchSummary::Result* cpp = summary.find("BM_ExportInCpp/min_time:1.000");
    // Either result can be absent, for instance when a command line filter leaves a case out; the
    // ratio needs both.
    if (page && cpp)
        std::printf("export of %d rows: page %.0f ms, one C++ call %.0f ms, ratio %.1f\n", kRows,
                    page->realNsPerCall / 1e6, cpp->realNsPerCall / 1e6,
                    page->realNsPerCall / cpp->realNsPerCall);
    benchmark::Shutdown();
    return 0;
}
