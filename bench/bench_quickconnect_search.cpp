// The quick-connect search among 300 services whose values keep changing,
// over 30 simulated seconds: every 100 ms a tenth of the services change a
// watched value (300 changes a second), then the event loop runs once, as
// it would between two bursts of device traffic. Changes that come while a
// pass is pending are looked at by that pass, so the passes per simulated
// run stay at most one per turn of the loop (300), not one per change
// (9,000); changes to services the passes never reach ask for none. Beside it one
// full pass over the same tree, the unit the merged passes are counted in.
// Simulated time: a run takes as long as its passes, not 30 s.

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "security/quickconnect/QuickConnectFromQR.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kServices = 300;
constexpr int kSimulatedMs = 30000;
constexpr int kTurnMs = 100;
constexpr int kChangesPerTurn = kServices / 10;
const QString kSerial = QStringLiteral("HQ2217ABCDE");

QString nameOf(int i)
{
    return i == kServices / 2 ? QStringLiteral("Charger ") + kSerial + QLatin1Char(' ')
                              : QStringLiteral("Charger HQ%1 ").arg(i);
}

// Bluetooth services; the wanted product is among them and not connectable,
// so no pass ends early.
void buildTree()
{
    KxQItem* root = KxQItems::getRoot();
    for (int i = 0; i < kServices; ++i) {
        KxQItem* service = root->itemGetOrCreate(
            QStringLiteral("ble_%1").arg(i, 4, 10, QLatin1Char('0')), false, false);
        service->itemGetOrCreateAndProduce(QStringLiteral("CustomName"), nameOf(i));
        service->itemGetOrCreateAndProduce(QStringLiteral("Mgmt/Connection"),
                                           QStringLiteral("Bluetooth LE"));
        service->itemGetOrCreateAndProduce(QStringLiteral("Connectable"), i != kServices / 2);
        service->itemGetOrCreateAndProduce(QStringLiteral("ProductId"), 0xA3C0);
    }
}

void startSearch(QuickConnectFromQR& search)
{
    search.setSerialNumber(kSerial);
    emit search.startDiscovery();
    QCoreApplication::processEvents();
}

void BM_SingleFullPass(benchmark::State& state)
{
    QuickConnectFromQR search(QStringLiteral("short.test"));
    startSearch(search);
    for (auto _ : state) {
        emit search.startDiscovery();
        QCoreApplication::processEvents();
    }
    search.resetUrl();
}
BENCHMARK(BM_SingleFullPass)->Unit(benchmark::kMicrosecond);

void BM_ThirtySecondsOfChanges(benchmark::State& state)
{
    QuickConnectFromQR search(QStringLiteral("short.test"));
    startSearch(search);
    KxQItem* root = KxQItems::getRoot();
    int changes = 0;
    int passes = 0;
    int tick = 0;
    for (auto _ : state) {
        const int before = search.passesRun();
        for (int ms = 0; ms < kSimulatedMs; ms += kTurnMs) {
            for (int c = 0; c < kChangesPerTurn; ++c, ++tick) {
                // Names are what every pass reads of every service.
                const int i = tick % kServices;
                root->itemChild(i)
                    ->itemGet(QStringLiteral("CustomName"))
                    ->produceValue(nameOf(i) + QString::number(tick / kServices % 2));
                ++changes;
            }
            QCoreApplication::processEvents();
        }
        passes += search.passesRun() - before;
    }
    state.counters["changes_per_run"] = double(changes) / double(state.iterations());
    state.counters["passes_per_run"] = double(passes) / double(state.iterations());
    search.resetUrl();
}
BENCHMARK(BM_ThirtySecondsOfChanges)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No session bus: the portal account's keychain read fails at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-bench-bus");
    QCoreApplication app(argc, argv);
    // The search's lines would be most of what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.security.quickconnect.warning=false"));
    buildTree();
    const BenchSummary summary = BenchSummary::run(argc, argv);

    const BenchSummary::Result* single = summary.find("BM_SingleFullPass");
    const BenchSummary::Result* run = summary.find("BM_ThirtySecondsOfChanges");
    if (single && run && single->cpuNsPerCall > 0)
        std::printf("\nsummary (quick-connect search, %d services, %d simulated s):\n"
                    "  one full pass %.1f us CPU; 30 s of changes %.2f ms CPU = %.0f full passes\n",
                    kServices, kSimulatedMs / 1000, single->cpuNsPerCall / 1e3,
                    run->cpuNsPerCall / 1e6, run->cpuNsPerCall / single->cpuNsPerCall);
    return 0;
}
