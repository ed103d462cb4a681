// Decoding, timing, gap joining, series queries and statistics of the
// trends manager.
#include "trends/TrendsManager.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QSet>
#include <QtCore/QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Subtracted from kelvin readings after their raw hundredths are scaled, so the stored values of
// these registers are degrees Celsius.
constexpr float kKelvinOffset = 273.15f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The largest value of the raw type marks a sample without a value, such as 0xFFFF for quint16 and
// 0x7FFF for qint16.
template <typename T> constexpr T invalidRaw()
{
    return std::numeric_limits<T>::max();
}

// Hour of the local time zone. When the clock is set back, both passes of the repeated hour give
// the same number, so getHourlyAverages puts them in one bucket.
int hourOf(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).time().hour();
}

// The first and last second of a local calendar day, in UTC seconds.
QPair<qint64, qint64> dayRange(QDate day)
{
    // Both ends are built from local clock times and not as start plus 86399, because a day on
    // which the clock changes is shorter or longer than 24 hours. The range is inclusive at both
    // ends.
    return {QDateTime(day, QTime(0, 0, 0)).toSecsSinceEpoch(),
            QDateTime(day, QTime(23, 59, 59)).toSecsSinceEpoch()};
}

} // namespace

// Sets what calculateTimes reads: the anchor pair of a device time reference and its UTC second,
// the clock correction, the reboot references and the older anchor pairs. Reboots and tuples must
// be ordered newest first, as the walk moves through them by index. Values already built keep
// their times until the next build.
void TrendsManager::setTimeChain(quint32 activeTRef, quint32 activeTs, double correction,
                                 const QList<quint32>& reboots, const QList<TimeTuple>& tuples)
{
    mActiveTimeTupleTRef = activeTRef;
    mActiveTimeTupleTs = activeTs;
    mCorrection = correction;
    mReboots = reboots;
    mTimeTuples = tuples;
}

// The order matters: a register's position in this list is the trend index under which its bursts
// are stored in mBurstData.
void TrendsManager::setAvailableKxregs(const QList<quint16>& kxregs)
{
    mAvailableKxregs = kxregs;
}

void TrendsManager::setKxregDefinition(quint16 kxregId, const QJsonObject& definition)
{
    mKxregDefinitions.insert(kxregId, definition);
}

// ---------------------------------------------------------------------------
// Building

void TrendsManager::sortBurstList(QList<BurstData>& list, bool ascending)
{
    // Stable, so bursts with the same time reference keep their relative order, which decides
    // whose value survives in buildTrendData.
    std::stable_sort(list.begin(), list.end(), [ascending](const BurstData& a, const BurstData& b) {
        return ascending ? a.timeRef < b.timeRef : a.timeRef > b.timeRef;
    });
}

// Sorts the bursts newest first, builds each available trend, then joins the gaps. joinGaps has to
// come last because it compares the gaps with the finished values in mTrendData.
void TrendsManager::buildTrendsData()
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (QList<BurstData>& list : mBurstData)
        sortBurstList(list, false);
    const int count = quint8(mAvailableKxregs.size());
    for (int i = 0; i < count; ++i)
        buildTrendData(uchar(i));
    joinGaps();
    qDebug().noquote() << TAG << "buildTrendsData"
                       << "Trends data built in" << float(elapsed.elapsed()) / 1000.0f << "seconds";
}

