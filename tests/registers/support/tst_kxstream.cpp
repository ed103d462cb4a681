// The little-endian byte streams: partial reads past the end, bit fields on
// both sides, moves, fixed-size strings, the sticky flags and the nesting of
// current streams.
#include "registers/support/KxStream.h"

#include <QtCore/QByteArray>
#include <QtTest/QtTest>

#include <functional>

namespace {

QByteArray bytes(const char* hexText)
{
    return QByteArray::fromHex(hexText);
}

QString hex(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex(' ').toUpper());
}

const uint8_t* data(const QByteArray& array)
{
    return reinterpret_cast<const uint8_t*>(array.constData());
}

// An output buffer with a guard byte behind the stream's capacity, so a
// write past it shows.
struct OutBuffer
{
    explicit OutBuffer(uint16_t size, char fill = '\0') : memory(size + 1, fill), capacity(size)
    {
        memory[capacity] = char(0xEE);
        kxOutStreamInit(&stream, reinterpret_cast<uint8_t*>(memory.data()), capacity);
    }
    QString written() const { return hex(memory.left(stream.index)); }
    bool guardIntact() const { return memory.at(capacity) == char(0xEE); }

    QByteArray memory;
    uint16_t capacity;
    KxOutStream stream{};
};

using Operation = std::function<qint64()>;
using Steps = std::function<void()>;

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Steps)

class TstKxStream : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void threeByteStream();
    void bitFields();
    void fixedStringAndCopy();
    void moves();
    void nestedStreams();
    void write_data();
    void write();
    void outputMovesAndFlags();
    void recordRoundTrip();
};

void TstKxStream::read_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<qint64>("expected");
    QTest::addColumn<bool>("underflow");
    QTest::addColumn<int>("index");

    const Operation un8 = [] {
        return qint64(kxInUn8());
    };
    const Operation un16 = [] {
        return qint64(kxInUn16Le());
    };
    const Operation un24 = [] {
        return qint64(kxInUn24Le());
    };
    const Operation sn24 = [] {
        return qint64(kxInSn24Le());
    };
    const Operation un32 = [] {
        return qint64(kxInUn32Le());
    };

    QTest::newRow("un8") << bytes("A5") << un8 << qint64(0xA5) << false << 1;
    QTest::newRow("un8 empty") << QByteArray() << un8 << qint64(0) << true << 0;
    QTest::newRow("un16") << bytes("01 02") << un16 << qint64(0x0201) << false << 2;
    QTest::newRow("un16 one byte") << bytes("03") << un16 << qint64(3) << true << 1;
    QTest::newRow("un24") << bytes("01 02 03") << un24 << qint64(0x030201) << false << 3;
    QTest::newRow("sn24 -1") << bytes("FF FF FF") << sn24 << qint64(-1) << false << 3;
    QTest::newRow("sn24 max") << bytes("FF FF 7F") << sn24 << qint64(8388607) << false << 3;
    QTest::newRow("sn24 min") << bytes("00 00 80") << sn24 << qint64(-8388608) << false << 3;
    QTest::newRow("sn24 cut: no sign") << bytes("FF FF") << sn24 << qint64(65535) << true << 2;
    QTest::newRow("un32") << bytes("01 02 03 84") << un32 << qint64(0x84030201) << false << 4;
    QTest::newRow("un32 cut") << bytes("01 02 03") << un32 << qint64(0x030201) << true << 3;
}

void TstKxStream::read()
{
    QFETCH(QByteArray, input);
    QFETCH(Operation, operation);
    QFETCH(qint64, expected);
    QFETCH(bool, underflow);
    QFETCH(int, index);

    KxInStream stream;
    kxInStreamInit(&stream, data(input), uint16_t(input.size()));
    QCOMPARE(operation(), expected);
    QCOMPARE(bool(stream.underflow), underflow);
    QCOMPARE(int(stream.index), index);
}

void TstKxStream::threeByteStream()
{
    const QByteArray input = bytes("01 02 03");
    KxInStream stream;
    kxInStreamInit(&stream, data(input), 3);
    QCOMPARE(kxInUn16Le(), uint16_t(0x0201));
    QCOMPARE(kxInUnderflow(), uint8_t(0));
    QCOMPARE(kxInPtr(), data(input) + 2);
    QCOMPARE(kxInUn16Le(), uint16_t(3));
    QVERIFY(stream.underflow);
    QCOMPARE(kxInPtr(), nullptr);
    QCOMPARE(kxInBytesLeft(), uint16_t(0));
    // The flag stays until the stream is reset.
    kxInStream(&stream);
    QVERIFY(!stream.underflow);
    QCOMPARE(kxInUn8(), uint8_t(1));

    // Used up right after the last byte, not only after a failed read.
    kxInMove(2);
    QCOMPARE(kxInUn8(), uint8_t(3));
    QVERIFY(!stream.underflow);
    QCOMPARE(kxInUnderflow(), uint8_t(1));
    QVERIFY(stream.underflow);
}

