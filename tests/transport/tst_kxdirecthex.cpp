// The hex framer on its own over an in-memory pipe: frames and checksums,
// one request outstanding, the decoder's answers and errors, retransmission
// on the eleventh tick, giving up after the resend limit, and write failures.
#include "tests/transport/KxSerialTestKit.h"
#include "transport/KxDirectHex.h"

#include <QtTest/QtTest>

using kxtest::hexFrame;
using kxtest::registerFrame;

namespace {

struct Report
{
    char command;
    quint16 reg;
    quint8 flags;
    QByteArray data;
};

class HexProbe : public KxDirectHex
{
public:
    HexProbe() { setStopped(false); }

    using KxDirectHex::setOutstanding;

    void feed(const QByteArray& bytes)
    {
        rxData(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }
    QByteArray takeSent()
    {
        const QByteArray s = sent;
        sent.clear();
        return s;
    }

    QByteArray sent;
    QList<int> attempts;
    QList<Report> reports;
    QList<int> errors;
    QList<QPair<char, quint16>> failures;
    QList<Failure> failureReasons;
    int ready = 0;
    bool writable = true;
    int resendLimit = DefaultResendLimit;
    // Sent back where the protocol answers a peer's ping or id request.
    int peerAnswer = 0x1234;

protected:
    void textRxEvent(const char*, const char*) override {}
    void frameEndEvent(bool) override {}
    void hexItemUpdate(const HexMessage* m) override
    {
        reports.append({char(m->command), m->registerId, m->flags,
                        QByteArray(reinterpret_cast<const char*>(m->data), m->length)});
    }
    void hexReady() override { ++ready; }
    bool txData(const unsigned char* bytes, unsigned char length, unsigned char attempt) override
    {
        if (!writable)
            return false;
        sent.append(reinterpret_cast<const char*>(bytes), length);
        attempts.append(attempt);
        return true;
    }
    void hexErrorNotify(HexError error) override { errors.append(error); }
    int requestNotify(Notify) override { return peerAnswer; }
    void hexRequestFailed(unsigned char command, quint16 reg, Failure reason) override
    {
        failures.append({char(command), reg});
        failureReasons.append(reason);
    }
    int hexResendLimit() const override { return resendLimit; }
};

} // namespace

class TestKxDirectHex : public QObject
{
    Q_OBJECT

private slots:
    void buildsFrames_data();
    void buildsFrames();
    void transmitBufferBounds();
    void oneRequestOutstanding();
    void decodesAnswers_data();
    void decodesAnswers();
    void answerForOtherRegisterKeepsRequest();
    void acknowledgeAnswersSet();
    void decoderRecovers_data();
    void decoderRecovers();
    void retransmitsOnEleventhTick();
    void givesUpAfterResendLimit();
    void unlimitedWhenOwnerSaysSo();
    void duplicateAfterRetransmissionDropped();
    void writeFailures();
    void answersPeerRequests();
    void carbonCopies();
};

void TestKxDirectHex::buildsFrames_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("reg");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("frame");

    QTest::newRow("ping") << QByteArray("1") << 0 << QByteArray() << QByteArray(":154\n");
    QTest::newRow("product id") << QByteArray("4") << 0 << QByteArray() << QByteArray(":451\n");
    QTest::newRow("get 0x0100") << QByteArray("7") << 0x0100 << QByteArray()
                                << QByteArray(":70001004D\n");
    QTest::newRow("set 0xEDF0 = 0x1234")
        << QByteArray("8") << 0xEDF0 << QByteArray("\x34\x12", 2) << QByteArray(":8F0ED0034122A\n");
    QTest::newRow("baud 115200") << QByteArray("9") << 0 << QByteArray("\x80\x04", 2)
                                 << QByteArray(":98004C8\n");
}

void TestKxDirectHex::buildsFrames()
{
    QFETCH(QByteArray, command);
    QFETCH(int, reg);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, frame);

    HexProbe hex;
    const int end =
        hex.buildMessage(quint8(command[0]), quint16(reg), 0,
                         reinterpret_cast<const quint8*>(data.constData()), int(data.size()), 0);
    QCOMPARE(end, int(frame.size()));
    QVERIFY(hex.sendMessage(end));
    QCOMPARE(hex.takeSent(), frame);
}

