// Requests through the request/response service to a simulated peer that
// grants a credit for every chunk it takes, with the ATT writes of a plain
// link (20 bytes) and of a long-packet link (185 bytes), beside the limit
// that the write pacing and the chunk arithmetic allow: the queue sends
// three writes of four on the next event-loop pass and every fourth after
// its pacing delay, and a request costs one write per ATT piece of its chunk.

#include "bench/BenchSummary.h"
#include "tests/ble/RaruzPeerKit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QLoggingCategory>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr quint16 Register = 0xEDF0;
constexpr int ValueBytes = 40;

struct Link
{
    std::unique_ptr<bletest::RaruzPeer> peer;
    int lastDataWrites = 0;
    int requests = 0;

    explicit Link(int attLength)
    {
        // Flags 1, two instances, four credits, chunks of 64 bytes, the ATT length.
        QByteArray control = QByteArray::fromHex("0102000440");
        control.append(char(attLength)).append('\0');
        peer = std::make_unique<bletest::RaruzPeer>(control);
        if (!peer->waitAvailable())
            std::abort();
        QObject::connect(peer->sim.get(), &SimBleService::written,
                         [this](const QBluetoothUuid& characteristic, const QByteArray&) {
                             if (characteristic != peer->lastData)
                                 return;
                             ++lastDataWrites;
                             peer->grant(1);
                         });
        peer->grant(4);
    }

    // One request, until the peer has its last piece.
    void request()
    {
        const int before = lastDataWrites;
        ++requests;
        peer->service->setValue(0, Register, QByteArray(ValueBytes, char(requests)));
        while (lastDataWrites == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    double writesPerRequest() const
    {
        int writes = 0;
        for (const auto& w : peer->sim->writes)
            writes += w.characteristic == peer->data || w.characteristic == peer->lastData;
        return requests ? double(writes) / requests : 0;
    }
};

// Made in main, after the application object, and gone before it.
std::unique_ptr<Link> shortLink;
std::unique_ptr<Link> longLink;

Link& link(int attLength)
{
    return attLength == 20 ? *shortLink : *longLink;
}

void BM_Requests(benchmark::State& state)
{
    Link& l = link(int(state.range(0)));
    for (auto _ : state)
        l.request();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Requests)->Arg(20)->Arg(185)->UseRealTime();

// Requests per second that the pacing allows for this many writes a request.
double pacedLimit(double writesPerRequest)
{
    const double writesPerSecond = 4 * 1000.0 / BleServiceBase::PacedWriteDelayMs;
    return writesPerRequest > 0 ? writesPerSecond / writesPerRequest : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The work, not the formatting of its log lines.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=false"));
    shortLink = std::make_unique<Link>(20);
    longLink = std::make_unique<Link>(185);
    const BenchSummary summary = BenchSummary::run(argc, argv);
    std::printf("\nsummary (SetValues of %d value bytes; the peer grants a credit per chunk):\n",
                ValueBytes);
    for (const int att : {20, 185}) {
        const BenchSummary::Result* r =
            summary.find("BM_Requests/" + std::to_string(att) + "/real_time");
        if (!r)
            continue;
        const double perSecond = 1e9 / r->realNsPerCall;
        const double writes = link(att).writesPerRequest();
        const double limit = pacedLimit(writes);
        std::printf("  %3d-byte writes  %7.1f requests/s  %.2f writes a request  limit %7.1f "
                    "requests/s  x%.2f of the limit\n",
                    att, perSecond, writes, limit, limit > 0 ? perSecond / limit : 0);
    }
    shortLink.reset();
    longLink.reset();
    return 0;
}
