// A whole .xup update (64 KiB unless --size= says otherwise) against the simulator's ".xup target"
// mode with its byte pacing on, so the line runs at the speed of a real UART: once at 19200 baud
// throughout and once with the transfer raised to 115200. The time from the start write to the
// closing acknowledgement is set against the wire time of every frame both ends sent (each counted
// at the rate the line ran at when it passed), including the device's two restarts and their
// identification.
#include "bench/BenchSummary.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/updaters/KxifXupdater.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "firmware/updaters/XupdaterTimer.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/sim/XupTarget.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

constexpr quint8 InterfaceId = 3;
// The same id stands as text in the XML of xupFile(), so the two change together.
constexpr quint16 ProductId = 0xA042;
int gImageSize = 64 * 1024;

QByteArray xupFile()
{
    QByteArray image(gImageSize, Qt::Uninitialized);
    // 131 is odd, so the first term alone runs through all 256 byte values and then repeats; i /
    // 977 shifts the pattern by one every 977 bytes. Bytes 0, 1 and 2 are 0x00, 0x83 and 0x06, and
    // byte 977 is 0xF4 instead of 0xF3. The image is the same on each run.
    for (int i = 0; i < gImageSize; ++i)
        image[i] = char((i * 131 + i / 977) & 0xFF);
    QByteArray xml = "<xup format=\"01.00.00\"><minUpdVersion>01.00.00</minUpdVersion>"
                     "<fwVersion>03.65.FF</fwVersion><productId>0xA042</productId>"
                     "<interface><kxdirect><rate baud=\"19200\"/><rate baud=\"115200\"/>"
                     "</kxdirect></interface><blob instance=\"0\"><fwVersion>03.65.FF</fwVersion>"
                     "<blockLength>192</blockLength><firmware>";
    return xml + image.toBase64() + "</firmware></blob></xup>";
}

// Receives what the updater publishes and keeps the two facts the benchmark's wait loops poll:
// that an update was offered, and how it ended.
class Ends : public KxIf::SubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        if (m.registerId == UpdateRegister::UpdateAvailable && m.length == 10 && m.data &&
            (m.data[0] & 1))
            offered = true;
        // Length and pointer are tested before the bytes are read. Only an acknowledgement of the
        // start register counts.
        if (m.registerId == UpdateRegister::Ack && m.length == 4 && m.data &&
            m.data[0] == quint8(UpdateRegister::UpdateStart) && m.data[1] == 0) {
            // The status is little-endian: bytes 0x34 0x12 give 0x1234. The started status is
            // passed over, or the wait would end as soon as the transfer began.
            const quint16 status = quint16(m.data[2] | m.data[3] << 8);
            if (status != UpdateRegister::StartedStatus)
                endStatus = status;
        }
    }
    bool offered = false;
    // -1 means no closing status yet; a received one lies in 0 to 65535 and cannot be mistaken for
    // it.
    int endStatus = -1;
};

void BM_XupUpdate(benchmark::State& state)
{
    const quint32 rate = quint32(state.range(0));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("bench.xup")));
    if (!file.open(QIODevice::WriteOnly) || file.write(xupFile()) <= 0) {
        state.SkipWithError("cannot write the file");
        return;
    }
    // Closing flushes the buffered bytes, so the finder sees the whole file.
    file.close();
    double ratio = 0, wireSeconds = 0, packets = 0;
    for (auto _ : state) {
        // Setting up, connecting and waiting for the offer stay out of the measured time.
        state.PauseTiming();
        VuraviSimulator sim;
        if (!sim.openPty()) {
            state.SkipWithError("no pty");
            return;
        }
        sim.setTextBlockInterval(0);
        sim.setProductId(ProductId);
        XupTarget target(sim);
        // 0x0365FF spells the file's version 03.65.FF and gImageSize is the length of its image,
        // so both follow xupFile().
        target.setInstance(0, 0x0301FF, 0x0365FF, gImageSize);
        XupUpdateFinder_Qt finder;
        finder.setPathInfos({{dir.path(), false, false}});
        KxIf::DynamicHub hub;
        Ends ends;
        KxifXupdater updater(finder, XupdaterTimer::startTimer, nullptr);
        updater.setMaxBaudRate(rate);
        updater.setPublisher(&hub);
        updater.setSubscriber(&ends);
        // The updater is a subscriber of two kinds; the casts choose which connect is called, and
        // it needs both.
        hub.connect(static_cast<KxIf::SubscriberAbstract*>(&updater));
        hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&updater));
        QtKxDirectStack driver(sim.portPath(), InterfaceId, true, 2);
        wireSerialTransport(hub, driver, InterfaceId);
        driver.start();
        QElapsedTimer guard;
        guard.start();
        // The application's exec() is not run, so events are processed here until the offer
        // arrives or 20 s have passed.
        while (!ends.offered && guard.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (!ends.offered) {
            state.SkipWithError("no offer");
            return;
        }
        // Pacing starts only after the offer, so the first connection is not slowed by it.
        sim.setBytePacing(true);
        double wire = 0;
        auto count = [&](const QByteArray& frame) {
            // The rate is read as each frame passes, so a change of rate during the update is
            // counted correctly. A 23-byte frame and one more byte are 240 bits: 12.5 ms at 19200
            // baud, about 2.1 ms at 115200.
            wire += double(frame.size() + 1) * 10.0 / double(sim.baudRate());
        };
        QObject::connect(&sim, &VuraviSimulator::hexFrameReceived, count);
        QObject::connect(&sim, &VuraviSimulator::hexFrameSent, count);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        KxIf::Message start;
        start.interfaceId = InterfaceId;
        start.deviceId = 1;
        start.registerId = UpdateRegister::UpdateStart;
        updater.setRequest(start);
        // After ten minutes without a closing status endStatus is still -1, and the check below
        // reports that number as the error.
        while (ends.endStatus < 0 && clock.elapsed() < 600000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        if (ends.endStatus != 0) {
            state.SkipWithError(("update ended with " + std::to_string(ends.endStatus)).c_str());
            return;
        }
        // Let the updater's last tick delete its runner.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // These are assigned, not summed, so the counters show the last iteration; the
        // registration asks for just one.
        wireSeconds = wire;
        ratio = seconds / wire;
        packets = target.dataPackets();
        state.ResumeTiming();
    }
    state.counters["wire_s"] = wireSeconds;
    state.counters["ratio_to_wire"] = ratio;
    state.counters["packets"] = packets;
}

// The argument is the highest baud rate the updater may use. A fixed single iteration keeps the
// library from repeating a long update to fill its minimum time.
BENCHMARK(BM_XupUpdate)
    ->Arg(19200)
    ->Arg(115200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --size=BYTES makes a short run.
    BenchSummary::takeFlag(argc, argv,
                           "--size=", [](const char* size) { gImageSize = std::atoi(size); });
    // The run comes after the flag is taken, because the file and the simulated target are both
    // sized from gImageSize inside the benchmark.
    BenchSummary::run(argc, argv);
    return 0;
}
