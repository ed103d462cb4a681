// The firmware library's two heavy paths. Seeding several hundred generated
// built-in files (every kind) into an empty library, per file, beside
// hashing and copying the same bytes with plain Qt calls; and a 10 MiB
// download from a loopback HTTPS server beside curl fetching the same file.
#include "bench/BenchSummary.h"
#include "firmware/library/DownloadManager.h"
#include "firmware/library/FirmwareManagerIface.h"
#include "tests/firmware/FeedServer.h"
#include "tests/firmware/LibraryFixture.h"
#include "tests/qml/SourceFile.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QEventLoop>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

namespace {

QString gGenerated; // the generated files, beside the program
// This and gServer point at locals of main(), set before the benchmarks run and valid until they
// have finished.
QTemporaryDir* gDir = nullptr;
FeedServer* gServer = nullptr;
// Resource paths of the packed files, filled by main(); both the seeding baseline and the per-file
// figures use it.
QStringList gBuiltIn;
// The payload of the download: 10485760 equal bytes, shared by the server's route, the expected
// hash and the byte counts.
const QByteArray gBig = QByteArray(10 * 1024 * 1024, 'd');

// The generated files laid out by kind under ":/" as the program ships
// them.
QString packBuiltIn()
{
    const QString root = gDir->filePath(QStringLiteral("builtin"));
    // Maps a file's ending to its folder; .bup and .bin share one. Every folder name contains
    // "-firmware", which main() relies on to find the files again.
    static const QMap<QString, QString> kinds = {
        {"dup", "kxdirect-firmware"}, {"xup", "xup-firmware"}, {"evcsup", "other-firmware/evcs"},
        {"bup", "ble-firmware"},      {"bin", "ble-firmware"}, {"vup", "vup-firmware"}};
    QDirIterator walk(gGenerated, QDir::Files);
    while (walk.hasNext()) {
        const QFileInfo file(walk.next());
        // suffix() is the text after the last dot, so "a.1.dup" goes by "dup". An ending that is
        // not in the map yields an empty folder and the file is left out.
        const QString folder = kinds.value(file.suffix());
        if (folder.isEmpty())
            continue;
        QDir().mkpath(root + QLatin1Char('/') + folder);
        QFile::copy(file.filePath(),
                    root + QLatin1Char('/') + folder + QLatin1Char('/') + file.fileName());
    }
    // main() takes an empty string as success and any other as the error text.
    return LibraryFixture::pack(root, gDir->filePath(QStringLiteral("builtin.rcc")));
}

// A new data folder for each pass makes the library start empty every time. The folder is declared
// first, so it is removed only after the library has been destroyed.
void BM_SeedLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir data;
        FirmwareManagerSetup setup;
        setup.dataFolder = data.path();
        FirmwareManagerIface library(setup);
        QEventLoop loop;
        // Connected before start(), so that the signal ending the loop cannot be missed.
        QObject::connect(&library, &FirmwareManagerIface::firmwaresReady, &loop, &QEventLoop::quit);
        library.start(0);
        loop.exec();
    }
    state.counters["files"] = double(gBuiltIn.size());
    state.counters["per_file"] =
        benchmark::Counter(double(gBuiltIn.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

// The baseline for seeding: each built-in file is read from the resources, hashed and written to a
// new temporary folder, whose creation and removal are timed as well.
void BM_HashAndCopy(benchmark::State& state)
{
    for (auto _ : state) {
        QTemporaryDir data;
        for (const QString& path : std::as_const(gBuiltIn)) {
            QFile in(path);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = in.readAll();
            benchmark::DoNotOptimize(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
            QFile out(data.filePath(QFileInfo(path).fileName()));
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
        }
    }
    state.counters["per_file"] =
        benchmark::Counter(double(gBuiltIn.size()), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_Download10MiB(benchmark::State& state)
{
    // Worked out once, outside the timed loop. The manager is given this hash along with the URL,
    // and the file name removed below is built from it.
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(gBig, QCryptographicHash::Md5).toHex());
    const QString folder = gDir->filePath(QStringLiteral("downloads"));
    QDir().mkpath(folder);
    DownloadManager manager(nullptr);
    // Carries the certificate authority that the loopback server's certificate is checked against;
    // curl is given the same one below.
    manager.setSslConfiguration(gServer->clientConfiguration());
    for (auto _ : state) {
        // Removes the file of the pass before, so that each pass has to fetch it again.
        QFile::remove(QDir(folder).filePath(hash + QStringLiteral(".bin")));
        QEventLoop loop;
        QObject::connect(&manager, &DownloadManager::downloadSucceeded, &loop, &QEventLoop::quit);
        // The handler captures the loop by reference. With the loop as context object, the
        // connection cannot outlive it.
        QObject::connect(&manager, &DownloadManager::downloadFailed, &loop,
                         [&](QString, QString error) {
                             state.SkipWithError(error.toStdString().c_str());
                             loop.quit();
                         });
        manager.downloadUrl(gServer->url(QStringLiteral("/big.bin")), folder, hash,
                            QStringLiteral("big"), QStringLiteral("bin"));
        // The server lives on this thread too, so this loop both serves the file and waits for the
        // download to end.
        loop.exec();
        // The manager is reused, so this pass's connections are dropped before the next pass adds
        // its own.
        QObject::disconnect(&manager, nullptr, &loop, nullptr);
    }
    // Total bytes over all passes, from which the library reports bytes per second.
    state.SetBytesProcessed(state.iterations() * gBig.size());
}

void BM_CurlDownload10MiB(benchmark::State& state)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        state.SkipWithError("curl is not installed");
        return;
    }
    // curl reads its authorities from a file, so the client configuration's certificates are
    // written out one after another as PEM.
    const QString ca = gDir->filePath(QStringLiteral("ca.pem"));
    QFile caFile(ca);
    if (caFile.open(QIODevice::WriteOnly))
        for (const QSslCertificate& certificate : gServer->clientConfiguration().caCertificates())
            caFile.write(certificate.toPem());
    // Closing flushes the buffered text; curl is another process and would otherwise find an
    // incomplete file.
    caFile.close();
    for (auto _ : state) {
        QProcess process;
        // The output goes to /dev/null, so curl's time has no disk write in it, but it does
        // include starting the process.
        process.start(curl, {QStringLiteral("-s"), QStringLiteral("--cacert"), ca,
                             QStringLiteral("-o"), QStringLiteral("/dev/null"),
                             gServer->url(QStringLiteral("/big.bin")).toString()});
        // The server answers on this thread: the loop runs until curl ends.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // A process that could not be started never emits finished(), and the loop would then wait
        // forever.
        if (process.state() != QProcess::NotRunning)
            loop.exec();
        if (process.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * gBig.size());
}

// Wall-clock time is needed here: curl works in another process, and the processor time of this
// one would miss it.
BENCHMARK(BM_SeedLibrary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HashAndCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download10MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlDownload10MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    gGenerated = tcBuildFile(BENCH_FIRMWARE_DIR);
    // Moves the standard paths to test locations, so that the benchmark stays out of the user's
    // real data. It has to come before anything asks for such a path.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TamseloBench"));
    // Declared before the server, so the folder is still there while the server is being
    // destroyed.
    QTemporaryDir dir;
    gDir = &dir;
    const QString packed = packBuiltIn();
    if (!packed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(packed));
        return 1;
    }
    // The resource root also holds files that are not firmware, so only paths with "-firmware/" in
    // them are kept, such as ":/other-firmware/evcs/x.evcsup".
    QDirIterator walk(QStringLiteral(":/"), QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (path.contains(QLatin1String("-firmware/")))
            gBuiltIn << path;
    }
    FeedServer server(dir.path());
    if (!server.error().isEmpty() || !server.listening()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    // The route must be in place before the benchmarks run, as both downloads ask for this path.
    server.setRoute(QStringLiteral("/big.bin"), {200, gBig, {}, false, 0});
    gServer = &server;

    const BenchSummary summary = BenchSummary::run(argc, argv);
    const auto* seed = summary.find("BM_SeedLibrary/real_time");
    const auto* plain = summary.find("BM_HashAndCopy/real_time");
    // Both results must exist and the divisor must be above zero. The count is cast because the
    // width of qsizetype varies by platform, while %lld needs a long long.
    if (seed && plain && plain->realNsPerCall > 0)
        std::printf("seeding / hash+copy: %.2f (%lld files)\n",
                    seed->realNsPerCall / plain->realNsPerCall, qlonglong(gBuiltIn.size()));
    const auto* ours = summary.find("BM_Download10MiB/real_time");
    const auto* curl = summary.find("BM_CurlDownload10MiB/real_time");
    if (ours && curl && curl->realNsPerCall > 0)
        std::printf("download / curl: %.2f\n", ours->realNsPerCall / curl->realNsPerCall);
    return 0;
}
