// The CBOR value: head forms and map key order on writing, definite and
// indefinite reading, tags and half floats kept, repeated keys, the total
// order, the variant conversions, debug texts, and a reader that stops on
// truncated, deeply nested, over-long, ill-formed or too many-itemed input
// instead of looping, allocating or passing it off as read.
#include "registers/support/Cbor.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtTest/QtTest>

#include <limits>

// Checks the Cbor class against byte vectors written as hexadecimal text. Most tests are table
// driven: a _data function builds rows of bytes or Cbor values, and its partner runs one check on
// each row. Input goes through readOne(), or through a stream the test keeps when it also needs
// the status or position afterwards. Cbor::encode() and Cbor::debug() turn values back into
// something that can be compared. The declaration here lets Cbor itself be a column type. No state
// is shared between the tests.
Q_DECLARE_METATYPE(Cbor)

namespace {

// Vectors are written as spaced hexadecimal, "9F 01 02 FF".
QByteArray bytes(const char* hexText)
{
    // fromHex() skips characters that are not hexadecimal digits, which is what allows the spaces.
    // A mistyped letter is skipped as well and shifts the digits after it.
    return QByteArray::fromHex(hexText);
}

// Gives the same spaced upper-case form as the vectors, so a failed comparison prints two texts
// that line up.
QString hex(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex(' ').toUpper());
}

// Reads the first item only and ignores what follows it. The value is returned after a failed read
// too, since the tests check what was kept.
Cbor readOne(const QByteArray& data, bool* result = nullptr)
{
    QDataStream stream(data);
    Cbor value;
    const bool ok = value.read(stream);
    if (result)
        *result = ok;
    return value;
}

// Goes through a signed variant because the integer constructor used in these tests takes quint64,
// where -1 would turn into 2^64-1.
Cbor negative(qint64 number)
{
    return Cbor(QVariant(number));
}

} // namespace

class TstCbor : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void nesting_data();
    void nesting();
    void hugeDeclaredLengthsStayCheap();
    void illFormedChunksFailTheRead_data();
    void illFormedChunksFailTheRead();
    void itemCap_data();
    void itemCap();
    void readLoopUntilEndTerminates();
    void accessors();
    void toQVariant();
    void variantRoundTrip_data();
    void variantRoundTrip();
    void order_data();
    void order();
    void debugText_data();
    void debugText();
};