void TestKxDirectHex::transmitBufferBounds()
{
    HexProbe hex;
    const QByteArray fits(KxDirectStack::MaxSetPayload, '\x11');
    QCOMPARE(KxDirectStack::MaxSetPayload, 122);
    QVERIFY(hex.set(0x1000, reinterpret_cast<const quint8*>(fits.constData()), 122));
    QCOMPARE(hex.takeSent().size(), KxDirectHex::TxBufferSize);
    hex.feed(registerFrame('8', 0x1000, 0, {}));
    QCOMPARE(hex.ready, 1);

    const QByteArray tooLong(123, '\x11');
    QVERIFY(!hex.set(0x1000, reinterpret_cast<const quint8*>(tooLong.constData()), 123));
    QCOMPARE(hex.errors, QList<int>{KxDirectHex::TxBufferTooSmall});
    QCOMPARE(hex.ready, 2);
    QVERIFY(hex.sent.isEmpty());
    QCOMPARE(hex.outstanding(), 0u);
}

void TestKxDirectHex::oneRequestOutstanding()
{
    HexProbe hex;
    QVERIFY(hex.get(0x0100));
    hex.takeSent();
    const quint8 byte = 1;
    QVERIFY(!hex.get(0x0200));
    QVERIFY(!hex.set(0x0200, &byte, 1));
    QVERIFY(!hex.sendPing());
    QVERIFY(hex.sent.isEmpty());

    hex.feed(registerFrame('7', 0x0100, 0, QByteArray::fromHex("0053A0FE")));
    QCOMPARE(hex.ready, 1);
    QCOMPARE(hex.outstanding(), 0u);
    QVERIFY(hex.sendPing());
}

void TestKxDirectHex::decodesAnswers_data()
{
    QTest::addColumn<QByteArray>("request"); // "get", "set", "ping", "done" or empty
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("reported"); // command, or empty when nothing is reported
    QTest::addColumn<int>("reg");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("ready");

    QTest::newRow("get answer") << QByteArray("get") << registerFrame('7', 0x0100, 0, "\x01\x02")
                                << QByteArray("7") << 0x0100 << QByteArray("\x01\x02") << 1;
    QTest::newRow("get answer in lower case")
        << QByteArray("get") << registerFrame('7', 0x0100, 0, "\xAB").toLower() << QByteArray("7")
        << 0x0100 << QByteArray("\xAB") << 1;
    QTest::newRow("set answer") << QByteArray("set") << registerFrame('8', 0xEDF0, 0, "\x05")
                                << QByteArray("8") << 0xEDF0 << QByteArray("\x05") << 1;
    QTest::newRow("ping answer, application")
        << QByteArray("ping") << hexFrame('5', "\x63\x41") << QByteArray("5") << 0x0102
        << QByteArray("\x63\x41") << 1;
    QTest::newRow("ping answer, update firmware")
        << QByteArray("ping") << hexFrame('5', "\x63\x01") << QByteArray("5") << 0x0110
        << QByteArray("\x63\x01") << 1;
    QTest::newRow("done") << QByteArray("done") << hexFrame('1', "\x53\xA0") << QByteArray("1")
                          << 0x0100 << QByteArray("\x53\xA0") << 1;
    QTest::newRow("async report") << QByteArray()
                                  << registerFrame('A', 0xED8D, 0, QByteArray::fromHex("0005"))
                                  << QByteArray("A") << 0xED8D << QByteArray::fromHex("0005") << 0;
    QTest::newRow("unsolicited get answer") << QByteArray() << registerFrame('7', 0x0200, 0, "\x01")
                                            << QByteArray("7") << 0x0200 << QByteArray("\x01") << 0;
    QTest::newRow("bad checksum") << QByteArray("get") << QByteArray(":70001000000\n")
                                  << QByteArray() << 0 << QByteArray() << 0;
    QTest::newRow("flags carried") << QByteArray("get") << registerFrame('7', 0x0100, 0x01, {})
                                   << QByteArray("7") << 0x0100 << QByteArray() << 1;
}

