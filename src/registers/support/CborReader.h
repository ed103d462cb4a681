#pragma once

#include "registers/support/Cbor.h"

class QDataStream;

// Reads CBOR items from a stream into values, definite and indefinite
// lengths alike, within the nesting and item limits of Cbor, so that a
// hostile peer's message costs no more than its own bytes.
class CborReader
{
public:
    explicit CborReader(QDataStream& stream) : mStream(stream) {}

    // As Cbor::read(); the item limit counts over all reads of this reader.
    bool read(Cbor& item) { return readItem(item, 0) == Result::Item; }
    // As Cbor::readInteger(); false when the stream ended inside the head.
    static bool readHead(QDataStream& stream, Cbor::MajorType& majorType,
                         int& additionalInformation, quint64& argument);

private:
    enum class Result { Item, Break, Abort };
    Result readItem(Cbor& item, int depth);
    Result readScalar(Cbor& item, Cbor::MajorType majorType, int information, quint64 argument);
    Result readString(Cbor& item, Cbor::MajorType majorType, int additionalInformation,
                      quint64 argument);

    QDataStream& mStream;
    qsizetype mItems = 0;
};