void TstCbor::encode_data()
{
    QTest::addColumn<Cbor>("value");
    QTest::addColumn<QString>("expected");

    // The integer rows sit on both sides of each head size. Up to 23 the number fits in the first
    // byte, 23 being 0x17; 24 needs one more byte, 256 two, 65536 four and 2^32 eight.
    QTest::newRow("23") << Cbor(quint64(23)) << "17";
    QTest::newRow("24") << Cbor(quint64(24)) << "18 18";
    QTest::newRow("255") << Cbor(quint64(255)) << "18 FF";
    QTest::newRow("256") << Cbor(quint64(256)) << "19 01 00";
    QTest::newRow("65535") << Cbor(quint64(65535)) << "19 FF FF";
    QTest::newRow("65536") << Cbor(quint64(65536)) << "1A 00 01 00 00";
    QTest::newRow("2^32-1") << Cbor(quint64(4294967295u)) << "1A FF FF FF FF";
    QTest::newRow("2^32") << Cbor(quint64(4294967296u)) << "1B 00 00 00 01 00 00 00 00";
    QTest::newRow("u64 max") << Cbor(std::numeric_limits<quint64>::max())
                             << "1B FF FF FF FF FF FF FF FF";
    // 4000000000 is above the largest int, so the unsigned variant must not pass through a signed
    // 32-bit conversion on its way.
    QTest::newRow("uint variant") << Cbor(QVariant(4000000000u)) << "1A EE 6B 28 00";
    QTest::newRow("-1") << negative(-1) << "20";
    // A negative number is stored as n = -1 - value. For -500 that is 499 or 0x01F3, so the head
    // 39 is followed by 01 F3.
    QTest::newRow("-500") << negative(-500) << "39 01 F3";
    // The smallest qint64 gives n = 2^63-1, which is why it can be stored although its magnitude
    // does not fit in a qint64.
    QTest::newRow("int min") << negative(std::numeric_limits<qint64>::min())
                             << "3B 7F FF FF FF FF FF FF FF";
    QTest::newRow("int variant") << Cbor(QVariant(int(-24))) << "37";
    QTest::newRow("empty text") << Cbor(QString()) << "60";
    // The length in the head counts UTF-8 bytes, not characters: this one letter takes two bytes,
    // hence 62.
    QTest::newRow("text utf8") << Cbor(QStringLiteral("\u00fc")) << "62 C3 BC";
    QTest::newRow("bytes") << Cbor(bytes("01 AB")) << "42 01 AB";
    QTest::newRow("empty array") << Cbor(QList<Cbor>()) << "80";
    QTest::newRow("empty map") << Cbor(QMap<Cbor, Cbor>()) << "A0";
    QTest::newRow("true") << Cbor(QVariant(true)) << "F5";
    QTest::newRow("false") << Cbor(QVariant(false)) << "F4";
    QTest::newRow("invalid") << Cbor(QVariant()) << "F7";
    QTest::newRow("default") << Cbor() << "F7";
    // The variant's own type decides the width. 1.5 would fit a float exactly, yet a double is
    // written with all eight bytes.
    QTest::newRow("double 1.5") << Cbor(QVariant(1.5)) << "FB 3F F8 00 00 00 00 00 00";
    QTest::newRow("float 1.5") << Cbor(QVariant(1.5f)) << "FA 3F C0 00 00";
    // Each float sets the stream's precision for itself.
    QTest::newRow("float then double") << Cbor(QVariantList{QVariant(1.5f), QVariant(1.5)})
                                       << "82 FA 3F C0 00 00 FB 3F F8 00 00 00 00 00 00";
    QTest::newRow("string list") << Cbor(QVariant(QStringList{"a", "b"})) << "82 61 61 61 62";
    // A variant type without a CBOR form is written as undefined, F7, like an invalid variant.
    // Inside an array or map it thus still fills its place and the count holds.
    QTest::newRow("short has no form") << Cbor(QVariant::fromValue(short(5))) << "F7";
    QTest::newRow("date has no form") << Cbor(QVariant(QDate(2024, 1, 1))) << "F7";

    // Keys follow compare(): shorter texts first, whatever the variant order.
    QVariantMap variantMap;
    // QVariantMap sorts these as a, aa, b, while the output has a, b, aa. The writer can't simply
    // copy the variant's order.
    variantMap.insert("b", 1);
    variantMap.insert("a", 2);
    variantMap.insert("aa", 3);
    QTest::newRow("variant map key order")
        << Cbor(QVariant(variantMap)) << "A3 61 61 02 61 62 01 62 61 61 03";
    QVariantHash variantHash;
    // A hash has no fixed order at all, so the stable output comes from sorting alone.
    variantHash.insert("b", 1);
    variantHash.insert("a", 2);
    QTest::newRow("variant hash") << Cbor(QVariant(variantHash)) << "A2 61 61 02 61 62 01";

    // Unsigned ascending, negatives from -1 down, bytes, then texts.
    QMap<Cbor, Cbor> mixed;
    // Inserted roughly backwards, so that the order can't come from insertion. The byte string 7A
    // also goes before the text 61: the kind is compared before the content.
    mixed.insert(Cbor(QStringLiteral("bb")), Cbor());
    mixed.insert(Cbor(QStringLiteral("a")), Cbor());
    mixed.insert(Cbor(bytes("7A")), Cbor());
    mixed.insert(negative(-2), Cbor());
    mixed.insert(negative(-1), Cbor());
    mixed.insert(Cbor(quint64(10)), Cbor());
    QTest::newRow("mixed key order")
        << Cbor(mixed) << "A6 0A F7 20 F7 21 F7 41 7A F7 61 61 F7 62 62 62 F7";
}

void TstCbor::encode()
{
    // One comparison serves all rows, since the expected text covers both head and payload.
    QFETCH(Cbor, value);
    QFETCH(QString, expected);
    QCOMPARE(hex(Cbor::encode(value)), expected);
}

