/*
 * Looks up the samples of a register in the shared state and turns them into series, single values
 * or statistics of a local day. Nothing is cached or changed here, so an answer reflects the state
 * at the moment of the call. For statistics, dayRange() turns the calendar day into bounds in UTC
 * seconds and the samples between them are visited in time order; averages go through
 * forEachDaySample() and mean(). Values are compared and summed in the stored unit and converted
 * on the way out.
 */
#include "trends/TrendsQueries.h"

#include "trends/TrendsDecoder.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// The UTC second at which the local hour holding `secs` began. The local
// clock's minutes and seconds tell it: `secs % 3600` counts from the UTC hour,
// which is 30 or 45 minutes off in zones such as +5:30, -3:30 or +12:45.
qint64 localHourStart(qint64 secs)
{
    // In a zone at +5:30 the second 6000 reads 07:10:00 on the local clock, so 600 comes off and
    // the hour began at 5400. Taking off 6000 % 3600 would give 3600, the middle of a local hour.
    const QTime t = QDateTime::fromSecsSinceEpoch(secs).time();
    return secs - (t.minute() * 60 + t.second());
}

// The first and last second of a local calendar day, in UTC seconds. The day
// ends where the next one starts: where the clock is set back at midnight,
// 23:59:59 comes twice, and the second pass belongs to this day too.
QPair<qint64, qint64> dayRange(QDate day)
{
    return {day.startOfDay().toSecsSinceEpoch(),
            day.addDays(1).startOfDay().toSecsSinceEpoch() - 1};
}

} // namespace

TrendsQueries::TrendsQueries(const TrendsState& state, const TrendsDecoder& decoder)
    : mState(state), mDecoder(decoder)
{
}

double TrendsQueries::display(ushort kxregId, double value) const
{
    return mDecoder.isTemperatureKxReg(kxregId) ? double(toDisplayTempUnit(value)) : value;
}

float TrendsQueries::toDisplayTempUnit(double value) const
{
    // NaN and plus or minus 9999 come back as they are in either unit; scaled, 9999 would turn
    // into 18030.2 and no longer be recognisable. An ordinary 37.0 becomes 98.6 in Fahrenheit.
    if (std::fabs(value) == 9999.0 || std::isnan(value) || mTemperatureUnit != 1)
        return float(value);
    return float(value * 9.0 / 5.0 + 32.0);
}

// ---------------------------------------------------------------------------
// Series queries

QVariant TrendsQueries::getGaps(ushort kxregId) const
{
    QVariantList out;
    for (const GapsDataClass::GapData& g : mState.gaps.value(kxregId).gaps)
        out.append(QVariantMap{{QStringLiteral("start"), g.start}, {QStringLiteral("end"), g.end}});
    return QVariant(out);
}

