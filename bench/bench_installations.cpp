// The account's installation list for 1,000 and 2,000 installations: reading
// and sorting one reply into a stable list, and one whole arrival on the
// controller (tags, indexes, announcements). The announcements per arrival
// are counted: they must not grow with the number of installations.

#include "gateway/MqttController.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRandomGenerator>

#include "bench/BenchSummary.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// A reply as the portal gives it: gateways with a few other products among
// them, a tenth favourites, mixed-case names and a few tags each.
QByteArray reply(int count)
{
    QRandomGenerator random(7);
    static const char* const words[] = {"farm", "Barn", "cabin", "Lodge", "yacht", "Depot"};
    QJsonArray records;
    for (int i = 0; i < count; ++i) {
        QJsonArray tags;
        for (quint32 t = random.bounded(3); t > 0; --t)
            tags.append(QJsonObject{{"tag", QStringLiteral("tag%1").arg(random.bounded(40))}});
        records.append(QJsonObject{
            {"idSite", 100000 + i},
            {"identifier", QStringLiteral("%1").arg(0xc0ffee000000ULL + quint64(i), 0, 16)},
            {"type", i % 9 == 0 ? "a053" : "c002"},
            {"name", QStringLiteral("%1 %2")
                         .arg(QString::fromLatin1(words[random.bounded(6)]))
                         .arg(random.bounded(100000))},
            {"favorite", i % 10 == 0 ? 1 : 0},
            {"online", true},
            {"tags", tags}});
    }
    return QJsonDocument(QJsonObject{{"records", records}}).toJson(QJsonDocument::Compact);
}

class Controller : public MqttController
{
public:
    using MqttController::takeInstallations;
};

void BM_ReadAndSort(benchmark::State& state)
{
    const QByteArray body = reply(int(state.range(0)));
    QHash<QString, int> portalIds;
    QHash<QString, int> sites;
    for (auto _ : state) {
        const QJsonArray sorted = MqttController::sortedRecords(
            MqttController::acceptedInstallations(body), &portalIds, &sites);
        benchmark::DoNotOptimize(sorted.size());
    }
    state.SetBytesProcessed(state.iterations() * body.size());
}
BENCHMARK(BM_ReadAndSort)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_Arrival(benchmark::State& state)
{
    const QByteArray body = reply(int(state.range(0)));
    Controller controller;
    int announcements = 0;
    QObject::connect(&controller, &MqttController::installationsChanged, [&] { ++announcements; });
    // A tag filter reads the whole sorted tag list on each announcement.
    QObject::connect(&controller, &MqttController::tagsChanged, [&] {
        ++announcements;
        benchmark::DoNotOptimize(controller.getTags().size());
    });
    for (auto _ : state)
        controller.takeInstallations(body);
    state.counters["announcements_per_arrival"] =
        double(announcements) / double(state.iterations());
}
BENCHMARK(BM_Arrival)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // No session bus: the controller's keychain read fails at once and the
    // benchmark never touches a real keychain.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent-bench-bus");
    QCoreApplication app(argc, argv);
    // The per-record debug lines would be most of what is measured.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary (installation list):\n");
    for (const int count : {1000, 2000}) {
        const BenchSummary::Result* sort = summary.find("BM_ReadAndSort/" + std::to_string(count));
        const BenchSummary::Result* arrival = summary.find("BM_Arrival/" + std::to_string(count));
        if (sort && arrival)
            std::printf("  %4d installations: read and sorted %.2f ms, whole arrival %.2f ms\n",
                        count, sort->realNsPerCall / 1e6, arrival->realNsPerCall / 1e6);
    }
    return 0;
}