// Each input is read once; the reading's result, the value's debug text and
// its encoding (definite lengths, shortest heads) are checked.
void TstCbor::decode_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("debug");
    QTest::addColumn<QString>("written");

    QTest::newRow("indefinite array") << bytes("9F 01 02 FF") << true << "[1, 2]"
                                      << "82 01 02";
    QTest::newRow("nested indefinite") << bytes("9F 9F FF 01 FF") << true << "[[], 1]"
                                       << "82 80 01";
    QTest::newRow("chunked bytes") << bytes("5F 41 01 42 02 03 FF") << true << "h'010203'"
                                   << "43 01 02 03";
    QTest::newRow("chunked text") << bytes("7F 61 61 61 62 FF") << true << "\"ab\""
                                  << "62 61 62";
    // The chunks before the bad one are kept, so the value is h'01' although the read reports
    // false. The written form is an ordinary string of that one byte.
    QTest::newRow("chunk of other type") << bytes("5F 41 01 61 61 FF") << false << "h'01'"
                                         << "41 01";
    QTest::newRow("indefinite chunk in chunks") << bytes("5F 5F 41 00 FF FF") << false << "h''"
                                                << "40";
    // The chunk's length byte 1F is 31, the same number that marks an indefinite length when it
    // stands in the low five bits of a head. Here it is a plain count, and the 31 bytes 00 to 1E
    // must all arrive.
    QTest::newRow("chunk length 31")
        << bytes("5F 58 1F 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 "
                 "17 18 19 1A 1B 1C 1D 1E FF")
        << true << "h'000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e'"
        << "58 1F 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 18 19 "
           "1A 1B 1C 1D 1E";
    QTest::newRow("indefinite map") << bytes("BF 61 61 01 FF") << true << "{\"a\":1}"
                                    << "A1 61 61 01";
    // The declared two pairs shrink to one, and the written head counts what the map holds: A1,
    // not A2.
    QTest::newRow("repeated key keeps later") << bytes("A2 01 02 01 03") << true << "{1:3}"
                                              << "A1 01 03";
    QTest::newRow("keys reordered")
        << bytes("A3 61 62 01 02 F5 01 61 62") << true << "{1:\"b\", 2:true, \"b\":1}"
        << "A3 01 61 62 02 F5 61 62 01";
    QTest::newRow("u64 max") << bytes("1B FF FF FF FF FF FF FF FF") << true
                             << "18446744073709551615=0xFFFFFFFFFFFFFFFF"
                             << "1B FF FF FF FF FF FF FF FF";
    // Here n is 2^64-1, so the number itself is -2^64 and its magnitude needs 65 bits. The debug
    // text has to get there without computing it in a 64-bit integer.
    QTest::newRow("-2^64") << bytes("3B FF FF FF FF FF FF FF FF") << true << "-18446744073709551616"
                           << "3B FF FF FF FF FF FF FF FF";
    QTest::newRow("long head shortened") << bytes("1B 00 00 00 00 00 00 00 05") << true << "5"
                                         << "05";
    // 1C carries 28 in its low five bits, a value with no assigned length. The reader takes 28 as
    // the number itself, and the writer then gives it the regular two-byte head 18 1C.
    QTest::newRow("reserved info is the argument") << bytes("1C") << true << "28=0x1C"
                                                   << "18 1C";
    // Half floats are not decoded to a number: the debug text is the same for each of them, and
    // only the written bytes show that the 16 bits survived.
    QTest::newRow("half 1.0") << bytes("F9 3C 00") << true << "Half float"
                              << "F9 3C 00";
    QTest::newRow("half subnormal") << bytes("F9 00 01") << true << "Half float"
                                    << "F9 00 01";
    QTest::newRow("half infinity") << bytes("F9 7C 00") << true << "Half float"
                                   << "F9 7C 00";
    QTest::newRow("half NaN") << bytes("F9 7E 00") << true << "Half float"
                              << "F9 7E 00";
    QTest::newRow("float") << bytes("FA 3F C0 00 00") << true << "1.5f"
                           << "FA 3F C0 00 00";
    // Infinities and NaN carry no type suffix in the debug text, unlike 1.5f, so only the head FA
    // or FB tells the two widths apart.
    QTest::newRow("float infinity") << bytes("FA 7F 80 00 00") << true << "Infinity"
                                    << "FA 7F 80 00 00";
    QTest::newRow("double -infinity") << bytes("FB FF F0 00 00 00 00 00 00") << true << "-Infinity"
                                      << "FB FF F0 00 00 00 00 00 00";
    QTest::newRow("double NaN") << bytes("FB 7F F8 00 00 00 00 00 00") << true << "NaN"
                                << "FB 7F F8 00 00 00 00 00 00";
    // The tag is kept while the content's long head is shortened, from 1A 00 00 00 05 to 05.
    QTest::newRow("tag") << bytes("C1 1A 00 00 00 05") << true << "1(5)"
                         << "C1 05";
    // A tag inside a container is written back, so the count stays right.
    QTest::newRow("tag in array") << bytes("82 C1 01 02") << true << "[1(1), 2]"
                                  << "82 C1 01 02";
    // Simple value 16 fits the low five bits of the head, E0 + 10 = F0, so the two-byte form is
    // not kept. 255 in the next row does not fit and stays F8 FF.
    QTest::newRow("two-byte simple") << bytes("F8 10") << true << "simple(16)"
                                     << "F0";
    QTest::newRow("simple 255") << bytes("F8 FF") << true << "simple(255)"
                                << "F8 FF";
    QTest::newRow("null") << bytes("F6") << true << "null"
                          << "F6";
    // At the top level a break has nothing to close: the read fails and the value stays undefined.
    QTest::newRow("break alone") << bytes("FF") << false << "undefined"
                                 << "F7";
    // The array declares two elements, so the FF fills the second place as undefined instead of
    // ending it, and the read as a whole still succeeds.
    QTest::newRow("break in definite array") << bytes("98 02 01 FF") << true << "[1, undefined]"
                                             << "82 01 F7";

    // Input that ends inside an item: false. Missing head bytes read as
    // zeros (the stream's own behaviour past its end, which register
    // decoders rely on); strings and containers keep what was there.
    QTest::newRow("empty input") << QByteArray() << false << "0"
                                 << "00";
    // The head asks for two argument bytes and finds one. The missing byte counts as 00, which
    // makes 0x0100 = 256.
    QTest::newRow("cut head") << bytes("19 01") << false << "256=0x100"
                              << "19 01 00";
    QTest::newRow("cut float") << bytes("FA 3F C0") << false << "1.5f"
                               << "FA 3F C0 00 00";
    QTest::newRow("cut text") << bytes("63 61 62") << false << "\"ab\""
                              << "62 61 62";
    QTest::newRow("cut text head") << bytes("79 01") << false << "\"\""
                                   << "60";
    // The element at which the input ends is still appended as 0, then reading stops. When the
    // head itself is cut, as in 99 01 below, no element is added at all.
    QTest::newRow("cut array") << bytes("83 01 02") << false << "[1, 2, 0]"
                               << "83 01 02 00";
    QTest::newRow("cut array head") << bytes("99 01") << false << "[]"
                                    << "80";
    QTest::newRow("cut indefinite array") << bytes("9F 01 02") << false << "[1, 2, 0]"
                                          << "83 01 02 00";
    QTest::newRow("cut map value") << bytes("A2 01 02 03") << false << "{1:2, 3:0}"
                                   << "A2 01 02 03 00";
    // With the key missing, both key and value become 0. That pair was read last but sorts first,
    // so it leads the debug text and the output.
    QTest::newRow("cut map key") << bytes("A2 01 02") << false << "{0:0, 1:2}"
                                 << "A2 00 00 01 02";
    QTest::newRow("cut chunks") << bytes("5F 41 01 42 02") << false << "h'0102'"
                                << "42 01 02";
    QTest::newRow("cut tag") << bytes("C1") << false << "1(0)"
                             << "C1 00";
    QTest::newRow("cut tag head") << bytes("D9 01") << false << "256(0)"
                                  << "D9 01 00 00";
}

