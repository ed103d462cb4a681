#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVarLengthArray>
#include <QtCore/QtGlobal>

#include <array>

// The record of live values that current products put behind the product
// block of their advertisement: a type byte, a two-byte nonce, a key-check
// byte (or the low byte of an extended type) and up to 16 payload bytes,
// encrypted with the device's advertisement key in counter mode for the
// plain types. Pure functions: what a record decodes to is a list of
// register values, exactly as the device would report them over a link.
namespace AdvertisementRecord {

using Key = std::array<quint8, 16>;

constexpr int HeaderLength = 4;
constexpr int PayloadLength = 16;
constexpr int MaxLength = HeaderLength + PayloadLength;
constexpr quint16 ExtendedBase = 0xFF00;
// A record with an extended type byte but no type number, or one whose
// length does not fit the length byte.
constexpr quint16 NoType = 0xFFFF;

// One decoded field: the register and its 1, 2 or 4 bytes, little-endian.
struct Value
{
    quint16 registerId = 0;
    quint8 size = 0;
    std::array<quint8, 4> bytes{};

    QByteArray data() const
    {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), size);
    }
    quint32 number() const;
};

// The widest type publishes 13 values; no record allocates.
using Values = QVarLengthArray<Value, 16>;

enum class Status {
    Decoded,    // every field of the type, present or absent, is in `values`
    NotDecoded, // a type without a decoder (type 7, unknown numbers, NoType)
    NeedsKey,   // a plain type and no key to decrypt it with
    NoKeyCheck, // a plain record too short to carry its key-check byte
    KeyMismatch // the key-check byte is not the key's first byte: another key made it
};

struct Decoded
{
    Status status = Status::NotDecoded;
    quint16 type = NoType;
    Values values;
};

quint16 typeNumber(const quint8* record, int size);
// Plain types are encrypted and need the key; extended ones are sent as they are.
inline bool isEncrypted(quint16 type)
{
    return type < ExtendedBase;
}
// The record length the decoder reads (header included); 0 when the type has no decoder.
int maxLength(quint16 type);
// The type's word in the log ("SolarCharger"), or null.
const char* typeName(quint16 type);

// Checks, cuts, decrypts and decodes one record. `key` may be null.
Decoded decode(const quint8* record, int size, const Key* key);

// The decoder of one type over a working copy of `length` bytes that is
// already decrypted; fields beyond `length` get their absent values.
Values decodeFields(quint16 type, const quint8* working, int length);

} // namespace AdvertisementRecord
