/*
 * Turns raw replies into dated values in three passes: decode the bytes of each reply, give each
 * sample a device time reference, then convert the references to timestamps while walking from the
 * newest sample to the oldest. Definitions must be loaded after the list of available registers is
 * filled, because entries for other registers are skipped. buildTrendsData() sorts and trims the
 * replies before it builds, and joins gaps at the end, when the values they are compared with
 * exist. Input and results live in the shared TrendsState, where replies are keyed by trend index
 * and results by register id.
 */
#include "trends/TrendsDecoder.h"

#include "trends/TrendsLog.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kKelvinOffset = 273.15f;

// The largest value of T marks a sample without a value, such as 0xFFFF for un16 or 0x7FFF for
// sn16. It becomes NaN before f is applied, so scaling cannot turn it into a plausible number. A
// byte count that does not divide evenly discards the whole reply.
template <typename T>
QList<float> decodeWords(const QByteArray& data, const std::function<float(float)>& f)
{
    QList<float> out;
    if (data.size() % qsizetype(sizeof(T)) != 0) {
        tcWarning(lcTrends).noquote() << "convertByteArrayToFloatVector"
                                      << "The size of the byteArray" << data.size()
                                      << "is not a multiple of the size of the T type" << sizeof(T);
        return out;
    }
    const qsizetype count = data.size() / qsizetype(sizeof(T));
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const T v = qFromLittleEndian<T>(data.constData() + i * qsizetype(sizeof(T)));
        out.append(v == std::numeric_limits<T>::max() ? TrendsState::kNaN : f(float(v)));
    }
    return out;
}

// B − trunc(float(A − t) × k). A device clock far off (an active tuple far
// ahead of the computer's clock) makes a product that no 64-bit timestamp
// holds; it is held at 2^62 seconds, where converting it would be undefined.
qint64 correctedTime(qint64 b, qint64 span, float k)
{
    constexpr double kLimit = 4611686018427387904.0;
    const double product = double(float(span) * k);
    // A NaN product must be caught first: clamp would pass it through, and converting it to an
    // integer is undefined.
    if (std::isnan(product))
        return b;
    // With b = 10000, a span of 100 and k = 1.5, the product is 150 and the result 9850. A
    // negative span, from a sample newer than the anchor, moves the time forward instead.
    return b - qint64(std::clamp(product, -kLimit, kLimit));
}

int typeBytes(const QString& type)
{
    if (type == QLatin1String("un8") || type == QLatin1String("sn8"))
        return 1;
    if (type == QLatin1String("un32") || type == QLatin1String("sn32"))
        return 4;
    // Unknown and empty types count as two bytes as well, so applyRetention() has no zero to
    // divide by.
    return 2;
}

} // namespace

TrendsDecoder::TrendsDecoder(TrendsState& state) : mState(state) {}

void TrendsDecoder::setDeviceAuxiliaryMode(std::function<int()> source)
{
    mDeviceAuxiliaryMode = std::move(source);
}

void TrendsDecoder::loadDefinitions()
{
    QFile file(QStringLiteral(":/ext/shared-definitions/json/kxregs.json"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    const QJsonArray kxregs =
        QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("kxregs")).toArray();
    for (const QJsonValue& v : kxregs) {
        const QJsonObject o = v.toObject();
        QString text = o.value(QLatin1String("id")).toString();
        if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
            text = text.mid(2);
        bool ok = false;
        const qulonglong id = text.toULongLong(&ok, 16);
        // Ids are cut to 16 bits, so "0x10102" gives 0x0102. Text that is not hex, or a number
        // above 32 bits, becomes 0 and is stored only if register 0 is available.
        const quint16 reg = ok && id <= 0xFFFFFFFFULL ? quint16(id) : 0;
        if (mState.availableKxregs.contains(reg))
            mState.kxregDefinitions.insert(reg, o);
    }
}

void TrendsDecoder::sortBurstList(QList<TrendBurst>& list, bool ascending)
{
    // Stable, so replies with the same time reference keep their stored order. That order decides
    // which value survives in buildTrendData() when both cover the same reference.
    std::stable_sort(list.begin(), list.end(),
                     [ascending](const TrendBurst& a, const TrendBurst& b) {
                         return ascending ? a.timeRef < b.timeRef : a.timeRef > b.timeRef;
                     });
}

void TrendsDecoder::buildTrendsData()
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (auto it = mState.burstData.begin(); it != mState.burstData.end(); ++it) {
        sortBurstList(*it, false);
        applyRetention(uchar(it.key()));
    }
    const int count = quint8(mState.availableKxregs.size());
    for (int i = 0; i < count; ++i)
        buildTrendData(uchar(i));
    joinGaps();
    tcDebug(lcTrends).noquote() << "buildTrendsData"
                                << "Trends data built in" << float(elapsed.elapsed()) / 1000.0f
                                << "seconds";
}

