#include "registers/support/CborWriter.h"

#include "registers/support/CborBits.h"

#include <QtCore/QDataStream>

void CborWriter::writeHead(QDataStream& stream, Cbor::MajorType majorType, quint64 argument)
{
    const quint8 major = quint8(majorType << 5);
    if (argument < 24)
        stream << quint8(major | argument);
    else if (argument <= 0xFF)
        stream << quint8(major | 24) << quint8(argument);
    else if (argument <= 0xFFFF)
        stream << quint8(major | 25) << quint16(argument);
    else if (argument <= 0xFFFFFFFFu)
        stream << quint8(major | 26) << quint32(argument);
    else
        stream << quint8(major | 27) << quint64(argument);
}

void CborWriter::write(QDataStream& stream, const Cbor& item)
{
    switch (item.mKind) {
    case Cbor::UnsignedInteger:
        writeHead(stream, Cbor::MajorUnsignedInteger, item.mValue);
        break;
    case Cbor::NegativeInteger:
        writeHead(stream, Cbor::MajorNegativeInteger, item.mValue);
        break;
    case Cbor::ByteString:
    case Cbor::TextString:
        writeHead(stream,
                  item.mKind == Cbor::ByteString ? Cbor::MajorByteString : Cbor::MajorTextString,
                  quint64(item.bytes().size()));
        stream.writeRawData(item.bytes().constData(), item.bytes().size());
        break;
    case Cbor::Array:
        writeHead(stream, Cbor::MajorArray, quint64(item.list().size()));
        for (const Cbor& element : item.list())
            write(stream, element);
        break;
    case Cbor::Map:
        writeHead(stream, Cbor::MajorMap, quint64(item.map().size()));
        for (auto it = item.map().cbegin(); it != item.map().cend(); ++it) {
            write(stream, it.key());
            write(stream, it.value());
        }
        break;
    case Cbor::Tag:
        // Writing nothing here would leave a container's count pointing past
        // its items; write the tag back as it came.
        writeHead(stream, Cbor::MajorTag, item.mValue);
        write(stream, item.list().isEmpty() ? Cbor() : item.list().first());
        break;
    case Cbor::SimpleValue:
        writeHead(stream, Cbor::MajorSimpleOrFloat, item.mValue & 0xFF);
        break;
    case Cbor::HalfFloat:
        // A half float only comes from a peer; its raw bits go back unchanged.
        stream << quint8(0xF9) << quint16(item.mValue);
        break;
    case Cbor::Float:
        stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
        stream << quint8(0xFA) << CborBits::doubleFromBits(item.mValue);
        break;
    case Cbor::Double:
        stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
        stream << quint8(0xFB) << CborBits::doubleFromBits(item.mValue);
        break;
    }
}
