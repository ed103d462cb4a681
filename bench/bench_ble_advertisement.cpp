// Advertisement records of 50 simulated peers, each advertisement taken by
// the transport as discovery delivers it (merged into its cache, handed to
// the peer's device object, checked, decrypted, decoded and published when a
// value changed), beside the pure decoding of the same records and a bare
// AES-CTR step over the same bytes. Every peer alternates between two
// battery-monitor records, so each advertisement publishes.

#include "bench/BenchSummary.h"
#include "ble/BleUuids.h"
#include "ble/Encryption.h"
#include "tests/ble/AdvertiserKit.h"
#include "tests/ble/BleTestKit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLoggingCategory>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The index becomes the last byte of the peer's address, written as two hex digits, so more than
// 256 peers would no longer have distinct addresses.
constexpr int Peers = 50;
// Four header bytes in clear and 15 encrypted ones.
constexpr int RecordLength = 19;
const bletest::MemoryStore::Key key = {0xa3, 0xf1, 0xc2, 0xd4, 0xe5, 0xf6, 0x07, 0x18,
                                       0x29, 0x3a, 0x4b, 0x5c, 0x6d, 0x7e, 0x8f, 0x90};

// Counts each published value message and ignores control messages. The total runs over all
// benchmark runs, not just the reported one.
class CountingHub : public KxIf::SubscriberAbstract, public KxIf::CtrlSubscriberAbstract
{
public:
    void notify(const KxIf::Message&) override { ++values; }
    void notify(const KxIf::CtrlMessage&) override {}
    long long values = 0;
};

