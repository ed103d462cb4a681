#pragma once

#include "trends/TrendsState.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <functional>

// Turns the stored push replies of a TrendsState into timed values: decodes
// the sample bytes by the register's dictionary entry, walks the time chain
// back from the active tuple across reboots, records gaps and uncertain
// lapses, and keeps each trend's history within its retention limit.
class TrendsDecoder
{
public:
    // Samples kept per trend. A backup gains every fetch's newer samples, so
    // without a bound it grows for as long as the device is used; building
    // a year of minute samples in eight trends took 5.5 s and 345 MB on the
    // GUI thread. This keeps about 45 days of minute samples (a quarter year
    // of 2-minute ones) and bounds a whole build to about a tenth of that.
    static constexpr int kMaxSamplesPerTrend = 65536;

    explicit TrendsDecoder(TrendsState& state);

    // The device's "/Settings/AuxiliaryInputMode" when it is known, else -1.
    void setDeviceAuxiliaryMode(std::function<int()> source);

    // Reads the dictionary entries of the available registers.
    void loadDefinitions();

    // Sorts every trend's replies newest first, trims them to the retention
    // limit and builds the timed values, gaps and uncertain lapses anew.
    void buildTrendsData();
    void buildTrendData(uchar trendIndex);
    // Drops a trend's oldest replies beyond kMaxSamplesPerTrend; the replies
    // are sorted newest first.
    void applyRetention(uchar trendIndex);
    static void sortBurstList(QList<TrendBurst>& list, bool ascending);
    QList<float> calculateValues(ushort kxregId, const QByteArray& data) const;
    static QList<quint32> calculateTimeRefs(uint timeRef, uint interval, uint count);
    QMap<qint64, float> calculateTimes(const QMap<qint64, float>& values, GapsDataClass& gaps,
                                       GapsDataClass& uncertain) const;
    void joinGaps();

    quint8 auxiliaryMode(ushort kxregId) const;
    bool isTemperatureKxReg(ushort kxregId) const;

private:
    // The wire type the samples of a register are sent as.
    QString sampleType(ushort kxregId) const;

    TrendsState& mState;
    std::function<int()> mDeviceAuxiliaryMode;
};