// Turns the bursts of one trend into values keyed by UTC second: decode the raw bytes, give each
// sample its device time reference, then let calculateTimes map the references to UTC and report
// gaps and uncertain lapses. An index beyond the list is ignored.
void TrendsManager::buildTrendData(uchar trendIndex)
{
    if (trendIndex >= mAvailableKxregs.size())
        return;
    const ushort kxreg = mAvailableKxregs.at(trendIndex);
    // Bursts are looked up by trend index, whereas the results below are stored by register id.
    const QList<BurstData> bursts = mBurstData.value(trendIndex);
    qsizetype bytes = 0;
    for (const BurstData& b : bursts)
        bytes += b.data.size();
    QList<QPair<qint64, float>> pairs;
    // Only a size estimate, exact for two-byte samples; the list grows when samples are one byte
    // wide.
    pairs.reserve(bytes / 2);
    for (const BurstData& b : bursts) {
        const QList<float> values = calculateValues(kxreg, b.data);
        const QList<quint32> refs = calculateTimeRefs(b.timeRef, b.interval, uint(values.size()));
        for (int k = 0; k < values.size(); ++k)
            pairs.append({qint64(refs.at(k)), values.at(k)});
    }
    // Where bursts overlap, the insert that comes last wins. With bursts sorted newest first, that
    // is the value from the burst with the older starting reference.
    QMap<qint64, float> byRef;
    for (const auto& [ref, value] : std::as_const(pairs))
        byRef.insert(ref, value);
    GapsDataClass gaps;
    GapsDataClass uncertain;
    const QMap<qint64, float> result = calculateTimes(byRef, gaps, uncertain);
    // With no usable sample, whatever was stored earlier for this register stays in place, its
    // gaps and uncertain lapses included.
    if (result.isEmpty())
        return;
    mTrendData.insert(kxreg, result);
    mGaps.insert(kxreg, gaps);
    mUncertainTimeLapses.insert(kxreg, uncertain);
}

// Decodes packed little-endian samples of type T and passes each valid one through f. Data that
// doesn't divide evenly into samples is rejected as a whole with an empty list, so such a burst
// adds nothing to the trend.
template <typename T>
QList<float>
TrendsManager::convertByteArrayToFloatVector(const QByteArray& data,
                                             const std::function<float(float)>& f) const
{
    QList<float> out;
    if (data.size() % qsizetype(sizeof(T)) != 0) {
        qWarning().noquote() << TAG << "convertByteArrayToFloatVector"
                             << "The size of the byteArray" << data.size()
                             << "is not a multiple of the size of the T type" << sizeof(T);
        return out;
    }
    const qsizetype count = data.size() / qsizetype(sizeof(T));
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const T v = qFromLittleEndian<T>(data.constData() + i * qsizetype(sizeof(T)));
        // The marker is compared in the raw integer type, before the conversion to float could
        // round a large 32-bit number. NaN keeps the sample's place in the list, so the following
        // samples still get their right time references.
        out.append(v == invalidRaw<T>() ? kNaN : f(float(v)));
    }
    return out;
}

// Picks a scaling function and a raw type from the register's definition, then decodes the burst
// with them. The order of the cases counts: an auxiliary input is tested before the temperature
// units, and those before the plain scale. An unknown type gives an empty list.
QList<float> TrendsManager::calculateValues(ushort kxregId, const QByteArray& data) const
{
    const QJsonObject def = mKxregDefinitions.value(kxregId);
    const QJsonValue ddValue = def.value(QLatin1String("display_decimals"));
    const QString dd = ddValue.isString() ? ddValue.toString() : QString();
    const bool aux = def.value(QLatin1String("isAuxiliaryInput")).toBool();
    const QJsonValue tuValue = def.value(QLatin1String("temperatureUnit"));
    const QString tu = tuValue.isString() ? tuValue.toString() : QString();
    const QJsonValue scaleValue = def.value(QLatin1String("scale"));
    QString type = def.value(QLatin1String("type")).toString();

    std::function<float(float)> f;
    if (dd == QLatin1String("interpret") || aux) {
        // The auxiliary input is read as unsigned 16-bit whatever type its definition names; only
        // the scaling depends on the mode.
        type = QStringLiteral("un16");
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
                // Raw hundredths of a kelvin to Celsius: 29815 becomes 298.15 and then 25.0.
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
        // A missing, non-numeric or zero scale leaves the raw value unscaled. A fractional scale
        // is accepted here, unlike in the general case below.
        const float s = scaleValue.isDouble() ? float(scaleValue.toDouble()) : 0.0f;
        f = [s](float x) {
            return s != 0.0f ? x / s : x;
        };
    } else {
        // The scale is a divisor: raw 235 with scale 10 gives 23.5. It counts only as a whole
        // number below 1e9 in size; anything else becomes 0, which means unscaled.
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
            // Same rule as invalidRaw, written out for single bytes: 0x7F is the signed maximum
            // and 0xFF the unsigned one. A signed 0xFF is therefore a valid -1.
            if (raw == (isSigned ? 0x7F : 0xFF))
                out.append(kNaN);
            else
                out.append(f(isSigned ? float(qint8(raw)) : float(raw)));
        }
        return out;
    }
    if (type == QLatin1String("un16"))
        return convertByteArrayToFloatVector<quint16>(data, f);
    if (type == QLatin1String("sn16"))
        return convertByteArrayToFloatVector<qint16>(data, f);
    if (type == QLatin1String("un32"))
        return convertByteArrayToFloatVector<quint32>(data, f);
    if (type == QLatin1String("sn32"))
        return convertByteArrayToFloatVector<qint32>(data, f);
    return {};
}

