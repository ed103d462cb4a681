// The engine's message: both wire encodings, the decoder, and the stream
// semantics the endpoint relies on (copies, positions, little-endian reads).
#include "transport/kxdirect/engine/HexMsg.h"

#include <QtTest/QtTest>

using kxdirect::HexMsg;

namespace {

QByteArray bytesOf(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

HexMsg messageOf(const QByteArray& bytes)
{
    HexMsg msg;
    msg.write(bytes.constData(), bytes.size());
    return msg;
}

struct Decoded
{
    QList<QByteArray> frames;
    QList<bool> binary;
};

Decoded decodeAll(const QByteArray& wire)
{
    Decoded out;
    HexMsg msg;
    for (const char c : wire) {
        if (HexMsg::fromHex(msg, c)) {
            out.frames.append(bytesOf(msg.str()));
            out.binary.append(msg.binary);
        }
    }
    return out;
}

// A frame of `count` bytes after the command: ping command, filler, checksum.
HexMsg longRequest(int payload)
{
    HexMsg msg;
    msg.putU8(0x1);
    for (int i = 0; i < payload; ++i)
        msg.putU8(0x11);
    return msg;
}

} // namespace

class TestHexMsg : public QObject
{
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void frameLengthLimit_data();
    void frameLengthLimit();
    void decoderStateIsPerMessage();
    void copyAndAssignment();
    void littleEndianReads();
};

void TestHexMsg::encode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("binary");

    QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("ping") << QByteArray("\x01", 1) << QByteArray(":154\n")
                          << QByteArray("\x3A\x81\x54\x0A", 4);
    QTest::newRow("get 0x0100") << QByteArray("\x07\x00\x01\x00", 4) << QByteArray(":70001004D\n")
                                << QByteArray("\x3A\x87\x00\x01\x00\x4D\x0A", 7);
    // Escapes only in the binary form, one per special byte.
    QTest::newRow("special payload")
        << QByteArray("\x08\x0A\x3A\x7E", 4) << QByteArray(":80A3A7E8B\n")
        << QByteArray("\x3A\x88\x7E\x2A\x7E\x1A\x7E\x5E\x8B\x0A", 10);
    // 0x55 - 1 - 0x4A = 0x0A: the checksum byte itself needs the escape.
    QTest::newRow("escaped checksum") << QByteArray("\x01\x4A", 2) << QByteArray(":14A0A\n")
                                      << QByteArray("\x3A\x81\x4A\x7E\x2A\x0A", 6);
    QTest::newRow("command B is one digit")
        << QByteArray("\x0B", 1) << QByteArray(":B4A\n") << QByteArray("\x3A\x8B\x4A\x0A", 4);
}

void TestHexMsg::encode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, binary);
    const HexMsg msg = messageOf(bytes);
    QCOMPARE(bytesOf(msg.toHex()), text);
    QCOMPARE(bytesOf(msg.toBinary()), binary);
}

void TestHexMsg::decode_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<bool>("binary");

    const QByteArray ping("\x01\x54", 2);
    QTest::newRow("text ping") << QByteArray(":154\n") << QList<QByteArray>{ping} << false;
    QTest::newRow("binary ping") << QByteArray("\x3A\x81\x54\x0A", 4) << QList<QByteArray>{ping}
                                 << true;
    QTest::newRow("binary escapes")
        << QByteArray("\x3A\x88\x7E\x2A\x7E\x1A\x7E\x5E\x8B\x0A", 10)
        << QList<QByteArray>{QByteArray("\x08\x0A\x3A\x7E\x8B", 5)} << true;
    QTest::newRow("text output before the frame")
        << QByteArray("\r\nPID\t0xA053\r\nV\t12800\n:154\n") << QList<QByteArray>{ping} << false;
    QTest::newRow("colon restarts")
        << QByteArray(":7000:154\n") << QList<QByteArray>{ping} << false;
    QTest::newRow("two frames") << QByteArray(":154\n:154\n") << QList<QByteArray>{ping, ping}
                                << false;

    QTest::newRow("wrong checksum") << QByteArray(":155\n") << QList<QByteArray>{} << false;
    QTest::newRow("odd digit count") << QByteArray(":1540\n") << QList<QByteArray>{} << false;
    QTest::newRow("lower-case digit") << QByteArray(":70001004d\n") << QList<QByteArray>{} << false;
    QTest::newRow("colon alone") << QByteArray(":\n") << QList<QByteArray>{} << false;
    QTest::newRow("doubled escape")
        << QByteArray("\x3A\x81\x7E\x7E\x54\x0A", 6) << QList<QByteArray>{} << false;
    QTest::newRow("escape pending at end")
        << QByteArray("\x3A\x81\x54\x7E\x0A", 5) << QList<QByteArray>{} << false;
    // After a dropped frame the decoder waits for the next colon.
    QTest::newRow("rest of a dropped frame")
        << QByteArray(":1X54\n154\n") << QList<QByteArray>{} << false;
    QTest::newRow("drop then good frame")
        << QByteArray(":1X\n:154\n") << QList<QByteArray>{ping} << false;
}

