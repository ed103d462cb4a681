#pragma once

#include "trends/GapsDataClass.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPair>
#include <QtCore/QtGlobal>

#include <cmath>
#include <limits>

// One push reply as the device sent it.
struct TrendBurst
{
    QByteArray data;
    quint32 timeRef = 0; // time reference of the newest sample
    quint32 interval = 0;
};

using TrendTimeTuple = QPair<quint32, quint32>; // (time reference, UTC seconds)

// Everything known of one device's stored trends: what the fetch reads, what
// a backup or a settings file restores, and the timed values built from it.
// The manager owns the one instance; the parts that fetch, decode, encode and
// answer queries work on it by reference.
struct TrendsState
{
    static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    static constexpr int kMaxTrends = 8;
    static constexpr quint32 kInvalid32 = 0xFFFFFFFF;
    // Longest reboot or tuple list taken: more than a device holds means it
    // repeats itself.
    static constexpr int kMaxListEntries = 4096;

    QList<quint16> availableKxregs;
    QHash<quint16, QJsonObject> kxregDefinitions;
    quint32 lastTimeRef = kInvalid32;
    quint32 activeTimeTupleTRef = 0;
    quint32 activeTimeTupleTs = 0;
    double correction = 1.0;
    QList<quint32> reboots;
    QList<TrendTimeTuple> timeTuples;
    QHash<quint16, QList<TrendBurst>> burstData; // by trend index
    QMap<ushort, QMap<qint64, float>> trendData;
    QHash<ushort, GapsDataClass> gaps;
    QHash<ushort, GapsDataClass> uncertainTimeLapses;

    // How the log shows a time reference and a time.
    static QString refText(quint32 v) { return QString::asprintf("{ %8u }", v); }
    static QString localText(qint64 secs)
    {
        return QDateTime::fromSecsSinceEpoch(secs).toString(QStringLiteral("dd-MM-yyyy hh:mm:ss"));
    }

    // A value for a register of the trends, at UTC seconds; a NaN value or a
    // time that is no number is left out.
    void addSample(quint16 kxregId, double timeStamp, double value)
    {
        if (std::isnan(value) || !std::isfinite(timeStamp) || !availableKxregs.contains(kxregId))
            return;
        trendData[kxregId].insert(qint64(timeStamp), float(value));
    }

    // The lists and values; the time references back to "not read".
    void clear() { *this = TrendsState(); }
};