void TrendsDecoder::applyRetention(uchar trendIndex)
{
    const auto entry = mState.burstData.find(trendIndex);
    if (entry == mState.burstData.end())
        return;
    const ushort kxreg =
        trendIndex < mState.availableKxregs.size() ? mState.availableKxregs.at(trendIndex) : 0;
    const qsizetype bytesPerSample = typeBytes(sampleType(kxreg));
    qsizetype samples = 0;
    qsizetype keep = 0;
    // Whole replies are kept, including the one that crosses the limit. With three replies of
    // 40000 samples, the count reaches 80000 after the second, so two are kept and the oldest
    // goes.
    while (keep < entry->size() && samples < kMaxSamplesPerTrend) {
        samples += entry->at(keep).data.size() / bytesPerSample;
        ++keep;
    }
    if (keep == entry->size())
        return;
    tcDebug(lcTrends).noquote() << "applyRetention"
                                << "Trend" << trendIndex << "keeps its newest" << keep << "of"
                                << entry->size() << "replies";
    entry->resize(keep);
}

void TrendsDecoder::buildTrendData(uchar trendIndex)
{
    if (trendIndex >= mState.availableKxregs.size())
        return;
    const ushort kxreg = mState.availableKxregs.at(trendIndex);
    const QList<TrendBurst> bursts = mState.burstData.value(trendIndex);
    qsizetype bytes = 0;
    for (const TrendBurst& b : bursts)
        bytes += b.data.size();
    QList<QPair<qint64, float>> pairs;
    // An estimate at two bytes per sample; the list still grows for one-byte types.
    pairs.reserve(bytes / 2);
    for (const TrendBurst& b : bursts) {
        const QList<float> values = calculateValues(kxreg, b.data);
        const QList<quint32> refs = calculateTimeRefs(b.timeRef, b.interval, uint(values.size()));
        for (int k = 0; k < values.size(); ++k)
            pairs.append({qint64(refs.at(k)), values.at(k)});
    }
    QMap<qint64, float> byRef;
    // A reference that occurs twice keeps the value inserted last, which comes from the reply
    // further down the list. If one reply covers 100, 90, 80 and the next starts at 80, the second
    // one's value at 80 stays.
    for (const auto& [ref, value] : std::as_const(pairs))
        byRef.insert(ref, value);
    GapsDataClass gaps;
    GapsDataClass uncertain;
    const QMap<qint64, float> result = calculateTimes(byRef, gaps, uncertain);
    if (result.isEmpty())
        return;
    mState.trendData.insert(kxreg, result);
    mState.gaps.insert(kxreg, gaps);
    mState.uncertainTimeLapses.insert(kxreg, uncertain);
}

QString TrendsDecoder::sampleType(ushort kxregId) const
{
    const QJsonObject def = mState.kxregDefinitions.value(kxregId);
    const QJsonValue dd = def.value(QLatin1String("display_decimals"));
    // These registers are read as unsigned 16-bit words whatever their "type" says. Retention and
    // decoding both ask here, so they agree on the sample width.
    if ((dd.isString() && dd.toString() == QLatin1String("interpret")) ||
        def.value(QLatin1String("isAuxiliaryInput")).toBool())
        return QStringLiteral("un16");
    return def.value(QLatin1String("type")).toString();
}

