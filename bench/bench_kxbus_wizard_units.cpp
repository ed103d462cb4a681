// The configuration wizard taking three units (`addUnits`), which asks the
// updater's `firmwareInfo` about the built-in bus firmware on the user
// interface thread: with a full-size .vff file, beside the same units with
// no file, and beside only reading the file's bytes. The file matches the
// units' version, so no firmware slide is made and the difference is the
// file's description alone.
#include "bench/BenchSummary.h"
#include "bench/QmlBench.h"
#include "kxbusupdater/VffUpdateFinder.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"
#include "platform/kxqitems/KxQItems.h"
#include "tests/firmware/VffFixture.h"
#include "tests/qml/QuickPageSetup.h"

#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include <memory>

// The time the wizard spends on a firmware file is isolated by running one loop against two
// services that differ in their firmware path, plus a plain read of the same file as a yardstick.
// main writes the file, has the finder confirm its version, fills both services, and exposes the
// finder to QML before compiling the wizard. The benchmarks reach this state through a global
// pointer, which has to be set before a service is added. After the run, main looks the three
// times up by benchmark name and prints their ratios.
Q_IMPORT_QML_PLUGIN(qmlPlugin)

namespace {

const QString kWithFile = QStringLiteral("com.duraraverodiz.inverter.kxbus.jd3_benchfile");
const QString kWithoutFile = QStringLiteral("com.duraraverodiz.inverter.kxbus.jd3_benchnofile");
// Sets both how many device versions each service holds and the count passed to `addUnits`, so the
// wizard asks for as many units as there are.
constexpr int Units = 3;

// A unit's whole program memory (128 KiB) in code lines of 64 image bytes,
// 1 KiB of EEPROM and a bootblock, in the shipped files' 73-byte lines.
QByteArray fullSizeFile()
{
    vfftest::Part main;
    // The finder has to report this Version as 0x497, which main checks and which the units in
    // `addService` also carry. Change the three together.
    main.parameters = "Part=Main,ConnectInfo=aP18K,Version=2612497,Device=ZI.Var 12/800";
    main.eepromLines = QList<QByteArray>(16, QByteArray(73, '\x11'));
    // 128 * 1024 / 64 gives 2048 lines. With 16 EEPROM lines and 32 bootblock lines that is 2096
    // lines of 73 bytes, or 153,008 bytes of line data.
    main.codeLines = QList<QByteArray>(128 * 1024 / 64, QByteArray(73, '\x22'));
    vfftest::Part boot;
    boot.parameters = "Part=Bootblock,ConnectInfo=aP18K,Version=2612101";
    boot.eepromLines.clear();
    boot.codeLines = QList<QByteArray>(32, QByteArray(73, '\x33'));
    return vfftest::file({main, boot});
}

// The folder comes first and so is destroyed last, after everything that may use the file in it.
// The wizard component comes last and goes before the finder and the engine.
struct Bench
{
    QTemporaryDir folder;
    QString file;
    DesktopColorScheme colorScheme{false};
    std::unique_ptr<QQmlEngine> engine;
    KxQItemProducer producer;
    VffUpdateFinder finder;
    std::unique_ptr<QQmlComponent> wizard;
};

Bench* g = nullptr;

void addService(const QString& uid, const QString& firmwareFile)
{
    auto* service = new KxQItemLocal(&g->producer);
    KxQItems::getRoot()->itemAddChild(uid, service);
    // The service without a file gets this item too, with an empty path, so both services have the
    // same set of items.
    service->itemGetOrCreateAndProduce(QStringLiteral("/Devices/0/Update/FirmwareFile"),
                                       firmwareFile);
    for (int i = 0; i < Units; ++i)
        service->itemGetOrCreateAndProduce(
            QStringLiteral("/SystemConfig/Devices/%1/FirmwareVersion").arg(i), 0x497);
}

// A new wizard each time, made outside the timing: `addUnits` keeps the
// units it made as the wizard's children.
void addUnitsLoop(benchmark::State& state, const QString& uid)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Passing bindPrefix as an initial property sets it during creation, so the wizard is
        // attached to its service before the timed call.
        std::unique_ptr<QObject> wizard(
            g->wizard->createWithInitialProperties({{QStringLiteral("bindPrefix"), uid}}));
        if (!wizard) {
            state.SkipWithError("not created");
            return;
        }
        state.ResumeTiming();
        // A QML function takes its untyped arguments as QVariant, hence the Q_ARG type. The wizard
        // lives on this thread, so the call has finished when the timing pauses.
        QMetaObject::invokeMethod(wizard.get(), "addUnits", Q_ARG(QVariant, Units));
        state.PauseTiming();
        // An offered update would mean extra work in one of the two cases, and their difference
        // would no longer be the file's description alone.
        if (wizard->property("updateAvailableVersion").toInt() != 0) {
            state.SkipWithError("the file offered an update");
            return;
        }
        // Deleted while the timing is paused; left to the end of the scope, the destruction would
        // be counted.
        wizard.reset();
        state.ResumeTiming();
    }
}