// Samples in a burst run from newest to oldest, so the references count down: timeRef 1000,
// interval 60 and count 3 give 1000, 940, 880.
QList<quint32> TrendsManager::calculateTimeRefs(uint timeRef, uint interval, uint count)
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

// Walks the samples from newest to oldest and converts device time references to UTC by counting
// from an anchor: reference a corresponds to UTC second b. Within one power-up period the distance
// to the anchor is enough. Each time the walk passes a reboot, it records a gap, looks for an
// anchor on the older side and notes which times are uncertain. Keys must not be negative.
QMap<qint64, float> TrendsManager::calculateTimes(const QMap<qint64, float>& values,
                                                  GapsDataClass& gaps,
                                                  GapsDataClass& uncertain) const
{
    qint64 a = mActiveTimeTupleTRef;
    qint64 b = mActiveTimeTupleTs;
    float k = float(mCorrection);
    // r is the reboot at which the current power-up period began, and j the index of the next
    // older one. Without reboots r is 0, so all samples count from the active anchor.
    qint64 r = mReboots.isEmpty() ? 0 : mReboots.constFirst();
    int j = mReboots.isEmpty() ? 0 : 1;
    int i = 0;
    const int tupleCount = int(mTimeTuples.size());
    // Past the end of the list the reboot reference is 0. No sample lies below that, which ends
    // the skipping loop further down and keeps the rest of the walk in one period.
    const auto rebootAt = [this](int pos) -> qint64 {
        return pos < mReboots.size() ? qint64(mReboots.at(pos)) : 0;
    };

    QMap<qint64, float> result;
    for (auto it = values.cend(); it != values.cbegin();) {
        --it;
        const qint64 t = it.key();
        qint64 ts = 0;
        if (t >= r) {
            // With a = 1000, b = 5000, k = 1.25 and t = 900 this gives 5000 - 125 = 4875.
            ts = b - qint64(float(a - t) * k);
        } else {
            // The gap ends at the reboot's UTC time as seen from the newer anchor, so this must be
            // computed before a and b are replaced. The end goes in first with -1 for the start,
            // which insertGapStart sets below. With the numbers above and r = 800, the gap ends at
            // 5000 - 250 = 4750.
            const qint64 rebootTime = b - qint64(float(a - r) * k);
            gaps.insertGap(rebootTime, -1);
            // An anchor already at or before this reboot is kept, which happens when an earlier
            // search had to jump over several reboots.
            if (a > r && i < tupleCount) {
                bool found = false;
                for (int scan = i; scan < tupleCount; ++scan) {
                    const TimeTuple& tuple = mTimeTuples.at(scan);
                    // A tuple with reference 0 ends the usable ones. The last tuple before it
                    // becomes the anchor, and i stays on it, so later searches stop here too and
                    // leave the anchor as it is.
                    if (tuple.first == 0) {
                        if (scan > i) {
                            a = mTimeTuples.at(scan - 1).first;
                            b = mTimeTuples.at(scan - 1).second;
                        }
                        i = scan;
                        found = true;
                        break;
                    }
                    // The newest tuple not newer than the reboot becomes the anchor; the next
                    // search goes on behind it.
                    if (qint64(tuple.first) <= r) {
                        a = tuple.first;
                        b = tuple.second;
                        i = scan + 1;
                        found = true;
                        break;
                    }
                }
                // All remaining tuples are newer than the reboot, so the oldest of them has to
                // serve as anchor.
                if (!found) {
                    a = mTimeTuples.constLast().first;
                    b = mTimeTuples.constLast().second;
                    i = tupleCount;
                }
            }
            // The correction isn't applied across a reboot. With the new anchor a = 600, b = 4300
            // and t = 700, this gives 4300 + 100 = 4400, so the gap runs from 4401 to 4750.
            ts = b - (a - t);
            gaps.insertGapStart(ts + 1);
            if (i < tupleCount && a < r) {
                // The reboot's time as seen from the older anchor, 4300 + 200 = 4500 in the
                // example. It usually differs from rebootTime, which was counted from the newer
                // side.
                const qint64 u = b - (a - r);
                if (!uncertain.contains(u)) {
                    // The end of the anchor's own power-up period: the oldest
                    // reboot still newer than the anchor, from the next older
                    // reboot on (R itself when none lies between).
                    qint64 periodEnd = r;
                    for (int m = j; m < mReboots.size() && a < qint64(mReboots.at(m)); ++m)
                        periodEnd = mReboots.at(m);
                    // End first, then start. If another reboot lies at 650, between the anchor at
                    // 600 and the one at 800, times from 4350 to 4500 are uncertain, since the
                    // anchor's count is only reliable up to 650.
                    uncertain.insertGap(u, b - (a - periodEnd));
                }
            } else if (i >= tupleCount) {
                // With no tuple left to check against, everything from second 1 up to the reboot
                // is marked uncertain.
                if (!uncertain.contains(rebootTime))
                    uncertain.insertGap(rebootTime, 1);
            }
            r = rebootAt(j);
            ++j;
            // Skips reboots that have no sample between them, so r ends up as the start of the
            // period that holds t.
            while (t < r) {
                r = rebootAt(j);
                ++j;
            }
            // The correction belongs to the newest power-up period only; from the first crossed
            // reboot on, seconds are counted as they are.
            k = 1.0f;
        }
        // A NaN sample still moves the walk and can open a gap; it just leaves no value behind.
        if (!std::isnan(it.value()))
            result.insert(ts, it.value());
    }
    return result;
}