void TestHexMsg::decode()
{
    QFETCH(QByteArray, wire);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(bool, binary);
    const Decoded decoded = decodeAll(wire);
    QCOMPARE(decoded.frames, frames);
    for (const bool b : decoded.binary)
        QCOMPARE(b, binary);
}

void TestHexMsg::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("set with every special byte")
        << QByteArray("\x08\x00\x01\x00\x0A\x3A\x7E\x00\xFF", 9);
    QTest::newRow("nonce-sized") << QByteArray(42, '\x7E').replace(0, 1, "\x0C");
    QByteArray all(1, '\x05');
    for (int i = 0; i < 99; ++i)
        all.append(char(i * 7));
    QTest::newRow("99 varied bytes") << all;
}

void TestHexMsg::roundTrip()
{
    QFETCH(QByteArray, bytes);
    const HexMsg msg = messageOf(bytes);
    for (const bool binary : {false, true}) {
        const std::string wire = binary ? msg.toBinary() : msg.toHex();
        const Decoded decoded = decodeAll(bytesOf(wire));
        QCOMPARE(decoded.frames.size(), 1);
        // The decoder keeps the checksum byte at the end.
        QCOMPARE(decoded.frames.first().chopped(1), bytes);
        QCOMPARE(decoded.binary.first(), binary);
        quint8 sum = 0;
        for (const char c : decoded.frames.first())
            sum = quint8(sum + quint8(c));
        QCOMPARE(sum, quint8(0x55));
    }
}

void TestHexMsg::frameLengthLimit_data()
{
    QTest::addColumn<int>("payload");
    QTest::addColumn<bool>("accepted");
    // Bytes after the command = payload + checksum.
    QTest::newRow("100 bytes") << 99 << true;
    QTest::newRow("101 bytes") << 100 << false;
}

void TestHexMsg::frameLengthLimit()
{
    QFETCH(int, payload);
    QFETCH(bool, accepted);
    const HexMsg msg = longRequest(payload);
    QCOMPARE(decodeAll(bytesOf(msg.toHex())).frames.size(), accepted ? 1 : 0);
    QCOMPARE(decodeAll(bytesOf(msg.toBinary())).frames.size(), accepted ? 1 : 0);
}

void TestHexMsg::decoderStateIsPerMessage()
{
    // Two lines whose bytes interleave inside a frame still decode apart.
    HexMsg a;
    HexMsg b;
    const QByteArray lineA(":154\n");
    const QByteArray lineB(":70001004D\n");
    int completeA = 0;
    int completeB = 0;
    for (int i = 0; i < lineB.size(); ++i) {
        if (i < lineA.size() && HexMsg::fromHex(a, lineA[i]))
            ++completeA;
        if (HexMsg::fromHex(b, lineB[i]))
            ++completeB;
    }
    QCOMPARE(completeA, 1);
    QCOMPARE(completeB, 1);
    QCOMPARE(bytesOf(b.str()), QByteArray("\x07\x00\x01\x00\x4D", 5));
}

void TestHexMsg::copyAndAssignment()
{
    HexMsg source = messageOf(QByteArray("\x07\x34\x12\x00", 4));
    source.binary = true;
    std::uint8_t code = 0;
    source >> code;

    const HexMsg copy(source);
    QCOMPARE(copy.binary, true);
    QCOMPARE(bytesOf(copy.str()), bytesOf(source.str()));

    // Assignment keeps the reader where the source's was, even into a
    // message that had failed before.
    HexMsg target;
    target >> code; // fails: empty
    QVERIFY(target.fail());
    target = source;
    QVERIFY(!target.fail());
    QCOMPARE(target.binary, true);
    std::uint16_t reg = 0;
    target >> reg;
    QVERIFY(!target.fail());
    QCOMPARE(reg, std::uint16_t(0x1234));

    target.reset();
    QVERIFY(target.str().empty());
    QVERIFY(!target.fail());
}

void TestHexMsg::littleEndianReads()
{
    HexMsg msg = messageOf(QByteArray("\x78\x56\x34\x12\xCD\xAB\x01", 7));
    std::uint32_t word = 0;
    std::uint16_t half = 0;
    msg >> word >> half;
    QVERIFY(!msg.fail());
    QCOMPARE(word, std::uint32_t(0x12345678));
    QCOMPARE(half, std::uint16_t(0xABCD));
    // One byte left: a wider read fails and leaves the value alone.
    msg >> half;
    QVERIFY(msg.fail());
    QCOMPARE(half, std::uint16_t(0xABCD));

    HexMsg out;
    out.putU8(0x7);
    out.putU16(0x0100);
    out.putU32(0x11223344);
    QCOMPARE(bytesOf(out.str()), QByteArray("\x07\x00\x01\x44\x33\x22\x11", 7));
}

QTEST_APPLESS_MAIN(TestHexMsg)
#include "tst_hexmsg.moc"
