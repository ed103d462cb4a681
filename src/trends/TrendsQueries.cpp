#include "trends/TrendsQueries.h"

#include "trends/TrendsDecoder.h"

#include <QtCore/QDateTime>
#include <QtCore/QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

int hourOf(qint64 secs)
{
    return QDateTime::fromSecsSinceEpoch(secs).time().hour();
}

// The first and last second of a local calendar day, in UTC seconds.
QPair<qint64, qint64> dayRange(QDate day)
{
    return {QDateTime(day, QTime(0, 0, 0)).toSecsSinceEpoch(),
            QDateTime(day, QTime(23, 59, 59)).toSecsSinceEpoch()};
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

QVariantList TrendsQueries::getTrendDataAsSeries(ushort kxregId) const
{
    QVariantList result;
    const QMap<qint64, float> values = mState.trendData.value(kxregId);
    if (values.isEmpty())
        return result;
    QList<GapsDataClass::GapData> gaps = mState.gaps.value(kxregId).gaps;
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
        if (t < limit) {
            flush();
            times.append(t);
            series.append(v);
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

QList<double> TrendsQueries::getHourlyAverages(int kxregId, QDate day, bool partialValues) const
{
    QList<double> sums(24, 0.0);
    QList<int> counts(24, 0);
    const auto reg = mState.trendData.constFind(ushort(kxregId));
    if (reg == mState.trendData.cend())
        return QList<double>(24, std::nan(""));
    const auto [from, to] = dayRange(day);
    for (auto it = reg->lowerBound(from); it != reg->cend() && it.key() <= to; ++it) {
        const qint64 t = it.key();
        double v = *it;
        const int hour = hourOf(t);
        if (partialValues) {
            const auto next = std::next(it);
            const qint64 tp = it == reg->cbegin() ? t : std::prev(it).key();
            const qint64 s = t % 3600;
            if (next != reg->cend() && next.key() != 0 && hourOf(next.key()) != hour &&
                next.key() - t < 3600) {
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
    const bool temperature = mDecoder.isTemperatureKxReg(ushort(kxregId));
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

QStringList TrendsQueries::getDaysWithValues(int kxregId) const
{
    const auto reg = mState.trendData.constFind(ushort(kxregId));
    if (reg == mState.trendData.cend())
        return {};
    QSet<QString> days;
    for (auto it = reg->cbegin(); it != reg->cend(); ++it)
        days.insert(QDateTime::fromSecsSinceEpoch(it.key()).date().toString(Qt::ISODate));
    QStringList out(days.cbegin(), days.cend());
    out.sort();
    return out;
}