void TestKxDirectHex::decodesAnswers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, reported);
    QFETCH(int, reg);
    QFETCH(QByteArray, data);
    QFETCH(int, ready);

    HexProbe hex;
    const quint8 byte = 5;
    if (request == "get")
        QVERIFY(hex.get(0x0100));
    else if (request == "set")
        QVERIFY(hex.set(0xEDF0, &byte, 1));
    else if (request == "ping")
        QVERIFY(hex.sendPing());
    else if (request == "done") {
        const int end = hex.buildMessage('4', 0, 0, nullptr, 0, 0);
        QVERIFY(hex.sendMessage(end));
        // What the owner does for a product-id request.
        hex.setOutstanding(KxDirectHex::WaitDone, 0x0100);
    }
    hex.feed(answer);

    if (reported.isEmpty()) {
        QVERIFY(hex.reports.isEmpty());
        QCOMPARE(hex.errors, QList<int>{KxDirectHex::ChecksumFailure});
    } else {
        QCOMPARE(hex.reports.size(), 1);
        QCOMPARE(hex.reports[0].command, reported[0]);
        QCOMPARE(hex.reports[0].reg, quint16(reg));
        QCOMPARE(hex.reports[0].data, data);
    }
    QCOMPARE(hex.ready, ready);
    QCOMPARE(hex.outstanding() == 0, ready > 0 || request.isEmpty());
}

void TestKxDirectHex::answerForOtherRegisterKeepsRequest()
{
    HexProbe hex;
    QVERIFY(hex.get(0x0100));
    hex.feed(registerFrame('7', 0x0200, 0, "\x01"));
    QCOMPARE(hex.reports.size(), 1);
    QCOMPARE(hex.ready, 0);
    QCOMPARE(hex.outstanding(), quint32(KxDirectHex::WaitGet));
}

void TestKxDirectHex::acknowledgeAnswersSet()
{
    HexProbe hex;
    const quint8 byte = 1;
    QVERIFY(hex.set(0x0200, &byte, 1));
    hex.feed(registerFrame('8', 0x0002, 0, QByteArray::fromHex("01030000"))); // another register
    QCOMPARE(hex.ready, 0);
    hex.feed(registerFrame('8', 0x0002, 0, QByteArray::fromHex("00020000")));
    QCOMPARE(hex.ready, 1);
    QCOMPARE(hex.outstanding(), 0u);
}

void TestKxDirectHex::decoderRecovers_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QList<int>>("errors");

    const QByteArray good = registerFrame('A', 0x0100, 0, "\x01");
    QTest::newRow("colon restarts a frame") << QByteArray(":7000") + good << QList<int>{};
    QTest::newRow("overflow skipped to newline")
        << registerFrame('A', 0x0100, 0, QByteArray(70, '\x01')) + good
        << QList<int>{KxDirectHex::RxBufferOverflow};
    QTest::newRow("64 data bytes fit")
        << registerFrame('A', 0x0100, 0, QByteArray(64, '\x01')) << QList<int>{};
    QTest::newRow("unknown command skipped") << QByteArray(":Z123\n") + good << QList<int>{};
    QTest::newRow("command 6 skipped") << QByteArray(":6FFFF\n") + good << QList<int>{};
    QTest::newRow("truncated register frame")
        << QByteArray(":7\n") + good << QList<int>{KxDirectHex::ChecksumFailure};
    QTest::newRow("non-hex digit")
        << QByteArray(":7000G004D\n") + good << QList<int>{KxDirectHex::ChecksumFailure};
}

void TestKxDirectHex::decoderRecovers()
{
    QFETCH(QByteArray, stream);
    QFETCH(QList<int>, errors);

    HexProbe hex;
    hex.feed(stream);
    QCOMPARE(hex.errors, errors);
    QVERIFY(!hex.reports.isEmpty());
    QCOMPARE(hex.reports.last().command, 'A');
    QCOMPARE(hex.reports.last().reg, quint16(0x0100));
}

void TestKxDirectHex::retransmitsOnEleventhTick()
{
    HexProbe hex;
    QVERIFY(hex.get(0x0100));
    const QByteArray frame = hex.takeSent();
    hex.ticks(10);
    QVERIFY(hex.sent.isEmpty());
    hex.ticks(1);
    QCOMPARE(hex.takeSent(), frame);
    hex.ticks(10);
    QVERIFY(hex.sent.isEmpty());
    hex.ticks(1);
    QCOMPARE(hex.takeSent(), frame);
    QCOMPARE(hex.attempts, (QList<int>{0, 1, 2}));

    // An answer ends the cycle.
    hex.feed(registerFrame('7', 0x0100, 0, "\x01"));
    hex.ticks(30);
    QVERIFY(hex.sent.isEmpty());
}

