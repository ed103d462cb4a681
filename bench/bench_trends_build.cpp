// A year (and a month) of minute samples in eight trends, as a backup holds
// them: reading and building the timed values beside parsing the same JSON
// with QJsonDocument alone. The "peak_rss_mb" counter is the process's peak
// resident memory after the case. The manager builds on the GUI thread and
// keeps the newest TrendsDecoder::kMaxSamplesPerTrend samples of a trend, so
// the year's case reads a year and builds the part it keeps.

#include "platform/kxqitems/KxQItem.h"
#include "trends/TrendsManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <map>

namespace {

constexpr int kTrends = 8;
constexpr int kPerPush = 28; // 16-bit samples in one 64-byte reply
// Sixteen-bit trend registers of the dictionary.
const char* const kRegisters[kTrends] = {"0xEDBB", "0xED8D", "0xEC8A", "0xEC87",
                                         "0xEC89", "0xEC88", "0xED8F", "0xED7D"};

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The content of a backup holding `days` of minute samples per trend.
const QByteArray& backup(int days)
{
    static std::map<int, QByteArray> made;
    QByteArray& bytes = made[days];
    if (!bytes.isEmpty())
        return bytes;
    const quint32 last = 100000000;
    const int samples = days * 1440;
    QJsonArray map;
    QJsonObject bursts;
    for (int t = 0; t < kTrends; ++t) {
        map.append(QLatin1String(kRegisters[t]));
        QJsonArray records;
        for (int start = 0; start < samples; start += kPerPush) {
            QByteArray data;
            for (int k = 0; k < kPerPush && start + k < samples; ++k) {
                const quint16 v = quint16((start + k) * 7 % 30000);
                data.append(char(v & 0xFF)).append(char(v >> 8));
            }
            records.append(
                QJsonObject{{QStringLiteral("data"), QString::fromLatin1(data.toBase64())},
                            {QStringLiteral("timeRef"), qint64(last - start * 60)},
                            {QStringLiteral("interval"), 60}});
        }
        bursts.insert(QString::number(t),
                      QJsonObject{{QStringLiteral("kxregId"), map.last().toString()},
                                  {QStringLiteral("extra"), QJsonObject()},
                                  {QStringLiteral("burstData"), records}});
    }
    const QJsonObject trends{
        {QStringLiteral("kxreg_map"), map},
        {QStringLiteral("version"), 2},
        {QStringLiteral("data"),
         QJsonObject{{QStringLiteral("correction"), 1},
                     {QStringLiteral("lastTimeRef"), qint64(last)},
                     {QStringLiteral("activeTimeTupleTRef"), qint64(last)},
                     {QStringLiteral("activeTimeTupleTs"), 1767225600},
                     {QStringLiteral("reboots"), QJsonArray()},
                     {QStringLiteral("timeTuples"),
                      QJsonArray{QJsonObject{{QStringLiteral("timeRef"), qint64(last)},
                                             {QStringLiteral("ts"), 1767225600}}}},
                     {QStringLiteral("burstData"), bursts}}}};
    bytes = QJsonDocument(QJsonObject{{QStringLiteral("extendedData"),
                                       QJsonObject{{QStringLiteral("trends"), trends}}}})
                .toJson(QJsonDocument::Compact);
    return bytes;
}

void BM_ParseOnly(benchmark::State& state)
{
    const QByteArray& bytes = backup(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).object().size());
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    state.counters["peak_rss_mb"] = peakRssMb();
}

void BM_ReadAndBuild(benchmark::State& state)
{
    const QByteArray& bytes = backup(int(state.range(0)));
    KxQItem root;
    for (auto _ : state) {
        TrendsManager manager(&root);
        if (!manager.readBackup(bytes)) {
            state.SkipWithError("backup refused");
            break;
        }
        manager.buildTrendsData();
        benchmark::DoNotOptimize(manager.trendData().size());
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes.size());
    state.counters["peak_rss_mb"] = peakRssMb();
}

} // namespace

BENCHMARK(BM_ParseOnly)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndBuild)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
