#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include <atomic>

// The local time of a log line as "yyyy-MM-ddTHH:mm:ss.zzz", without asking
// the C library for the local time on every line: with TZ unset, each such
// conversion checks /etc/localtime on disk again, which at tens of lines a
// second was most of what an idle program did. The offset from UTC is taken
// once per UTC quarter hour, the grain on which zones change their offset,
// so a change of summer time or of the zone shows within fifteen minutes.
// Safe on any thread.
class LogTimeStamp
{
public:
    static QByteArray text(qint64 msecsSinceEpoch);

private:
    static int offsetSeconds(qint64 msecsSinceEpoch);

    // The quarter hour since the epoch in the high half, the offset in
    // seconds in the low half: one word, so no thread sees a new quarter
    // with the old offset.
    static std::atomic<quint64> mOffsetByQuarter;
};