// Merges neighbouring gaps that have no value between them. Gaps of 900 to 1000 and 700 to 800
// with values at 1010 and 650 become one gap from 700 to 1000. A gap with no value at or before
// its end is dropped.
void TrendsManager::joinGaps()
{
    for (auto entry = mGaps.begin(); entry != mGaps.end(); ++entry) {
        if (entry->gaps.isEmpty())
            continue;
        QList<GapsDataClass::GapData> sorted = entry->gaps;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const GapsDataClass::GapData& x, const GapsDataClass::GapData& y) {
                             return x.start > y.start;
                         });
        int m = 0;
        // p and o are the end and start of the gap being looked at, and m is its index in the list
        // sorted newest first.
        qint64 p = sorted.at(0).end;
        qint64 o = sorted.at(0).start;
        GapsDataClass joined;
        const QMap<qint64, float> values = mTrendData.value(entry.key());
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
            // Moves on through the older gaps while they still start after t. Each of them lies
            // between the same two values, so s takes over its start and the joined gap reaches
            // back to the oldest one.
            do {
                ++m;
                if (m >= sorted.size()) {
                    // An end of 0 lies before all real times, so the remaining values skip the gap
                    // handling.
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

// Returns 255 for a register that is no auxiliary input. Otherwise the mode comes from the
// definition, and the device's own setting replaces it once that item is synchronized and valid.
// Before that, a register known only by "interpret" also gives 255, which calculateValues treats
// as unscaled.
quint8 TrendsManager::auxiliaryMode(ushort kxregId) const
{
    const QJsonObject def = mKxregDefinitions.value(kxregId);
    const bool interpret =
        def.value(QLatin1String("display_decimals")).toString() == QLatin1String("interpret");
    const bool aux = def.value(QLatin1String("isAuxiliaryInput")).toBool();
    if (!interpret && !aux)
        return 255;
    quint8 mode = aux ? quint8(def.value(QLatin1String("auxiliaryMode")).toInt(255) & 0xFF) : 255;
    if (mRootItem && !mService.isEmpty()) {
        KxQItem* item = mRootItem->itemGetOrCreate(
            mService + QLatin1String("/Settings/AuxiliaryInputMode"), true, true);
        if (item && item->state() == KxQItem::Synchronized && item->getLocalValue().isValid())
            mode = quint8(item->getLocalValue().toUInt() & 0xFF);
    }
    return mode;
}

// Tells whether the stored values are temperatures, which the queries convert to the display unit.
// For an auxiliary input this can change with the device's mode, as only mode 2 is a temperature.
bool TrendsManager::isTemperatureKxReg(ushort kxregId) const
{
    const QJsonObject def = mKxregDefinitions.value(kxregId);
    const QString dd = def.value(QLatin1String("display_decimals")).toString();
    const QString tu = def.value(QLatin1String("temperatureUnit")).toString();
    for (const QString& s : {dd, tu}) {
        if (s == QLatin1String("tempk") || s == QLatin1String("tempc"))
            return true;
    }
    if (dd == QLatin1String("interpret") || def.value(QLatin1String("isAuxiliaryInput")).toBool())
        return auxiliaryMode(kxregId) == 2;
    return false;
}

// Values are stored in Celsius and converted only when read, so a change of unit needs no rebuild.
// Unit 1 gives Fahrenheit, 25 becoming 77; NaN and plus or minus 9999 pass through unconverted.
float TrendsManager::toDisplayTempUnit(double value) const
{
    if (std::fabs(value) == 9999.0 || std::isnan(value) || mTemperatureUnit != 1)
        return float(value);
    return float(value * 9.0 / 5.0 + 32.0);
}

// Adds one live value, in the stored unit and not the display unit. The time is cut to whole
// seconds, and a value already held for that second is replaced. The check for a finite time must
// precede the cast, which is undefined for NaN and infinity.
void TrendsManager::addSample(uint16_t kxregId, double timeStamp, double value)
{
    if (std::isnan(value) || !std::isfinite(timeStamp) || !mAvailableKxregs.contains(kxregId))
        return;
    mTrendData[kxregId].insert(qint64(timeStamp), float(value));
}

// ---------------------------------------------------------------------------
// Series queries

QVariant TrendsManager::getGaps(ushort kxregId) const
{
    QVariantList out;
    for (const GapsDataClass::GapData& g : mGaps.value(kxregId).gaps)
        out.append(QVariantMap{{QStringLiteral("start"), g.start}, {QStringLiteral("end"), g.end}});
    return QVariant(out);
}

// Splits the values into separate series at the gaps, so that a chart draws no line across them.
// Series and the points in them run from newest to oldest.
QVariantList TrendsManager::getTrendDataAsSeries(ushort kxregId) const
{
    QVariantList result;
    const QMap<qint64, float> values = mTrendData.value(kxregId);
    if (values.isEmpty())
        return result;
    QList<GapsDataClass::GapData> gaps = mGaps.value(kxregId).gaps;
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const GapsDataClass::GapData& x, const GapsDataClass::GapData& y) {
                         return x.start > y.start;
                     });
    int i = 0;
    qint64 limit = gaps.isEmpty() ? 0 : gaps.at(0).end;
    const bool temperature = isTemperatureKxReg(kxregId);
    QVariantList times;
    QVariantList series;
    const auto flush = [&] {
        if (times.isEmpty())
            return;
        result.append(
            QVariantMap{{QStringLiteral("timestamps"), times}, {QStringLiteral("values"), series}});
        times.clear();
        series.clear();
    };
    for (auto it = values.cend(); it != values.cbegin();) {
        --it;
        const qint64 t = it.key();
        const float v = temperature ? toDisplayTempUnit(it.value()) : it.value();
        // limit is the end of the next older gap. With a gap from 700 to 1000, values at 1010 and
        // 1005 form one series and 650 starts the next; a value exactly at 1000 stays with the
        // newer one.
        if (t < limit) {
            flush();
            times.append(t);
            series.append(v);
            // Passes over further gaps that also end after t, so that they don't split the series
            // again at the next value. A limit of 0 means no gap is left.
            while (true) {
                ++i;
                if (i >= gaps.size()) {
                    limit = 0;
                    break;
                }
                limit = gaps.at(i).end;
                if (!(t < limit))
                    break;
            }
        } else {
            times.append(t);
            series.append(v);
        }
    }
    flush();
    return result;
}

