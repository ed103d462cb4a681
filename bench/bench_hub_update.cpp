// Firmware updates as the program runs them from the hub. Serial: the
// updater on the hub runs the engine over the serial transport's tunnel
// register against the device simulator with byte pacing on (a real UART's
// speed), at 19200 baud throughout and with programming raised to 115200;
// the update time is set against the wire time of the frames both ends sent.
// The tunnel hands the device 30-byte pieces, each a hop to the GUI thread.
// Station: the station updater's upload of 4 MiB to a loopback web server,
// beside curl sending the same file to the same server.
//
// By hand: bench_hub_update [--dup=FILE] [benchmark flags].
#include "bench/BenchSummary.h"
#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/updaters/HttpUpdater.h"
#include "firmware/updaters/KxifKxdirectUpdater.h"
#include "firmware/updaters/UpdateRegisters.h"
#include "tests/firmware/StationServer.h"
#include "tests/qml/SourceFile.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"
#include "transport/kxdirect/dupfile/Firmware.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtCore/QThreadPool>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string gDupPath; // the generated firmware beside the program, or --dup=
constexpr quint8 InterfaceId = 3;
constexpr qsizetype UploadBytes = 4 * 1024 * 1024;

// Acknowledgements of the start register and the identified devices, per
// interface, as the item service sees them.
class Statuses : public KxIf::SubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        if (m.registerId == UpdateRegister::Ack && m.length == 4 &&
            m.data[0] == quint8(UpdateRegister::UpdateStart))
            last[m.interfaceId] = quint16(m.data[2] | m.data[3] << 8);
        if (m.registerId == UpdateRegister::AppVersion && m.deviceId == 1 && m.result == 0)
            identified.insert(m.interfaceId);
    }
    // The final status of an interface's update, -1 while it has none.
    int ended(quint8 interfaceId) const
    {
        const int status = last.value(interfaceId, -1);
        return status == UpdateRegister::StartedStatus ? -1 : status;
    }
    QHash<quint8, int> last;
    QSet<quint8> identified;
};

// A paced simulated unit on a serial line of its own, on the hub as
// interface `interfaceId`, ready for `firmware`.
struct PacedUnit
{
    VuraviSimulator sim;
    std::unique_ptr<QtKxDirectStack> driver;

    bool open(KxIf::DynamicHub& hub, quint8 interfaceId, const kxdirect::Firmware& firmware)
    {
        if (!sim.openPty())
            return false;
        sim.setTextBlockInterval(0);
        sim.setNewFirmwareVersion(firmware.getVersionId() & 0x3FFF);
        if (auto nonce = firmware.tree.get_optional<std::string>("zcm.firmware.nonce"))
            sim.setUnlockNonce(QByteArray::fromHex(QByteArray::fromStdString(*nonce)));
        sim.setBytePacing(true);
        driver = std::make_unique<QtKxDirectStack>(sim.portPath(), interfaceId, true, 2);
        wireSerialTransport(hub, *driver, interfaceId);
        driver->start();
        return true;
    }
};

// The serial updater between a hub and the statuses, as the program chains
// it, with the firmware of one round; stop() lets go of the hub and waits for
// the runners.
struct UpdaterOnHub
{
    kxdirect::Firmware firmware;
    DupUpdateFinder finder;
    KxIf::DynamicHub hub;
    KxifKxdirectUpdater updater;
    Statuses statuses;

    UpdaterOnHub(const QByteArray& dup, bool fastBaudRate) : updater(finder, fastBaudRate)
    {
        firmware.set(dup.toStdString());
        updater.setPublisher(&hub);
        updater.setSubscriber(&statuses);
        hub.connect(static_cast<KxIf::SubscriberAbstract*>(&updater));
        hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&updater));
    }

    void stop()
    {
        hub.clearSubscribers();
        hub.clearCtrlSubscribers();
        updater.shutdown();
        QThreadPool::globalInstance()->waitForDone(30000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

KxIf::Message startOf(quint8 interfaceId)
{
    KxIf::Message start;
    start.interfaceId = interfaceId;
    start.deviceId = 1;
    start.registerId = UpdateRegister::UpdateStart;
    return start;
}

// The firmware file the updates send; empty, with the run skipped, when it
// cannot be read.
QByteArray readFirmwareFile(benchmark::State& state)
{
    QFile file(QString::fromStdString(gDupPath));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("firmware file missing");
        return QByteArray();
    }
    return file.readAll();
}

bool waitFor(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return done();
}

void BM_HubSerialUpdate(benchmark::State& state)
{
    const bool fast = state.range(0) != 0;
    const QByteArray dup = readFirmwareFile(state);
    if (dup.isEmpty())
        return;
    double ratio = 0, wireSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UpdaterOnHub chain(dup, fast);
        KxifKxdirectUpdater& updater = chain.updater;
        Statuses& statuses = chain.statuses;
        PacedUnit unit;
        if (!unit.open(chain.hub, InterfaceId, chain.firmware)) {
            state.SkipWithError("no pty");
            return;
        }
        VuraviSimulator& sim = unit.sim;
        if (!waitFor([&] { return statuses.identified.contains(InterfaceId); }, 30000)) {
            state.SkipWithError("device not found");
            return;
        }

        double wire = 0;
        bool counting = false;
        auto count = [&](const QByteArray& frame) {
            if (counting)
                wire += double(frame.size() + 1) * 10.0 / double(sim.baudRate());
        };
        QObject::connect(&sim, &VuraviSimulator::hexFrameReceived, count);
        QObject::connect(&sim, &VuraviSimulator::hexFrameSent, count);
        updater.setUpdateContent({InterfaceId, 1}, dup);
        counting = true;
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        updater.setRequest(startOf(InterfaceId));
        const bool ended = waitFor([&] { return statuses.ended(InterfaceId) >= 0; }, 600000);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        counting = false;
        chain.stop();
        if (!ended || statuses.ended(InterfaceId) != 0) {
            state.SkipWithError(
                ("update failed with " + std::to_string(statuses.ended(InterfaceId))).c_str());
            return;
        }
        wireSeconds = wire;
        ratio = seconds / wire;
        state.ResumeTiming();
    }
    state.counters["wire_s"] = wireSeconds;
    state.counters["ratio_to_wire"] = ratio;
}

