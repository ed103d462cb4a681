// Cost of producing a value into one item, next to a plain Qt property set
// with one connected slot (the reference), with no watcher and with what a
// device page puts on an item: one bound KxQuickItem and one table model row.
// Prints each case's rate and its cost relative to the reference.

#include "KxQItem.h"
#include "KxQItemLocal.h"
#include "KxQItemTableModel.h"
#include "KxQItems.h"
#include "KxQuickItem.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

class Reference : public QObject
{
    Q_OBJECT

public:
    void setValue(const QVariant& value)
    {
        if (value == m_value)
            return;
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
    model.setUid(QStringLiteral("bench.watched/Dc/0"));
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

// Keeps the time per call of each case for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> nsPerCall;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.iterations > 0 && !run.error_occurred)
                nsPerCall[run.benchmark_name()] =
                    run.real_accumulated_time * 1e9 / double(run.iterations);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ref = reporter.nsPerCall.find("BM_Reference");
    if (ref == reporter.nsPerCall.end() || ref->second <= 0)
        return 0;
    std::printf("\nsummary (ns per call, calls per second, cost relative to the reference):\n");
    for (const auto& [name, ns] : reporter.nsPerCall)
        std::printf("  %-24s %8.1f ns  %12.0f /s  x%.2f\n", name.c_str(), ns, 1e9 / ns,
                    ns / ref->second);
    return 0;
}

#include "bench_itemtree.moc"