void TstCbor::decode()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, result);
    QFETCH(QString, debug);
    QFETCH(QString, written);

    // Starting from the opposite of the expected result means that a flag readOne() failed to set
    // could not pass.
    bool ok = !result;
    const Cbor value = readOne(input, &ok);
    QCOMPARE(ok, result);
    QCOMPARE(Cbor::debug(value), debug);
    const QByteArray encoded = Cbor::encode(value);
    QCOMPARE(hex(encoded), written);
    // What the writer gives reads back as the same value.
    bool again = false;
    // This holds for cut input too, because whatever was kept is written as one complete item. For
    // the NaN row, equality has to treat NaN as equal to itself, unlike a plain C++ comparison.
    QVERIFY(readOne(encoded, &again) == value);
    QVERIFY(again);
}

void TstCbor::nesting_data()
{
    // Each prefix opens one further level when repeated. The map prefix A1 00 holds the key 0 as
    // well, so the nesting continues in its value.
    QTest::addColumn<QByteArray>("prefix");

    QTest::newRow("arrays") << bytes("81");
    QTest::newRow("indefinite arrays") << bytes("9F");
    QTest::newRow("maps") << bytes("A1 00");
    QTest::newRow("tags") << bytes("C1");
}

void TstCbor::nesting()
{
    QFETCH(QByteArray, prefix);

    // The closing 01 is the innermost item, sitting inside exactly MaxNestingDepth containers or
    // tags. This depth must still be accepted.
    const QByteArray deepest = prefix.repeated(Cbor::MaxNestingDepth) + bytes("01");
    bool ok = false;
    readOne(deepest, &ok);
    QVERIFY(ok || prefix == bytes("9F")); // indefinite ones miss their breaks

    const QByteArray tooDeep = prefix.repeated(Cbor::MaxNestingDepth + 1) + bytes("01");
    // The stream is kept here for its status: corrupt data shows that the depth limit refused the
    // input, whereas input that merely ran out would give a different status.
    QDataStream stream(tooDeep);
    Cbor value;
    QVERIFY(!value.read(stream));
    QCOMPARE(stream.status(), QDataStream::ReadCorruptData);

    // Far deeper input returns as well, without running out of stack.
    readOne(prefix.repeated(200000), &ok);
    QVERIFY(!ok);
}

