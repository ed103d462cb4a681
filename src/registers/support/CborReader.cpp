#include "registers/support/CborReader.h"

#include "registers/support/CborBits.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

#include <cstring>

namespace {

constexpr int BreakInformation = 31;
// Strings are read in slices of at most this size, and no larger than what
// the device says it holds, so a declared length that the input does not
// back costs no more memory than the input itself.
constexpr qsizetype ReadSlice = 64 * 1024;

bool appendRaw(QDataStream& stream, QByteArray& target, quint64 count)
{
    while (count > 0) {
        const qint64 available = stream.device() ? stream.device()->bytesAvailable() : 0;
        const qsizetype slice =
            qsizetype(qMin<quint64>(count, quint64(qBound<qint64>(1, available, ReadSlice))));
        const qsizetype old = target.size();
        target.resize(old + slice);
        const qint64 got = stream.readRawData(target.data() + old, slice);
        if (got != slice) {
            target.truncate(old + qMax<qint64>(got, 0));
            return false;
        }
        count -= quint64(slice);
    }
    return true;
}

} // namespace

bool CborReader::readHead(QDataStream& stream, Cbor::MajorType& majorType,
                          int& additionalInformation, quint64& argument)
{
    uchar buffer[8];
    majorType = Cbor::MajorUnsignedInteger;
    additionalInformation = 0;
    argument = 0;
    if (stream.readRawData(reinterpret_cast<char*>(buffer), 1) != 1)
        return false;
    majorType = Cbor::MajorType(buffer[0] >> 5);
    additionalInformation = buffer[0] & 0x1F;
    int size = 0;
    switch (additionalInformation) {
    case 24:
        size = 1;
        break;
    case 25:
        size = 2;
        break;
    case 26:
        size = 4;
        break;
    case 27:
        size = 8;
        break;
    default:
        // 0 to 23, and the reserved 28 to 30 and 31 as well, are the argument.
        argument = quint64(additionalInformation);
        return true;
    }
    // Like QDataStream past its end, missing bytes read as zeros.
    const int got = qMax(stream.readRawData(reinterpret_cast<char*>(buffer), size), 0);
    for (int i = 0; i < size; ++i)
        argument = (argument << 8) | (i < got ? buffer[i] : 0);
    return got == size;
}

CborReader::Result CborReader::readString(Cbor& item, Cbor::MajorType majorType,
                                          int additionalInformation, quint64 argument)
{
    if (additionalInformation != BreakInformation)
        return appendRaw(mStream, item.editContent().bytes, argument) ? Result::Item
                                                                      : Result::Abort;
    for (;;) {
        Cbor::MajorType chunkType;
        int chunkInformation;
        quint64 chunkLength;
        if (!readHead(mStream, chunkType, chunkInformation, chunkLength))
            return Result::Abort;
        if (chunkType == Cbor::MajorSimpleOrFloat && chunkInformation == BreakInformation)
            return Result::Item;
        // A chunk of another type, or one that is itself in chunks, is not
        // well-formed: where the string ends is then anyone's guess.
        if (chunkType != majorType || chunkInformation == BreakInformation) {
            mStream.setStatus(QDataStream::ReadCorruptData);
            return Result::Abort;
        }
        if (!appendRaw(mStream, item.editContent().bytes, chunkLength))
            return Result::Abort;
    }
}

