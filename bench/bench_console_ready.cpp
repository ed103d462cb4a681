// Opening a remote console on the local network: the time from prepareLan to
// `ready`, on a cache miss (the gateway's digest, then the module's download,
// check and unpacking) and on a hit (the digest only), each beside a plain
// HTTPS fetch of the same bytes from the same fake gateway. Prints the
// medians and their ratios. Options: --module-mib=N (default 8), --runs=N
// (default 5). Timings are printed, never asserted.

#include "bench/BenchLoop.h"
#include "gateway/console/RemoteConsoleController.h"
#include "security/websession/LocalSessionManager.h"
#include "tests/sim/FakeConsoleHost.h"
#include "tests/sim/TestPki.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// This is a limit for each single wait, not a delay. timeFetch waits once per file, so three files
// that hang just under it could take nearly six minutes without counting as failed.
constexpr int kWaitMs = 120000;
const QString kGateway = QStringLiteral("127.0.31.2");

using BenchLoop::option;

template <typename Condition> bool waitFor(Condition condition)
{
    return BenchLoop::waitFor(condition, kWaitMs);
}

// The vector comes by value, so sorting leaves the caller's run order alone. It must hold at least
// one value. Five values give index 2, the true middle, while four also give index 2, the upper of
// the two middle ones.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One prepare to `ready`, in milliseconds; negative when it failed.
double timePrepare(RemoteConsoleController& controller)
{
    // Two flags are kept because a failure must end the wait too: `failed` sets only `done`, while
    // `ready` sets both.
    bool done = false;
    bool ok = false;
    // Both signals are connected before prepareLan, so one emitted during that call is still
    // caught.
    const auto readyConnection =
        QObject::connect(&controller, &RemoteConsoleController::ready, [&] { done = ok = true; });
    const auto failedConnection =
        QObject::connect(&controller, &RemoteConsoleController::failed, [&](const QString& e) {
            std::fprintf(stderr, "prepare failed: %s\n", qPrintable(e));
            done = true;
        });
    QElapsedTimer timer;
    timer.start();
    controller.prepareLan(kGateway, QString(), false, false, QStringLiteral("c0ffee"));
    const bool answered = waitFor([&] { return done; });
    // The clock is read before the disconnects and close(), so tidying up is not part of the
    // figure.
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // The lambdas hold references to this call's locals, and the controller lives on into the next
    // call. Left connected, they would write to variables that no longer exist.
    QObject::disconnect(readyConnection);
    QObject::disconnect(failedConnection);
    controller.close();
    return answered && ok ? ms : -1;
}

// A plain GET of the listed files, one after the other, in milliseconds.
double timeFetch(QNetworkAccessManager& network, const QString& origin, const QStringList& names)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString& name : names) {
        // The next request starts only once the previous reply has finished, so the result is the
        // sum of the transfers and not of overlapping ones.
        QNetworkReply* reply = network.get(QNetworkRequest(QUrl(origin + "/gui-v2/" + name)));
        // Ignoring TLS errors holds for one reply only, so each new reply needs its own
        // connection, made before the event loop runs.
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                         [reply] { reply->ignoreSslErrors(); });
        if (!waitFor([reply] { return reply->isFinished(); }))
            return -1;
        // Taking the body out is part of the timed fetch. deleteLater leaves the deletion to a
        // later turn of the event loop.
        reply->readAll();
        reply->deleteLater();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Qt derives its per-application standard paths from these two names, so they are set before
    // anything can ask for a path.
    QCoreApplication::setOrganizationName(QStringLiteral("TamseloConnectBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_console_ready"));
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    const int mib = option(argc, argv, "--module-mib=", 8);
    const int runs = option(argc, argv, "--runs=", 5);

    QTemporaryDir pkiDir;
    TestPki pki(pkiDir.path(), QStringLiteral("bench"));
    if (!pki.error().isEmpty()) {
        std::fprintf(stderr, "pki: %s\n", qPrintable(pki.error()));
        return 1;
    }
    // The test authority is added to the default authorities, not put in their place. The default
    // has to change before the controller and the network manager below open connections, because
    // a connection takes its configuration when it is made.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(QSslCertificate::fromData(pki.caPem()));
    QSslConfiguration::setDefaultConfiguration(config);

    // Random bytes: compression gains nothing, so the download is the size.
    QByteArray module(mib * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes for a given size in every run of the program.
    QRandomGenerator generator(31);
    // fillRange counts 32-bit words, hence the division by four: 8 MiB is 8388608 bytes, or
    // 2097152 words. A whole number of MiB always divides evenly, so no byte stays uninitialized.
    generator.fillRange(reinterpret_cast<quint32*>(module.data()), module.size() / 4);
    const FakeConsoleHost::Build build = FakeConsoleHost::standInBuild(module);
    FakeConsoleHost gateway(pki, QHostAddress(kGateway));
    if (!gateway.listen()) {
        std::fprintf(stderr, "the fake gateway cannot listen on %s\n", qPrintable(kGateway));
        return 1;
    }
    gateway.serve(QStringLiteral("/gui-v2/"), build.files);
    // prepareLan is given the address without a port, so the fake gateway's port is registered
    // here first. It is read after listen() has succeeded.
    LocalSessionManager::instance()->setWebPorts(kGateway, 80, gateway.port());

    RemoteConsoleController controller;
    QNetworkAccessManager network;
    std::vector<double> miss, hit, missRef, hitRef;
    for (int run = 0; run < runs; ++run) {
        // The order inside a run matters: emptying the cache makes the first prepare a miss, and
        // what that one stores makes the second a hit.
        QDir(controller.cacheRoot()).removeRecursively();
        const double missMs = timePrepare(controller);
        const double hitMs = timePrepare(controller);
        const double missRefMs = timeFetch(network, gateway.origin(),
                                           {QStringLiteral("orlin-gui-v2.wasm.sha256"),
                                            QStringLiteral("orlin-gui-v2.wasm.size"),
                                            QStringLiteral("orlin-gui-v2.wasm.gz")});
        const double hitRefMs =
            timeFetch(network, gateway.origin(), {QStringLiteral("orlin-gui-v2.wasm.sha256")});
        // One negative time ends the program before anything is stored, so the four vectors keep
        // equal lengths and their medians cover the same runs.
        if (missMs < 0 || hitMs < 0 || missRefMs < 0 || hitRefMs < 0) {
            std::fprintf(stderr, "run %d did not complete\n", run + 1);
            return 1;
        }
        miss.push_back(missMs);
        hit.push_back(hitMs);
        missRef.push_back(missRefMs);
        hitRef.push_back(hitRefMs);
        std::printf("  run %d: miss %.1f ms (fetch %.1f ms), hit %.1f ms (digest %.1f ms)\n",
                    run + 1, missMs, missRefMs, hitMs, hitRefMs);
    }
    QDir(controller.cacheRoot()).removeRecursively();
    std::printf("console prepare to ready, %d MiB module, %d runs (medians)\n", mib, runs);
    // The ratio is taken between the two medians, not as a median of per-run ratios. A miss of 120
    // ms beside a fetch of 100 ms prints 1.20, so 0.20 is what preparing adds to the transfer.
    std::printf("  miss %.1f ms beside a plain fetch of the same files %.1f ms: ratio %.2f\n",
                median(miss), median(missRef), median(miss) / median(missRef));
    std::printf("  hit %.1f ms beside a plain fetch of the digest %.1f ms: ratio %.2f\n",
                median(hit), median(hitRef), median(hit) / median(hitRef));
    return 0;
}