// Declared sizes far beyond the input: false, memory bounded by the input
// (ASan's allocator aborts on a multi-gigabyte request, so the sanitizer
// build catches a reader that trusts the declared size).
void TstCbor::hugeDeclaredLengthsStayCheap()
{
    // These are byte strings, texts, arrays and maps with lengths up to 2^64-1, which would be -1
    // in a signed size. The chunk in the last input declares 2^63-1, the largest signed value, so
    // adding anything to it would overflow.
    const QList<QByteArray> inputs = {
        bytes("5B FF FF FF FF FF FF FF FF 01 02"), bytes("7A FF FF FF FF 61"),
        bytes("9B FF FF FF FF FF FF FF FF 01 02"), bytes("BB FF FF FF FF FF FF FF FF 01 02"),
        bytes("5F 5B 7F FF FF FF FF FF FF FF FF")};
    for (const QByteArray& input : inputs) {
        bool ok = true;
        const Cbor value = readOne(input, &ok);
        QVERIFY2(!ok, qPrintable(hex(input)));
        // Both size checks run on every input, whatever its kind. toArray() is empty for a string,
        // so the check that doesn't fit simply passes.
        QVERIFY(value.toByteArray().size() <= input.size());
        QVERIFY(value.toArray().size() <= input.size());
    }
}

// A string chunk that is not a definite string of the string's own type is
// not well-formed: the read fails at every level with the stream marked
// corrupt, and no container takes it for its own end and reads on.
void TstCbor::illFormedChunksFailTheRead_data()
{
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("indefinite chunk") << bytes("5F 5F 41 00 FF FF");
    QTest::newRow("indefinite text chunk") << bytes("7F 61 61 7F 61 62 FF FF");
    QTest::newRow("text chunk in bytes") << bytes("5F 41 01 61 61 FF");
    // 3F has 31 in its low five bits, as FF has, but belongs to the negative integers. Only the
    // full byte FF may end the chunks.
    QTest::newRow("head with 31 of another type") << bytes("5F 41 01 3F");
    // After the bad chunk, enough FF bytes remain to close the outer array. A reader that only
    // dropped the inner string would find one of them and report success.
    QTest::newRow("in indefinite array") << bytes("9F 5F 5F 41 00 FF FF FF");
    QTest::newRow("other type in indefinite array") << bytes("9F 5F 41 01 61 61 FF FF");
    QTest::newRow("in definite array") << bytes("82 5F 5F 41 00 FF FF 01");
    QTest::newRow("as map value") << bytes("BF 01 7F 7F 61 61 FF FF FF");
    QTest::newRow("as map key") << bytes("A1 5F 5F FF FF 01");
    QTest::newRow("tagged") << bytes("C2 5F 5F 41 00 FF FF");
}

void TstCbor::illFormedChunksFailTheRead()
{
    QFETCH(QByteArray, input);

    // The status is checked besides the result, since a caller that constructs a Cbor straight
    // from the stream gets no result to look at.
    QDataStream stream(input);
    Cbor value;
    QVERIFY(!value.read(stream));
    QCOMPARE(stream.status(), QDataStream::ReadCorruptData);
}

// One read builds at most MaxItems items, counted across every level; past
// that it fails early instead of turning each input byte into an item's worth
// of memory.
void TstCbor::itemCap_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("result");

    // The head 9A 00 00 FF FF below declares 65535 elements, which is cap - 1 for a cap of 65536.
    // Changing MaxItems means changing these literal heads too.
    const qsizetype cap = Cbor::MaxItems;
    const QByteArray zeros(cap, '\0');
    // The array counts as an item itself: 1 + 65535 elements is exactly the cap.
    QTest::newRow("definite array at the cap")
        << bytes("9A 00 00 FF FF") + zeros.left(cap - 1) << true;
    // The closing FF is not an item, otherwise this row would be one over.
    QTest::newRow("indefinite array at the cap")
        << bytes("9F") + zeros.left(cap - 1) + bytes("FF") << true;
    QTest::newRow("indefinite array past the cap") << bytes("9F") + zeros + bytes("FF") << false;
    QTest::newRow("8 MiB indefinite array")
        << bytes("9F") + QByteArray(8 * 1024 * 1024, '\0') + bytes("FF") << false;
    // 65536 elements plus the array make 65537, the smallest count that must fail.
    QTest::newRow("definite array past the cap") << bytes("9A 00 01 00 00") + zeros << false;
    // Items of every level count: 1 + n * 2 for arrays of one element.
    QTest::newRow("nested arrays past the cap")
        << bytes("9F") + bytes("81 00").repeated(cap / 2) + bytes("FF") << false;
    // Repeated keys keep a map small, but each pair is still two items read.
    QTest::newRow("map of one key past the cap")
        << bytes("BF") + bytes("00 00").repeated(cap / 2) + bytes("FF") << false;
    // A tag and its content count as two items, so tags can't be used to double what one read
    // builds.
    QTest::newRow("tags past the cap")
        << bytes("9F") + bytes("C1 00").repeated(cap / 2) + bytes("FF") << false;
}

