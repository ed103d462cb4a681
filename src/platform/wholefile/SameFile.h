#pragma once

#include <QtCore/QFile>
#include <QtCore/QString>

#include <sys/stat.h>

namespace wholefile {

// True when both paths reach one existing file: the same device and inode,
// so also through a symbolic link or a second hard link, where their texts
// differ. A file written to `a` would then replace what `b` holds.
inline bool sameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace wholefile