void TstKxStream::bitFields()
{
    const QByteArray input = bytes("B5 7E F0 0F 34 12 78 56 34 12");
    KxInStream stream;
    kxInStreamInit(&stream, data(input), uint16_t(input.size()));

    QCOMPARE(kxInBits8Le(3), uint8_t(5)); // 1011 0101: low three bits
    QCOMPARE(kxInBits8Le(4), uint8_t(6));
    QCOMPARE(int(stream.bitOffset), 7);
    QCOMPARE(kxInUn8(), uint8_t(0x7E)); // skips the last bit of B5
    QCOMPARE(kxInBits8Le(4), uint8_t(0));
    QCOMPARE(kxInBits8Le(8), uint8_t(0xFF)); // across F0 | 0F
    QCOMPARE(kxInBits8Le(4), uint8_t(0));
    QCOMPARE(kxInBits16Le(12), uint16_t(0x234));
    QCOMPARE(kxInBits8Le(4), uint8_t(0x1));
    QCOMPARE(kxInBits32Le(32), uint32_t(0x12345678));
    QVERIFY(!stream.underflow);
    QCOMPARE(kxInBits8Le(1), uint8_t(0));
    QVERIFY(stream.underflow);

    // A field reaching into a byte that is not there reads nothing.
    const QByteArray one = bytes("FF");
    kxInStreamInit(&stream, data(one), 1);
    QCOMPARE(kxInBits8Le(6), uint8_t(0x3F));
    QCOMPARE(kxInBits8Le(4), uint8_t(0));
    QVERIFY(stream.underflow);
    QCOMPARE(int(stream.index), 0);
    QCOMPARE(int(stream.bitOffset), 6);

    // 32-bit fields are assembled byte by byte, least significant first.
    const QByteArray wide = bytes("AB CD EF 01");
    kxInStreamInit(&stream, data(wide), 4);
    QCOMPARE(kxInBits32Le(20), uint32_t(0xFCDAB));
    QCOMPARE(kxInBits8Le(4), uint8_t(0xE));
}

void TstKxStream::fixedStringAndCopy()
{
    const QByteArray input = bytes("61 62 63 64 65");
    KxInStream stream;
    kxInStreamInit(&stream, data(input), 5);

    QCOMPARE(kxInFixedString(2), input.constData());
    QCOMPARE(kxInFixedString(0), input.constData() + 2);
    QCOMPARE(kxInFixedString(4), nullptr);
    QVERIFY(stream.underflow);
    QCOMPARE(int(stream.index), 5); // stepped over what there was
    QCOMPARE(kxInFixedString(0), nullptr);

    char copy[4] = {'x', 'x', 'x', 'x'};
    kxInStreamInit(&stream, data(input), 5);
    kxInBits8Le(1); // a byte copy starts at the next whole byte
    QVERIFY(kxInCopyBuf(copy, 2));
    QCOMPARE(QByteArray(copy, 2), QByteArray("bc"));
    QVERIFY(!kxInCopyBuf(copy, 4));
    QCOMPARE(QByteArray(copy, 4), QByteArray("de\0\0", 4));
    QVERIFY(stream.underflow);
    // The flag is sticky: a later copy that fits still reports the failure.
    kxInMove(0);
    QVERIFY(kxInCopyBuf(copy, 1));
    stream.underflow = 1;
    QVERIFY(!kxInCopyBuf(copy, 1));
}

void TstKxStream::moves()
{
    const QByteArray input = bytes("11 22 33 44");
    KxInStream stream;
    kxInStreamInit(&stream, data(input), 4);

    kxInMove(4); // the length itself is no position
    QVERIFY(stream.underflow);
    QCOMPARE(int(stream.index), 0);
    kxInMove(0);
    QVERIFY(!stream.underflow);

    kxInMoveBit(12);
    QCOMPARE(int(stream.index), 1);
    QCOMPARE(int(stream.bitOffset), 4);
    QCOMPARE(kxInBits8Le(4), uint8_t(0x2));
    QCOMPARE(kxInUn8(), uint8_t(0x33));

    // A failed bit move keeps the index but takes the bit offset; the next
    // byte read must not step past the end and wrap the bytes left.
    kxInMove(3);
    kxInMoveBit(200);
    QVERIFY(stream.underflow);
    QCOMPARE(int(stream.index), 3);
    QCOMPARE(int(stream.bitOffset), 0);
    kxInMove(3);
    QCOMPARE(kxInUn8(), uint8_t(0x44));
    kxInMoveBit(39); // byte 4: one past the end
    QCOMPARE(int(stream.bitOffset), 7);
    QCOMPARE(kxInUn8(), uint8_t(0x00));
    QCOMPARE(kxInBytesLeft(), uint16_t(0));
    QCOMPARE(int(stream.index), 4);
}

