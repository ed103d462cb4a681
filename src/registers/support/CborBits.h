#pragma once

#include <QtCore/QtGlobal>

#include <cstring>

// A float's or double's IEEE 754 bits, which a CBOR value keeps as its number.
namespace CborBits {

inline double doubleFromBits(quint64 bits)
{
    double number;
    std::memcpy(&number, &bits, sizeof number);
    return number;
}

inline quint64 bitsFromDouble(double number)
{
    quint64 bits;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
}

} // namespace CborBits
