#pragma once

// A firmware file that grew past the readers' bound after it was chosen,
// and the process's peak memory, which tells whether it was read whole.

#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/resource.h>

namespace grownfile {

// The file at `path` made `bytes` long without writing them: the rest is a
// hole, so the disk holds none of it but a reader gets every byte.
inline bool grow(const QString& path, qint64 bytes)
{
    QFile file(path);
    return file.resize(bytes);
}

// The most memory the process has held so far, in KiB.
inline long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace grownfile
