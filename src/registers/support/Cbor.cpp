#include "registers/support/Cbor.h"

#include "registers/support/CborBits.h"
#include "registers/support/CborReader.h"
#include "registers/support/CborWriter.h"

#include <QtCore/QDataStream>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>
#include <QtCore/QtEndian>

#include <cmath>
#include <limits>

namespace {

// float -> integer conversions outside the target range are undefined in
// C++: saturate instead, and give 0 for NaN.
qint64 truncateToSigned(double number)
{
    if (std::isnan(number))
        return 0;
    if (number >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (number < -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

quint64 truncateToUnsigned(double number)
{
    if (std::isnan(number) || number < 0)
        return quint64(truncateToSigned(number));
    if (number >= 18446744073709551616.0)
        return std::numeric_limits<quint64>::max();
    return quint64(number);
}

template <typename T> int compareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareLists(const QList<Cbor>& a, const QList<Cbor>& b)
{
    if (a.size() != b.size())
        return compareValues(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (const int c = Cbor::compare(a.at(i), b.at(i)))
            return c;
    }
    return 0;
}

// Bytes compare as signed 8-bit numbers.
int compareBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return compareValues(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) != b.at(i))
            return compareValues(qint8(a.at(i)), qint8(b.at(i)));
    }
    return 0;
}

// Floats order by value; NaN (whose place the numbers leave open) goes after
// every number and equals any other NaN, so the order stays total.
int compareFloats(double a, double b)
{
    const bool aNan = std::isnan(a), bNan = std::isnan(b);
    if (aNan || bNan)
        return compareValues(aNan, bNan);
    return compareValues(a, b);
}

QString debugNumber(double number, QChar suffix)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (std::isinf(number))
        return number < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    QString text;
    QTextStream(&text) << number << suffix;
    return text;
}

} // namespace

// Scalars, the bulk of a large array, need no more than kind and number; the
// rest lives here, shared between copies and made only when a value holds it.
struct Cbor::Content : QSharedData
{
    QByteArray bytes;
    QList<Cbor> list;
    QMap<Cbor, Cbor> map;
};

Cbor::Cbor() = default;
Cbor::Cbor(quint64 number) : mKind(UnsignedInteger), mValue(number) {}
Cbor::Cbor(const Cbor&) = default;
Cbor::Cbor(Cbor&&) noexcept = default;
Cbor& Cbor::operator=(const Cbor&) = default;
Cbor& Cbor::operator=(Cbor&&) noexcept = default;
Cbor::~Cbor() = default;

const QByteArray& Cbor::bytes() const
{
    static const QByteArray none;
    return mContent ? mContent->bytes : none;
}

const QList<Cbor>& Cbor::list() const
{
    static const QList<Cbor> none;
    return mContent ? mContent->list : none;
}

const QMap<Cbor, Cbor>& Cbor::map() const
{
    static const QMap<Cbor, Cbor> none;
    return mContent ? mContent->map : none;
}

Cbor::Content& Cbor::editContent()
{
    if (!mContent)
        mContent = new Content;
    return *mContent; // detaches when shared
}

Cbor::Cbor(const QString& text) : mKind(TextString), mValue(0)
{
    editContent().bytes = text.toUtf8();
}

Cbor::Cbor(const QByteArray& bytes) : mKind(ByteString), mValue(0)
{
    editContent().bytes = bytes;
}

Cbor::Cbor(const QList<Cbor>& elements) : mKind(Array), mValue(0)
{
    editContent().list = elements;
}

Cbor::Cbor(const QMap<Cbor, Cbor>& pairs) : mKind(Map), mValue(0)
{
    editContent().map = pairs;
}

Cbor::Cbor(QDataStream& stream)
{
    read(stream);
}

