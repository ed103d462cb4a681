// Dictionary load time for files of the shipped size (1751 registers, 4145
// items), synthesised into a temporary folder, beside parsing the same bytes
// with QJsonDocument alone. The "ratio" counter is load time over parse time.

#include "registers/translate/KxregDictionaryLoader.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Two JSON files are synthesised once, written to a temporary folder and read by both benchmarks,
// so loader and bare parser work on identical bytes. The load benchmark keeps its own clock and
// divides its mean by a reference parse time that is measured once per process. The register and
// item counts drive the synthesis, and the item count is checked again after loading, so a load
// that drops items is reported as an error.
constexpr int kRegisters = 1751;
// More items than registers, so the register index wraps: registers 0 to 642 are the main register
// of three items, the rest of two.
constexpr int kItems = 4145;

// Both files take their names from here, which keeps every reference in the item list pointing at
// a register that exists.
QString regName(int i)
{
    return QStringLiteral("KX_REG_BENCH_%1").arg(i);
}

// A mix like the shipped files: generic types with and without scales, named
// translators, index and value atoms, alternatives and product selectors.
std::pair<QByteArray, QByteArray> synthesise()
{
    const char* types[] = {"un8", "un16", "un32", "sn16", "sn32", "string32", "bytearray"};
    const char* functions[] = {"app_version", "kelvin_to_celsius", "cbor-list", "productid"};
    QJsonArray regs;
    for (int i = 0; i < kRegisters; ++i) {
        // The id is four hex digits counted up from 0x1000, so the last register, i = 1750, gets
        // 0x16d6 and no two are equal.
        QJsonObject o{
            {QStringLiteral("id"), QStringLiteral("0x%1").arg(0x1000 + i, 4, 16, QLatin1Char('0'))},
            {QStringLiteral("name"), regName(i)},
            {QStringLiteral("description"), QStringLiteral("register %1").arg(i)}};
        // Since 5 and 4 share no factor, the multiples of 5 step through all four functions: i = 5
        // takes the second, 10 the third, 15 the fourth, 20 the first.
        if (i % 5 == 0) {
            o.insert(QStringLiteral("translate_function"), QLatin1String(functions[i % 4]));
        } else {
            o.insert(QStringLiteral("type"), QLatin1String(types[i % 7]));
            if (i % 3 == 0)
                o.insert(QStringLiteral("scale"), 100);
        }
        regs.append(o);
    }
    QJsonArray items;
    for (int i = 0; i < kItems; ++i) {
        const int r = i % kRegisters;
        QJsonValue kxreg;
        // The order of the tests decides overlaps: 850 divides by both 50 and 17 and becomes a
        // selector, while 34 is even but becomes the pair of registers 34 and 41. Item 2 reaches
        // the index form, "KX_REG_BENCH_2[2]". The modulo on the second name matters at i = 1750,
        // where `others` wraps to register 0 instead of naming one past the end.
        if (i % 50 == 0)
            kxreg = QJsonObject{{QStringLiteral("0xA000:0xA0FF"), regName(r)},
                                {QStringLiteral("others"), regName((r + 1) % kRegisters)}};
        else if (i % 17 == 0)
            kxreg = QStringLiteral("%1,%2").arg(regName(r), regName((r + 7) % kRegisters));
        else if (i % 2 == 0)
            kxreg = QStringLiteral("%1[%2]").arg(regName(r)).arg(i % 4);
        else
            kxreg = regName(r);
        items.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("item %1").arg(i)},
                                 {QStringLiteral("path"), QStringLiteral("/Bench/%1/Value").arg(i)},
                                 {QStringLiteral("kxreg"), kxreg},
                                 {QStringLiteral("unit"), QStringLiteral("V")}});
    }
    return {QJsonDocument(QJsonObject{{QStringLiteral("kxregs"), regs}}).toJson(),
            QJsonDocument(QJsonObject{{QStringLiteral("items"), items}}).toJson()};
}

// The folder is declared before the paths built from it and lives as long as this object; its
// destruction deletes both files.
struct Files
{
    QTemporaryDir dir;
    QString regs;
    QString items;
    QByteArray regBytes;
    QByteArray itemBytes;

    Files()
    {
        auto [r, i] = synthesise();
        regBytes = r;
        itemBytes = i;
        regs = dir.filePath(QStringLiteral("kxregs.json"));
        items = dir.filePath(QStringLiteral("item_list.json"));
        for (const auto& [name, bytes] : {std::pair{regs, r}, std::pair{items, i}}) {
            QFile f(name);
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
    }
};

// The static is built on the first call and kept until the program exits, so later calls return
// the same files.
Files& files()
{
    static Files f;
    return f;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// Seconds for one plain parse of both files, measured once for the ratio.
double parseSeconds()
{
    // The lambda runs once, on the first call; later calls return the stored mean. The library may
    // call a benchmark function several times while it settles the iteration count, and each of
    // those runs then divides by the same reference.
    static const double seconds = [] {
        QElapsedTimer t;
        t.start();
        constexpr int rounds = 20;
        for (int n = 0; n < rounds; ++n) {
            QFile r(files().regs), i(files().items);
            if (r.open(QIODevice::ReadOnly) && i.open(QIODevice::ReadOnly)) {
                benchmark::DoNotOptimize(QJsonDocument::fromJson(r.readAll()));
                benchmark::DoNotOptimize(QJsonDocument::fromJson(i.readAll()));
            }
        }
        return double(t.nsecsElapsed()) / 1e9 / rounds;
    }();
    return seconds;
}

void BM_JsonParseOnly(benchmark::State& state)
{
    for (auto _ : state) {
        QFile r(files().regs), i(files().items);
        if (!r.open(QIODevice::ReadOnly) || !i.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read the synthesised files");
        benchmark::DoNotOptimize(QJsonDocument::fromJson(r.readAll()));
        benchmark::DoNotOptimize(QJsonDocument::fromJson(i.readAll()));
    }
}
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMillisecond);

void BM_DictionaryLoad(benchmark::State& state)
{
    // Silences Qt messages during the loads, so writing them out does not count as load time. The
    // earlier handler is put back after the loop.
    const QtMessageHandler previous = qInstallMessageHandler(&quiet);
    const double reference = parseSeconds();
    double total = 0;
    KxregDictionary dictionary;
    for (auto _ : state) {
        state.PauseTiming();
        dictionary = KxregDictionary(); // freeing the last one is not loading
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        dictionary = KxregDictionaryLoader::load(files().regs, files().items);
        total += double(t.nsecsElapsed()) / 1e9;
    }
    qInstallMessageHandler(previous);
    // Each item has a path of its own, so a complete load counts exactly kItems paths. Files that
    // could not be written or read show up here as well.
    if (dictionary.pathCount() != kItems)
        state.SkipWithError("the synthesised items did not all load");
    // For example, 0.6 s over 10 loads is 0.06 s each; against a reference of 0.02 s the ratio is
    // 3 and load_ms is 60.
    const double perLoad = total / double(state.iterations());
    state.counters["ratio"] = perLoad / reference;
    state.counters["load_ms"] = perLoad * 1000;
}
BENCHMARK(BM_DictionaryLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