void TstCbor::itemCap()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, result);

    QDataStream stream(input);
    Cbor value;
    QCOMPARE(value.read(stream), result);
    if (result) {
        // The rows that succeed are all flat arrays at the cap, with the array itself as the one
        // item not among its elements.
        QCOMPARE(value.toArray().size(), Cbor::MaxItems - 1);
        QVERIFY(stream.atEnd());
        QCOMPARE(stream.status(), QDataStream::Ok);
    } else {
        QCOMPARE(stream.status(), QDataStream::ReadCorruptData);
        // It stopped at the item past the cap, not at the input's end.
        QVERIFY(stream.device()->pos() <= 2 * (Cbor::MaxItems + 4));
        QVERIFY(value.toArray().size() <= Cbor::MaxItems);
    }
}

// Callers read top-level items until the stream ends; every failure must
// still move forward.
void TstCbor::readLoopUntilEndTerminates()
{
    // The input lines up the failures one after another: a lone break, an ill-formed chunk, then
    // arrays five levels deeper than allowed, with more items behind them.
    const QByteArray input = bytes("FF 5F 41 01 61 61 FF") +
                             bytes("81").repeated(Cbor::MaxNestingDepth + 5) + bytes("01 02 FF");
    QDataStream stream(input);
    int items = 0;
    // Each item takes at least one byte, so the count can't pass the input's size while reads move
    // forward. The second condition ends the loop if one ever stands still.
    while (!stream.atEnd() && items <= input.size()) {
        const qint64 before = stream.device()->pos();
        // The loop never resets the stream's status itself, so a read has to advance even when an
        // earlier one failed.
        Cbor value(stream);
        QVERIFY(stream.device()->pos() > before);
        ++items;
    }
    QVERIFY(stream.atEnd());
}

void TstCbor::accessors()
{
    // Numeric access looks through the tag to its content: tag 1 around 5 gives 5, while kind()
    // still reports the tag.
    const Cbor tag = readOne(bytes("C1 1A 00 00 00 05"));
    QCOMPARE(tag.kind(), Cbor::Tag);
    QCOMPARE(tag.toUnsigned(), quint64(5));
    QCOMPARE(tag.toSigned(), qint64(5));

    const Cbor minusTen = negative(-10);
    QCOMPARE(minusTen.kind(), Cbor::NegativeInteger);
    QCOMPARE(minusTen.toSigned(), qint64(-10));
    QCOMPARE(minusTen.toUnsigned(), quint64(-10)); // the complement of n = 9

    const Cbor max = Cbor(std::numeric_limits<quint64>::max());
    QCOMPARE(max.toUnsigned(), std::numeric_limits<quint64>::max());
    // Integers wrap where floats saturate: 2^64-1 keeps its bits and becomes -1 as a signed
    // number.
    QCOMPARE(max.toSigned(), qint64(-1));

    // Floats truncate toward zero; out of range saturates instead of being
    // undefined behaviour, NaN gives 0.
    QCOMPARE(Cbor(QVariant(-2.75f)).toSigned(), qint64(-2));
    QCOMPARE(Cbor(QVariant(2.75f)).toUnsigned(), quint64(2));
    QCOMPARE(Cbor(QVariant(1e30f)).toSigned(), std::numeric_limits<qint64>::max());
    QCOMPARE(Cbor(QVariant(1e30)).toUnsigned(), std::numeric_limits<quint64>::max());
    QCOMPARE(Cbor(QVariant(-1e30)).toSigned(), std::numeric_limits<qint64>::min());
    QCOMPARE(readOne(bytes("FB 7F F8 00 00 00 00 00 00")).toSigned(), qint64(0));
    QCOMPARE(Cbor(QVariant(-7.9)).toSigned(), qint64(-7));

    QCOMPARE(Cbor(QStringLiteral("x")).toUnsigned(), quint64(0));
    // F9 3C 00 stands for 1.0, yet gives 0, because half floats are kept as bits and have no
    // numeric value here.
    QCOMPARE(readOne(bytes("F9 3C 00")).toSigned(), qint64(0));

    // D8 20 is tag 32 around a three-byte text. Both string accessors look through the tag:
    // toString() decodes the UTF-8, toByteArray() gives it raw.
    const Cbor taggedText = readOne(bytes("D8 20 63 61 C3 A9"));
    QCOMPARE(taggedText.toString(), QStringLiteral("a\u00e9"));
    QCOMPARE(taggedText.toByteArray(), bytes("61 C3 A9"));
    QCOMPARE(Cbor(bytes("C3 A9")).toString(), QStringLiteral("\u00e9"));
    // A value that is no string gives a null result, not merely an empty one.
    QVERIFY(Cbor(quint64(1)).toString().isNull());
    QVERIFY(Cbor(quint64(1)).toByteArray().isNull());

    const Cbor taggedArray = readOne(bytes("C6 82 01 02"));
    QCOMPARE(taggedArray.toArray().size(), 2);
    QVERIFY(Cbor(QStringLiteral("x")).toArray().isEmpty());
    // The lookup needs a key of the same kind as well as the same number, here an unsigned 1.
    QCOMPARE(readOne(bytes("A1 01 02")).toMap().value(Cbor(quint64(1))).toUnsigned(), quint64(2));
    QVERIFY(Cbor(quint64(1)).toMap().isEmpty());

    QCOMPARE(Cbor().kind(), Cbor::SimpleValue);
    QCOMPARE(readOne(bytes("F9 00 00")).kind(), Cbor::HalfFloat);
}