// Oldest first, in the same order as getTimestamps, so that entries of the two lists match by
// index.
QList<float> TrendsManager::getValues(ushort kxregId) const
{
    const QMap<qint64, float> values = mTrendData.value(kxregId);
    const bool temperature = !values.isEmpty() && isTemperatureKxReg(kxregId);
    QList<float> out;
    out.reserve(values.size());
    for (float v : values)
        out.append(temperature ? toDisplayTempUnit(v) : v);
    return out;
}

QList<qint64> TrendsManager::getTimestamps(ushort kxregId) const
{
    return mTrendData.value(kxregId).keys();
}

// Needs the exact second; there is no search for the nearest value, and NaN is returned when none
// is stored.
float TrendsManager::getValueAtTimestamp(ushort kxregId, qlonglong timestamp) const
{
    const auto reg = mTrendData.constFind(kxregId);
    if (reg == mTrendData.cend())
        return kNaN;
    const auto it = reg->constFind(timestamp);
    if (it == reg->cend())
        return kNaN;
    return isTemperatureKxReg(kxregId) ? toDisplayTempUnit(*it) : *it;
}

qlonglong TrendsManager::getLatestTimestamp(ushort kxregId) const
{
    const auto reg = mTrendData.constFind(kxregId);
    return reg == mTrendData.cend() || reg->isEmpty() ? 0 : reg->lastKey();
}

