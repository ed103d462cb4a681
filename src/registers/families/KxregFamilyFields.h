#pragma once

// Field readers and value checks shared by the record-family translators.
// The readers take a payload the caller has already measured; nothing here
// looks at a length.

#include <QtCore/QList>
#include <QtCore/QVariant>
#include <QtCore/QtEndian>

#include <optional>

namespace KxregFamily {

// A list of `count` not-available values.
inline QList<QVariant> notAvailable(qsizetype count)
{
    return QList<QVariant>(count);
}

inline int u8At(const uchar* data, int at)
{
    return data[at];
}

inline int u16At(const uchar* data, int at)
{
    return qFromLittleEndian<quint16>(data + at);
}

inline int s16At(const uchar* data, int at)
{
    return qFromLittleEndian<qint16>(data + at);
}

inline quint32 u24At(const uchar* data, int at)
{
    return quint32(data[at]) | quint32(data[at + 1]) << 8 | quint32(data[at + 2]) << 16;
}

inline quint32 u32At(const uchar* data, int at)
{
    return qFromLittleEndian<quint32>(data + at);
}

inline qint32 s32At(const uchar* data, int at)
{
    return qFromLittleEndian<qint32>(data + at);
}

// The element `index` of an encoder's value list; an element the list does not
// hold counts as not available.
inline QVariant elementAt(const QList<QVariant>& values, qsizetype index)
{
    return index < values.size() ? values.at(index) : QVariant();
}

// The whole number a written value stands for, when it lies in [low, high].
// A not-available value counts as 0; a fractional number is rounded with
// halves away from zero (as the variant conversion rounds); a value that does
// not convert (text in a number field) counts as 0, as the conversion gives.
// Anything outside the range gives nothing: the field cannot hold it, and
// cutting it to the field's bits would write a different value.
std::optional<qint64> wholeNumber(const QVariant& value, qint64 low, qint64 high);

// Dim level 0-254 on the wire to a percentage 0-100 and back.
int levelToPercent(int level);
// The level of a percentage; percentages above 100 saturate at 254, negative
// ones have no level.
std::optional<int> percentToLevel(qint64 percent);

} // namespace KxregFamily
