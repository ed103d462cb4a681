#pragma once

#include <QtCore/QtGlobal>

// Register payloads are little endian on the serial line.
namespace KxBytes {

// Shorter payloads are zero-extended; bytes past the fourth are ignored.
inline quint32 le32(const quint8* data, int length)
{
    quint32 v = 0;
    for (int i = 0; i < length && i < 4; ++i)
        v |= quint32(data[i]) << (8 * i);
    return v;
}

inline void putLe32(quint8* out, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = quint8(v >> (8 * i));
}

} // namespace KxBytes
