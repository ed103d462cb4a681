/*
 * Converts the trends held in TrendsState to JSON and back, in two layouts. toJson() picks the
 * layout and one of the build methods fills its data part: version 2 keeps the replies as base64
 * text beside the time chain, version 1 keeps decoded values in rows. On the way in,
 * acceptedVersion() checks the shape and, through refusal(), sizes and ranges, and its result
 * tells the caller which load method to run. The load methods skip entries they can't use rather
 * than fail. Version 2 leaves the replies undecoded, so the caller has to build the timed values
 * afterwards.
 */
#include "trends/TrendsJsonCodec.h"

#include "trends/TrendsDecoder.h"
#include "trends/TrendsLog.h"

#include <QtCore/QDebug>

#include <cmath>

namespace {

// What a trends object may hold before it is refused whole: more than a
// device can have stored, or than is worth building on the GUI thread.
constexpr int kMaxBurstsPerTrend = 65536;   // stored push replies of one trend
// Comes to 1028 bytes; refusal() converts it into a limit on the length of the base64 text.
constexpr int kMaxBurstBytes = 4 * 255 + 8; // one reply: 255 samples of 4 bytes
constexpr int kMaxRowsV1 = 4 * 1024 * 1024; // timed rows of the older form
constexpr qint64 kMaxBackupBytes = 64 * 1024 * 1024;

// Parses a hexadecimal id with or without the 0x prefix. With `validate`, bad text returns false
// and leaves `out` untouched; without it, bad text counts as 0 and the result is true, so such a
// caller has to test the value itself.
bool readHex(const QString& text, quint64* out, bool validate)
{
    QString t = text;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        t = t.mid(2);
    bool ok = false;
    const qulonglong v = t.toULongLong(&ok, 16);
    if (!ok) {
        if (validate)
            return false;
        *out = 0;
        return true;
    }
    *out = v;
    return true;
}

// Only the digits are put in upper case, so the prefix stays a small x: 0xed8d gives 0xED8D, and 5
// gives 0x0005.
QString hexId(quint16 id)
{
    return QStringLiteral("0x") + QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Tests run from the cheap outer sizes to the single replies and stop at the first reason found.
// Nothing is decoded or stored here, so a refused object costs little and leaves the state as it
// was.
QString TrendsJsonCodec::refusal(const QJsonObject& trends)
{
    const QJsonValue map = trends.value(QLatin1String("kxreg_map"));
    if (map.isArray() && map.toArray().size() > TrendsState::kMaxTrends)
        return QStringLiteral("more than %1 registers").arg(TrendsState::kMaxTrends);
    const QJsonValue data = trends.value(QLatin1String("data"));
    if (data.isArray() && data.toArray().size() > kMaxRowsV1)
        return QStringLiteral("too many rows");
    // The remaining tests concern version 2 only. Data that is absent or of another type passes
    // here, because acceptedVersion() judges the shape on its own.
    if (!data.isObject())
        return {};
    const QJsonObject d = data.toObject();
    // A missing correction is no reason to refuse; loadJsonData_v2() then takes 1.0.
    const QJsonValue correction = d.value(QLatin1String("correction"));
    if (correction.isDouble() && !std::isfinite(correction.toDouble()))
        return QStringLiteral("a correction that is not finite");
    // The time words are read through a 64-bit integer: a number beyond one
    // is no time the program wrote, and converting it would be undefined.
    for (const char* key : {"lastTimeRef", "activeTimeTupleTRef", "activeTimeTupleTs"}) {
        // Written as a negated less-than so that a NaN, which fails every comparison, is refused
        // too. A missing key reads as 0 and passes.
        if (!(std::abs(d.value(QLatin1String(key)).toDouble()) < 9.2e18))
            return QStringLiteral("a time reference out of range");
    }
    for (const char* key : {"reboots", "timeTuples"}) {
        if (d.value(QLatin1String(key)).toArray().size() > TrendsState::kMaxListEntries)
            return QStringLiteral("too many %1").arg(QLatin1String(key));
    }
    const QJsonObject bursts = d.value(QLatin1String("burstData")).toObject();
    // The loader narrows each key to an eight-bit index, so 256 entries are as many as it can keep
    // apart.
    if (bursts.size() > 256)
        return QStringLiteral("too many trends");
    for (auto it = bursts.begin(); it != bursts.end(); ++it) {
        const QJsonArray records = it->toObject().value(QLatin1String("burstData")).toArray();
        if (records.size() > kMaxBurstsPerTrend)
            return QStringLiteral("too many replies");
        for (const QJsonValue& r : records) {
            // Measures the text before any decoding. Base64 makes 4 characters of 3 bytes, so 1028
            // bytes need 343 groups or 1372 characters, and the 16 extra put the limit at 1388.
            if (r.toObject().value(QLatin1String("data")).toString().size() >
                (kMaxBurstBytes + 2) / 3 * 4 + 16)
                return QStringLiteral("an oversized reply");
        }
    }
    return {};
}

TrendsJsonCodec::TrendsJsonCodec(TrendsState& state, TrendsDecoder& decoder)
    : mState(state), mDecoder(decoder)
{
}

// The map is written in the order of availableKxregs, and both layouts lean on that order: version
// 2 keys its replies by position in it, version 1 lines up each row's values with it.
QJsonDocument TrendsJsonCodec::toJson(bool asRows) const
{
    QJsonObject trends;
    QJsonArray map;
    for (quint16 id : mState.availableKxregs)
        map.append(hexId(id));
    trends.insert(QLatin1String("kxreg_map"), map);
    // Rows are written only if there are values and no replies to lose. A wholly empty state
    // therefore goes out as version 2, even when rows were asked for.
    const bool v1 = asRows && mState.burstData.isEmpty() && !mState.trendData.isEmpty();
    trends.insert(QLatin1String("version"), v1 ? 1 : 2);
    if (v1)
        trends.insert(QLatin1String("data"), buildJsonData_v1());
    else
        trends.insert(QLatin1String("data"), buildJsonData_v2());
    return QJsonDocument(QJsonObject{{QLatin1String("trends"), trends}});
}

// The 32-bit words are widened to qint64 because QJsonValue has no unsigned constructor, and a
// word above 2147483647 has to stay positive.
QJsonObject TrendsJsonCodec::buildJsonData_v2() const
{
    QJsonObject data;
    data.insert(QLatin1String("correction"), mState.correction);
    data.insert(QLatin1String("lastTimeRef"), qint64(mState.lastTimeRef));
    data.insert(QLatin1String("activeTimeTupleTRef"), qint64(mState.activeTimeTupleTRef));
    data.insert(QLatin1String("activeTimeTupleTs"), qint64(mState.activeTimeTupleTs));
    QJsonArray reboots;
    for (quint32 r : mState.reboots)
        reboots.append(qint64(r));
    data.insert(QLatin1String("reboots"), reboots);
    QJsonArray tuples;
    for (const TrendTimeTuple& t : mState.timeTuples)
        tuples.append(QJsonObject{{QLatin1String("timeRef"), qint64(t.first)},
                                  {QLatin1String("ts"), qint64(t.second)}});
    data.insert(QLatin1String("timeTuples"), tuples);

    // Every index up to the highest one held gets an entry, an empty one
    // where nothing was stored.
    int highest = -1;
    // The highest index is searched for over all keys. It stays -1 when no replies are held, and
    // the loop below then writes no entry.
    for (auto it = mState.burstData.cbegin(); it != mState.burstData.cend(); ++it)
        highest = std::max(highest, int(it.key()));
    QJsonObject bursts;
    for (int i = 0; i <= highest; ++i) {
        // An index past the end of the register list is still written, with register 0, so that
        // its replies are kept.
        const quint16 reg = i < mState.availableKxregs.size() ? mState.availableKxregs.at(i) : 0;
        QJsonObject extra;
        const quint8 mode = mDecoder.auxiliaryMode(reg);
        // 255 means that the register has no auxiliary mode. The two keys are then left out, and
        // the loader falls back to false and 255 for them.
        if (mode != 255) {
            extra.insert(QLatin1String("isAuxiliaryInput"), true);
            extra.insert(QLatin1String("auxiliaryMode"), int(mode));
        }
        if (mDecoder.isTemperatureKxReg(reg)) {
            const QJsonValue dd =
                mState.kxregDefinitions.value(reg).value(QLatin1String("display_decimals"));
            extra.insert(QLatin1String("temperatureUnit"),
                         dd.isString() ? dd.toString() : QString());
        }
        QJsonArray records;
        for (const TrendBurst& b : mState.burstData.value(quint16(i)))
            records.append(
                QJsonObject{{QLatin1String("data"), QString::fromLatin1(b.data.toBase64())},
                            {QLatin1String("timeRef"), qint64(b.timeRef)},
                            {QLatin1String("interval"), qint64(b.interval)}});
        // QJsonObject sorts its keys as text, so "10" comes before "2". The index has to be read
        // from the key, never from the position of the entry.
        bursts.insert(QString::number(i), QJsonObject{{QLatin1String("kxregId"), hexId(reg)},
                                                      {QLatin1String("extra"), extra},
                                                      {QLatin1String("burstData"), records}});
    }
    data.insert(QLatin1String("burstData"), bursts);
    return data;
}

// Gathers the values of all registers by time stamp first, because registers need not share their
// times. If one register has values at 100 and 200 and a second only at 200, the rows are 100 with
// a value and a null, then 200 with two values.
QJsonArray TrendsJsonCodec::buildJsonData_v1() const
{
    QMap<qint64, QHash<quint16, float>> rows;
    for (quint16 reg : mState.availableKxregs) {
        const QMap<qint64, float> values = mState.trendData.value(reg);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            rows[it.key()].insert(reg, it.value());
    }
    QJsonArray out;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
        QJsonArray v;
        // Walks the full register list for each row, so every row has one cell per register and
        // the columns match kxreg_map.
        for (quint16 reg : mState.availableKxregs) {
            const auto value = row->constFind(reg);
            v.append(value == row->cend() ? QJsonValue(QJsonValue::Null)
                                          : QJsonValue(double(*value)));
        }
        out.append(QJsonObject{{QLatin1String("ts"), row.key()}, {QLatin1String("v"), v}});
    }
    return out;
}

// Adds to the lists already in the state instead of replacing them, so callers that want only the
// file's content reset the state first. Order matters inside: registers, then definitions, then
// the time chain and the replies.
void TrendsJsonCodec::loadJsonData_v2(const QJsonObject& trends)
{
    const QJsonArray map = trends.value(QLatin1String("kxreg_map")).toArray();
    for (const QJsonValue& v : map) {
        if (!v.isString())
            continue;
        quint64 id = 0;
        readHex(v.toString(), &id, false);
        // Text that didn't parse arrives here as 0 and is dropped with the rest. The zero test
        // looks at the narrowed id, so 0x10000 is refused as well.
        if (id > 0xFFFFFFFFULL || quint16(id) == 0 ||
            mState.availableKxregs.contains(quint16(id)) ||
            mState.availableKxregs.size() >= TrendsState::kMaxTrends) {
            tcWarning(lcTrends).noquote() << "loadJsonData_v2"
                                          << "Invalid KXREG in kxreg_map:" << v.toString();
            continue;
        }
        mState.availableKxregs.append(quint16(id));
    }
    // Has to follow the register list and precede the replies, whose entries write their own keys
    // into the definitions further down.
    mDecoder.loadDefinitions();

    const QJsonObject data = trends.value(QLatin1String("data")).toObject();
    const QJsonValue correction = data.value(QLatin1String("correction"));
    mState.correction =
        correction.isDouble() && std::isfinite(correction.toDouble()) ? correction.toDouble() : 1.0;
    // Goes through qint64 because converting a negative or too large double straight to quint32 is
    // undefined. This way 4294967296 wraps to 0, and refusal() keeps these three keys within what
    // qint64 can hold.
    const auto word = [](const QJsonValue& v) {
        return quint32(qint64(v.toDouble()));
    };
    mState.lastTimeRef = word(data.value(QLatin1String("lastTimeRef")));
    mState.activeTimeTupleTRef = word(data.value(QLatin1String("activeTimeTupleTRef")));
    mState.activeTimeTupleTs = word(data.value(QLatin1String("activeTimeTupleTs")));

    QList<quint32> reboots;
    for (const QJsonValue& v : data.value(QLatin1String("reboots")).toArray()) {
        if (v.isDouble())
            reboots.append(quint32(v.toInteger()));
    }
    // Sorted largest first whatever the order in the file, then put behind the entries already
    // held.
    std::sort(reboots.begin(), reboots.end(), std::greater<quint32>());
    mState.reboots.append(reboots);

    QList<TrendTimeTuple> tuples;
    for (const QJsonValue& v : data.value(QLatin1String("timeTuples")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject o = v.toObject();
        tuples.append({quint32(o.value(QLatin1String("timeRef")).toInteger()),
                       quint32(o.value(QLatin1String("ts")).toInteger())});
    }
    // Compares the time reference alone, largest first. The stable sort leaves tuples with equal
    // references in the order of the file.
    std::stable_sort(
        tuples.begin(), tuples.end(),
        [](const TrendTimeTuple& a, const TrendTimeTuple& b) { return a.first > b.first; });
    mState.timeTuples.append(tuples);

    const QJsonObject bursts = data.value(QLatin1String("burstData")).toObject();
    for (auto it = bursts.begin(); it != bursts.end(); ++it) {
        bool ok = false;
        const qulonglong n = it.key().toULongLong(&ok);
        const quint8 index = ok && n <= 0xFFFFFFFFULL ? quint8(n) : 0;
        const QJsonObject entry = it->toObject();
        quint64 id = 0;
        readHex(entry.value(QLatin1String("kxregId")).toString(), &id, false);
        const quint16 reg = id <= 0xFFFFFFFFULL ? quint16(id) : 0;
        const QJsonObject extra = entry.value(QLatin1String("extra")).toObject();
        // Creates the definition if the register has none. Missing extras overwrite earlier values
        // too: an empty unit, false, and 255 for no auxiliary mode.
        QJsonObject& def = mState.kxregDefinitions[reg];
        def.insert(QLatin1String("temperatureUnit"),
                   extra.value(QLatin1String("temperatureUnit")).toString());
        def.insert(QLatin1String("isAuxiliaryInput"),
                   extra.value(QLatin1String("isAuxiliaryInput")).toBool(false));
        def.insert(QLatin1String("auxiliaryMode"),
                   extra.value(QLatin1String("auxiliaryMode")).toInt(255) & 0xFF);
        // Creates the list even if the entry holds no replies, so an empty trend keeps its index
        // when saved again. It also means that burstData no longer counts as empty, which toJson()
        // looks at. Entries that end up at the same index are joined.
        QList<TrendBurst>& list = mState.burstData[index];
        for (const QJsonValue& r : entry.value(QLatin1String("burstData")).toArray()) {
            if (!r.isObject())
                continue;
            const QJsonObject o = r.toObject();
            TrendBurst b;
            b.data = QByteArray::fromBase64(o.value(QLatin1String("data")).toString().toLatin1());
            b.timeRef = quint32(o.value(QLatin1String("timeRef")).toInteger());
            b.interval = quint32(o.value(QLatin1String("interval")).toInteger());
            list.append(b);
        }
    }
}

// Stores timed values directly through addSample(), so no replies or time chain are set and
// nothing is left to decode. The register list is replaced, while samples are added to what is
// held.
void TrendsJsonCodec::loadJsonData_v1(const QJsonObject& trends)
{
    mState.availableKxregs.clear();
    for (const QJsonValue& v : trends.value(QLatin1String("kxreg_map")).toArray()) {
        if (!v.isString())
            continue;
        quint64 id = 0;
        // Parses strictly, unlike the version 2 loader, so unreadable text is reported as such
        // instead of turning into register 0.
        if (!readHex(v.toString(), &id, true) || id > 0xFFFFFFFFULL) {
            tcWarning(lcTrends).noquote() << "loadJsonData_v1"
                                          << "Invalid KXREG in kxreg_map:" << v.toString();
            continue;
        }
        mState.availableKxregs.append(quint16(id));
    }
    for (const QJsonValue& v : trends.value(QLatin1String("data")).toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject row = v.toObject();
        if (!row.contains(QLatin1String("ts")) || !row.contains(QLatin1String("v"))) {
            tcWarning(lcTrends).noquote() << "loadJsonData_v1"
                                          << "Malformed data entry in JSON";
            continue;
        }
        const double ts = double(row.value(QLatin1String("ts")).toInteger());
        const QJsonArray values = row.value(QLatin1String("v")).toArray();
        // Value i of a row belongs to register i of the list built above. The shorter of the two
        // ends the loop, so surplus values are ignored and a short row leaves its last registers
        // without a sample.
        for (int i = 0; i < values.size() && i < mState.availableKxregs.size(); ++i) {
            const QJsonValue value = values.at(i);
            // Nulls are the cells that buildJsonData_v1() writes where a register has no value at
            // that time. A value of exactly 9999 or -9999 is passed over as well.
            if (value.isNull() || std::fabs(value.toDouble()) == 9999.0)
                continue;
            mState.addSample(mState.availableKxregs.at(i), ts, value.toDouble());
        }
    }
}

// Returns 0 in two cases that `why` tells apart: it is empty when the shape or version is wrong,
// and holds a text when the content is refused. `why` must not be null, as it is written on every
// call.
int TrendsJsonCodec::acceptedVersion(const QVariantMap& map, QString* why)
{
    // A correction that is no finite number cannot pass through JSON text,
    // but a value handed over from QML can hold one.
    const QVariant correction =
        map.value(QStringLiteral("data")).toMap().value(QStringLiteral("correction"));
    // Tested on the variant because fromVariantMap() turns a number that is not finite into null,
    // which refusal() would let pass.
    const bool correctionNotFinite =
        (correction.typeId() == QMetaType::Double || correction.typeId() == QMetaType::Float) &&
        !std::isfinite(correction.toDouble());
    const QJsonObject trends = QJsonObject::fromVariantMap(map);
    const int version = trends.contains(QLatin1String("version"))
                            ? trends.value(QLatin1String("version")).toInt()
                            : 1;
    const QJsonValue data = trends.value(QLatin1String("data"));
    // The version and the type of data have to agree: 1 with an array of rows, 2 with an object. A
    // version that is not a whole number reads as 0 and fails both.
    const bool acceptable = trends.contains(QLatin1String("data")) &&
                            trends.value(QLatin1String("kxreg_map")).isArray() &&
                            ((version == 1 && data.isArray()) || (version == 2 && data.isObject()));
    *why = !acceptable           ? QString()
           : correctionNotFinite ? QStringLiteral("a correction that is not finite")
                                 : refusal(trends);
    return acceptable && why->isEmpty() ? version : 0;
}