QString peerAddress(int n)
{
    // Peer 10 gives C0:00:00:00:01:0A. This must agree with the six bytes that Field stores as the
    // same peer's MAC.
    return QStringLiteral("C0:00:00:00:01:%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
}

// A battery-monitor record whose state of charge and voltage depend on `n`.
QByteArray record(int n)
{
    quint8 payload[16] = {};
    // Little-endian: n = 1 gives 1201, or 0x04B1, stored as B1 then 04.
    payload[2] = quint8(1200 + n);
    payload[3] = quint8((1200 + n) >> 8);
    // Only the low four bits of n survive the shift, so 17 gives the same byte as 1, but
    // neighbouring numbers always differ.
    payload[13] = quint8(n << 4);
    quint8 nonce[2] = {quint8(n), quint8(n >> 8)};
    quint8 counter[14] = {};
    // Encrypts the payload in place. The 2-byte nonce and the 14-byte counter together fill one
    // 16-byte AES block.
    Encryption::generic_aes_ctr<14>(Encryption::aes128Block, key.data(), nonce, counter, payload);
    QByteArray out;
    // The nonce travels in bytes 1 and 2, where BM_BareAesCtr reads it back, followed by the first
    // key byte.
    out.append(char(2)).append(char(nonce[0])).append(char(nonce[1])).append(char(key[0]));
    out.append(reinterpret_cast<const char*>(payload), RecordLength - 4);
    return out;
}

// The stack is declared after the adapter, store and hub it is given, so it is destroyed before
// them.
struct Field
{
    SimBleAdapter adapter;
    bletest::MemoryStore store;
    CountingHub hub;
    std::unique_ptr<bletest::AdvertiserStack> stack;
    QList<QBluetoothDeviceInfo> frames[2];
    QList<QByteArray> records[2];

    Field()
    {
        stack = std::make_unique<bletest::AdvertiserStack>(adapter, store);
        stack->setSubscriber(&hub);
        for (int p = 0; p < Peers; ++p) {
            const QString address = peerAddress(p);
            const bletest::MemoryStore::Mac mac = {0xc0, 0, 0, 0, 1, quint8(p)};
            // The key is filed under the MAC and the MAC under the address, so both entries are
            // needed to get from an address to its key.
            store.storeMacAddress(address, mac);
            store.storeAdvertisementKey(mac, key);
            for (int f = 0; f < 2; ++f) {
                // Peer 3 gets records 6 and 7. They differ in their values, so switching between
                // them is a change.
                records[f].append(record(2 * p + f));
                // The transport's frame has four more bytes before the record; the plain records
                // are kept apart for the two benchmarks that skip the transport.
                const QByteArray block = QByteArray::fromHex("1000a3a3") + records[f].last();
                frames[f].append(SimBleAdapter::makeInfo(address, QStringLiteral("peer"), -60,
                                                         {{BleUuids::companyId, block}}, {}));
            }
        }
    }
};

// Made in main, after the application object, and gone before it.
std::unique_ptr<Field> theField;

Field& field()
{
    return *theField;
}

void BM_TransportRecords(benchmark::State& state)
{
    Field& f = field();
    int turn = 0;
    for (auto _ : state) {
        for (const QBluetoothDeviceInfo& info : f.frames[turn])
            f.stack->parseDeviceInfo(info);
        // Switches between the two sets, so one iteration is one advertisement from every peer.
        turn ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * Peers);
}
BENCHMARK(BM_TransportRecords);

void BM_DecodeRecords(benchmark::State& state)
{
    Field& f = field();
    int turn = 0;
    for (auto _ : state) {
        for (const QByteArray& r : f.records[turn]) {
            // Gets the key directly, so no store lookup, cache or publishing is included.
            const auto decoded = AdvertisementRecord::decode(
                reinterpret_cast<const quint8*>(r.constData()), int(r.size()), &key);
            benchmark::DoNotOptimize(decoded.values.size());
        }
        turn ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * Peers);
}
BENCHMARK(BM_DecodeRecords);

void BM_BareAesCtr(benchmark::State& state)
{
    Field& f = field();
    int turn = 0;
    for (auto _ : state) {
        for (const QByteArray& r : f.records[turn]) {
            quint8 data[16] = {};
            // Copies 15 bytes after the header. The buffer holds 16, so a record longer than 20
            // bytes would not fit.
            std::memcpy(data, r.constData() + 4, size_t(r.size() - 4));
            const quint8 nonce[2] = {quint8(r[1]), quint8(r[2])};
            // Starts from zero for each record, as in record(), so the same key stream comes out;
            // in CTR mode, applying it again decrypts.
            quint8 counter[14] = {};
            Encryption::generic_aes_ctr<14>(Encryption::aes128Block, key.data(), nonce, counter,
                                            data);
            benchmark::DoNotOptimize(data);
        }
        turn ^= 1;
    }
    state.SetItemsProcessed(state.iterations() * Peers);
}
BENCHMARK(BM_BareAesCtr);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The work, not the formatting of its log lines.
    QLoggingCategory::setFilterRules(QStringLiteral("kx.*=false"));
    // field() dereferences this unchecked, so it must exist before the benchmarks run.
    theField = std::make_unique<Field>();
    const BenchSummary summary = BenchSummary::run(argc, argv);
    const BenchSummary::Result* transport = summary.find("BM_TransportRecords");
    const BenchSummary::Result* decode = summary.find("BM_DecodeRecords");
    const BenchSummary::Result* aes = summary.find("BM_BareAesCtr");
    std::printf("\nsummary (%d peers, %d-byte battery-monitor records, %lld values published):\n",
                Peers, RecordLength, field().hub.values);
    if (transport && aes) {
        // One call covers all peers: 100000 ns a call is 2000 ns a record, or 500000 records per
        // second.
        const double perRecord = transport->cpuNsPerCall / Peers;
        const double bare = aes->cpuNsPerCall / Peers;
        std::printf("  through the transport %10.0f records/s  bare AES-CTR %10.0f blocks/s  "
                    "time x%.1f\n",
                    1e9 / perRecord, 1e9 / bare, perRecord / bare);
    }
    if (decode && aes)
        std::printf("  decoding alone        %10.0f records/s  time x%.1f of the bare AES-CTR\n",
                    1e9 / (decode->cpuNsPerCall / Peers), decode->cpuNsPerCall / aes->cpuNsPerCall);
    // As a global it would otherwise outlive the application object, which is local to main.
    theField.reset();
    return 0;
}