QList<float> TrendsDecoder::calculateValues(ushort kxregId, const QByteArray& data) const
{
    const QJsonObject def = mState.kxregDefinitions.value(kxregId);
    const QJsonValue ddValue = def.value(QLatin1String("display_decimals"));
    const QString dd = ddValue.isString() ? ddValue.toString() : QString();
    const bool aux = def.value(QLatin1String("isAuxiliaryInput")).toBool();
    const QJsonValue tuValue = def.value(QLatin1String("temperatureUnit"));
    const QString tu = tuValue.isString() ? tuValue.toString() : QString();
    const QJsonValue scaleValue = def.value(QLatin1String("scale"));
    const QString type = sampleType(kxregId);

    std::function<float(float)> f;
    if (dd == QLatin1String("interpret") || aux) {
        // The mode picks the scaling: raw 1234 gives 12.34 in mode 0 and 123.4 in mode 1. In mode
        // 2 the raw value is hundredths of a kelvin, so 29815 gives 298.15 - 273.15 = 25 degrees.
        // Other modes, 255 included, leave the raw number as it is.
        switch (auxiliaryMode(kxregId)) {
        case 0:
            f = [](float x) {
                return x / 100.0f;
            };
            break;
        case 1:
            f = [](float x) {
                return x / 10.0f;
            };
            break;
        case 2:
            f = [](float x) {
                return x / 100.0f - kKelvinOffset;
            };
            break;
        default:
            f = [](float x) {
                return x;
            };
            break;
        }
    } else if (dd == QLatin1String("tempk") || tu == QLatin1String("tempk")) {
        f = [](float x) {
            return x / 100.0f - kKelvinOffset;
        };
    } else if (dd == QLatin1String("tempc") || tu == QLatin1String("tempc")) {
        // A fractional scale is accepted here, unlike in the general case below. A missing or zero
        // scale leaves the raw value, which also avoids a division by zero.
        const float s = scaleValue.isDouble() ? float(scaleValue.toDouble()) : 0.0f;
        f = [s](float x) {
            return s != 0.0f ? x / s : x;
        };
    } else {
        // Only a whole number below 1e9 in size is used as the divisor: scale 10 turns 253 into
        // 25.3, while 0.1 or a scale given as text leaves 253.
        const double d = scaleValue.isDouble() ? scaleValue.toDouble() : 0.0;
        const float s =
            std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e9 ? float(d) : 0.0f;
        f = [s](float x) {
            return s != 0.0f ? x / s : x;
        };
    }

    if (type == QLatin1String("un8") || type == QLatin1String("sn8")) {
        const bool isSigned = type == QLatin1String("sn8");
        QList<float> out;
        out.reserve(data.size());
        for (char c : data) {
            const quint8 raw = quint8(c);
            // The marker is compared on the raw byte, before the sign is applied: for sn8, 0x7F
            // means no value while 0xFF is an ordinary -1.
            if (raw == (isSigned ? 0x7F : 0xFF))
                out.append(TrendsState::kNaN);
            else
                out.append(f(isSigned ? float(qint8(raw)) : float(raw)));
        }
        return out;
    }
    if (type == QLatin1String("un16"))
        return decodeWords<quint16>(data, f);
    if (type == QLatin1String("sn16"))
        return decodeWords<qint16>(data, f);
    if (type == QLatin1String("un32"))
        return decodeWords<quint32>(data, f);
    if (type == QLatin1String("sn32"))
        return decodeWords<qint32>(data, f);
    // A register without a definition has an empty type and ends here, so its replies yield no
    // values.
    return {};
}