void TstCbor::toQVariant()
{
    QCOMPARE(Cbor(std::numeric_limits<quint64>::max()).toQVariant(), QVariant(qint64(-1)));
    QCOMPARE(negative(-500).toQVariant(), QVariant(qint64(-500)));
    // Integers come out as qint64 whatever their size or sign, so the largest unsigned value above
    // turns into -1.
    QCOMPARE(Cbor(quint64(7)).toQVariant().typeId(), int(QMetaType::LongLong));
    QCOMPARE(readOne(bytes("FA 3F C0 00 00")).toQVariant().typeId(), int(QMetaType::Float));
    QCOMPARE(readOne(bytes("FA 3F C0 00 00")).toQVariant().toFloat(), 1.5f);
    QCOMPARE(readOne(bytes("F5")).toQVariant(), QVariant(true));
    QCOMPARE(readOne(QByteArray()).toQVariant(), QVariant(qint64(0)));

    // Null, undefined, an unassigned simple value, a half float and a tag all give an invalid
    // variant. A tag is not looked through here, unlike in toSigned() and toString().
    for (const char* input : {"F6", "F7", "F0", "F9 3C 00", "C1 05"})
        QVERIFY2(!readOne(bytes(input)).toQVariant().isValid(), input);

    // Text keys as they are, byte keys up to their first zero, other keys
    // dropped; the text key "a" comes after the byte key "a" and wins.
    const Cbor map = readOne(bytes("A5 01 02 61 61 01 41 61 02 44 6E 6D 00 78 03 80 04"));
    // The five pairs leave two entries. The integer key 1 and the empty array as a key are
    // dropped, and the bytes 6E 6D 00 78 are cut to "nm". Text "a" wins by map order, not input
    // order: it comes first in the input.
    QVariantMap expected;
    expected.insert("a", qint64(1));
    expected.insert("nm", qint64(3));
    QCOMPARE(map.toQVariant(), QVariant(expected));

    const QVariantList list = readOne(bytes("83 41 01 61 62 80")).toQVariant().toList();
    QCOMPARE(list, (QVariantList{bytes("01"), QStringLiteral("b"), QVariantList()}));
}

void TstCbor::variantRoundTrip_data()
{
    QTest::addColumn<QVariant>("variant");

    // The integers are qint64, here and in the nested lists, because that is the type toQVariant()
    // returns.
    QTest::newRow("int64") << QVariant(qint64(-123456789012));
    QTest::newRow("text") << QVariant(QStringLiteral("\u20ac uro"));
    QTest::newRow("bytes") << QVariant(bytes("00 FF 10"));
    QTest::newRow("double") << QVariant(-0.1);
    QTest::newRow("bool") << QVariant(false);
    QVariantMap nested;
    nested.insert("list", QVariantList{qint64(1), QStringLiteral("x"), true});
    nested.insert("map", QVariantMap{{"k", 2.5}});
    QTest::newRow("nested") << QVariant(nested);
}

void TstCbor::variantRoundTrip()
{
    QFETCH(QVariant, variant);
    bool ok = false;
    const Cbor back = readOne(Cbor::encode(Cbor(variant)), &ok);
    QVERIFY(ok);
    QCOMPARE(back.toQVariant(), variant);
}

