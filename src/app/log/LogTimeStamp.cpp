#include "app/log/LogTimeStamp.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

namespace {

constexpr qint64 kQuarterMs = 15 * 60 * 1000;
// No quarter since the epoch has this number, so the first call computes.
constexpr quint64 kNoQuarter = 0xFFFFFFFFu;

} // namespace

std::atomic<quint64> LogTimeStamp::mOffsetByQuarter{kNoQuarter << 32};

int LogTimeStamp::offsetSeconds(qint64 msecsSinceEpoch)
{
    const quint64 quarter = quint64(msecsSinceEpoch / kQuarterMs) & 0xFFFFFFFFu;
    const quint64 cached = mOffsetByQuarter.load(std::memory_order_relaxed);
    if ((cached >> 32) == quarter)
        return int(qint32(quint32(cached)));
    const int offset = QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).offsetFromUtc();
    mOffsetByQuarter.store((quarter << 32) | quint32(qint32(offset)), std::memory_order_relaxed);
    return offset;
}

QByteArray LogTimeStamp::text(qint64 msecsSinceEpoch)
{
    // UTC arithmetic only: no zone is consulted here.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(
        msecsSinceEpoch + qint64(offsetSeconds(msecsSinceEpoch)) * 1000, Qt::UTC);
    const QDate date = local.date();
    const QTime time = local.time();
    char text[32];
    const int size =
        qsnprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year(),
                  date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec());
    return QByteArray(text, qBound(0, size, int(sizeof text) - 1));
}
