// The blocking endpoint over a scripted line: what ends a wait, what costs
// an attempt, the drain, the baud tables and the text accumulator.
#include "tests/transport/KxSerialTestKit.h"
#include "tests/transport/engine/EngineTestKit.h"
#include "transport/kxdirect/engine/ZcmSerial.h"

#include <QtTest/QtTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kxdirect;
using enginetest::le16;
using enginetest::receptionError;
using enginetest::reply;
using enginetest::ScriptedLine;
using std::chrono::milliseconds;

namespace {

// Short enough for a quick test, long enough for a loaded machine to feed
// a scripted reply, which arrives within the send anyway.
constexpr milliseconds AttemptTimeout(30);

} // namespace

class TestZcmSerial : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void waitOutcome_data();
    void waitOutcome();
    void zeroAttemptsSendsNothing();
    void refusedSendEndsAtOnce();
    void txTextMayRewriteTheRequest();
    void drainAfterBaudChange();
    void refusedBaudKeepsRate();
    void baudRegs_data();
    void baudRegs();
    void textBlocks();
    void colonDiscardsPartialBlock();
    void closesOnDestruction();

private:
    std::unique_ptr<ScriptedLine> mLine;
    std::unique_ptr<ZcmSerial> mSerial;
};

void TestZcmSerial::init()
{
    mLine = std::make_unique<ScriptedLine>();
    mSerial = std::make_unique<ZcmSerial>(*mLine);
    QVERIFY(mSerial->open());
    QCOMPARE(mSerial->baudRate, 19200u);
}

void TestZcmSerial::cleanup()
{
    mSerial.reset();
    mLine.reset();
}

void TestZcmSerial::waitOutcome_data()
{
    QTest::addColumn<QList<QByteArray>>("replies"); // per attempt, the last repeating
    QTest::addColumn<QList<uint>>("codes");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("sends");
    QTest::addColumn<int>("responseCode"); // -1: not checked

    const QByteArray ping = reply(0x5, le16(0x4115));
    const QByteArray get = reply(0x7, QByteArray("\x00\x01\x00\x0A\x00", 5));
    const QList<uint> pingCodes{5};

    QTest::newRow("listed reply") << QList<QByteArray>{ping} << pingCodes << 0 << 1 << 5;
    QTest::newRow("unlisted, then listed before the deadline")
        << QList<QByteArray>{get + ping} << pingCodes << 0 << 1 << 5;
    QTest::newRow("only unlisted replies: resent after each deadline")
        << QList<QByteArray>{get} << pingCodes << -3 << 3 << -1;
    QTest::newRow("silent device") << QList<QByteArray>{QByteArray()} << pingCodes << -3 << 3 << -1;
    QTest::newRow("reception error on every attempt")
        << QList<QByteArray>{receptionError()} << pingCodes << -2 << 3 << -1;
    QTest::newRow("check-error reception error counts too")
        << QList<QByteArray>{reply(0x2, le16(0xAAAA))} << pingCodes << -2 << 3 << -1;
    QTest::newRow("reception error, then the answer")
        << QList<QByteArray>{receptionError(), ping} << pingCodes << 0 << 2 << 5;
    QTest::newRow("reception error, then silence")
        << QList<QByteArray>{receptionError(), QByteArray()} << pingCodes << -3 << 3 << -1;
    QTest::newRow("listed error reply with another value")
        << QList<QByteArray>{reply(0x4, le16(0x0000))} << QList<uint>{1, 4} << 0 << 1 << 4;
    QTest::newRow("unlisted error reply with another value")
        << QList<QByteArray>{reply(0x4, le16(0x0000))} << QList<uint>{1} << -3 << 3 << -1;
    // A code 4 without its value is ignored, even when 4 is listed.
    QTest::newRow("error reply without value")
        << QList<QByteArray>{reply(0x4)} << QList<uint>{4} << -3 << 3 << -1;
    QByteArray badChecksum = ping;
    badChecksum[badChecksum.size() - 2] = '0';
    QTest::newRow("bad checksum never ends a wait")
        << QList<QByteArray>{badChecksum} << pingCodes << -3 << 3 << -1;
}

