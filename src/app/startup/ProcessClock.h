#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

// Header-only, so the bare reference application of the start-up benchmark
// reckons exactly as the program does without linking any of its libraries.
namespace ProcessClock {

// Seconds since the kernel made this process, so loading the libraries
// counts too, which a timer started in main() would miss. Resolution is one
// clock tick (usually 10 ms); negative when /proc cannot tell.
inline double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name, in parentheses, may hold spaces and parentheses: the
    // fields are counted from its last closing one. The start time (in clock
    // ticks since boot) is the 20th field after the name.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    constexpr int kStartTimeAfterName = 19;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() <= kStartTimeAfterName)
        return -1;
    bool ok = false;
    const qulonglong ticks = fields.at(kStartTimeAfterName).toULongLong(&ok);
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9 - double(ticks) / double(perSecond);
}

// The line bench_startup reads, for the first frame swapped. With the
// measurement variable set to "exit" the process ends right after it, so a
// profiler's count (bench/startup_instructions.sh) stops at the first frame.
// The number has a point in any locale (printf's would follow the
// program's), as the reader expects.
inline void reportFirstFrame(const char* variable)
{
    const QByteArray ms = QByteArray::number(secondsSinceProcessStart() * 1000, 'f', 1);
    std::printf("first frame swapped: %s ms after process start\n", ms.constData());
    std::fflush(stdout);
    if (qgetenv(variable) == "exit")
        std::_Exit(0);
}

} // namespace ProcessClock