void BM_AddUnitsFullSizeFile(benchmark::State& state)
{
    addUnitsLoop(state, kWithFile);
}

void BM_AddUnitsNoFile(benchmark::State& state)
{
    addUnitsLoop(state, kWithoutFile);
}

void BM_ReadFile(benchmark::State& state)
{
    for (auto _ : state) {
        QFile f(g->file);
        if (f.open(QIODevice::ReadOnly))
            benchmark::DoNotOptimize(f.readAll());
    }
    state.counters["bytes"] = double(QFile(g->file).size());
}

// UseRealTime adds "/real_time" to the reported names, and main looks the results up with that
// suffix.
BENCHMARK(BM_AddUnitsFullSizeFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddUnitsNoFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QGuiApplication app(argc, argv);
    quickpage::prepareApplication(QStringLiteral("bench_kxbus_wizard_units"));
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\n*.info=false\nqml.info=false\njs.info=false"));
    Bench bench;
    g = &bench;
    bench.file = bench.folder.filePath(QStringLiteral("2612497.vff"));
    const QByteArray bytes = fullSizeFile();
    QFile out(bench.file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return 1;
    // Closing flushes what QFile still buffers, so the finder below reads the complete file.
    out.close();
    if (bench.finder.firmwareInfo(bench.file).value(QStringLiteral("appVersion")).toInt() !=
        0x497) {
        std::fprintf(stderr, "the full-size file is not read as version 0x497\n");
        return 1;
    }
    addService(kWithFile, bench.file);
    addService(kWithoutFile, QString());

    bench.engine = std::make_unique<QQmlEngine>();
    quickpage::prepareEngine(*bench.engine, bench.colorScheme);
    // Set before the wizard is compiled and created, so its QML can resolve the name.
    bench.engine->rootContext()->setContextProperty(QStringLiteral("VffUpdateFinder"),
                                                    &bench.finder);
    bench.wizard = qmlbench::compile(*bench.engine, "import qml\nWizardKxbusSystemConfig {}\n",
                                     "bench_kxbus_wizard_units.qml");
    if (!bench.wizard->isReady())
        return 1;
    const BenchSummary summary = BenchSummary::run(argc, argv);
    const double withFile = summary.ms("BM_AddUnitsFullSizeFile/real_time");
    const double noFile = summary.ms("BM_AddUnitsNoFile/real_time");
    const double read = summary.ms("BM_ReadFile/real_time");
    // Guards the divisions. With 6 ms, 2 ms and 0.5 ms the line shows 12.0 for with / read and 8.0
    // for the difference.
    if (read > 0)
        std::printf("addUnits with the file %.2f ms, without %.2f ms, read %.3f ms (%.0f KiB): "
                    "with / read %.1f, (with - without) / read %.1f\n",
                    withFile, noFile, read, double(bytes.size()) / 1024, withFile / read,
                    (withFile - noFile) / read);
    return 0;
}