BENCHMARK(BM_HubSerialUpdate)
    ->ArgName("fast")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// Units updated side by side, as a batch of serial units is: all started at
// once on one updater, each over its own paced line, until every one has its
// result. Beside one unit (Arg 1), the ratio shows what the side-by-side
// runs cost each other (the runners share the global thread pool).
double gBatchSeconds[2] = {0, 0};

void BM_HubSerialUpdatesSideBySide(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QByteArray dup = readFirmwareFile(state);
    if (dup.isEmpty())
        return;
    for (auto _ : state) {
        state.PauseTiming();
        UpdaterOnHub chain(dup, false);
        KxifKxdirectUpdater& updater = chain.updater;
        Statuses& statuses = chain.statuses;
        std::vector<std::unique_ptr<PacedUnit>> units;
        for (int i = 0; i < count; ++i) {
            units.push_back(std::make_unique<PacedUnit>());
            if (!units.back()->open(chain.hub, quint8(InterfaceId + i), chain.firmware)) {
                state.SkipWithError("no pty");
                return;
            }
        }
        if (!waitFor([&] { return statuses.identified.size() == count; }, 60000)) {
            state.SkipWithError("devices not found");
            return;
        }
        for (int i = 0; i < count; ++i)
            updater.setUpdateContent({quint8(InterfaceId + i), 1}, dup);
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i)
            updater.setRequest(startOf(quint8(InterfaceId + i)));
        const auto allEnded = [&] {
            for (int i = 0; i < count; ++i)
                if (statuses.ended(quint8(InterfaceId + i)) < 0)
                    return false;
            return true;
        };
        const bool ended = waitFor(allEnded, 900000);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        chain.stop();
        int failed = 0;
        for (int i = 0; i < count; ++i)
            failed += statuses.ended(quint8(InterfaceId + i)) != 0 ? 1 : 0;
        if (!ended || failed > 0) {
            state.SkipWithError((std::to_string(failed) + " updates failed").c_str());
            return;
        }
        gBatchSeconds[count > 1 ? 1 : 0] = seconds;
        state.ResumeTiming();
    }
    state.counters["units"] = count;
}

BENCHMARK(BM_HubSerialUpdatesSideBySide)
    ->ArgName("units")
    ->Arg(1)
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

QByteArray uploadContent()
{
    QByteArray bytes(UploadBytes, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    return bytes;
}

void BM_StationUpload(benchmark::State& state)
{
    const QByteArray content = uploadContent();
    StationServer server;
    if (!server.listen()) {
        state.SkipWithError("no loopback server");
        return;
    }
    QUrl url(QStringLiteral("http://127.0.0.1/firmware.bin"));
    url.setPort(server.port());
    HttpUpdater uploader;
    bool done = false;
    QObject::connect(&uploader, &HttpUpdater::uploadFinished, [&] { done = true; });
    QObject::connect(&uploader, &HttpUpdater::error, [&] { done = true; });
    for (auto _ : state) {
        done = false;
        server.uploads.clear();
        uploader.uploadFileContent(url, content);
        if (!waitFor([&] { return done; }, 60000) || server.uploads.size() != 1) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * UploadBytes);
}

BENCHMARK(BM_StationUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StationUploadCurl(benchmark::State& state)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl missing");
        return;
    }
    QTemporaryFile file;
    if (!file.open()) {
        state.SkipWithError("no temporary file");
        return;
    }
    file.write(uploadContent());
    file.flush();
    StationServer server;
    if (!server.listen()) {
        state.SkipWithError("no loopback server");
        return;
    }
    const QString url = QStringLiteral("http://127.0.0.1:%1/firmware.bin").arg(server.port());
    for (auto _ : state) {
        server.uploads.clear();
        QProcess process;
        process.start(curl,
                      {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                       QStringLiteral("-T"), file.fileName(), url});
        // The server lives on this thread: turn the loop while curl runs.
        if (!waitFor([&] { return process.state() == QProcess::NotRunning; }, 60000) ||
            server.uploads.size() != 1) {
            state.SkipWithError("curl upload failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * UploadBytes);
}

BENCHMARK(BM_StationUploadCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gDupPath = tcBuildFile(UPDATER_BENCH_DUP).toStdString();
    BenchSummary::takeFlag(argc, argv, "--dup=", [](const char* path) { gDupPath = path; });
    BenchSummary::run(argc, argv);
    if (gBatchSeconds[0] > 0 && gBatchSeconds[1] > 0)
        std::printf("30 paced updates side by side %.2f s, one %.2f s, ratio %.2f\n",
                    gBatchSeconds[1], gBatchSeconds[0], gBatchSeconds[1] / gBatchSeconds[0]);
    return 0;
}
