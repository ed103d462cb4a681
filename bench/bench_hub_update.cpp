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
#include "firmware/DupUpdateFinder.h"
#include "firmware/HttpUpdater.h"
#include "firmware/KxifKxdirectUpdater.h"
#include "firmware/UpdateRegisters.h"
#include "tests/firmware/StationServer.h"
#include "tests/sim/SerialWiring.h"
#include "tests/sim/VuraviSimulator.h"
#include "transport/DynamicHub.h"
#include "transport/QtKxDirectStack.h"
#include "transport/kxdirect/dupfile/Firmware.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtCore/QThreadPool>

#include <string>

namespace {

std::string gDupPath = UPDATER_BENCH_DUP;
constexpr quint8 InterfaceId = 3;
constexpr qsizetype UploadBytes = 4 * 1024 * 1024;

// Acknowledgements of the start register, as the item service sees them.
class Statuses : public KxIf::SubscriberAbstract
{
public:
    void notify(const KxIf::Message& m) override
    {
        if (m.registerId == UpdateRegister::Ack && m.length == 4 &&
            m.data[0] == quint8(UpdateRegister::UpdateStart))
            last = quint16(m.data[2] | m.data[3] << 8);
        if (m.registerId == UpdateRegister::AppVersion && m.deviceId == 1 && m.result == 0)
            identified = true;
    }
    int last = -1;
    bool identified = false;
};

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
    QFile file(QString::fromStdString(gDupPath));
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("firmware file missing");
        return;
    }
    const QByteArray dup = file.readAll();
    double ratio = 0, wireSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kxdirect::Firmware firmware;
        firmware.set(dup.toStdString());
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

        DupUpdateFinder finder;
        KxIf::DynamicHub hub;
        KxifKxdirectUpdater updater(finder, fast);
        Statuses statuses;
        updater.setPublisher(&hub);
        updater.setSubscriber(&statuses);
        hub.connect(static_cast<KxIf::SubscriberAbstract*>(&updater));
        hub.connect(static_cast<KxIf::CtrlSubscriberAbstract*>(&updater));
        QtKxDirectStack driver(sim.portPath(), InterfaceId, true, 2);
        wireSerialTransport(hub, driver, InterfaceId);
        driver.start();
        if (!waitFor([&] { return statuses.identified; }, 30000)) {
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
        KxIf::Message start;
        start.interfaceId = InterfaceId;
        start.deviceId = 1;
        start.registerId = UpdateRegister::UpdateStart;
        counting = true;
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        updater.setRequest(start);
        const bool ended = waitFor(
            [&] { return statuses.last >= 0 && statuses.last != UpdateRegister::StartedStatus; },
            600000);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;

        state.PauseTiming();
        counting = false;
        hub.clearSubscribers();
        hub.clearCtrlSubscribers();
        updater.shutdown();
        QThreadPool::globalInstance()->waitForDone(30000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!ended || statuses.last != 0) {
            state.SkipWithError(("update failed with " + std::to_string(statuses.last)).c_str());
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
    BenchSummary::takeFlag(argc, argv, "--dup=", [](const char* path) { gDupPath = path; });
    BenchSummary::run(argc, argv);
    return 0;
}
