// The latency of a user's action on the bus system configuration at 2400
// baud, from the item write to its frame at the simulated interface, while
// the library keeps the line about 80 % busy with its bus-block frame; beside
// the same frame written on an idle line. The simulator paces every byte at
// the line's rate, so both sides pay the wire time of the frame itself.
#include "bench/BenchLoop.h"
#include "bench/BenchSummary.h"
#include "kxbus_system/KxbusSystemConfig.h"
#include "platform/kxqitems/KxQItem.h"
#include "tests/sim/KxbusSimulator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtSerialPort/QSerialPort>

#include <cstdio>
#include <memory>

namespace {

struct Bus
{
    KxbusSimulator sim;
    KxQItem root;
    std::unique_ptr<KxbusSystemConfig> config;
    bool ready = false;
};

Bus* gBus = nullptr;

// Waits for the next frame of `command` at `sim`; the elapsed seconds, or
// -1 after 5 s.
double waitForFrame(KxbusSimulator& sim, char command, const QElapsedTimer& clock)
{
    QEventLoop loop;
    double seconds = -1;
    const auto c =
        QObject::connect(&sim, &KxbusSimulator::frameReceived, &loop, [&](const QByteArray& frame) {
            if (frame.size() > 6 && frame[6] == command) {
                seconds = double(clock.nsecsElapsed()) / 1e9;
                loop.quit();
            }
        });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return seconds;
}

void actionOnBusyLine(benchmark::State& state, const char* path, char command)
{
    if (!gBus || !gBus->ready) {
        state.SkipWithError("bus not ready");
        return;
    }
    KxQItem* item =
        gBus->root.itemGet(QStringLiteral("SystemConfig"))->itemGet(QString::fromLatin1(path));
    if (!item) {
        state.SkipWithError("no item");
        return;
    }
    int value = 1;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        item->setValue(value);
        const double seconds = waitForFrame(gBus->sim, command, clock);
        if (seconds < 0) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(seconds);
        value ^= 1;
        // Let the read-back of a write settle before the next action.
        QEventLoop settle;
        QTimer::singleShot(command == 0x04 ? 1500 : 100, &settle, &QEventLoop::quit);
        settle.exec();
    }
}

void BM_FlashLedsBusyLine(benchmark::State& state)
{
    actionOnBusyLine(state, "Devices/0/FlashLeds", 0x02);
}

void BM_WriteConfigBusyLine(benchmark::State& state)
{
    actionOnBusyLine(state, "Devices/0/Config/WriteConfig", 0x04);
}

// The reference: the flash frame on a line nobody else uses.
void BM_FlashLedsIdleLine(benchmark::State& state)
{
    KxbusSimulator sim;
    if (!sim.start()) {
        state.SkipWithError("no pty");
        return;
    }
    sim.setBytePacing(true);
    QSerialPort port(sim.portPath());
    port.setBaudRate(2400);
    if (!port.open(QIODevice::ReadWrite)) {
        state.SkipWithError("port not opened");
        return;
    }
    QByteArray frame("\x07\x21\x01\x01\x00\x5A\x02\x01", 8);
    frame.append(char(KxbusSimulator::busCheckByte(frame)));
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        port.write(frame);
        const double seconds = waitForFrame(sim, 0x02, clock);
        if (seconds < 0) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_FlashLedsBusyLine)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteConfigBusyLine)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlashLedsIdleLine)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bus bus;
    for (quint32 i = 0; i < 2; ++i) {
        KxbusSimulator::Unit unit;
        unit.id = 0x5A000101u + i;
        unit.versionNumber = 2612568;
        bus.sim.units.append(unit);
    }
    if (bus.sim.start()) {
        bus.sim.setBytePacing(true);
        bus.config = std::make_unique<KxbusSystemConfig>(bus.sim.portPath(), &bus.root);
        bus.root.itemGet(QStringLiteral("SystemConfig"))
            ->itemGet(QStringLiteral("Connect"))
            ->setValue(1);
        bus.ready = BenchLoop::waitFor([&] {
            KxQItem* count = bus.root.itemGet(QStringLiteral("SystemConfig"))
                                 ->itemGet(QStringLiteral("NrOfDevices"));
            KxQItem* status =
                bus.root.itemGet(QStringLiteral("SystemConfig"))->itemGet(QStringLiteral("Status"));
            return count && count->getLocalValue().toInt() == 2 && status &&
                   status->getLocalValue().toInt() == 14;
        });
    }
    gBus = &bus;
    const BenchSummary summary = BenchSummary::run(argc, argv);
    const double busy = summary.ms("BM_FlashLedsBusyLine/iterations:6/manual_time");
    const double idle = summary.ms("BM_FlashLedsIdleLine/iterations:6/manual_time");
    std::printf("LED flash on the busy line: %.1f ms beside %.1f ms idle (x%.1f)\n", busy, idle,
                idle > 0 ? busy / idle : 0.0);
    bus.config->close();
    return 0;
}
