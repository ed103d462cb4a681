// A device behind a gateway, reached through a real mosquitto and the gateway
// simulator's remote-procedure service (run as a second process, so that its
// own copy of an upload stays out of this one's memory):
//  - a child page of N registers asked at once (default 100): time until the
//    last one is answered, beside the floor the batching allows: one gathering
//    wait, then ceil(N / batch size) commands one after the other, each taking
//    the round trip of a one-register command, measured in the same run;
//  - a firmware upload of S MiB (default 10) up to the update's result: time
//    and this process's peak memory growth, beside the file's Base64 size
//    (what the upload command carries).
// Options: --registers=N, --size-mb=S, --runs=R (default 5). Timings are
// printed, never asserted; a wrong answer or result ends with exit code 1.

#include "bench/BenchLoop.h"
#include "gateway/GatewayChild.h"
#include "gateway/GatewayCommands.h"
#include "gateway/MqttRpcClientQt.h"
#include "tests/sim/GatewaySim.h"
#include "tests/sim/MosquittoBroker.h"
#include "transport/KxIf.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWaitMs = 120000;
const QString kGateway = QStringLiteral("c0619ab1d2e3");
constexpr quint8 kInterface = 1;
constexpr quint16 kChildId = 2;

bool waitFor(const std::function<bool()>& condition)
{
    return BenchLoop::waitFor(condition, kWaitMs);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Peak resident memory of this process in KiB, and its reset (Linux).
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

class Host : public GatewayChildHost
{
public:
    int answers = 0;
    int failures = 0;

    quint8 interfaceId() const override { return kInterface; }
    quint16 registerDevice() override { return 0xFFFF; }
    void unregisterDeviceId(quint16) override {}
    void registerMqttDBusService(const QString&, quint16, quint16) override {}
    void notify(const KxIf::Message& m) override
    {
        ++answers;
        if (m.result != KxIf::Message::Ok)
            ++failures;
    }
    void sendCtrl(const KxIf::CtrlMessage&) override {}
    void setConnected(quint16) override {}
    void publishProgress(quint16, quint8) override {}
    void childRootItemKnown(const QString&, KxMqttDevice*) override {}
};

// The simulator process: answers register commands, takes uploads (checking
// their MD5) and finishes every update at once.
int runSimulator(quint16 port)
{
    GatewaySim sim(kGateway, QStringLiteral("127.0.0.1"), port);
    sim.setScript(QStringLiteral("kxreg-get-set"), GatewaySim::answerKxregs());
    sim.setScript(QStringLiteral("file-upload-single"), sim.acceptUpload());
    sim.setScript(QStringLiteral("device-update"), [](const QString& id, const QJsonObject&) {
        return QList<QByteArray>{GatewaySim::reply(id, 0, true, R"({"status":"finished"})")};
    });
    QObject::connect(&sim, &GatewaySim::ready, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    sim.start();
    return QCoreApplication::exec();
}

// Milliseconds until `count` registers asked at once are all answered.
double timePage(GatewayCommands& commands, Host& host, int count)
{
    host.answers = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        KxIf::Message m;
        m.interfaceId = kInterface;
        m.deviceId = kChildId;
        m.registerId = quint16(0x1000 + i);
        commands.publishRequest(m);
    }
    if (!waitFor([&] { return host.answers >= count; }))
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The log line per message would be measured with the messages.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false\nkx.*.info=false"));
    const int simPort = BenchLoop::option(argc, argv, "--simulator=", 0);
    if (simPort > 0)
        return runSimulator(quint16(simPort));

    const int registers = BenchLoop::option(argc, argv, "--registers=", 100);
    const int sizeMb = BenchLoop::option(argc, argv, "--size-mb=", 10);
    const int runs = BenchLoop::option(argc, argv, "--runs=", 5);
    QStandardPaths::setTestModeEnabled(true);

    MosquittoBroker broker;
    const QString error = broker.start();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "mosquitto: %s\n", qPrintable(error));
        return 1;
    }
    QProcess simulator;
    simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulator.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--simulator=%1").arg(broker.tcpPort())});
    if (!simulator.waitForStarted() ||
        !waitFor([&] { return simulator.readAllStandardOutput().contains("ready"); })) {
        std::fprintf(stderr, "simulator did not come up\n");
        return 1;
    }
    const auto stopSimulator = qScopeGuard([&] {
        simulator.terminate();
        if (!simulator.waitForFinished(5000))
            simulator.kill();
    });

    MqttRpcClientQt client(QHostAddress(QHostAddress::LocalHost), broker.tcpPort(), kGateway,
                           QStringLiteral("bench"));
    bool connected = false;
    QObject::connect(&client, &MqttRpcClientQt::connected, [&] { connected = true; });
    if (!waitFor([&] { return connected; })) {
        std::fprintf(stderr, "client did not connect\n");
        return 1;
    }

    Host host;
    KxMqttDevice child;
    child.deviceId = kChildId;
    child.connectionId = QStringLiteral("com.duraraverodiz.solarcharger.ttyO1/Devices/0");
    child.hasKxregLink = true;
    child.productIdRegister = {0x00, 0x57, 0xA0, 0xFE};
    child.connectionType = QStringLiteral("direct");
    child.connectionAddress = QStringLiteral("/dev/ttyO1");
    GatewayCommands commands(&host, [&](quint16 id) { return id == kChildId ? &child : nullptr; });
    GatewayCommands::Gateway gateway;
    gateway.deviceId = 1;
    gateway.identifier = kGateway;
    commands.setGateway(gateway);
    commands.setClients(&client, nullptr);
    QObject::connect(&client, &MqttRpcClientQt::command_result, &commands,
                     &GatewayCommands::onMqttResult);
    commands.setConnected(true);

    // The page.
    const int batches = (registers + GatewayCommands::kBatchSize - 1) / GatewayCommands::kBatchSize;
    std::vector<double> single;
    std::vector<double> page;
    for (int run = 0; run < runs; ++run) {
        single.push_back(timePage(commands, host, 1));
        page.push_back(timePage(commands, host, registers));
        if (single.back() < 0 || page.back() < 0 || host.failures > 0) {
            std::fprintf(stderr, "registers not answered (%d failures)\n", host.failures);
            return 1;
        }
    }
    const double roundTrip = std::max(0.0, median(single) - GatewayCommands::kGatherMs);
    const double floor = GatewayCommands::kGatherMs + batches * roundTrip;
    std::printf("child page through the gateway: %d registers, %d runs\n", registers, runs);
    std::printf("  one register %.1f ms (gathering %d ms + round trip %.1f ms)\n", median(single),
                GatewayCommands::kGatherMs, roundTrip);
    std::printf("  page filled %.1f ms; floor %.1f ms (%d ms + %d batches of %d x %.1f ms); "
                "ratio %.2f\n",
                median(page), floor, GatewayCommands::kGatherMs, batches,
                GatewayCommands::kBatchSize, roundTrip, median(page) / floor);

    // The upload.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("image.dup"));
    {
        QByteArray image(qsizetype(sizeMb) * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(image.data()), image.size() / 4);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const double fileMiB = sizeMb;
    const double base64MiB = double((qsizetype(sizeMb) * 1024 * 1024 + 2) / 3 * 4) / 1048576.0;
    std::vector<double> times;
    std::vector<double> growth;
    for (int run = 0; run < runs; ++run) {
        bool busy = true;
        QVariant result;
        const auto busyLink = QObject::connect(&commands, &GatewayCommands::updateBusyChanged,
                                               [&](bool b) { busy = b; });
        const auto resultLink = QObject::connect(&commands, &GatewayCommands::updateResultChanged,
                                                 [&](const QVariant& r) { result = r; });
        resetPeak();
        const long before = peakKiB();
        QElapsedTimer timer;
        timer.start();
        commands.updateDevice(&child, QUrl::fromLocalFile(path));
        const bool ended = waitFor([&] { return !busy; });
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const long after = peakKiB();
        QObject::disconnect(busyLink);
        QObject::disconnect(resultLink);
        if (!ended || result != QVariant(0)) {
            std::fprintf(stderr, "update did not end with result 0 (%s)\n",
                         qPrintable(result.toString()));
            return 1;
        }
        times.push_back(ms);
        growth.push_back(double(after - before) / 1024.0);
    }
    std::printf("firmware upload through the gateway: %d MiB file, Base64 %.1f MiB, %d runs\n",
                sizeMb, base64MiB, runs);
    // The time holds the short wait with which every update starts.
    std::printf("  upload to result %.0f ms (%.1f MiB/s of Base64)\n", median(times),
                base64MiB / (median(times) / 1000.0));
    std::printf("  peak memory growth %.1f MiB: x%.2f the Base64 size, x%.2f the file\n",
                median(growth), median(growth) / base64MiB, median(growth) / fileMiB);
    return 0;
}