void TestZcmSerial::waitOutcome()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QList<uint>, codes);
    QFETCH(int, result);
    QFETCH(int, sends);
    QFETCH(int, responseCode);

    mLine->answerInTurn(replies);
    std::vector<HexRspCode> list;
    for (const uint code : codes)
        list.push_back(HexRspCode(code));
    HexMsg request;
    request.putU8(0x1);
    HexMsg response;
    QCOMPARE(mSerial->sendAndWaitForResponses(request, list.data(), std::uint8_t(list.size()),
                                              response, 3, AttemptTimeout),
             result);
    QCOMPARE(mLine->sent.size(), sends);
    for (const QByteArray& wire : std::as_const(mLine->sent))
        QCOMPARE(wire, QByteArray(":154\n"));
    if (responseCode >= 0) {
        // The reader stands at the code.
        QCOMPARE(response.get(), responseCode);
    }
}

void TestZcmSerial::zeroAttemptsSendsNothing()
{
    mLine->answerAlways(reply(0x5, le16(0x4115)));
    const HexRspCode codes[] = {RspPing};
    HexMsg request;
    request.putU8(0x1);
    HexMsg response;
    QCOMPARE(mSerial->sendAndWaitForResponses(request, codes, 1, response, 0, AttemptTimeout), -2);
    QCOMPARE(mLine->txCalls, 0);
}

void TestZcmSerial::refusedSendEndsAtOnce()
{
    mLine->refuseTx = true;
    const HexRspCode codes[] = {RspPing};
    HexMsg request;
    request.putU8(0x1);
    HexMsg response;
    // A refused send must not wait for an answer: one attempt would take the
    // whole attempt time, so the call returns well within it however loaded
    // the machine is.
    constexpr std::chrono::seconds attempt(30);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(mSerial->sendAndWaitForResponses(request, codes, 1, response, 5, attempt), -3);
    QCOMPARE(mLine->txCalls, 1);
    QVERIFY(clock.elapsed() < std::chrono::milliseconds(attempt).count());
}

void TestZcmSerial::txTextMayRewriteTheRequest()
{
    std::string seen;
    mSerial->txText.connect([&seen](std::string& text) {
        seen = text;
        text = ":4" + text.substr(2);
    });
    HexMsg request;
    request.putU8(0x1);
    QCOMPARE(mSerial->send(request), 0);
    QCOMPARE(QByteArray::fromStdString(seen), QByteArray(":154\n"));
    QCOMPARE(mLine->sent, QList<QByteArray>{":454\n"});

    // The binary flag selects the binary form.
    request.binary = true;
    QCOMPARE(mSerial->send(request), 0);
    QCOMPARE(QByteArray::fromStdString(seen), QByteArray("\x3A\x81\x54\x0A", 4));
}

void TestZcmSerial::drainAfterBaudChange()
{
    mSerial->setBaudRate(115200);
    QCOMPARE(mSerial->baudRate, 115200u);
    QCOMPARE(mLine->bauds, QList<std::uint32_t>{115200});

    // A late answer at the old speed arrives during the drain ... It is fed
    // once the drain listens: one that came before would be heard by nobody,
    // and a fixed head start for the drain is one a loaded machine can take
    // from it. (The drain lasts until its deadline, which leaves the feeding
    // thread ample time once it has seen the drain start.)
    const QByteArray stale = reply(0x5, le16(0x0001));
    const std::size_t listeners = mSerial->rxMsg.num_slots();
    std::atomic<bool> drainOver{false};
    std::thread late([this, stale, listeners, &drainOver] {
        while (mSerial->rxMsg.num_slots() == listeners && !drainOver)
            std::this_thread::sleep_for(milliseconds(1));
        if (!drainOver)
            mLine->feed(stale);
    });
    HexMsg drained;
    const int drainResult = mSerial->waitForResponses(
        nullptr, 0, drained, std::chrono::steady_clock::now() + milliseconds(500));
    drainOver = true;
    late.join();
    QCOMPARE(drainResult, -3);
    QCOMPARE(drained.get(), 0x5);

    // ... and is gone: the next request sees only its own answer.
    mLine->answerAlways(reply(0x5, le16(0x4115)));
    const HexRspCode codes[] = {RspPing};
    HexMsg request;
    request.putU8(0x1);
    HexMsg response;
    QCOMPARE(mSerial->sendAndWaitForResponses(request, codes, 1, response, 1, AttemptTimeout), 0);
    std::uint8_t code = 0;
    std::uint16_t version = 0;
    response >> code >> version;
    QCOMPARE(version, std::uint16_t(0x4115));
}

void TestZcmSerial::refusedBaudKeepsRate()
{
    mLine->refuseBaud = true;
    mSerial->setBaudRate(460800);
    QCOMPARE(mSerial->baudRate, 19200u);
}

