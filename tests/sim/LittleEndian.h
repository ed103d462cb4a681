#pragma once

#include <QtCore/QByteArray>

// Register payloads on the serial line are little-endian numbers of their
// register's width; the simulator's parts read and write them through these.
namespace simwire {

inline QByteArray le(quint64 value, int width)
{
    QByteArray out;
    for (int i = 0; i < width; ++i)
        out.append(char(i < 8 ? (value >> (8 * i)) & 0xFF : 0));
    return out;
}

inline quint64 fromLe(const QByteArray& bytes)
{
    quint64 value = 0;
    for (int i = int(bytes.size()) - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(i));
    return value;
}

} // namespace simwire
