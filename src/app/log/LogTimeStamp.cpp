#include "app/log/LogTimeStamp.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QTime>

#include <cstring>
#include <limits>

namespace {

constexpr qint64 kQuarterMs = 15 * 60 * 1000;
// No quarter since the epoch has this number, so the first call computes.
constexpr quint64 kNoQuarter = 0xFFFFFFFFu;
// "yyyy-MM-ddTHH:mm:ss"
constexpr int kSecondLength = 19;

// ".zzz" at `out`
void writeMillis(char* out, int msec)
{
    out[0] = '.';
    out[1] = char('0' + msec / 100);
    out[2] = char('0' + msec / 10 % 10);
    out[3] = char('0' + msec % 10);
}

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
    const qint64 localMs = msecsSinceEpoch + qint64(offsetSeconds(msecsSinceEpoch)) * 1000;
    const qint64 second = localMs >= 0 ? localMs / 1000 : (localMs - 999) / 1000;
    const int msec = int(localMs - second * 1000);
    // Most lines share their second with the line before on the same thread:
    // only the milliseconds are written anew for them.
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local char cached[kSecondLength + 1];
    if (second != cachedSecond) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::UTC);
        const QDate date = local.date();
        const QTime time = local.time();
        const int size =
            qsnprintf(cached, sizeof cached, "%04d-%02d-%02dT%02d:%02d:%02d", date.year(),
                      date.month(), date.day(), time.hour(), time.minute(), time.second());
        // A year past 9999 is longer and cut short as before; such a second
        // is not kept.
        if (size != kSecondLength) {
            char millis[4];
            writeMillis(millis, msec);
            return QByteArray(cached, qBound(0, size, kSecondLength)) + QByteArray(millis, 4);
        }
        cachedSecond = second;
    }
    QByteArray text(kSecondLength + 4, Qt::Uninitialized);
    std::memcpy(text.data(), cached, kSecondLength);
    writeMillis(text.data() + kSecondLength, msec);
    return text;
}