// The first sample is the newest and each further one lies one interval earlier: timeRef 1000,
// interval 60 and count 3 give 1000, 940, 880.
QList<quint32> TrendsDecoder::calculateTimeRefs(uint timeRef, uint interval, uint count)
{
    QList<quint32> refs;
    refs.reserve(count);
    quint32 ref = timeRef;
    for (uint i = 0; i < count; ++i) {
        refs.append(ref);
        ref -= interval;
    }
    return refs;
}
// Walks from the newest reference to the oldest, holding an anchor (a, b) that pairs a device
// reference with a timestamp. r is the reboot that bounds the current power-up period, j the next
// reboot to take and i the next tuple to try. The walk steps one way through both lists, so
// reboots and time tuples must be ordered newest first.
QMap<qint64, float> TrendsDecoder::calculateTimes(const QMap<qint64, float>& values,
                                                  GapsDataClass& gaps,
                                                  GapsDataClass& uncertain) const
{
    qint64 a = mState.activeTimeTupleTRef;
    qint64 b = mState.activeTimeTupleTs;
    float k = float(mState.correction);
    qint64 r = mState.reboots.isEmpty() ? 0 : mState.reboots.constFirst();
    int j = mState.reboots.isEmpty() ? 0 : 1;
    int i = 0;
    const int tupleCount = int(mState.timeTuples.size());
    const auto rebootAt = [this](int pos) -> qint64 {
        // Past the last reboot the boundary is 0. No reference lies below that, so the rest of the
        // walk stays in one period and the skipping loop further down ends.
        return pos < mState.reboots.size() ? qint64(mState.reboots.at(pos)) : 0;
    };

    QMap<qint64, float> result;
    for (auto it = values.cend(); it != values.cbegin();) {
        --it;
        const qint64 t = it.key();
        qint64 ts = 0;
        if (t >= r) {
            ts = correctedTime(b, a - t, k);
        } else {
            // The sample is older than the reboot r. The old anchor still dates the reboot itself,
            // which gives the gap's newer end; its start stays open until the sample has been
            // dated by the new anchor.
            const qint64 rebootTime = correctedTime(b, a - r, k);
            gaps.insertGap(rebootTime, -1);
            // An anchor at or before r already belongs to an older period and stays in use.
            // Otherwise the next tuple that is not newer than the reboot is looked for.
            if (a > r && i < tupleCount) {
                bool found = false;
                for (int scan = i; scan < tupleCount; ++scan) {
                    const TrendTimeTuple& tuple = mState.timeTuples.at(scan);
                    // A tuple with reference 0 ends the search. The tuple scanned just before it
                    // becomes the anchor, if this pass looked at one. i stays on the zero entry,
                    // so later searches stop there at once and keep the anchor.
                    if (tuple.first == 0) {
                        if (scan > i) {
                            a = mState.timeTuples.at(scan - 1).first;
                            b = mState.timeTuples.at(scan - 1).second;
                        }
                        i = scan;
                        found = true;
                        break;
                    }
                    if (qint64(tuple.first) <= r) {
                        a = tuple.first;
                        b = tuple.second;
                        i = scan + 1;
                        found = true;
                        break;
                    }
                }
                // All remaining tuples are newer than the reboot, so the oldest one has to serve.
                // Setting i to the end also selects the open-ended uncertain lapse below.
                if (!found) {
                    a = mState.timeTuples.constLast().first;
                    b = mState.timeTuples.constLast().second;
                    i = tupleCount;
                }
            }
            ts = b - (a - t);
            // Completes the entry opened above, one second after the older sample: with a = 500, b
            // = 10500 and t = 400, the sample is at 10400 and the gap starts at 10401.
            gaps.insertGapStart(ts + 1);
            // The anchor may lie several reboots back, and the periods between it and r then have
            // no tuple of their own. With reboots 900, 700, 500 and the anchor 600 at 10600, u is
            // 10900 and periodEnd 700, so the lapse runs from 10700 to 10900. When the walk
            // reaches reboot 700, its time 10700 is already contained and nothing is added twice.
            if (i < tupleCount && a < r) {
                const qint64 u = b - (a - r);
                if (!uncertain.contains(u)) {
                    // The end of the anchor's own power-up period: the oldest
                    // reboot still newer than the anchor, from the next older
                    // reboot on (R itself when none lies between).
                    qint64 periodEnd = r;
                    for (int m = j; m < mState.reboots.size() && a < qint64(mState.reboots.at(m));
                         ++m)
                        periodEnd = mState.reboots.at(m);
                    uncertain.insertGap(u, b - (a - periodEnd));
                }
            } else if (i >= tupleCount) {
                // No tuple is left, so all times before this reboot are uncertain. The start is 1
                // because -1 would mean an unset boundary, which contains() skips. Later, older
                // reboots then fall inside this lapse and add no other.
                if (!uncertain.contains(rebootTime))
                    uncertain.insertGap(rebootTime, 1);
            }
            r = rebootAt(j);
            ++j;
            // Skips reboots with no sample between them, so several short power-ups share one gap.
            while (t < r) {
                r = rebootAt(j);
                ++j;
            }
            // The correction factor holds only for the period of the active tuple; older periods
            // are counted at the plain rate.
            k = 1.0f;
        }
        // Samples without a value are dropped only now, after they have taken part in the walk, so
        // they still open and close gaps.
        if (!std::isnan(it.value()))
            result.insert(ts, it.value());
    }
    return result;
}

