// Reading CBOR from a peer, next to Qt's own reader of the same bytes:
//  - a large valid array (as many items as one read may build, of mixed
//    short kinds), read as a Cbor value and as a QCborValue;
//  - a hostile one, an indefinite array of 8 MiB of single-byte items,
//    which the Cbor reader refuses once it passes its item cap, while
//    QCborValue reads it whole.
// Time comes from the benchmark runs; peak memory from one read in a forked
// child, its peak resident size less that of a child that reads nothing.
// Prints each case and the Cbor reader's cost as a multiple of Qt's.

#include "registers/support/Cbor.h"

#include <QtCore/QByteArray>
#include <QtCore/QCborValue>
#include <QtCore/QDataStream>

#include "bench/BenchSummary.h"
#include "bench/ChildPeak.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

namespace {

// Unsigned, one-byte unsigned, short text, negative and true, in turn.
QByteArray validArray()
{
    const QByteArray pattern[] = {QByteArray::fromHex("01"), QByteArray::fromHex("1864"),
                                  QByteArray::fromHex("626162"), QByteArray::fromHex("20"),
                                  QByteArray::fromHex("F5")};
    const qsizetype count = Cbor::MaxItems - 1; // the outer array is an item too
    QByteArray bytes = QByteArray::fromHex("9A") + QByteArray(4, '\0');
    for (int shift = 0; shift < 4; ++shift)
        bytes[4 - shift] = char((quint32(count) >> (8 * shift)) & 0xFF);
    for (qsizetype i = 0; i < count; ++i)
        bytes += pattern[i % 5];
    return bytes;
}

QByteArray hostileArray()
{
    QByteArray bytes(8 * 1024 * 1024 + 2, '\0');
    bytes[0] = char(0x9F);
    bytes[bytes.size() - 1] = char(0xFF);
    return bytes;
}

const QByteArray& valid()
{
    static const QByteArray bytes = validArray();
    return bytes;
}

const QByteArray& hostile()
{
    static const QByteArray bytes = hostileArray();
    return bytes;
}

bool readCbor(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    Cbor value;
    const bool ok = value.read(stream);
    benchmark::DoNotOptimize(value);
    return ok;
}

bool readQCborValue(const QByteArray& bytes)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(bytes, &error);
    benchmark::DoNotOptimize(value);
    return error.error == QCborError::NoError;
}

void BM_QCborValueValidArray(benchmark::State& state)
{
    for (auto _ : state) {
        if (!readQCborValue(valid()))
            state.SkipWithError("refused a valid array");
    }
    state.SetBytesProcessed(state.iterations() * valid().size());
}

void BM_CborValidArray(benchmark::State& state)
{
    for (auto _ : state) {
        if (!readCbor(valid()))
            state.SkipWithError("refused a valid array");
    }
    state.SetBytesProcessed(state.iterations() * valid().size());
}

void BM_CborHostileArray(benchmark::State& state)
{
    for (auto _ : state) {
        if (readCbor(hostile()))
            state.SkipWithError("read past the item cap");
    }
}

BENCHMARK(BM_QCborValueValidArray);
BENCHMARK(BM_CborValidArray);
BENCHMARK(BM_CborHostileArray);

struct PeakMemory
{
    double cborValidMiB = -1, qtValidMiB = -1, cborHostileMiB = -1, qtHostileMiB = -1;
};

// Before any benchmark runs, so no child reuses pages that an earlier read
// left in the allocator.
PeakMemory measurePeaks()
{
    valid();
    hostile();
    const long base = childPeakKiB([] {});
    const auto peak = [base](const std::function<void()>& work) {
        const long kib = childPeakKiB(work);
        return kib < 0 || base < 0 ? -1.0 : double(kib - base) / 1024.0;
    };
    PeakMemory m;
    m.cborValidMiB = peak([] { readCbor(valid()); });
    m.qtValidMiB = peak([] { readQCborValue(valid()); });
    m.cborHostileMiB = peak([] { readCbor(hostile()); });
    m.qtHostileMiB = peak([] { readQCborValue(hostile()); });
    return m;
}

double ratio(double a, double b)
{
    return b > 0 ? a / b : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const PeakMemory memory = measurePeaks();
    const BenchSummary summary = BenchSummary::run(argc, argv);

    std::printf("\nsummary (%lld items, %lld bytes valid; %lld bytes hostile):\n",
                static_cast<long long>(Cbor::MaxItems), static_cast<long long>(valid().size()),
                static_cast<long long>(hostile().size()));
    const BenchSummary::Result* qt = summary.find("BM_QCborValueValidArray");
    const BenchSummary::Result* cbor = summary.find("BM_CborValidArray");
    if (qt && cbor)
        std::printf("  valid array    Cbor %8.2f ms  QCborValue %8.2f ms  time x%.2f\n",
                    cbor->cpuNsPerCall / 1e6, qt->cpuNsPerCall / 1e6,
                    ratio(cbor->cpuNsPerCall, qt->cpuNsPerCall));
    std::printf("  valid array    Cbor %8.2f MiB QCborValue %8.2f MiB peak x%.2f\n",
                memory.cborValidMiB, memory.qtValidMiB,
                ratio(memory.cborValidMiB, memory.qtValidMiB));
    if (const BenchSummary::Result* hostileRead = summary.find("BM_CborHostileArray"))
        std::printf("  hostile array  Cbor refuses in %.2f ms\n", hostileRead->cpuNsPerCall / 1e6);
    std::printf("  hostile array  Cbor %8.2f MiB QCborValue %8.2f MiB peak x%.2f\n",
                memory.cborHostileMiB, memory.qtHostileMiB,
                ratio(memory.cborHostileMiB, memory.qtHostileMiB));
    return 0;
}
