#pragma once

#include "transport/KxRegisterIds.h"
#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

// The registers that only the current-generation device object answers, and
// the byte forms in which it hands register values to the hub, shared by its
// parts.
namespace DaRaruzBytes {

constexpr quint16 RegMacAddress = KxReg::MacAddress;
constexpr quint16 RegRssi = KxReg::Rssi;
constexpr quint16 RegGroupId = KxReg::GroupId;

inline QByteArray leBytes(quint32 v, int n)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
    return out;
}

inline QByteArray le16(quint16 v)
{
    return leBytes(v, 2);
}

inline QByteArray le24(quint32 v)
{
    return leBytes(v, 3);
}

// The product-id register's value: instance byte, id, and the 0xFE marker.
inline QByteArray productIdBytes(quint16 id)
{
    return QByteArray(1, '\0') + le16(id) + QByteArray(1, char(0xFE));
}

inline QByteArray hexReg(quint16 reg)
{
    return "0x" + QByteArray::number(reg, 16).toUpper().rightJustified(4, '0');
}

} // namespace DaRaruzBytes