void TestZcmSerial::baudRegs_data()
{
    QTest::addColumn<uint>("family");
    QTest::addColumn<uint>("baud");
    QTest::addColumn<bool>("withTableEntry");
    QTest::addColumn<bool>("found");
    QTest::addColumn<uint>("br0");
    QTest::addColumn<uint>("mctl");

    QTest::newRow("family 3, 115200") << 3u << 115200u << false << true << 0x24u << 0x84u;
    QTest::newRow("family 3, 460800") << 3u << 460800u << false << true << 0x09u << 0x10u;
    QTest::newRow("family 4, 57600") << 4u << 57600u << false << true << 0x16u << 0x00u;
    QTest::newRow("family 4, 230400") << 4u << 230400u << false << false << 0u << 0u;
    QTest::newRow("unknown family") << 0xFFFFu << 19200u << false << false << 0u << 0u;
    QTest::newRow("table entry for any family")
        << 0xFFFFu << 230400u << true << true << 0x12u << 0x34u;
    QTest::newRow("table entry before the built-in one")
        << 3u << 115200u << true << true << 0x12u << 0x34u;
}

void TestZcmSerial::baudRegs()
{
    QFETCH(uint, family);
    QFETCH(uint, baud);
    QFETCH(bool, withTableEntry);
    QFETCH(bool, found);
    QFETCH(uint, br0);
    QFETCH(uint, mctl);

    if (withTableEntry) {
        mSerial->baudTable.push_back({baud, 0x12, 0x34});
        mSerial->baudTable.push_back({baud, 0x56, 0x78}); // the first one counts
    }
    BaudRegs regs{0, 0, 0};
    QCOMPARE(mSerial->getBaudRegs(baud, VersionId{0x4115}, regs, KxDirectDeviceType(family)),
             found);
    QCOMPARE(uint(regs.br0), br0);
    QCOMPARE(uint(regs.mctl), mctl);
}

void TestZcmSerial::textBlocks()
{
    QList<QPair<std::string, std::string>> items;
    mSerial->rxTextItem.connect([&items](const std::string& label, const std::string& value) {
        items.append({label, value});
    });
    int chars = 0;
    mSerial->rxChar.connect([&chars](char) { ++chars; });

    const QByteArray good = kxtest::textBlock({{"PID", "0xA053"}, {"V", "12800"}});
    mLine->feed(good);
    QCOMPARE(chars, int(good.size()));
    QCOMPARE(items.size(), 3); // the checksum line is a match too
    QCOMPARE(items.at(0), qMakePair(std::string("PID"), std::string("0xA053")));
    QCOMPARE(items.at(1), qMakePair(std::string("V"), std::string("12800")));
    QCOMPARE(items.at(2).first, std::string("Checksum"));
    QVERIFY(mSerial->textBuffer.str().empty());
    QCOMPARE(mSerial->textErrors, std::uint8_t(0));

    items.clear();
    mLine->feed(kxtest::textBlock({{"V", "12800"}}, 1));
    QVERIFY(items.isEmpty());
    QCOMPARE(mSerial->textErrors, std::uint8_t(1));
    QVERIFY(mSerial->textBuffer.str().empty());

    // Text without a checksum line is given up after 1024 characters.
    mLine->feed(QByteArray(1100, 'x'));
    QCOMPARE(mSerial->textErrors, std::uint8_t(2));
    QVERIFY(mSerial->textBuffer.str().size() < 1024);
}

void TestZcmSerial::colonDiscardsPartialBlock()
{
    QList<std::string> labels;
    mSerial->rxTextItem.connect(
        [&labels](const std::string& label, const std::string&) { labels.append(label); });
    int frames = 0;
    mSerial->rxMsg.connect([&frames](const HexMsg&) { ++frames; });

    // A hex frame in the middle of a block: the part before is lost, the
    // text after the frame's newline is collected from a fresh line start.
    const QByteArray after =
        kxtest::textBlock({{"V", "12800"}}).mid(2); // without the leading CR LF
    mLine->feed("\r\nPID\t0xA0" + reply(0x5, le16(0x4115)) + after);
    QCOMPARE(frames, 1);
    QCOMPARE(labels, (QList<std::string>{"V", "Checksum"}));
    QCOMPARE(mSerial->textErrors, std::uint8_t(0));
}

void TestZcmSerial::closesOnDestruction()
{
    QVERIFY(mLine->endpoint);
    mSerial.reset();
    QVERIFY(!mLine->endpoint);
}

QTEST_APPLESS_MAIN(TestZcmSerial)
#include "tst_zcmserial.moc"