// Splits the samples of the register into runs at its gaps. The walk goes from the newest sample
// to the oldest, so both the runs and the times within them come out in descending order. With
// samples at 100, 200, 300 and 400 and a gap from 210 to 290, the result is {400, 300} and {200,
// 100}.
QVariantList TrendsQueries::getTrendDataAsSeries(ushort kxregId) const
{
    QVariantList result;
    const QMap<qint64, float> values = mState.trendData.value(kxregId);
    if (values.isEmpty())
        return result;
    QList<GapsDataClass::GapData> gaps = mState.gaps.value(kxregId).gaps;
    // The walk goes back in time while the gap index rises, so the latest gap has to come first.
    // The list sorted is a local copy.
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const GapsDataClass::GapData& x, const GapsDataClass::GapData& y) {
                         return x.start > y.start;
                     });
    int i = 0;
    qint64 limit = gaps.isEmpty() ? 0 : gaps.at(0).end;
    const bool temperature = mDecoder.isTemperatureKxReg(kxregId);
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
        // A sample before the end of the gap closes the newer run and opens the older one, even if
        // it lies inside the gap. One exactly at the end stays in the newer run.
        if (t < limit) {
            flush();
            times.append(t);
            series.append(v);
            // Also passes over further gaps that end after this sample, so several gaps between
            // two samples cause one split. A limit of 0 means that no gap is left.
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

// Values come in the ascending time order of the map, as the keys do in getTimestamps(), so
// element i of both lists belongs to the same sample while the state is unchanged.
QList<float> TrendsQueries::getValues(ushort kxregId) const
{
    const QMap<qint64, float> values = mState.trendData.value(kxregId);
    const bool temperature = !values.isEmpty() && mDecoder.isTemperatureKxReg(kxregId);
    QList<float> out;
    out.reserve(values.size());
    for (float v : values)
        out.append(temperature ? toDisplayTempUnit(v) : v);
    return out;
}

QList<qint64> TrendsQueries::getTimestamps(ushort kxregId) const
{
    return mState.trendData.value(kxregId).keys();
}

// The time has to equal a stored key; no nearest sample is looked for. An unknown register and an
// unknown time both give NaN.
float TrendsQueries::getValueAtTimestamp(ushort kxregId, qlonglong timestamp) const
{
    const auto reg = mState.trendData.constFind(kxregId);
    if (reg == mState.trendData.cend())
        return TrendsState::kNaN;
    const auto it = reg->constFind(timestamp);
    if (it == reg->cend())
        return TrendsState::kNaN;
    return mDecoder.isTemperatureKxReg(kxregId) ? toDisplayTempUnit(*it) : *it;
}

qlonglong TrendsQueries::getLatestTimestamp(ushort kxregId) const
{
    const auto reg = mState.trendData.constFind(kxregId);
    return reg == mState.trendData.cend() || reg->isEmpty() ? 0 : reg->lastKey();
}

qlonglong TrendsQueries::getOldestTimestamp(ushort kxregId) const
{
    const auto reg = mState.trendData.constFind(kxregId);
    return reg == mState.trendData.cend() || reg->isEmpty() ? 0 : reg->firstKey();
}

qlonglong TrendsQueries::getLatestTimestamp() const
{
    qlonglong latest = 0;
    for (quint16 r : mState.availableKxregs)
        latest = std::max(latest, getLatestTimestamp(r));
    return latest;
}

qlonglong TrendsQueries::getOldestTimestamp() const
{
    qlonglong oldest = 0;
    for (quint16 r : mState.availableKxregs) {
        const qlonglong t = getOldestTimestamp(r);
        // A register without samples answers 0, which would otherwise win as the oldest time.
        // Answers of 0, 500 and 300 give 300.
        if (t != 0 && (oldest == 0 || t < oldest))
            oldest = t;
    }
    return oldest;
}

bool TrendsQueries::isaUncertainTimestamp(qlonglong timestamp, ushort kxregId) const
{
    const auto it = mState.uncertainTimeLapses.constFind(kxregId);
    return it != mState.uncertainTimeLapses.cend() && it->contains(timestamp);
}

bool TrendsQueries::isaUncertainTimestamp(qlonglong timestamp) const
{
    for (quint16 r : mState.availableKxregs) {
        if (isaUncertainTimestamp(timestamp, r))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Statistics

double TrendsQueries::dailyExtreme(int kxregId, QDate day, bool highest) const
{
    const auto reg = mState.trendData.constFind(ushort(kxregId));
    if (reg == mState.trendData.cend())
        return std::nan("");
    const auto [from, to] = dayRange(day);
    // The start value gives way to the first finite sample. If it is still infinite after the
    // loop, the day had no sample and the result is NaN.
    double m = highest ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
    for (auto it = reg->lowerBound(from); it != reg->cend() && it.key() <= to; ++it)
        m = highest ? std::max(m, double(*it)) : std::min(m, double(*it));
    if (std::isinf(m))
        return std::nan("");
    return display(ushort(kxregId), m);
}

double TrendsQueries::getDailyMax(int kxregId, QDate day) const
{
    return dailyExtreme(kxregId, day, true);
}

double TrendsQueries::getDailyMin(int kxregId, QDate day) const
{
    return dailyExtreme(kxregId, day, false);
}

QList<qint64> TrendsQueries::getDayHourStarts(QDate day) const
{
    const auto [from, to] = dayRange(day);
    QList<qint64> starts;
    // An hour after a start lies in the next local hour, or past it when the
    // clock skipped one (spring), or in the same hour of the clock once more
    // when it was set back (autumn).
    for (qint64 h = localHourStart(from); h <= to; h = localHourStart(h + 3600))
        starts.append(h);
    return starts;
}

void TrendsQueries::forEachDaySample(int kxregId, QDate day, bool partialValues,
                                     const std::function<void(qint64, double)>& take) const
{
    const auto reg = mState.trendData.constFind(ushort(kxregId));
    if (reg == mState.trendData.cend())
        return;
    const auto [from, to] = dayRange(day);
    for (auto it = reg->lowerBound(from); it != reg->cend() && it.key() <= to; ++it) {
        const qint64 t = it.key();
        double v = *it;
        if (partialValues) {
            const qint64 hour = localHourStart(t);
            // Neighbours come from the whole register and may lie outside the day. The first
            // sample has no predecessor, so tp takes its own time, which falls in the same hour
            // and rules out the branch for the previous neighbour.
            const auto next = std::next(it);
            const qint64 tp = it == reg->cbegin() ? t : std::prev(it).key();
            const qint64 s = t - hour;
            if (next != reg->cend() && next.key() != 0 && localHourStart(next.key()) != hour &&
                next.key() - t < 3600) {
                const float wn = float(double(3600 - s) / double(next.key() - t));
                v = v + double(wn * *next);
            } else if (tp != 0 && localHourStart(tp) != hour && t - tp < 3600) {
                const float wp = float(double(s) / double(t - tp));
                v = double(wp) * v;
            }
        }
        take(t, v);
    }
}

// Converting the mean once gives what converting the single readings would, as the conversion is
// linear: 36 and 38 average to 37, shown as 98.6 in Fahrenheit.
double TrendsQueries::mean(int kxregId, double sum, int count) const
{
    if (count == 0)
        return std::nan("");
    if (mDecoder.isTemperatureKxReg(ushort(kxregId)))
        return double(toDisplayTempUnit(sum / count));
    return sum / count;
}

QList<double> TrendsQueries::getHourlyAverages(int kxregId, QDate day, bool partialValues) const
{
    // Both runs of an hour that the clock went through twice share its
    // element; an hour that the clock skipped has none.
    QList<double> sums(24, 0.0);
    QList<int> counts(24, 0);
    forEachDaySample(kxregId, day, partialValues, [&](qint64 t, double v) {
        const int h = QDateTime::fromSecsSinceEpoch(t).time().hour();
        sums[h] += v;
        ++counts[h];
    });
    QList<double> out(24);
    for (int h = 0; h < 24; ++h)
        out[h] = mean(kxregId, sums.at(h), counts.at(h));
    return out;
}

QList<double> TrendsQueries::getDayHourAverages(int kxregId, QDate day, bool partialValues) const
{
    const QList<qint64> starts = getDayHourStarts(day);
    QList<double> sums(starts.size(), 0.0);
    QList<int> counts(starts.size(), 0);
    forEachDaySample(kxregId, day, partialValues, [&](qint64 t, double v) {
        // The hour whose start is the last one at or before the sample.
        const auto after = std::upper_bound(starts.cbegin(), starts.cend(), t);
        // The first start is at or before the first second of the day, so a sample of the day is
        // not expected here; the check keeps the index from becoming -1.
        if (after == starts.cbegin())
            return;
        // With starts at 0, 3600 and 7200, a sample at 3600 makes upper_bound() point to 7200, and
        // one less is index 1.
        const qsizetype i = std::distance(starts.cbegin(), after) - 1;
        sums[i] += v;
        ++counts[i];
    });
    QList<double> out(starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i)
        out[i] = mean(kxregId, sums.at(i), counts.at(i));
    return out;
}

QStringList TrendsQueries::getDaysWithValues(int kxregId) const
{
    const auto reg = mState.trendData.constFind(ushort(kxregId));
    if (reg == mState.trendData.cend())
        return {};
    QSet<QString> days;
    for (auto it = reg->cbegin(); it != reg->cend(); ++it)
        days.insert(QDateTime::fromSecsSinceEpoch(it.key()).date().toString(Qt::ISODate));
    QStringList out(days.cbegin(), days.cend());
    // The set has no fixed order. ISO text puts the year first and pads with zeros, so sorting it
    // as text gives calendar order.
    out.sort();
    return out;
}
