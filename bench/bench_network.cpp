// Network devices, measured as scenarios rather than micro-cases:
//  - polling: 20 simulated devices with 50 polled registers each, reached
//    through the program's Modbus UDP connections for a few seconds; prints
//    the program's CPU (its own thread; the simulators run on another) and
//    the datagrams per second beside the wire minimum (one request and one
//    reply per register per second);
//  - mDNS: 1,000 announcements queued on the scanner's socket at once; prints
//    how many were handled, the total time and the longest single pass of
//    the event loop while they were worked off.
// Options: --seconds=N (polling time, default 5). Timings are printed, never
// asserted.
#include "network/KxModbusUdpDevice.h"
#include "network/MdnsScanner.h"
#include "tests/sim/NetworkDeviceSimulator.h"
#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QLoggingCategory>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtNetwork/QUdpSocket>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kDevices = 20;
constexpr int kRegisters = 50;
constexpr quint16 kFirstRegister = 0xA000;
constexpr int kAnnouncements = 1000;

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The simulated devices, on a thread of their own.
class SimThread : public QThread
{
public:
    void run() override
    {
        for (int i = 0; i < kDevices; ++i) {
            auto sim = std::make_unique<NetworkDeviceSimulator>(QByteArray("HQBENCH") +
                                                                QByteArray::number(i));
            if (!sim->start(false))
                std::fprintf(stderr, "simulator: %s\n", qPrintable(sim->errorString()));
            for (int r = 0; r < kRegisters; ++r)
                sim->device().setRegister(quint16(kFirstRegister + r), QByteArray("\x01\x02", 2));
            ports.push_back(sim->udpPort());
            sims.push_back(std::move(sim));
        }
        ready = true;
        exec();
        sims.clear();
    }
    std::vector<std::unique_ptr<NetworkDeviceSimulator>> sims;
    std::vector<quint16> ports;
    std::atomic<bool> ready{false};
};

void benchPolling(int seconds)
{
    SimThread simThread;
    simThread.start();
    while (!simThread.ready)
        QThread::msleep(10);

    std::vector<std::unique_ptr<KxModbusUdpDevice>> devices;
    for (int i = 0; i < kDevices; ++i) {
        KxNetworkDevice record({{"serial", QByteArray("HQBENCH") + QByteArray::number(i)},
                                {"address", "127.0.0.1"},
                                {"port", QByteArray::number(simThread.ports[size_t(i)])}});
        auto udp = std::make_unique<KxModbusUdpDevice>(record, nullptr);
        for (int r = 0; r < kRegisters; ++r)
            udp->addKxRegToPeriodicRequest(quint16(kFirstRegister + r));
        udp->connectToTheDevice();
        devices.push_back(std::move(udp));
    }
    // Let the first answers settle before measuring.
    QEventLoop loop;
    QTimer::singleShot(1500, &loop, &QEventLoop::quit);
    loop.exec();

    qint64 requests0 = 0;
    qint64 bytes0 = 0;
    for (const auto& sim : simThread.sims) {
        requests0 += sim->udpRequests();
        bytes0 += sim->udpBytesIn() + sim->udpBytesOut();
    }
    const double cpu0 = threadCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = double(wall.elapsed()) / 1000.0;
    const double cpu = threadCpuSeconds() - cpu0;
    qint64 requests = -requests0;
    qint64 bytes = -bytes0;
    for (const auto& sim : simThread.sims) {
        requests += sim->udpRequests();
        bytes += sim->udpBytesIn() + sim->udpBytesOut();
    }
    devices.clear();
    simThread.quit();
    simThread.wait();

    const double minimum = double(kDevices) * kRegisters; // per second, each way
    std::printf("polling: %d devices x %d registers for %.1f s\n", kDevices, kRegisters, elapsed);
    std::printf("  program CPU            %.1f %% of one core\n", 100.0 * cpu / elapsed);
    std::printf("  request datagrams/s    %.0f (wire minimum %.0f)\n", double(requests) / elapsed,
                minimum);
    std::printf("  bytes/s both ways      %.0f\n", double(bytes) / elapsed);
}

void benchMdns()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    const quint16 port = probe.localPort();
    probe.close();

    QMdnsEngine::Endpoint endpoint;
    endpoint.port = port;
    MdnsScanner scanner({NetworkDeviceSimulator::kUdpService});
    scanner.setEndpoint(endpoint);
    int handled = 0;
    QObject::connect(&scanner, &MdnsScanner::deviceDiscovered, [&handled] { ++handled; });
    QObject::connect(&scanner, &MdnsScanner::deviceUpdated, [&handled] { ++handled; });
    scanner.startScan();

    NetworkDeviceSimulator device("HQMDNS");
    QUdpSocket sender;
    const QByteArray packet =
        QMdnsEngine::toPacket(device.announcement(NetworkDeviceSimulator::kUdpService));
    // All queued before the event loop runs again.
    for (int i = 0; i < kAnnouncements; ++i)
        sender.writeDatagram(packet, QHostAddress::LocalHost, port);

    qint64 longest = 0;
    int longestHandled = 0;
    int handledBefore = 0;
    QElapsedTimer pass;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Passes that handled announcements only: the loop's own start-up
        // is not what is measured.
        if (handled > handledBefore && pass.nsecsElapsed() > longest) {
            longest = pass.nsecsElapsed();
            longestHandled = handled - handledBefore;
        }
        handledBefore = handled;
        pass.restart();
    });

    QElapsedTimer total;
    total.start();
    pass.start();
    ticker.start();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("mDNS: %d announcements queued, %d handled\n", kAnnouncements, handled);
    std::printf("  longest event-loop pass %.2f ms, %d announcements handled in it (a pass reads "
                "at most %d datagrams)\n",
                double(longest) / 1e6, longestHandled, QMdnsEngine::Server::kMaxDatagramsPerPass);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*.debug=false\nkx.*.warning=false"));
    int seconds = 5;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg.startsWith("--seconds="))
            seconds = qMax(1, arg.mid(10).toInt());
        else if (arg.startsWith("--benchmark_min_time"))
            seconds = 1; // the short run under ctest
    }
    benchPolling(seconds);
    benchMdns();
    return 0;
}
