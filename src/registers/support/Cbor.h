#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

class QDataStream;

// One CBOR data item (RFC 8949) as the program exchanges it with devices:
// Bluetooth requests and replies, CBOR register payloads and the gateway's
// network-settings registers.
//
// The type is deliberately not QCborValue: it keeps unsigned values up to
// 2^64 - 1 and negative values down to -2^64, keeps tags, recognises half
// floats, keeps one value per map key (the later one) and orders map keys by
// compare(), which fixes the bytes of every written map. It writes definite
// lengths and the shortest head only, and reads definite and indefinite
// lengths.
//
// Strings and containers are implicitly shared, so values are cheap to copy
// and return.
class Cbor
{
public:
    // The numbers also order values of different kinds (see compare()).
    enum Kind {
        UnsignedInteger = 0,
        NegativeInteger = 1, // value holds n; the number is -1 - n
        ByteString = 2,
        TextString = 3, // bytes hold UTF-8
        Array = 4,
        Map = 5,
        Tag = 6, // value holds the tag number, list element 0 the tagged item
        SimpleValue = 7,
        HalfFloat = 8, // no number; value keeps the raw 16 bits for writing back
        Float = 9,     // value holds the bits of the number widened to a double
        Double = 10,   // value holds the IEEE 754 bits
    };

    // The three-bit major type of a CBOR head.
    enum MajorType {
        MajorUnsignedInteger = 0,
        MajorNegativeInteger = 1,
        MajorByteString = 2,
        MajorTextString = 3,
        MajorArray = 4,
        MajorMap = 5,
        MajorTag = 6,
        MajorSimpleOrFloat = 7,
    };

    // Values nested deeper than this (arrays, maps and tags count) end read()
    // with false. Device messages nest a handful of levels; the cap keeps a
    // hostile message from exhausting the stack.
    static constexpr int MaxNestingDepth = 64;
    // One read() builds at most this many items (every element, key, value
    // and tagged item counts, the outer item too) and ends with false past
    // it. Each item costs tens of bytes however short its encoding, so
    // an unbounded read lets a peer turn every input byte into that much
    // memory. A register payload has at most 65535 bytes and every item
    // takes at least one, so no payload the register road carries reaches it.
    static constexpr qsizetype MaxItems = 65536;

    Cbor(); // simple value 23, undefined
    Cbor(const QString& text);
    Cbor(const QList<Cbor>& elements);
    Cbor(const QMap<Cbor, Cbor>& pairs);
    Cbor(const QVariant& variant);
    Cbor(quint64 number);
    Cbor(const QByteArray& bytes);
    // Reads one item; the result of read() is not reported.
    explicit Cbor(QDataStream& stream);

    Cbor(const Cbor&);
    Cbor(Cbor&&) noexcept;
    Cbor& operator=(const Cbor&);
    Cbor& operator=(Cbor&&) noexcept;
    ~Cbor();

    Kind kind() const { return mKind; }

    // Integers as 64-bit patterns: a negative integer gives the complement of
    // n, a float or double the number truncated toward zero (saturated, NaN
    // gives 0); a tag looks through to its item; other kinds give 0.
    quint64 toUnsigned() const;
    qint64 toSigned() const;
    // ByteString and TextString give their bytes; a tag looks through; other
    // kinds give a null array.
    QByteArray toByteArray() const;
    // ByteString and TextString decoded as UTF-8; a tag looks through; other
    // kinds give a null string.
    QString toString() const;
    // An array's elements; a tag looks through; other kinds give an empty list.
    QList<Cbor> toArray() const;
    // A map's pairs; a tag looks through; other kinds give an empty map.
    QMap<Cbor, Cbor> toMap() const;
    QVariant toQVariant() const;

    // Appends the encoding; the stream must be big-endian (QDataStream's
    // default). Leaves the stream's floating-point precision at that of the
    // last float or double written.
    void write(QDataStream& stream) const;
    static QByteArray encode(const Cbor& value);

    // Replaces the value by the next item of the stream. Returns false for a
    // break code, input that ends inside the item, a string chunk that is
    // not a definite-length string of the string's own major type, nesting
    // deeper than MaxNestingDepth and more than MaxItems items; the value
    // then keeps what was gathered. The last three fail the read at every
    // level and set the stream's status to ReadCorruptData: no container
    // takes them for its own end and reads on. Input that ends early reads
    // as zero bytes, as QDataStream does past its end (an empty stream gives
    // the integer 0), except that strings and containers stop at the end
    // instead of taking their declared size. Every call consumes at least
    // one byte unless the stream is at its end, so a loop that reads until
    // atEnd() ends.
    bool read(QDataStream& stream);

    // The head of an item: the shortest form of the argument.
    void writeInteger(QDataStream& stream, MajorType majorType, quint64 argument) const;
    // Additional information 24 to 27 take 1, 2, 4 or 8 following bytes; any
    // other is itself the argument. Missing bytes read as zeros, and the
    // stream's status becomes ReadPastEnd.
    static void readInteger(QDataStream& stream, MajorType& majorType, int& additionalInformation,
                            quint64& argument);

    // A total order: kinds first, then the content (see Cbor.cpp).
    static int compare(const Cbor& a, const Cbor& b);
    bool operator<(const Cbor& other) const { return compare(*this, other) < 0; }
    bool operator==(const Cbor& other) const { return compare(*this, other) == 0; }
    bool operator!=(const Cbor& other) const { return compare(*this, other) != 0; }

    // One-line text for logs, e.g. {1:[2, "x", h'01ab']}.
    static QString debug(const Cbor& value);

private:
    // They build and take apart the content that only a value's own kind
    // may have.
    friend class CborReader;
    friend class CborWriter;

    struct Content;
    // Empty for a value without content.
    const QByteArray& bytes() const;
    const QList<Cbor>& list() const;
    const QMap<Cbor, Cbor>& map() const;
    Content& editContent();

    Kind mKind = SimpleValue;
    quint64 mValue = 23;
    QSharedDataPointer<Content> mContent; // null for numbers and simple values
};

// The content pointer never points into the value itself, so a list of
// values may grow by moving its buffer instead of copying each element.
Q_DECLARE_TYPEINFO(Cbor, Q_RELOCATABLE_TYPE);
