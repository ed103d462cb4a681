#pragma once

#include "platform/wholefile/SystemReason.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QSaveFile>
#include <QtCore/QString>

#include <cerrno>

// A file replaced through QSaveFile is renamed over the old one only when
// every byte reached the disk. Qt 6.4 keeps small writes in the device's
// buffer and writes them out in commit(), which renames the temporary file
// over the old one even when that write failed (a full disk, a size limit):
// the user's file would be emptied or cut short and the save called done.
// Flushing first and looking at the device's error closes that gap.
namespace wholefile {

// The reason a write or flush of `file` failed. Qt's own text after a
// failed write is often "Unknown error"; the system's says what the user can
// act on ("No space left on device"), in the program's words.
inline QString failure(const QFileDevice& file, int writeErrno)
{
    return writeErrno != 0 ? systemReason(writeErrno) : file.errorString();
}

// Hands what `file` holds in its buffer to the system: true when every byte
// written so far reached it; otherwise `error` gets the reason.
inline bool flush(QFileDevice& file, QString* error = nullptr)
{
    errno = 0;
    const bool flushed = file.flush();
    const int flushErrno = flushed ? 0 : errno;
    if (!flushed || file.error() != QFileDevice::NoError) {
        if (error)
            *error = failure(file, flushErrno);
        return false;
    }
    return true;
}

// Ends a QSaveFile that has been written to: true when the new file is in
// place; otherwise the temporary file is dropped, the old file (if any) stays
// as it was, and `error` gets the reason.
inline bool commit(QSaveFile& file, QString* error = nullptr)
{
    if (!flush(file, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

// Replaces the file at `path` with `bytes`, whole or not at all.
inline bool write(const QString& path, QByteArrayView bytes, QString* error = nullptr)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    errno = 0;
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        if (error)
            *error = failure(file, errno);
        file.cancelWriting();
        return false;
    }
    return commit(file, error);
}

} // namespace wholefile
