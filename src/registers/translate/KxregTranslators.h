#pragma once

// Choosing a register's decoder and encoder, and the translators that are not
// tied to one kind of record: the generic ones selected by payload type and
// scale, the CBOR value and list translators and the encoded-key map
// translator. The record families live in their own library and are reached
// through the name table.

#include "registers/support/KxregCodec.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

// A non-empty translate function selects by name (type and scale ignored,
// even for an unknown name); otherwise the type selects a generic translator;
// both empty give the untyped pair. An empty callable means "no translation
// in that direction".
KxregDecoder getTranslationFromKxreg(const QString& translateFunction, const QString& type,
                                     unsigned short scale);
KxregEncoder getTranslationToKxreg(const QString& translateFunction, const QString& type,
                                   unsigned short scale);

// True when the encoder that getTranslationToKxreg() selects writes at least
// one byte for every value it accepts, so an empty payload from it means it
// refused the value (out of the register's range) and nothing may be sent.
bool kxregEncoderRefusesWithEmpty(const QString& translateFunction, const QString& type);

// Every translator name the lookup knows, with both directions.
const QHash<QString, KxregTranslation>& kxregNamedTranslators();
// The names in a fixed order, for tests and fuzzers that walk all of them.
const QStringList& kxregTranslatorNames();

namespace KxregGeneric {

QList<QVariant> floatFromBytes(const uchar* data, ushort length);
QByteArray floatToBytes(const QList<QVariant>& values);
QList<QVariant> byteArrayFromBytes(const uchar* data, ushort length);
QByteArray byteArrayToBytes(const QList<QVariant>& values);
QList<QVariant> stringFromBytes(const uchar* data, ushort length);
// `limit` 0: no limit; otherwise cut to whole UTF-8 characters within it.
QByteArray stringToBytes(const QList<QVariant>& values, int limit);

} // namespace KxregGeneric

namespace KxregCbor {

QList<QVariant> fromCbor(const uchar* data, ushort length);
QByteArray variantToCbor(const QList<QVariant>& values);
QByteArray variantToCborFloat(const QList<QVariant>& values);
QByteArray variantToCborString(const QList<QVariant>& values);
QByteArray variantListToCborArray(const QList<QVariant>& values);
QList<QVariant> cborToEncodedKeyMap(const uchar* data, ushort length);
QByteArray encodedKeyMapToCbor(const QList<QVariant>& values);

} // namespace KxregCbor