void TstKxStream::nestedStreams()
{
    const QByteArray outer = bytes("01 02"), inner = bytes("0A 0B 0C");
    KxInStream outerStream, innerStream;
    KxInStream* before = kxInStreamInit(&outerStream, data(outer), 2);
    QCOMPARE(kxInUn8(), uint8_t(1));

    KxInStream* previous = kxInStreamInit(&innerStream, data(inner), 3);
    QCOMPARE(previous, &outerStream);
    QCOMPARE(kxInUn16Le(), uint16_t(0x0B0A));
    kxInRestore(previous);
    QCOMPARE(kxStreamIn, &outerStream);
    QCOMPARE(kxInUn8(), uint8_t(2));
    QCOMPARE(int(innerStream.index), 2); // restore changes nothing in the stream
    kxInRestore(before);

    uint8_t a[2], b[2];
    KxOutStream outA, outB;
    KxOutStream* outBefore = kxOutStreamInit(&outA, a, 2);
    QCOMPARE(kxOutStreamInit(&outB, b, 2), &outA);
    kxOutUn8(7);
    kxOutRestore(&outA);
    kxOutUn8(9);
    QCOMPARE(a[0], uint8_t(9));
    QCOMPARE(b[0], uint8_t(7));
    kxOutRestore(outBefore);
}

void TstKxStream::write_data()
{
    QTest::addColumn<int>("capacity");
    QTest::addColumn<Steps>("operations");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("overflow");

    using Ops = Steps;
    QTest::newRow("un16") << 4 << Ops([] { kxOutUn16Le(0x0201); }) << "01 02" << false;
    QTest::newRow("un24") << 4 << Ops([] { kxOutUn24Le(0xAA030201); }) << "01 02 03" << false;
    QTest::newRow("un32 into 3") << 3 << Ops([] { kxOutUn32Le(0x04030201); }) << "01 02 03" << true;
    QTest::newRow("sn24 -1") << 3 << Ops([] { kxOutSn24Le(-1); }) << "FF FF FF" << false;
    QTest::newRow("sn24 min") << 3 << Ops([] { kxOutSn24Le(-8388608); }) << "00 00 80" << false;
    QTest::newRow("sn24 sign kept")
        << 3 << Ops([] { kxOutSn24Le(-16777216); }) << "00 00 80" << false;
    QTest::newRow("bits then byte") << 2 << Ops([] {
        kxOutBits8Le(1, 1);
        kxOutUn8(7);
    }) << "01" << true;
    QTest::newRow("bits build 0D") << 2 << Ops([] {
        kxOutBits8Le(5, 3);
        kxOutBits8Le(1, 5);
    }) << "0D" << false;
    QTest::newRow("bits across bytes") << 2 << Ops([] {
        kxOutBits8Le(0x3, 2);
        kxOutBits8Le(0xFF, 8);
        kxOutBits8Le(0x3F, 6);
    }) << "FF FF" << false;
    QTest::newRow("bits16") << 2 << Ops([] {
        kxOutBits16Le(0xFABC, 12);
        kxOutBits8Le(0x5, 4);
    }) << "BC 5A" << false;
    QTest::newRow("bits32") << 4 << Ops([] { kxOutBits32Le(0x12345678, 32); }) << "78 56 34 12"
                            << false;
    QTest::newRow("bits beyond capacity") << 1 << Ops([] {
        kxOutBits8Le(0x3, 4);
        kxOutBits8Le(0xFF, 8);
    }) << "F3" << true;
    QTest::newRow("str") << 4 << Ops([] { kxOutStr("ab"); }) << "61 62 00" << false;
    QTest::newRow("str without room for zero")
        << 2 << Ops([] { kxOutStr("ab"); }) << "61 62" << true;
    QTest::newRow("str cut") << 2 << Ops([] { kxOutStr("abc"); }) << "61 62" << true;
    QTest::newRow("fixed str padded")
        << 4 << Ops([] { kxOutFixedStr("ab", 4); }) << "61 62 FF FF" << false;
    QTest::newRow("fixed str cut") << 4 << Ops([] { kxOutFixedStr("ab", 1); }) << "61" << false;
    QTest::newRow("fixed str none") << 4 << Ops([] { kxOutFixedStr("ab", 0); }) << "" << false;
    QTest::newRow("fixed str no room")
        << 2 << Ops([] { kxOutFixedStr("abc", 3); }) << "61 62" << true;
    QTest::newRow("buf") << 3 << Ops([] { kxOutBuf("\x01\x00\x02", 3); }) << "01 00 02" << false;
    QTest::newRow("buf no room") << 2 << Ops([] { kxOutBuf("\x01\x00\x02", 3); }) << "01 00"
                                 << true;
}