void TestKxDirectHex::givesUpAfterResendLimit()
{
    HexProbe hex;
    QVERIFY(hex.get(0xEDF0));
    hex.takeSent();
    hex.ticks(43);
    QCOMPARE(hex.attempts.size(), 4); // first send and three resends
    QVERIFY(hex.failures.isEmpty());
    QCOMPARE(hex.outstanding(), quint32(KxDirectHex::WaitGet));

    hex.ticks(1);
    QCOMPARE(hex.failures, (QList<QPair<char, quint16>>{{'7', 0xEDF0}}));
    QCOMPARE(hex.failureReasons, QList<KxDirectHex::Failure>{KxDirectHex::Failure::NoAnswer});
    QCOMPARE(hex.ready, 1);
    QCOMPARE(hex.outstanding(), 0u);
    QVERIFY(hex.get(0xEDF1)); // the line is free again
}

void TestKxDirectHex::unlimitedWhenOwnerSaysSo()
{
    HexProbe hex;
    hex.resendLimit = 0;
    QVERIFY(hex.sendPing());
    hex.ticks(11 * 30);
    QCOMPARE(hex.attempts.size(), 31);
    QVERIFY(hex.failures.isEmpty());
}

void TestKxDirectHex::duplicateAfterRetransmissionDropped()
{
    HexProbe hex;
    QVERIFY(hex.get(0x0100));
    hex.ticks(11);
    const QByteArray answer = registerFrame('7', 0x0100, 0, "\x01");
    hex.feed(answer + answer);
    QCOMPARE(hex.reports.size(), 1);

    // Asked again, the same answer is news.
    QVERIFY(hex.get(0x0100));
    hex.feed(answer);
    QCOMPARE(hex.reports.size(), 2);
    QCOMPARE(hex.ready, 2);
}

void TestKxDirectHex::writeFailures()
{
    HexProbe hex;
    hex.writable = false;
    QVERIFY(!hex.get(0x0100));
    QVERIFY(hex.lastTxFailed());
    QCOMPARE(hex.errors, QList<int>{KxDirectHex::TxFailure});
    QCOMPARE(hex.outstanding(), 0u);

    // A resend that cannot be written fails the request at once.
    hex.writable = true;
    QVERIFY(hex.get(0x0100));
    QVERIFY(!hex.lastTxFailed());
    hex.writable = false;
    hex.ticks(11);
    QCOMPARE(hex.failureReasons, QList<KxDirectHex::Failure>{KxDirectHex::Failure::TxFailed});
    QCOMPARE(hex.ready, 1);
    QCOMPARE(hex.outstanding(), 0u);
}

void TestKxDirectHex::answersPeerRequests()
{
    HexProbe hex;
    QVERIFY(hex.get(0x0100));
    const QByteArray request = hex.takeSent();

    hex.feed(hexFrame('1', {})); // the peer pings us
    QCOMPARE(hex.takeSent(), hexFrame('5', "\x34\x12"));
    hex.feed(hexFrame('4', {})); // and asks for our id
    QCOMPARE(hex.takeSent(), hexFrame('1', "\x34\x12"));

    // The outstanding request survived both answers.
    hex.feed(hexFrame('4', "\xAA\xAA")); // reception error: send again
    QCOMPARE(hex.takeSent(), request);
    QCOMPARE(hex.outstanding(), quint32(KxDirectHex::WaitGet));
}

void TestKxDirectHex::carbonCopies()
{
    HexProbe hex;
    const QByteArray original = registerFrame('A', 0xED8D, 0x00, QByteArray::fromHex("0100"));
    const QByteArray copy = registerFrame('A', 0xED8D, 0x20, QByteArray::fromHex("0100"));
    hex.feed(original + copy);
    QCOMPARE(hex.reports.size(), 1);
    // A copy whose original was lost is processed.
    hex.feed(copy);
    QCOMPARE(hex.reports.size(), 2);
}

QTEST_GUILESS_MAIN(TestKxDirectHex)
#include "tst_kxdirecthex.moc"
