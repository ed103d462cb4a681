#pragma once

#include "trends/TrendsState.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>

class TrendsDecoder;

// The pages' questions to the timed values of a TrendsState: series, gaps
// and single values in UTC seconds, and statistics on calendar days of the
// local time zone. Temperatures come back in the unit the user chose.
class TrendsQueries
{
public:
    TrendsQueries(const TrendsState& state, const TrendsDecoder& decoder);

    // 1 shows temperatures in Fahrenheit.
    void setTemperatureUnit(int unit) { mTemperatureUnit = unit; }
    float toDisplayTempUnit(double value) const;

    // 24 values, one per hour of the clock; NaN for an hour without samples.
    QList<double> getHourlyAverages(int kxregId, QDate day, bool partialValues) const;
    // The UTC seconds at which the local hours of the day begin: 23 on the
    // day the clock skips an hour, 25 on the day it goes through one twice.
    QList<qint64> getDayHourStarts(QDate day) const;
    // The averages of those hours, element i for the hour of start i.
    QList<double> getDayHourAverages(int kxregId, QDate day, bool partialValues) const;
    double getDailyMin(int kxregId, QDate day) const;
    double getDailyMax(int kxregId, QDate day) const;
    QStringList getDaysWithValues(int kxregId) const;

    QList<qint64> getTimestamps(ushort kxregId) const;
    QList<float> getValues(ushort kxregId) const;
    float getValueAtTimestamp(ushort kxregId, qlonglong timestamp) const;
    QVariant getGaps(ushort kxregId) const;
    QVariantList getTrendDataAsSeries(ushort kxregId) const;
    qlonglong getLatestTimestamp() const;
    qlonglong getLatestTimestamp(ushort kxregId) const;
    qlonglong getOldestTimestamp() const;
    qlonglong getOldestTimestamp(ushort kxregId) const;
    bool isaUncertainTimestamp(qlonglong timestamp) const;
    bool isaUncertainTimestamp(qlonglong timestamp, ushort kxregId) const;

private:
    // Hands each sample of the local day to `take` in time order, weighted
    // by its neighbours across full hours when partialValues is set.
    void forEachDaySample(int kxregId, QDate day, bool partialValues,
                          const std::function<void(qint64, double)>& take) const;
    // A mean in the display unit; NaN without samples.
    double mean(int kxregId, double sum, int count) const;
    // The daily extreme of a register; NaN for a day without values.
    double dailyExtreme(int kxregId, QDate day, bool highest) const;
    // A value of the register in the display unit.
    double display(ushort kxregId, double value) const;

    const TrendsState& mState;
    const TrendsDecoder& mDecoder;
    int mTemperatureUnit = 0;
};
