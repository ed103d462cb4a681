// Cost of producing a value into one item, next to a plain Qt property set
// with one connected slot (the reference), with no watcher and with what a
// device page puts on an item: one bound KxQuickItem and one table model row.
// Prints each case's rate and its cost relative to the reference.

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemTableModel.h"
#include "platform/kxqitems/KxQItems.h"
#include "platform/kxqitems/KxQuickItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times a value change on a QObject property with one connected slot, then produceValue on items
// with and without watchers, and prints each cost as a multiple of the first. Each loop counts its
// value upwards, because an unchanged value would end early in setValue and skip the signal. The
// two item cases use different service names, so the watchers of one never sit on the item of the
// other.
class Reference : public QObject
{
    Q_OBJECT

public:
    void setValue(const QVariant& value)
    {
        if (value == m_value)
            return;
        // Stored before the signal, so a slot that causes another setValue with the same value
        // stops at the comparison above.
        m_value = value;
        emit valueChanged(m_value);
    }

signals:
    void valueChanged(const QVariant& value);

private:
    QVariant m_value;
};

void BM_Reference(benchmark::State& state)
{
    Reference object;
    int received = 0;
    QObject receiver;
    QObject::connect(&object, &Reference::valueChanged, &receiver, [&received] { ++received; });
    int i = 0;
    for (auto _ : state)
        object.setValue(++i);
    benchmark::DoNotOptimize(received);
    state.SetItemsProcessed(state.iterations());
}

// Gives the same item again for the same service name, so repeated runs of a benchmark work on one
// item, such as bench.plain/Dc/0/Voltage.
KxQItem* benchItem(const QString& service)
{
    return KxQItems::getRoot()->itemGetOrCreate(service + QStringLiteral("/Dc/0/Voltage"), true,
                                                false);
}

void BM_ProduceNoWatchers(benchmark::State& state)
{
    KxQItem* item = benchItem(QStringLiteral("bench.plain"));
    int i = 0;
    for (auto _ : state)
        item->produceValue(++i, KxQItem::Synchronized);
    state.SetItemsProcessed(state.iterations());
}

void BM_ProduceWatched(benchmark::State& state)
{
    KxQItem* item = benchItem(QStringLiteral("bench.watched"));
    KxQuickItem quick;
    quick.setUid(item->uniqueId());
    KxQItemTableModel model;
    // The model is set on the parent, whose only child, Voltage, is expected as row 0; the quick
    // item is bound to the value itself.
    model.setUid(QStringLiteral("bench.watched/Dc/0"));
    // If either watcher were bound elsewhere, the loop would time an item with fewer watchers than
    // claimed, so the case is reported as an error instead.
    if (quick.item() != item || model.rowItem(0) != item) {
        state.SkipWithError("watchers not bound");
        return;
    }
    int i = 0;
    for (auto _ : state)
        item->produceValue(++i, KxQItem::Synchronized);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Reference);
BENCHMARK(BM_ProduceNoWatchers);
BENCHMARK(BM_ProduceWatched);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const BenchSummary summary = BenchSummary::run(argc, argv);

    const BenchSummary::Result* ref = summary.find("BM_Reference");
    // Everything is printed relative to the reference, so without a usable reference time there is
    // no table.
    if (!ref || ref->realNsPerCall <= 0)
        return 0;
    std::printf("\nsummary (ns per call, calls per second, cost relative to the reference):\n");
    // The reference is listed too, as x1.00. Against a reference of 50 ns, a case of 200 ns prints
    // 5000000 /s and x4.00.
    for (const auto& [name, r] : summary.results())
        std::printf("  %-24s %8.1f ns  %12.0f /s  x%.2f\n", name.c_str(), r.realNsPerCall,
                    1e9 / r.realNsPerCall, r.realNsPerCall / ref->realNsPerCall);
    return 0;
}

#include "bench_itemtree.moc"
