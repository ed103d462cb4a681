#pragma once

// The two directions of a register translation, shared by every translator
// and by the register dictionary.
//
// Conventions every translator follows: integers inside a payload are
// little-endian; a decoder returns a list of fixed length for its translator;
// an element the payload does not supply, or whose raw value is the field's
// not-available pattern, is an invalid QVariant; a payload shorter than the
// record makes every element not available; bytes beyond the record are
// ignored. An encoder receives the register's current value list; an invalid
// QVariant converts to 0, an empty text or false.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtCore/QtEndian>

#include <functional>
#include <limits>

// Payload bytes (valid only during the call) to item values.
using KxregDecoder = std::function<QList<QVariant>(const uchar* data, ushort length)>;
// Item values to the payload of a register write.
using KxregEncoder = std::function<QByteArray(const QList<QVariant>& values)>;

// A named translator: either direction may be empty.
struct KxregTranslation
{
    KxregDecoder fromKxreg;
    KxregEncoder toKxreg;
};

// Reads an unsigned little-endian field; the all-ones pattern is "not
// available" (an invalid QVariant), any other raw value r gives r * factor as
// a double. The caller has checked that the field lies inside the payload.
template <typename T> QVariant fromBytes(const uchar* field, double factor)
{
    static_assert(std::numeric_limits<T>::is_integer && !std::numeric_limits<T>::is_signed,
                  "fromBytes reads unsigned fields");
    const T raw = qFromLittleEndian<T>(field);
    if (raw == std::numeric_limits<T>::max())
        return {};
    return QVariant(double(raw) * factor);
}
