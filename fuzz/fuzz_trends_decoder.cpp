// Feeds arbitrary push replies, sample bytes and time references, as a
// device sends them, to the decoder that turns them into timed values.
// Layout: the last time reference, the active tuple's time reference and
// UTC seconds, the clock (four bytes each, little-endian), from which the
// correction is made as a fetch makes it; a count of registers (1 to 8) and
// a byte per register choosing its dictionary entry; a count (0 to 15) of
// reboots of four bytes; a count (0 to 15) of time tuples of eight bytes;
// then push replies: trend index, interval (two bytes), time reference of
// the newest sample (four bytes), length byte and sample bytes.
// Invariants: no register gets more timed values than its replies hold
// samples, and each trend keeps about its retention limit of samples.

#include "fuzz/FuzzKit.h"
#include "trends/TrendsDecoder.h"
#include "trends/TrendsTimeChain.h"

#include <QtCore/QJsonObject>
#include <QtCore/QtEndian>

#include <cstddef>
#include <cstdint>

namespace {

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool has(size_t n) const { return mAt + n <= mSize; }
    quint8 byte() { return has(1) ? mData[mAt++] : 0; }
    template <typename T> T number()
    {
        const T v = has(sizeof(T)) ? qFromLittleEndian<T>(mData + mAt) : T(0);
        mAt += sizeof(T);
        return v;
    }
    quint16 u16() { return number<quint16>(); }
    quint32 u32() { return number<quint32>(); }
    QByteArray bytes(size_t n)
    {
        const size_t take = has(n) ? n : (mAt < mSize ? mSize - mAt : 0);
        const QByteArray out(reinterpret_cast<const char*>(mData + mAt), qsizetype(take));
        mAt += n;
        return out;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Dictionary entries of the kinds trend registers have.
QJsonObject definition(quint8 choice)
{
    static const char* const types[] = {"un8", "sn8", "un16", "sn16", "un32", "sn32"};
    static const QJsonObject kinds[] = {
        {},
        {{"scale", 10}},
        {{"display_decimals", "tempk"}},
        {{"display_decimals", "tempc"}, {"scale", 100}},
        {{"display_decimals", "interpret"}},
        {{"isAuxiliaryInput", true}, {"auxiliaryMode", 1}},
        {{"scale", 0.5}},
    };
    QJsonObject def = kinds[(choice / 6) % 7];
    def.insert("type", types[choice % 6]);
    return def;
}

int sampleBytes(const QJsonObject& def)
{
    if (def.value("display_decimals") == QLatin1String("interpret") ||
        def.value("isAuxiliaryInput").toBool())
        return 2;
    const QString type = def.value("type").toString();
    return type.endsWith(QLatin1String("8")) ? 1 : type.endsWith(QLatin1String("32")) ? 4 : 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzkit::quiet();
    Reader in(data, size);
    TrendsState state;
    state.lastTimeRef = in.u32();
    state.activeTimeTupleTRef = in.u32();
    state.activeTimeTupleTs = in.u32();
    const qint64 now = in.u32();
    state.correction = TrendsTimeChain::correction(now, state.activeTimeTupleTRef,
                                                   state.activeTimeTupleTs, state.lastTimeRef);
    const int registers = 1 + in.byte() % TrendsState::kMaxTrends;
    for (int i = 0; i < registers; ++i) {
        const quint16 reg = quint16(0x1000 + i);
        state.availableKxregs.append(reg);
        state.kxregDefinitions.insert(reg, definition(in.byte()));
    }
    for (int n = in.byte() % 16; n > 0; --n)
        state.reboots.append(in.u32());
    for (int n = in.byte() % 16; n > 0; --n) {
        const quint32 ref = in.u32();
        state.timeTuples.append({ref, in.u32()});
    }
    QHash<quint16, qsizetype> samples;
    while (in.has(8)) {
        const quint8 trend = in.byte() % TrendsState::kMaxTrends;
        TrendBurst burst;
        burst.interval = in.u16();
        burst.timeRef = in.u32();
        burst.data = in.bytes(in.byte());
        state.burstData[trend].append(burst);
        if (trend < state.availableKxregs.size())
            samples[state.availableKxregs.at(trend)] +=
                burst.data.size() /
                sampleBytes(state.kxregDefinitions.value(state.availableKxregs.at(trend)));
    }

    TrendsDecoder decoder(state);
    decoder.buildTrendsData();
    for (auto it = state.trendData.cbegin(); it != state.trendData.cend(); ++it)
        fuzzkit::check(it.value().size() <= samples.value(it.key()), "no more values than samples");
    for (auto it = state.burstData.cbegin(); it != state.burstData.cend(); ++it) {
        qsizetype kept = 0;
        for (qsizetype i = 0; i + 1 < it.value().size(); ++i)
            kept += it.value().at(i).data.size();
        fuzzkit::check(kept < qsizetype(TrendsDecoder::kMaxSamplesPerTrend) * 4,
                       "a trend keeps its retention limit");
    }
    return 0;
}