Cbor::Cbor(const QVariant& variant)
{
    switch (variant.typeId()) {
    case QMetaType::Bool:
        mValue = variant.toBool() ? 21 : 20;
        break;
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 number = variant.toLongLong();
        mKind = number < 0 ? NegativeInteger : UnsignedInteger;
        // -1 - x without overflow, also for the smallest qint64.
        mValue = number < 0 ? quint64(~number) : quint64(number);
        break;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        mKind = UnsignedInteger;
        mValue = variant.toULongLong();
        break;
    case QMetaType::Double:
        mKind = Double;
        mValue = CborBits::bitsFromDouble(variant.toDouble());
        break;
    case QMetaType::Float:
        mKind = Float;
        mValue = CborBits::bitsFromDouble(double(variant.toFloat()));
        break;
    case QMetaType::QVariantMap: {
        mKind = Map;
        mValue = 0;
        const QVariantMap pairs = variant.toMap();
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
            editContent().map.insert(Cbor(it.key()), Cbor(it.value()));
        break;
    }
    case QMetaType::QVariantHash: {
        mKind = Map;
        mValue = 0;
        const QVariantHash pairs = variant.toHash();
        for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
            editContent().map.insert(Cbor(it.key()), Cbor(it.value()));
        break;
    }
    case QMetaType::QVariantList: {
        mKind = Array;
        mValue = 0;
        const QVariantList elements = variant.toList();
        for (const QVariant& element : elements)
            editContent().list.append(Cbor(element));
        break;
    }
    case QMetaType::QString:
        *this = Cbor(variant.toString());
        break;
    case QMetaType::QStringList: {
        mKind = Array;
        mValue = 0;
        const QStringList texts = variant.toStringList();
        for (const QString& text : texts)
            editContent().list.append(Cbor(text));
        break;
    }
    case QMetaType::QByteArray:
        *this = Cbor(variant.toByteArray());
        break;
    default:
        // Invalid variants and types without a CBOR form (short, char, long,
        // dates, URLs ...) stay undefined.
        break;
    }
}

quint64 Cbor::toUnsigned() const
{
    switch (mKind) {
    case UnsignedInteger:
        return mValue;
    case NegativeInteger:
        return ~mValue;
    case Tag:
        return list().isEmpty() ? 0 : list().first().toUnsigned();
    case Float:
    case Double:
        return truncateToUnsigned(CborBits::doubleFromBits(mValue));
    default:
        return 0;
    }
}

qint64 Cbor::toSigned() const
{
    switch (mKind) {
    case UnsignedInteger:
        return qint64(mValue);
    case NegativeInteger:
        return qint64(~mValue);
    case Tag:
        return list().isEmpty() ? 0 : list().first().toSigned();
    case Float:
    case Double:
        return truncateToSigned(CborBits::doubleFromBits(mValue));
    default:
        return 0;
    }
}

QByteArray Cbor::toByteArray() const
{
    switch (mKind) {
    case ByteString:
    case TextString:
        return bytes();
    case Tag:
        return list().isEmpty() ? QByteArray() : list().first().toByteArray();
    default:
        return QByteArray();
    }
}

QString Cbor::toString() const
{
    switch (mKind) {
    case ByteString:
    case TextString:
        return QString::fromUtf8(bytes());
    case Tag:
        return list().isEmpty() ? QString() : list().first().toString();
    default:
        return QString();
    }
}

QList<Cbor> Cbor::toArray() const
{
    switch (mKind) {
    case Array:
        return list();
    case Tag:
        return list().isEmpty() ? QList<Cbor>() : list().first().toArray();
    default:
        return {};
    }
}

QMap<Cbor, Cbor> Cbor::toMap() const
{
    switch (mKind) {
    case Map:
        return map();
    case Tag:
        return list().isEmpty() ? QMap<Cbor, Cbor>() : list().first().toMap();
    default:
        return {};
    }
}

QVariant Cbor::toQVariant() const
{
    switch (mKind) {
    case UnsignedInteger:
    case NegativeInteger:
        return QVariant(toSigned());
    case ByteString:
        return QVariant(bytes());
    case TextString:
        return QVariant(QString::fromUtf8(bytes()));
    case Array: {
        QVariantList elements;
        elements.reserve(list().size());
        for (const Cbor& element : list())
            elements.append(element.toQVariant());
        return elements;
    }
    case Map: {
        QVariantMap pairs;
        for (auto it = map().cbegin(); it != map().cend(); ++it) {
            const Cbor& key = it.key();
            if (key.mKind == TextString) {
                pairs.insert(QString::fromUtf8(key.bytes()), it.value().toQVariant());
            } else if (key.mKind == ByteString) {
                // Devices send fixed-size, zero-padded names as byte strings.
                const qsizetype zero = key.bytes().indexOf('\0');
                const QByteArray name = zero < 0 ? key.bytes() : key.bytes().left(zero);
                pairs.insert(QString::fromUtf8(name), it.value().toQVariant());
            }
        }
        return pairs;
    }
    case SimpleValue:
        if (mValue == 20 || mValue == 21)
            return QVariant(mValue == 21);
        return QVariant();
    case Float:
        return QVariant(float(CborBits::doubleFromBits(mValue)));
    case Double:
        return QVariant(CborBits::doubleFromBits(mValue));
    case Tag:
    case HalfFloat:
        return QVariant();
    }
    return QVariant();
}

