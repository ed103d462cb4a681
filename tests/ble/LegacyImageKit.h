#pragma once

// Boot-loader images of the older dongles, written in the test: one that
// passes the updater's format check, and files to hand to an updater.

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QtEndian>

namespace bletest {

// `size` bytes (a multiple of 4) that begin with a vector table: a stack
// pointer in RAM and a reset address with its low bit set.
inline QByteArray legacyBootImage(int size = 1236, quint32 stack = 0x20004000,
                                  quint32 reset = 0x0003C0D5)
{
    QByteArray image(size, '\0');
    for (int i = 8; i < size; ++i)
        image[i] = char((i * 13 + 5) & 0xFF);
    qToLittleEndian<quint32>(stack, image.data());
    qToLittleEndian<quint32>(reset, image.data() + 4);
    return image;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace bletest
