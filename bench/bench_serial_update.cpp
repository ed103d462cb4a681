// A whole serial firmware update against the device simulator with its byte
// pacing on, so the line runs at the speed of a real UART: at 19200 baud
// throughout, and with programming raised to 115200. The update time is set
// against the wire time of the frames both ends had to send (each counted at
// the rate the line ran at when it passed), so the ratio shows what the
// engine's round trips and thread hops add to the wire. Per block: the time
// between two programmed blocks against the wire time of one block's request
// and reply.
//
// By hand: bench_serial_update [--dup=FILE] [benchmark flags]; the default
// file is a synthetic firmware of realistic size (32 KiB in 130-byte blocks).
#include "bench/BenchSummary.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/VuraviSimulator.h"
#include "tests/transport/updater/UpdateRun.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include <string>

namespace {

std::string gDupPath; // the generated firmware beside the program, or --dup=

struct Wire
{
    double seconds = 0; // wire time of every frame, both ways
    qint64 bytes = 0;
    double blockWireSeconds = 0; // of the program requests and their replies
    int blocks = 0;
    qint64 firstBlockNs = -1;
    qint64 lastBlockNs = -1;
};

void BM_SerialUpdate(benchmark::State& state)
{
    const quint32 programBaud = quint32(state.range(0));
    QFile file(QString::fromStdString(gDupPath));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("firmware file missing");
        return;
    }
    const std::string text = file.readAll().toStdString();

    double ratio = 0, perBlockMs = 0, perBlockWireMs = 0, wireSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kxdirect::Firmware firmware;
        firmware.set(text);
        VuraviSimulator sim;
        if (!sim.openPty()) {
            state.SkipWithError("no pty");
            return;
        }
        sim.setTextBlockInterval(0);
        sim.setNewFirmwareVersion(firmware.getVersionId() & 0x3FFF);
        if (auto nonce = firmware.tree.get_optional<std::string>("zcm.firmware.nonce"))
            sim.setUnlockNonce(QByteArray::fromHex(QByteArray::fromStdString(*nonce)));
        sim.setBytePacing(true);

        Wire wire;
        QElapsedTimer clock;
        clock.start();
        bool programFrame = false;
        auto count = [&](const QByteArray& frame) {
            const qint64 n = frame.size() + 1; // and the line end
            const double s = double(n) * 10.0 / double(sim.baudRate());
            wire.seconds += s;
            wire.bytes += n;
            if (programFrame)
                wire.blockWireSeconds += s;
        };
        QObject::connect(&sim, &VuraviSimulator::hexFrameReceived, [&](const QByteArray& f) {
            programFrame = f.size() > 1 && f.at(1) == '5';
            count(f);
        });
        // The reply to a program request is sent while it is handled.
        QObject::connect(&sim, &VuraviSimulator::hexFrameSent, count);
        QObject::connect(&sim, &VuraviSimulator::blockProgrammed, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (wire.firstBlockNs < 0)
                wire.firstBlockNs = now;
            wire.lastBlockNs = now;
            ++wire.blocks;
        });
        state.ResumeTiming();

        QElapsedTimer update;
        update.start();
        const updtest::UpdateResult run =
            updtest::runUpdate(sim.portPath(), firmware, sim.productId(), programBaud, 600000);
        const double seconds = double(update.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        if (run.exitCode != 0 || run.hung) {
            state.SkipWithError(("update failed with " + std::to_string(run.exitCode)).c_str());
            return;
        }
        wireSeconds = wire.seconds;
        ratio = seconds / wire.seconds;
        if (wire.blocks > 1) {
            perBlockMs = double(wire.lastBlockNs - wire.firstBlockNs) / 1e6 / (wire.blocks - 1);
            perBlockWireMs = wire.blockWireSeconds * 1e3 / wire.blocks;
        }
        state.counters["blocks"] = wire.blocks;
        state.counters["wire_bytes"] = double(wire.bytes);
        state.ResumeTiming();
    }
    state.counters["wire_s"] = wireSeconds;
    state.counters["ratio_to_wire"] = ratio;
    state.counters["block_ms"] = perBlockMs;
    state.counters["block_wire_ms"] = perBlockWireMs;
    state.counters["block_overhead_ms"] = perBlockMs - perBlockWireMs;
}

BENCHMARK(BM_SerialUpdate)
    ->Arg(19200)
    ->Arg(115200)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gDupPath = tcBuildFile(UPDATER_BENCH_DUP).toStdString();
    BenchSummary::takeFlag(argc, argv, "--dup=", [](const char* path) { gDupPath = path; });
    BenchSummary::run(argc, argv);
    return 0;
}