void TstCbor::order_data()
{
    QTest::addColumn<Cbor>("a");
    QTest::addColumn<Cbor>("b");
    QTest::addColumn<int>("expected");

    // The kind decides first: the largest unsigned number still sorts before -1.
    QTest::newRow("kind before value")
        << Cbor(std::numeric_limits<quint64>::max()) << negative(-1) << -1;
    QTest::newRow("-1 before -2") << negative(-1) << negative(-2) << -1;
    // Unsigned numbers are compared by their signed reading, so 2^64-1 counts as -1 and goes
    // before 0. Ascending order therefore holds only up to 2^63-1.
    QTest::newRow("unsigned as signed")
        << Cbor(std::numeric_limits<quint64>::max()) << Cbor(quint64(0)) << -1;
    QTest::newRow("shorter text first")
        << Cbor(QStringLiteral("b")) << Cbor(QStringLiteral("aa")) << -1;
    // Bytes compare as signed: 80 is -128 and sorts before 7F, which is 127.
    QTest::newRow("bytes signed") << Cbor(bytes("80")) << Cbor(bytes("7F")) << -1;
    QTest::newRow("equal bytes") << Cbor(bytes("01 02")) << Cbor(bytes("01 02")) << 0;
    QTest::newRow("array size first")
        << Cbor(QList<Cbor>{Cbor(quint64(9))})
        << Cbor(QList<Cbor>{Cbor(quint64(1)), Cbor(quint64(1))}) << -1;
    QTest::newRow("array elements")
        << Cbor(QList<Cbor>{Cbor(quint64(2))}) << Cbor(QList<Cbor>{Cbor(quint64(1))}) << 1;
    QTest::newRow("empty maps") << Cbor(QMap<Cbor, Cbor>()) << Cbor(QMap<Cbor, Cbor>()) << 0;
    QTest::newRow("map values") << readOne(bytes("A1 01 02")) << readOne(bytes("A1 01 03")) << -1;
    // Keys are compared before values: 2 against 1 decides, though the values 0 and 9 would say
    // the opposite. Tags work likewise, number first, then content.
    QTest::newRow("map keys") << readOne(bytes("A1 02 00")) << readOne(bytes("A1 01 09")) << 1;
    QTest::newRow("tag number") << readOne(bytes("C2 09")) << readOne(bytes("C3 00")) << -1;
    QTest::newRow("tagged value") << readOne(bytes("C2 01")) << readOne(bytes("C2 00")) << 1;
    QTest::newRow("simple") << Cbor(QVariant(false)) << Cbor(QVariant(true)) << -1;
    // All half floats compare equal whatever their bits, so as map keys they would replace one
    // another.
    QTest::newRow("half floats equal")
        << readOne(bytes("F9 3C 00")) << readOne(bytes("F9 00 00")) << 0;
    QTest::newRow("float by value") << Cbor(QVariant(-1.0f)) << Cbor(QVariant(0.5f)) << -1;
    // NaN needs a fixed place, after every number and equal to itself. With plain float comparison
    // it would be unordered, and a QMap keyed by Cbor depends on a consistent order.
    QTest::newRow("float NaN last")
        << readOne(bytes("FA 7F C0 00 00")) << Cbor(QVariant(1e30f)) << 1;
    QTest::newRow("float NaNs equal")
        << readOne(bytes("FA 7F C0 00 00")) << readOne(bytes("FA 7F C0 00 00")) << 0;
    // The bits are compared as a signed integer: -1.0 starts with BF and is negative, 1.0 starts
    // with 3F and is positive.
    QTest::newRow("double by bits") << Cbor(QVariant(-1.0)) << Cbor(QVariant(1.0)) << -1;
}

void TstCbor::order()
{
    QFETCH(Cbor, a);
    QFETCH(Cbor, b);
    QFETCH(int, expected);
    QCOMPARE(Cbor::compare(a, b), expected);
    // Swapping the arguments must give the exact negative, so compare() returns just -1, 0 or 1,
    // and operator< has to agree with it.
    QCOMPARE(Cbor::compare(b, a), -expected);
    QCOMPARE(a < b, expected < 0);
}

void TstCbor::debugText_data()
{
    QTest::addColumn<Cbor>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("9") << Cbor(quint64(9)) << "9";
    // Larger unsigned numbers add their hexadecimal form, while 9 and the negative -10 are printed
    // in decimal alone.
    QTest::newRow("255") << Cbor(quint64(255)) << "255=0xFF";
    QTest::newRow("-10") << negative(-10) << "-10";
    QTest::newRow("bytes") << Cbor(bytes("01 AB")) << "h'01ab'";
    QTest::newRow("array") << Cbor(QList<Cbor>{Cbor(quint64(1)), Cbor(QStringLiteral("x"))})
                           << "[1, \"x\"]";
    QTest::newRow("map") << readOne(bytes("A1 01 F5")) << "{1:true}";
    QTest::newRow("simple") << readOne(bytes("F0")) << "simple(16)";
    QTest::newRow("float") << Cbor(QVariant(1.5f)) << "1.5f";
    // The suffix tells the width: d for a double, f for a float.
    QTest::newRow("double") << Cbor(QVariant(0.1)) << "0.1d";
    QTest::newRow("large double") << Cbor(QVariant(1e20)) << "1e+20d";
    QTest::newRow("tag") << readOne(bytes("C1 62 61 62")) << "1(\"ab\")";
}

void TstCbor::debugText()
{
    QFETCH(Cbor, value);
    QFETCH(QString, expected);
    QCOMPARE(Cbor::debug(value), expected);
}

// No test here waits or uses an event loop, so no application object is created.
QTEST_APPLESS_MAIN(TstCbor)
#include "tst_cbor.moc"