// Break is the one "false" result a container looks at: its own end, or a
// hole in a definite one. Abort (input ended, input not well-formed, nesting
// too deep, too many items) unwinds every level at once, so a count that the
// input does not back never turns into that many loop passes, and a fault
// inside a container never reads as the container's end.
CborReader::Result CborReader::readItem(Cbor& item, int depth)
{
    item = Cbor();
    Cbor::MajorType majorType;
    int information;
    quint64 argument;
    if (!readHead(mStream, majorType, information, argument)) {
        // The input ended in the head; its missing bytes count as zeros (an
        // empty payload is the integer 0, which register decoders rely on).
        // A string or container gets no content: its size is not the input's.
        switch (majorType) {
        case Cbor::MajorByteString:
        case Cbor::MajorTextString:
            item.mKind = majorType == Cbor::MajorByteString ? Cbor::ByteString : Cbor::TextString;
            item.mValue = 0;
            break;
        case Cbor::MajorArray:
        case Cbor::MajorMap:
            item.mKind = majorType == Cbor::MajorArray ? Cbor::Array : Cbor::Map;
            item.mValue = 0;
            break;
        case Cbor::MajorTag:
            item.mKind = Cbor::Tag;
            item.mValue = argument;
            item.editContent().list.append(Cbor(quint64(0)));
            break;
        default:
            readScalar(item, majorType, information, argument);
            break;
        }
        return Result::Abort;
    }

    const bool container =
        majorType == Cbor::MajorArray || majorType == Cbor::MajorMap || majorType == Cbor::MajorTag;
    const bool breakCode = majorType == Cbor::MajorSimpleOrFloat && information == BreakInformation;
    if ((container && depth >= Cbor::MaxNestingDepth) ||
        (!breakCode && ++mItems > Cbor::MaxItems)) {
        mStream.setStatus(QDataStream::ReadCorruptData);
        return Result::Abort;
    }

    switch (majorType) {
    case Cbor::MajorUnsignedInteger:
    case Cbor::MajorNegativeInteger:
        return readScalar(item, majorType, information, argument);

    case Cbor::MajorByteString:
    case Cbor::MajorTextString:
        item.mKind = majorType == Cbor::MajorByteString ? Cbor::ByteString : Cbor::TextString;
        item.mValue = 0;
        return readString(item, majorType, information, argument);

    case Cbor::MajorArray: {
        item.mKind = Cbor::Array;
        item.mValue = 0;
        const bool indefinite = information == BreakInformation;
        // No reserve(): the count is the peer's claim, not the input's size.
        // Each element is read where it is kept, not copied there.
        QList<Cbor>& elements = item.editContent().list;
        for (quint64 i = 0; indefinite || i < argument; ++i) {
            const Result result = readItem(elements.emplaceBack(), depth + 1);
            if (result == Result::Abort)
                return Result::Abort;
            if (indefinite && result == Result::Break) {
                elements.removeLast();
                break;
            }
        }
        return Result::Item;
    }

    case Cbor::MajorMap: {
        item.mKind = Cbor::Map;
        item.mValue = 0;
        const bool indefinite = information == BreakInformation;
        for (quint64 i = 0; indefinite || i < argument; ++i) {
            Cbor key, value;
            // A pair cut off by the end of the input is kept with what a
            // mStream gives past its end: zeros.
            const Result keyResult = readItem(key, depth + 1);
            if (keyResult == Result::Abort) {
                item.editContent().map.insert(key, Cbor(quint64(0)));
                return Result::Abort;
            }
            if (indefinite && keyResult == Result::Break)
                break;
            const Result valueResult = readItem(value, depth + 1);
            if (valueResult == Result::Abort) {
                item.editContent().map.insert(key, value);
                return Result::Abort;
            }
            if (indefinite && valueResult == Result::Break)
                break;
            // A repeated key keeps the later value.
            item.editContent().map.insert(key, value);
        }
        return Result::Item;
    }

    case Cbor::MajorTag: {
        item.mKind = Cbor::Tag;
        item.mValue = argument;
        const Result result = readItem(item.editContent().list.emplaceBack(), depth + 1);
        return result == Result::Abort ? Result::Abort : Result::Item;
    }

    case Cbor::MajorSimpleOrFloat:
        return readScalar(item, majorType, information, argument);
    }
    return Result::Item;
}

CborReader::Result CborReader::readScalar(Cbor& item, Cbor::MajorType majorType, int information,
                                          quint64 argument)
{
    if (majorType == Cbor::MajorUnsignedInteger || majorType == Cbor::MajorNegativeInteger) {
        item.mKind =
            majorType == Cbor::MajorUnsignedInteger ? Cbor::UnsignedInteger : Cbor::NegativeInteger;
        item.mValue = argument;
        return Result::Item;
    }
    switch (information) {
    case 25:
        item.mKind = Cbor::HalfFloat;
        item.mValue = argument;
        return Result::Item;
    case 26: {
        float single;
        const quint32 bits = quint32(argument);
        std::memcpy(&single, &bits, sizeof single);
        item.mKind = Cbor::Float;
        item.mValue = CborBits::bitsFromDouble(double(single));
        return Result::Item;
    }
    case 27:
        item.mKind = Cbor::Double;
        item.mValue = argument;
        return Result::Item;
    case BreakInformation:
        return Result::Break;
    default:
        // 0 to 23 and 28 to 30 are the simple value itself, 24 its next byte.
        item.mKind = Cbor::SimpleValue;
        item.mValue = argument;
        return Result::Item;
    }
}
