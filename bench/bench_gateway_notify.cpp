// A gateway's N/ values on their way into the item tree, as a scenario: a
// client in the gateway's place publishes a burst of N values at once to a
// real mosquitto; they travel through the program's data connection and the
// gateway mirror to the items of a mirrored service, while mosquitto_sub,
// subscribed to the same topics on the same broker, receives the same
// burst. Prints both times from the burst's write to the last value, the
// messages per second of each and their ratio. Options: --values=N (default
// 20000), --runs=N (default 3). Timings are printed, never asserted.

#include "bench/BrokerReference.h"
#include "gateway/console/MqttPacket.h"
#include "tests/gateway/MirrorSession.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtNetwork/QTcpSocket>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using BenchLoop::waitFor;
// Values spread over this many items of the service.
constexpr int kItems = 200;
const QString kGateway = QStringLiteral("c0619ab1d2e3");

QByteArray valueTopic(int item)
{
    return "N/" + kGateway.toLatin1() + "/settings/0/Bench/" + QByteArray::number(item);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false"));
    const int values = BenchLoop::option(argc, argv, "--values=", 20000);
    const int runs = BenchLoop::option(argc, argv, "--runs=", 3);

    MosquittoBroker mosquitto;
    const QString error = mosquitto.start();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "mosquitto: %s\n", qPrintable(error));
        return 1;
    }
    // The gateway's settings service with the items the burst goes to.
    GatewaySim sim(kGateway, QStringLiteral("127.0.0.1"), mosquitto.tcpPort());
    sim.start();
    if (!waitFor([&] { return sim.isReady(); })) {
        std::fprintf(stderr, "the gateway simulator did not connect\n");
        return 1;
    }
    sim.setKeepAliveForm(GatewaySim::KeepAliveForm::Echo);
    sim.setValue(QStringLiteral("settings/0/ProductId"), 0xA3A0);
    for (int i = 0; i < kItems; ++i)
        sim.setValue(QStringLiteral("settings/0/Bench/%1").arg(i), -1);
    MirrorSession session(kGateway, mosquitto.tcpPort(), nullptr);
    KxQItem* service = nullptr;
    if (!waitFor([&] {
            const KxMqttDevice* child =
                session.mirror->childByTopic(QStringLiteral("/%1/settings/0/").arg(kGateway));
            service = child ? child->rootItem.data() : nullptr;
            return service != nullptr;
        })) {
        std::fprintf(stderr, "the settings service was not found\n");
        return 1;
    }
    std::vector<KxQItem*> items;
    for (int i = 0; i < kItems; ++i)
        items.push_back(service->itemGetOrCreate(QStringLiteral("Bench/%1").arg(i)));
    if (!waitFor([&] {
            return std::all_of(items.begin(), items.end(), [](KxQItem* item) {
                return item->state() == KxQItem::Synchronized;
            });
        })) {
        std::fprintf(stderr, "the items were not read\n");
        return 1;
    }

    QTcpSocket gateway;
    gateway.connectToHost(QHostAddress::LocalHost, mosquitto.tcpPort());
    gateway.waitForConnected(BenchLoop::kWaitMs);
    gateway.write(mqttpacket::buildConnect("bench-gateway", {}, {}, 0));

    std::printf("gateway N/ burst into the item tree: %d values over %d items, %d runs\n", values,
                kItems, runs);
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // The probe counts as one of the reference's values.
        brokerbench::Reference sub;
        const QByteArray probe = R"({"value":-2})";
        if (!sub.start(mosquitto.tcpPort(), QStringLiteral("N/%1/settings/0/Bench/#").arg(kGateway),
                       values,
                       [&] { gateway.write(mqttpacket::buildPublish(valueTopic(0), probe)); })) {
            std::fprintf(stderr, "mosquitto_sub did not subscribe\n");
            return 1;
        }
        const int expected = values - sub.received();
        waitFor([&] { return items.front()->getLocalValue().toInt() == -2; });
        QCoreApplication::processEvents();

        // The last value of the burst reaches the last item written; the
        // connection keeps the order, so every earlier one is in by then.
        QByteArray burst;
        for (int i = 0; i < expected; ++i)
            burst += mqttpacket::buildPublish(valueTopic(i % kItems),
                                              R"({"value":)" + QByteArray::number(i) + '}');
        KxQItem* last = items[size_t((expected - 1) % kItems)];
        QElapsedTimer clock;
        qint64 programMs = -1;
        const auto onLast = QObject::connect(last, &KxQItem::valueChanged, [&](const QVariant& v) {
            if (programMs < 0 && v.toInt() == expected - 1)
                programMs = clock.elapsed();
        });
        const double wallStart = double(QDateTime::currentMSecsSinceEpoch());
        clock.start();
        gateway.write(burst);
        if (!waitFor([&] { return programMs >= 0; })) {
            std::fprintf(stderr, "the burst did not reach the items\n");
            return 1;
        }
        QObject::disconnect(onLast);
        const qint64 subMs = sub.finish(wallStart);
        const double ratio = double(std::max<qint64>(1, programMs)) / double(subMs);
        ratios.push_back(ratio);
        std::printf("  run %d: item tree %lld ms (%.0f msg/s), mosquitto_sub %lld ms (%.0f msg/s), "
                    "ratio %.2f\n",
                    run + 1, static_cast<long long>(programMs),
                    expected * 1000.0 / double(std::max<qint64>(1, programMs)),
                    static_cast<long long>(subMs), expected * 1000.0 / double(subMs), ratio);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("  median ratio %.2f\n", ratios[ratios.size() / 2]);
    return 0;
}