// Merges gaps that have no stored value between them, as happens when the samples there were NaN.
// With values at 10000 and 9000 and the gaps 9801 to 9900 and 9601 to 9700, the result is one gap
// from 9601 to 9900. A gap with no value at or before its end is left out.
void TrendsDecoder::joinGaps()
{
    for (auto entry = mState.gaps.begin(); entry != mState.gaps.end(); ++entry) {
        if (entry->gaps.isEmpty())
            continue;
        QList<GapsDataClass::GapData> sorted = entry->gaps;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const GapsDataClass::GapData& x, const GapsDataClass::GapData& y) {
                             return x.start > y.start;
                         });
        int m = 0;
        qint64 p = sorted.at(0).end;
        qint64 o = sorted.at(0).start;
        GapsDataClass joined;
        const QMap<qint64, float> values = mState.trendData.value(entry.key());
        for (auto it = values.cend(); it != values.cbegin();) {
            --it;
            const qint64 t = it.key();
            if (t > p)
                continue;
            joined.insertGap(p, -1);
            if (o <= t) {
                joined.insertGapStart(o);
                continue;
            }
            qint64 s = o;
            // Moves on through the older gaps while their start is still newer than the value t; s
            // ends as the oldest such start. The first gap that reaches back to t or beyond is
            // kept in p and o for the next values.
            do {
                ++m;
                if (m >= sorted.size()) {
                    // No gap is left: with p at 0, the remaining positive times are passed over by
                    // the test at the top of the loop.
                    p = 0;
                    o = 0;
                } else {
                    p = sorted.at(m).end;
                    o = sorted.at(m).start;
                    if (o > t)
                        s = o;
                }
            } while (m < sorted.size() && o > t);
            joined.insertGapStart(s);
        }
        entry->gaps = joined.gaps;
    }
}

// A mode reported by the device wins over the one in the definition: device 2 over definition 1
// gives 2. A negative device value means unknown and leaves the definition's mode, and 255 stands
// for no mode. A register that is only "interpret" does not use the definition's mode.
quint8 TrendsDecoder::auxiliaryMode(ushort kxregId) const
{
    const QJsonObject def = mState.kxregDefinitions.value(kxregId);
    const bool interpret =
        def.value(QLatin1String("display_decimals")).toString() == QLatin1String("interpret");
    const bool aux = def.value(QLatin1String("isAuxiliaryInput")).toBool();
    if (!interpret && !aux)
        return 255;
    quint8 mode = aux ? quint8(def.value(QLatin1String("auxiliaryMode")).toInt(255) & 0xFF) : 255;
    const int device = mDeviceAuxiliaryMode ? mDeviceAuxiliaryMode() : -1;
    if (device >= 0)
        mode = quint8(device & 0xFF);
    return mode;
}

bool TrendsDecoder::isTemperatureKxReg(ushort kxregId) const
{
    const QJsonObject def = mState.kxregDefinitions.value(kxregId);
    const QString dd = def.value(QLatin1String("display_decimals")).toString();
    const QString tu = def.value(QLatin1String("temperatureUnit")).toString();
    for (const QString& s : {dd, tu}) {
        if (s == QLatin1String("tempk") || s == QLatin1String("tempc"))
            return true;
    }
    // Mode 2 is the one calculateValues() converts from kelvin, so the two must change together.
    if (dd == QLatin1String("interpret") || def.value(QLatin1String("isAuxiliaryInput")).toBool())
        return auxiliaryMode(kxregId) == 2;
    return false;
}