void Cbor::writeInteger(QDataStream& stream, MajorType majorType, quint64 argument) const
{
    CborWriter::writeHead(stream, majorType, argument);
}

void Cbor::write(QDataStream& stream) const
{
    CborWriter::write(stream, *this);
}

QByteArray Cbor::encode(const Cbor& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    value.write(stream);
    return bytes;
}

void Cbor::readInteger(QDataStream& stream, MajorType& majorType, int& additionalInformation,
                       quint64& argument)
{
    CborReader::readHead(stream, majorType, additionalInformation, argument);
}

bool Cbor::read(QDataStream& stream)
{
    return CborReader(stream).read(*this);
}

// Kinds by number; integers and doubles by value as signed 64-bit numbers
// (for a negative integer that is n, so -1 comes before -2; for a double its
// bit pattern); strings shorter first; containers by size, then member by
// member. Maps are written in this order, so it fixes their bytes.
int Cbor::compare(const Cbor& a, const Cbor& b)
{
    if (a.mKind != b.mKind)
        return compareValues(int(a.mKind), int(b.mKind));
    switch (a.mKind) {
    case UnsignedInteger:
    case NegativeInteger:
    case Double:
        return compareValues(qint64(a.mValue), qint64(b.mValue));
    case ByteString:
    case TextString:
        return compareBytes(a.bytes(), b.bytes());
    case Array:
        return compareLists(a.list(), b.list());
    case Map: {
        if (a.map().size() != b.map().size())
            return compareValues(a.map().size(), b.map().size());
        for (auto i = a.map().cbegin(), j = b.map().cbegin(); i != a.map().cend(); ++i, ++j) {
            if (const int c = compare(i.key(), j.key()))
                return c;
            if (const int c = compare(i.value(), j.value()))
                return c;
        }
        return 0;
    }
    case Tag:
        if (a.mValue != b.mValue)
            return compareValues(qint64(a.mValue), qint64(b.mValue));
        return compareLists(a.list(), b.list());
    case SimpleValue:
        return compareValues(qint32(a.mValue), qint32(b.mValue));
    case HalfFloat:
        return 0;
    case Float:
        return compareFloats(CborBits::doubleFromBits(a.mValue),
                             CborBits::doubleFromBits(b.mValue));
    }
    return 0;
}

QString Cbor::debug(const Cbor& value)
{
    switch (value.mKind) {
    case UnsignedInteger: {
        QString text = QString::number(value.mValue);
        if (value.mValue > 9)
            text += QStringLiteral("=0x") + QString::number(value.mValue, 16).toUpper();
        return text;
    }
    case NegativeInteger:
        // n + 1 does not fit 64 bits for the smallest value, -2^64.
        if (value.mValue == std::numeric_limits<quint64>::max())
            return QStringLiteral("-18446744073709551616");
        return QLatin1Char('-') + QString::number(value.mValue + 1);
    case ByteString:
        return QStringLiteral("h'") + QString::fromLatin1(value.bytes().toHex()) +
               QLatin1Char('\'');
    case TextString:
        return QLatin1Char('"') + QString::fromUtf8(value.bytes()) + QLatin1Char('"');
    case Array: {
        QStringList parts;
        for (const Cbor& element : value.list())
            parts.append(debug(element));
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Map: {
        QStringList parts;
        for (auto it = value.map().cbegin(); it != value.map().cend(); ++it)
            parts.append(debug(it.key()) + QLatin1Char(':') + debug(it.value()));
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case Tag:
        return QString::number(value.mValue) + QLatin1Char('(') +
               (value.list().isEmpty() ? QString() : debug(value.list().first())) +
               QLatin1Char(')');
    case SimpleValue:
        switch (value.mValue) {
        case 20:
            return QStringLiteral("false");
        case 21:
            return QStringLiteral("true");
        case 22:
            return QStringLiteral("null");
        case 23:
            return QStringLiteral("undefined");
        default:
            return QStringLiteral("simple(") + QString::number(quint32(value.mValue)) +
                   QLatin1Char(')');
        }
    case HalfFloat:
        return QStringLiteral("Half float");
    case Float:
        return debugNumber(CborBits::doubleFromBits(value.mValue), QLatin1Char('f'));
    case Double:
        return debugNumber(CborBits::doubleFromBits(value.mValue), QLatin1Char('d'));
    }
    return QString();
}