void TstKxStream::write()
{
    QFETCH(int, capacity);
    QFETCH(Steps, operations);
    QFETCH(QString, written);
    QFETCH(bool, overflow);

    OutBuffer out{uint16_t(capacity)};
    operations();
    // Include a byte that holds only an open bit field.
    const int filled = qMin(out.stream.index + (out.stream.bitOffset ? 1 : 0), capacity);
    QCOMPARE(hex(out.memory.left(filled)), written);
    QCOMPARE(bool(out.stream.overflow), overflow);
    QCOMPARE(kxOutPtr() == nullptr, overflow);
    QVERIFY(out.guardIntact());
}

void TstKxStream::outputMovesAndFlags()
{
    {
        // Bits outside the field stay as they were.
        OutBuffer out(2, char(0xFF));
        kxOutBits8Le(0, 2);
        QCOMPARE(out.memory.at(0), char(0xFC));
        kxOutMoveBit(3);
        kxOutBits8Le(0, 2);
        QCOMPARE(out.memory.at(0), char(0xE4));
    }
    {
        OutBuffer out(3);
        kxOutMove(3);
        QVERIFY(out.stream.overflow);
        kxOutMove(1); // moves never clear the flag
        QVERIFY(out.stream.overflow);
        QCOMPARE(int(out.stream.index), 1);
        QCOMPARE(kxOutBytesLeft(), uint16_t(2));
        kxOutMoveBit(23);
        QCOMPARE(int(out.stream.index), 2);
        QCOMPARE(int(out.stream.bitOffset), 7);
        // Bits are no longer written once the flag is set.
        kxOutBits8Le(1, 1);
        QCOMPARE(out.memory.at(2), char(0));
    }
    {
        OutBuffer out(2);
        kxOutUn8(1);
        QCOMPARE(kxOutOverflow(), uint8_t(0));
        kxOutUn8(2);
        QCOMPARE(kxOutOverflow(), uint8_t(1)); // full, not failed
        QVERIFY(out.stream.overflow);
        QCOMPARE(out.written(), QStringLiteral("01 02"));
    }
    {
        // Texts longer than 255 bytes are written whole, not cut to the low
        // eight bits of their length.
        OutBuffer out(400);
        const QByteArray text(300, 'x');
        kxOutStr(text.constData());
        QVERIFY(!out.stream.overflow);
        QCOMPARE(int(out.stream.index), 301);
        QCOMPARE(out.memory.left(301), text + QByteArray(1, '\0'));
    }
}

// A record written field by field reads back field by field.
void TstKxStream::recordRoundTrip()
{
    uint8_t buffer[32] = {};
    KxOutStream out;
    kxOutStreamInit(&out, buffer, sizeof buffer);
    kxOutUn8(0x42);
    kxOutBits8Le(0x5, 3);
    kxOutBits16Le(0x1ABC, 13);
    kxOutSn24Le(-1234);
    kxOutFixedStr("name", 6);
    kxOutStr("tail");
    kxOutUn32Le(0xDEADBEEF);
    QVERIFY(kxOutPtr() != nullptr);

    KxInStream in;
    kxInStreamInit(&in, buffer, out.index);
    QCOMPARE(kxInUn8(), uint8_t(0x42));
    QCOMPARE(kxInBits8Le(3), uint8_t(0x5));
    QCOMPARE(kxInBits16Le(13), uint16_t(0x1ABC));
    QCOMPARE(kxInSn24Le(), int32_t(-1234));
    QCOMPARE(QByteArray(kxInFixedString(6), 6), QByteArray("name\xFF\xFF"));
    QCOMPARE(QByteArray(kxInFixedString(5)), QByteArray("tail"));
    QCOMPARE(kxInUn32Le(), uint32_t(0xDEADBEEF));
    QVERIFY(kxInPtr() != nullptr); // used up, but no read failed
    QCOMPARE(kxInUnderflow(), uint8_t(1));
}

QTEST_APPLESS_MAIN(TstKxStream)
#include "tst_kxstream.moc"
