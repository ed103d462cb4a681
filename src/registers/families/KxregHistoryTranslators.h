#pragma once

// History records (days, tracker days, totals, charge cycles, cumulative
// counters, the long history) and trend data: fixed byte records decoded into
// the values of the history pages and the trend history, plus the requests
// for a long-history day or a block of trend samples.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariant>

namespace KxregFamily {

QList<QVariant> historyDay(const uchar* data, ushort length);
QList<QVariant> history_mppt_day(const uchar* data, ushort length);
QList<QVariant> historyOverall(const uchar* data, ushort length);
QList<QVariant> historyCycle(const uchar* data, ushort length);
QList<QVariant> historyCumulative(const uchar* data, ushort length);

QList<QVariant> longHistoryConfig(const uchar* data, ushort length);
QList<QVariant> longHistoryStatus(const uchar* data, ushort length);
QList<QVariant> longHistoryPush(const uchar* data, ushort length);
QByteArray longHistoryPushSendDayId(const QList<QVariant>& values);

QList<QVariant> trendConfig(const uchar* data, ushort length);
QList<QVariant> trendReferences(const uchar* data, ushort length);
QList<QVariant> trendData(const uchar* data, ushort length);

// Raw blocks that the trend history takes apart itself.
QList<QVariant> byteArrayFromBytes(const uchar* data, ushort length);
QByteArray byteArrayToBytes(const QList<QVariant>& values);

} // namespace KxregFamily
