// One change of the program's preferences written to disk, through the
// program's format, beside the same change through Qt's own format (the
// native text, same keys, same folder): wall time of the sync and the disk
// syncs it makes (counted by standing in for the C library's fdatasync and
// fsync). A file of the language and 120 remembered folders, as a user's.
// And the sync with nothing to write that the format's watch makes whenever
// the GUI thread goes idle.
#include "bench/BenchSummary.h"
#include "platform/preferences/PreferencesFormat.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<long> gSyncs{0};

using SyncCall = int (*)(int);

SyncCall next(const char* name)
{
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

QTemporaryDir* gFolder = nullptr;

void fill(QSettings& settings)
{
    settings.setValue(QStringLiteral("language"), QStringLiteral("de"));
    for (int i = 0; i < 120; ++i)
        settings.setValue(QStringLiteral("folders/kind %1").arg(i),
                          QStringLiteral("/home/user/Documents/settings files/%1").arg(i));
    settings.sync();
}

void change(benchmark::State& state, QSettings& settings)
{
    fill(settings);
    long syncs = 0;
    int n = 0;
    for (auto _ : state) {
        settings.setValue(QStringLiteral("language"), (++n & 1) ? "fr" : "de");
        const long before = gSyncs;
        settings.sync();
        syncs += gSyncs - before;
        if (settings.status() != QSettings::NoError) {
            state.SkipWithError("not written");
            return;
        }
    }
    state.counters["syncs_per_write"] =
        benchmark::Counter(double(syncs), benchmark::Counter::kAvgIterations);
}

void BM_PreferencesWrite(benchmark::State& state)
{
    QSettings settings(PreferencesFormat::format(), QSettings::UserScope,
                       QStringLiteral("Tamselo Bench"), QStringLiteral("Preferences"));
    change(state, settings);
}
BENCHMARK(BM_PreferencesWrite)->Unit(benchmark::kMillisecond);

void BM_QtNativeWrite(benchmark::State& state)
{
    QSettings settings(gFolder->filePath(QStringLiteral("Tamselo Bench/Native.conf")),
                       QSettings::NativeFormat);
    change(state, settings);
}
BENCHMARK(BM_QtNativeWrite)->Unit(benchmark::kMillisecond);

// What the format's watch for refused changes costs each time the GUI
// thread goes idle: a sync with nothing to write.
void BM_IdleLook(benchmark::State& state)
{
    QSettings settings(PreferencesFormat::format(), QSettings::UserScope,
                       QStringLiteral("Tamselo Bench"), QStringLiteral("Preferences"));
    fill(settings);
    for (auto _ : state)
        settings.sync();
}
BENCHMARK(BM_IdleLook)->Unit(benchmark::kMicrosecond);

} // namespace

extern "C" int fdatasync(int fd)
{
    static const SyncCall real = next("fdatasync");
    ++gSyncs;
    return real(fd);
}

extern "C" int fsync(int fd)
{
    static const SyncCall real = next("fsync");
    ++gSyncs;
    return real(fd);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    gFolder = &folder;
    // Both files in one folder of the same disk.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    PreferencesFormat::install();
    const BenchSummary summary = BenchSummary::run(argc, argv);
    const auto* ours = summary.find("BM_PreferencesWrite");
    const auto* qt = summary.find("BM_QtNativeWrite");
    if (ours && qt)
        std::printf("preferences write / Qt's own format: x%.2f (%.2f ms beside %.2f ms), "
                    "%.1f disk syncs a write beside %.1f\n",
                    summary.ratio("BM_PreferencesWrite", "BM_QtNativeWrite"),
                    ours->realNsPerCall / 1e6, qt->realNsPerCall / 1e6,
                    ours->counters.at("syncs_per_write"), qt->counters.at("syncs_per_write"));
    if (const auto* idle = summary.find("BM_IdleLook"))
        std::printf("idle look: %.1f us\n", idle->realNsPerCall / 1e3);
    return 0;
}
