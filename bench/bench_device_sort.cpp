// Cost of one refilter and re-sort of the device list ("localDevices" flags:
// known products first, then by custom name) for 100 and 300 devices, next to
// sorting the same names with a collator alone (the reference). Also the cost
// of one known-product question to the store, which is what every comparison
// would pay if the list model asked the store instead of its own answers.

#include "devices/models/DevicesFilter.h"
#include "devices/models/KxQItemListModel.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"

#include <QtCore/QCollator>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<ProductDb> db;
    QStringList names;

    static Fixture& instance()
    {
        static Fixture fixture;
        return fixture;
    }

    Fixture() : db(std::make_unique<ProductDb>(ProductDb::Location{dir.path(), QString()})) {}

    // `count` synchronized devices with mixed-case names, a third unnamed, every
    // other one known to the store.
    void populate(int count)
    {
        clear();
        QRandomGenerator random(42);
        KxQItem* root = KxQItems::getRoot();
        for (int i = 0; i < count; ++i) {
            const QString uid = QStringLiteral("bench.dev.%1").arg(i, 4, 10, QLatin1Char('0'));
            KxQItem* service = root->itemGetOrCreate(uid, false, false);
            const QString id = QStringLiteral("id%1").arg(i);
            service->itemGetOrCreateAndProduce(QStringLiteral("Description2"),
                                               QStringLiteral("BLE ") + id);
            QString name;
            if (i % 3 != 0) {
                static const char* const words[] = {"pump",   "Barn",   "attic", "Shed",
                                                    "Ölraum", "garage", "Roof",  "cellar"};
                name = QString::fromUtf8(words[random.bounded(8)]) + QLatin1Char(' ') +
                       QString::number(random.bounded(1000));
                service->itemGetOrCreateAndProduce(QStringLiteral("CustomName"), name);
            }
            names << name;
            if (i % 2 == 0)
                db->syncKnownProducts(QStringLiteral("HQ%1").arg(i), 0xA000,
                                      QStringLiteral("Product"), id, 1700000000);
            service->setState(KxQItem::Synchronized);
        }
    }

    void clear()
    {
        names.clear();
        KxQItem* root = KxQItems::getRoot();
        while (root->itemChildCount() > 0)
            root->itemRemoveChild(root->itemChild(0));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_CollatorSort(benchmark::State& state)
{
    Fixture& fixture = Fixture::instance();
    fixture.populate(int(state.range(0)));
    QCollator collator;
    for (auto _ : state) {
        QStringList names = fixture.names;
        std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
            return collator.compare(a, b) < 0;
        });
        benchmark::DoNotOptimize(names.data());
    }
}

void BM_DeviceListSort(benchmark::State& state)
{
    Fixture& fixture = Fixture::instance();
    fixture.populate(int(state.range(0)));
    KxQItemListModel model(*KxQItems::getRoot(), *fixture.db);
    DevicesFilter filter(DevicesFilter::ShowLocal,
                         DevicesFilter::SortKnownFirst | DevicesFilter::SortByName);
    filter.setSourceModel(&model);
    if (filter.rowCount() != state.range(0)) {
        state.SkipWithError("rows missing from the filtered list");
        return;
    }
    for (auto _ : state) {
        // What one pass of the event loop does after a change: refilter, re-sort.
        filter.scheduleUpdate(true, true);
        filter.flushPending();
    }
}

void BM_StoreKnownQuestion(benchmark::State& state)
{
    Fixture& fixture = Fixture::instance();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fixture.db->getLastConnection(QStringLiteral("id%1").arg(++i % 100)));
}

BENCHMARK(BM_CollatorSort)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeviceListSort)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreKnownQuestion)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary (device list refilter and re-sort against a collator sort of the same "
                "names):\n");
    for (const int rows : {100, 300}) {
        const BenchSummary::Result* ref = summary.find("BM_CollatorSort/" + std::to_string(rows));
        const BenchSummary::Result* list =
            summary.find("BM_DeviceListSort/" + std::to_string(rows));
        if (!ref || !list || ref->realNsPerCall <= 0)
            continue;
        std::printf("  %3d rows: %9.1f us, reference %8.1f us, x%.2f\n", rows,
                    list->realNsPerCall / 1e3, ref->realNsPerCall / 1e3,
                    list->realNsPerCall / ref->realNsPerCall);
    }
    if (const BenchSummary::Result* store = summary.find("BM_StoreKnownQuestion")) {
        // About n log2 n comparisons, two questions each, without the model's answers.
        const double comparisons = 300 * 8.2;
        std::printf("  one store question: %.1f us; asked per comparison, 300 rows would pay "
                    "about %.0f ms\n",
                    store->realNsPerCall / 1e3, 2 * comparisons * store->realNsPerCall / 1e6);
    }
    Fixture::instance().clear();
    return 0;
}
