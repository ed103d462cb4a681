// What the tables the start-up reads keep on the heap once read: the register
// dictionary, the product catalogue, the register look-ups for QML and the
// settings templates, each from the files built into the program, beside the
// size of the files themselves (the "ratio" counter is the heap kept over the
// file bytes).

#include "devices/products/ProductsHelper.h"
#include "registers/helpers/ConnManCodec.h"
#include "registers/helpers/KxRegsHelper.h"
#include "registers/tables/KxregTables.h"
#include "registers/translate/KxregDictionaryLoader.h"
#include "settings/BuiltInSettingsTables.h"

#include <QtCore/QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

const QString kKxregs = QStringLiteral(":/ext/shared-definitions/json/kxregs.json");
const QString kItemList = QStringLiteral(":/ext/shared-definitions/json/item_list.json");
const QString kProducts = QStringLiteral(":/ext/shared-definitions/json/products.json");

size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

qint64 fileBytes(const QStringList& names)
{
    qint64 total = 0;
    for (const QString& name : names) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly))
            total += f.size();
    }
    return total;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void report(benchmark::State& state, size_t before, const QStringList& files)
{
    malloc_trim(0);
    const double kept = double(heapInUse() - before);
    const double raw = double(fileBytes(files));
    state.counters["heap_mb"] = kept / 1e6;
    state.counters["file_mb"] = raw / 1e6;
    state.counters["ratio"] = raw > 0 ? kept / raw : 0;
}

// From the files (copied into tables of their own), and from the tables built
// into the program as the start reads them.
void BM_Dictionary(benchmark::State& state)
{
    const QtMessageHandler previous = qInstallMessageHandler(&quiet);
    const KxregDictionaryLoader::Deserializers deserializers =
        ConnMan::Deserialization::CreateDeserializationMap();
    const KxregDictionaryLoader::Serializers serializers =
        ConnMan::Serialization::CreateSerializationMap();
    size_t before = 0;
    KxregDictionary dictionary;
    const bool builtIn = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        dictionary = KxregDictionary();
        malloc_trim(0);
        before = heapInUse();
        state.ResumeTiming();
        if (builtIn) {
            const KxregTables& tables = KxregTables::builtIn();
            dictionary = KxregDictionaryLoader::load(tables, tables, &deserializers, &serializers);
        } else {
            dictionary =
                KxregDictionaryLoader::load(kKxregs, kItemList, &deserializers, &serializers);
        }
    }
    qInstallMessageHandler(previous);
    if (dictionary.isEmpty())
        state.SkipWithError("the built-in dictionary did not load");
    report(state, before, {kKxregs, kItemList});
}
BENCHMARK(BM_Dictionary)->ArgName("built_in")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The static tables below are read once per process; one iteration measures
// that one reading.
void BM_RegisterLookups(benchmark::State& state)
{
    const QtMessageHandler previous = qInstallMessageHandler(&quiet);
    const size_t before = heapInUse();
    for (auto _ : state)
        KxRegsHelper::init();
    qInstallMessageHandler(previous);
    if (KxRegsHelper::getKxRegCodeFromKxRegName(QStringLiteral("KX_REG_ACK")) == 0)
        state.SkipWithError("the built-in register look-ups did not load");
    report(state, before, {kKxregs, kItemList});
}
BENCHMARK(BM_RegisterLookups)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ProductCatalogue(benchmark::State& state)
{
    const size_t before = heapInUse();
    for (auto _ : state)
        ProductsHelper::load(kProducts);
    if (ProductsHelper::device(0x0104UL).isEmpty())
        state.SkipWithError("the built-in catalogue did not load");
    report(state, before, {kProducts});
}
BENCHMARK(BM_ProductCatalogue)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SettingsTemplates(benchmark::State& state)
{
    const QtMessageHandler previous = qInstallMessageHandler(&quiet);
    const size_t before = heapInUse();
    for (auto _ : state)
        benchmark::DoNotOptimize(BuiltInSettingsTables::templates());
    qInstallMessageHandler(previous);
    report(state, before, {});
}
BENCHMARK(BM_SettingsTemplates)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