qlonglong TrendsManager::getOldestTimestamp(ushort kxregId) const
{
    const auto reg = mTrendData.constFind(kxregId);
    return reg == mTrendData.cend() || reg->isEmpty() ? 0 : reg->firstKey();
}

qlonglong TrendsManager::getLatestTimestamp() const
{
    qlonglong latest = 0;
    for (quint16 r : mAvailableKxregs)
        latest = std::max(latest, getLatestTimestamp(r));
    return latest;
}

qlonglong TrendsManager::getOldestTimestamp() const
{
    qlonglong oldest = 0;
    for (quint16 r : mAvailableKxregs) {
        const qlonglong t = getOldestTimestamp(r);
        // 0 stands for a register without values and must not win as the smallest time.
        if (t != 0 && (oldest == 0 || t < oldest))
            oldest = t;
    }
    return oldest;
}

bool TrendsManager::isaUncertainTimestamp(qlonglong timestamp, ushort kxregId) const
{
    const auto it = mUncertainTimeLapses.constFind(kxregId);
    return it != mUncertainTimeLapses.cend() && it->contains(timestamp);
}

bool TrendsManager::isaUncertainTimestamp(qlonglong timestamp) const
{
    for (quint16 r : mAvailableKxregs) {
        if (isaUncertainTimestamp(timestamp, r))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Statistics

double TrendsManager::getDailyMax(int kxregId, QDate day) const
{
    const auto reg = mTrendData.constFind(ushort(kxregId));
    if (reg == mTrendData.cend())
        return std::nan("");
    const auto [from, to] = dayRange(day);
    double m = -std::numeric_limits<double>::infinity();
    for (auto it = reg->lowerBound(from); it != reg->cend() && it.key() <= to; ++it)
        m = std::max(m, double(*it));
    // Still infinite means that no sample fell on this day, which is reported as NaN.
    if (std::isinf(m))
        return std::nan("");
    return isTemperatureKxReg(ushort(kxregId)) ? double(toDisplayTempUnit(m)) : m;
}

double TrendsManager::getDailyMin(int kxregId, QDate day) const
{
    const auto reg = mTrendData.constFind(ushort(kxregId));
    if (reg == mTrendData.cend())
        return std::nan("");
    const auto [from, to] = dayRange(day);
    double m = std::numeric_limits<double>::infinity();
    for (auto it = reg->lowerBound(from); it != reg->cend() && it.key() <= to; ++it)
        m = std::min(m, double(*it));
    if (std::isinf(m))
        return std::nan("");
    return isTemperatureKxReg(ushort(kxregId)) ? double(toDisplayTempUnit(m)) : m;
}

// Returns 24 entries, one per local clock hour, with NaN for hours without samples. With
// partialValues, a sample is taken to cover the time since the one before it and is shared between
// two hours when that span crosses the hour.
QList<double> TrendsManager::getHourlyAverages(int kxregId, QDate day, bool partialValues) const
{
    QList<double> sums(24, 0.0);
    QList<int> counts(24, 0);
    const auto reg = mTrendData.constFind(ushort(kxregId));
    if (reg == mTrendData.cend())
        return QList<double>(24, std::nan(""));
    const auto [from, to] = dayRange(day);
    for (auto it = reg->lowerBound(from); it != reg->cend() && it.key() <= to; ++it) {
        const qint64 t = it.key();
        double v = *it;
        const int hour = hourOf(t);
        if (partialValues) {
            // Neighbours come from the whole series and not just this day, so the first and last
            // hours can be weighted too. The very first sample gets itself as predecessor, which
            // rules out the weighting below.
            const auto next = std::next(it);
            const qint64 tp = it == reg->cbegin() ? t : std::prev(it).key();
            const qint64 s = t % 3600;
            if (next != reg->cend() && next.key() != 0 && hourOf(next.key()) != hour &&
                next.key() - t < 3600) {
                // For samples every 900 seconds at minutes 5, 20, 35 and 50, the last one adds
                // 600/900 of its successor and the first counts 300/900. The weights 1/3 + 1 + 1 +
                // 1 + 2/3 add up to 4, the number of samples the sum is divided by.
                const float wn = float(double(3600 - s) / double(next.key() - t));
                v = v + double(wn * *next);
            } else if (tp != 0 && hourOf(tp) != hour && t - tp < 3600) {
                const float wp = float(double(s) / double(t - tp));
                v = double(wp) * v;
            }
        }
        sums[hour] += v;
        ++counts[hour];
    }
    const bool temperature = isTemperatureKxReg(ushort(kxregId));
    QList<double> out(24);
    for (int h = 0; h < 24; ++h) {
        if (counts.at(h) == 0)
            out[h] = std::nan("");
        else if (temperature)
            out[h] = double(toDisplayTempUnit(sums.at(h) / counts.at(h)));
        else
            out[h] = sums.at(h) / counts.at(h);
    }
    return out;
}

QStringList TrendsManager::getDaysWithValues(int kxregId) const
{
    const auto reg = mTrendData.constFind(ushort(kxregId));
    if (reg == mTrendData.cend())
        return {};
    QSet<QString> days;
    for (auto it = reg->cbegin(); it != reg->cend(); ++it)
        days.insert(QDateTime::fromSecsSinceEpoch(it.key()).date().toString(Qt::ISODate));
    QStringList out(days.cbegin(), days.cend());
    // Text order equals date order for ISO dates; the set itself has no defined order.
    out.sort();
    return out;
}
