// The serial device stack over an in-memory pipe, ticked by hand:
// identification over hex and over text, answers from the caches without
// line traffic, get/set with "Ready", result codes, link loss, the speed
// change, the tunnel, and the failure answers for unanswered requests and
// failed writes; and that no step acts before the stack said it was due.
#include "tests/transport/KxSerialTestKit.h"
#include "transport/KxDirectStack.h"

#include <QtTest/QtTest>

using namespace kxtest;
using KxIf::CtrlMessage;
using KxIf::Message;

namespace {

constexpr quint16 Pid = 0xA053;
const QByteArray Serial = "HQ1234ABCDE";

// Walks a stack through the hex identification; the device answers each
// step the way a solar charger does, its ping giving its version.
bool identifyOverHex(MemoryStack& s, quint16 pid = Pid, quint16 ping = 0x4163)
{
    s.start();
    s.ticks(KxDirectStack::FirstPingTicks);
    if (s.takeSent() != QList<QByteArray>{":154"})
        return false;
    s.feed(hexFrame('5', le(0x4163, 2)));
    if (s.takeSent() != QList<QByteArray>{":451"} || s.status() != KxDirectStack::Connected)
        return false;
    s.feed(hexFrame('1', le(pid, 2)));
    s.feed(hexFrame('5', le(ping, 2)));
    s.feed(registerFrame('7', 0x0110, 0, le(0x000120, 3) + '\xFE'));
    s.feed(registerFrame('7', 0x010A, 0, Serial));
    s.feed(registerFrame('7', 0x0141, 0, le(0x01, 4)));
    s.takeSent();
    return s.status() == KxDirectStack::Identified;
}

QByteArray getFrame(quint16 reg)
{
    return registerFrame('7', reg, 0, {}).chopped(1);
}

// Steps a line on which nothing more arrives. A step that writes, publishes,
// tells of a change or sets the line speed must be one that ticksToNextDue()
// named as the next (1), never one it put later or called none: a driver
// sleeps until then. Returns the first step that broke it, or -1.
int stepUntoldSteps(MemoryStack& s, int steps)
{
    for (int i = 0; i < steps; ++i) {
        const int due = s.ticksToNextDue();
        const QByteArray sent = s.sent;
        const auto messages = s.recorder.messages.size();
        const auto ctrls = s.recorder.ctrls.size();
        const auto rates = s.baudRates.size();
        s.tick();
        const bool acted = s.sent != sent || s.recorder.messages.size() != messages ||
                           s.recorder.ctrls.size() != ctrls || s.baudRates.size() != rates;
        if (acted && due != 1)
            return i;
    }
    return -1;
}

} // namespace

class TestKxDirectStack : public QObject
{
    Q_OBJECT

private slots:
    void identificationOverHex();
    void identificationOverText_data();
    void identificationOverText();
    void nothingForDeviceBeforeIdentification();
    void interfaceDeviceAnswers();
    void cachedValuesAnsweredWithoutTraffic();
    void getAndSetThenReady();
    void flagsBecomeResults_data();
    void flagsBecomeResults();
    void unknownReadNotAskedAgain();
    void chargerCurrentRemap();
    void productQuirksOnRead_data();
    void productQuirksOnRead();
    void productQuirksOnWrite_data();
    void productQuirksOnWrite();
    void duplicateAnswerPublishedOnce();
    void linkLossRemovesDevice();
    void unansweredRequestIsGivenUp();
    void writeFailureIsReported();
    void oversizedWriteAnswered();
    void speedChange();
    void defaultRateMarkerIsDefault();
    void speedChangeRefused_data();
    void speedChangeRefused();
    void tunnel();
    void idleTunnelCloses();
    void stepsActOnlyWhenDue();
    void decoderStatePerPort();
};

void TestKxDirectStack::identificationOverHex()
{
    MemoryStack s;
    s.start();
    s.ticks(31);
    QVERIFY(s.sent.isEmpty());
    s.ticks(1);
    QCOMPARE(s.takeSent(), QList<QByteArray>{":154"});
    s.feed(hexFrame('5', le(0x4163, 2)));
    QCOMPARE(s.takeSent(), QList<QByteArray>{":451"});
    s.feed(hexFrame('1', le(Pid, 2)));
    QCOMPARE(s.takeSent(), QList<QByteArray>{":154"});
    s.feed(hexFrame('5', le(0x4163, 2)));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0x0110)});
    s.feed(registerFrame('7', 0x0110, 0, le(0x000120, 3) + '\xFE'));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0x010A)});
    s.feed(registerFrame('7', 0x010A, 0, Serial));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0x0141)});
    s.feed(registerFrame('7', 0x0141, 0, le(0x01, 4)));
    QCOMPARE(s.status(), KxDirectStack::Identified);

    QCOMPARE(s.recorder.ctrlSequence(), (QList<QPair<int, int>>{{CtrlMessage::Connected, 0},
                                                                {CtrlMessage::Added, 1},
                                                                {CtrlMessage::Connected, 1},
                                                                {CtrlMessage::Ready, 1}}));
    QCOMPARE(s.recorder.ctrls[1].tag, quint32(CtrlMessage::TagDevice));
    QList<quint16> order;
    for (const Recorded& m : s.recorder.messages)
        order.append(m.registerId);
    QCOMPARE(order, (QList<quint16>{0x0100, 0x0102, 0x0110, 0x010A, 0x0109, 0x0141}));
    QCOMPARE(s.recorder.last(0x0100)->data, QByteArray::fromHex("0053A0FE"));
    QCOMPARE(s.recorder.last(0x0102)->data, QByteArray::fromHex("00630100"));
    QCOMPARE(s.recorder.last(0x0110)->data, QByteArray::fromHex("200100FE"));
    QCOMPARE(s.recorder.last(0x010A)->data, Serial);
    QCOMPARE(KxDirectIdentity::serialText(s.serialNumber()), Serial);
    QCOMPARE(s.capabilities(), 1u);
}

void TestKxDirectStack::identificationOverText_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("productId");

    QTest::newRow("battery monitor by CE") << textBlock({{"V", "12800"}, {"CE", "-100"}}) << 0x0200;
    QTest::newRow("battery monitor by VS")
        << textBlock({{"V", "12800"}, {"VS", "12000"}, {"CE", "-100"}}) << 0x0201;
    QTest::newRow("model text") << textBlock({{"V", "12800"}, {"ZCM", "ZM60H"}}) << 0x0202;
    QTest::newRow("unknown model text") << textBlock({{"V", "12800"}, {"ZCM", "OTHER"}}) << 0xFFFE;
}

void TestKxDirectStack::identificationOverText()
{
    QFETCH(QByteArray, block);
    QFETCH(int, productId);

    MemoryStack s;
    s.start();
    s.feed(block);
    QCOMPARE(s.status(), KxDirectStack::Identified);
    QCOMPARE(s.productId(), quint16(productId));
    QCOMPARE(s.capabilities(), 6u);

    // Takes no hex requests and is never pinged.
    s.recorder.clear();
    QVERIFY(s.request(0xEDF0));
    QCOMPARE(s.recorder.last(0xEDF0)->result, qint32(Message::NotCarried));
    QVERIFY(s.write(0xEDF0, "\x01"));
    QCOMPARE(s.recorder.last(0xEDF0)->result, qint32(Message::NotCarried));
    for (int i = 0; i < 20; ++i) {
        s.ticks(10);
        s.feed(block);
    }
    QVERIFY(s.sent.isEmpty());
    QCOMPARE(s.status(), KxDirectStack::Identified);
}

void TestKxDirectStack::nothingForDeviceBeforeIdentification()
{
    MemoryStack s;
    s.start();
    QVERIFY(!s.request(0x0100));
    QVERIFY(!s.write(0xEDF0, "\x01"));
    quint8 buffer[4];
    Message m;
    m.deviceId = 1;
    m.registerId = 0x0100;
    m.data = buffer;
    m.length = 4;
    QCOMPARE(s.read(m), 0);
    QCOMPARE(m.result, qint32(Message::NoDevice));
    QVERIFY(s.sent.isEmpty());
}

void TestKxDirectStack::interfaceDeviceAnswers()
{
    MemoryStack s; // not even started: device 0 always answers
    QVERIFY(s.request(0x010C, 0));
    QCOMPARE(s.recorder.last(0x010C, 0)->data, QByteArray("kxdirect_mem"));
    QVERIFY(s.request(0x0142, 0));
    QCOMPARE(s.recorder.last(0x0142, 0)->data, le(1, 4));
    QVERIFY(s.request(0x0100, 0));
    QCOMPARE(s.recorder.last(0x0100, 0)->data, QByteArray::fromHex("00FEFE00"));
    QVERIFY(s.request(0x1234, 0));
    QCOMPARE(s.recorder.last(0x1234, 0)->result, qint32(Message::UnknownRegister));

    quint8 buffer[8] = {};
    Message m;
    m.registerId = 0x010C;
    m.data = buffer;
    m.length = 8;
    QCOMPARE(s.read(m), 8);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 8), QByteArray("kxdirect"));
}

void TestKxDirectStack::cachedValuesAnsweredWithoutTraffic()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.feed(textBlock({{"PID", "0xA053"}, {"V", "12800"}, {"I", "-1500"}}));
    s.recorder.clear();
    s.takeSent();

    QVERIFY(s.request(0xED8D));
    QCOMPARE(s.recorder.last(0xED8D)->data, le(1280, 2));
    // Battery current in 0.1 A from I in mA, rounded like the text values.
    QVERIFY(s.request(0xED8F));
    QCOMPARE(s.recorder.last(0xED8F)->data, le(quint16(-15), 2));
    QVERIFY(s.request(0x0100));
    QCOMPARE(s.recorder.last(0x0100)->data, QByteArray::fromHex("0053A0FE"));
    QVERIFY(s.request(0x010A));
    QCOMPARE(s.recorder.last(0x010A)->data, Serial);
    QVERIFY(s.sent.isEmpty());
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 0);

    quint8 buffer[11];
    Message m;
    m.deviceId = 1;
    m.registerId = 0x010A;
    m.data = buffer;
    m.length = 11;
    QCOMPARE(s.read(m), 11);
    QCOMPARE(QByteArray(reinterpret_cast<char*>(buffer), 11), Serial);

    // While a write of the register is on the line, its read-back waits for
    // the device: the cache still holds the value from before the write.
    s.recorder.clear();
    QVERIFY(s.write(0xED8D, le(1300, 2)));
    s.takeSent();
    QVERIFY(!s.request(0xED8D));
    QVERIFY(!s.recorder.last(0xED8D));
    s.feed(registerFrame('8', 0xED8D, 0x01, le(1300, 2)));
    QCOMPARE(s.recorder.last(0xED8D)->result, int(Message::UnknownRegister));
    QVERIFY(s.request(0xED8D));
    QCOMPARE(s.recorder.last(0xED8D)->data, le(1280, 2));
}

void TestKxDirectStack::getAndSetThenReady()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();

    QVERIFY(s.request(0xEDF0));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0xEDF0)});
    QVERIFY(!s.request(0xEDF1));
    QVERIFY(!s.write(0xEDF1, "\x02"));
    QVERIFY(s.sent.isEmpty());
    s.feed(registerFrame('7', 0xEDF0, 0, le(0x0102, 2)));
    QCOMPARE(s.recorder.last(0xEDF0)->data, le(0x0102, 2));
    QCOMPARE(s.recorder.last(0xEDF0)->result, 0);
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 1);
    // A read's answer frees the line before it is handed up, so the next
    // request travels while the answer is taken in.
    QCOMPARE(s.recorder.ctrls.back().opcode, CtrlMessage::Ready);
    QCOMPARE(s.recorder.last(0xEDF0)->ctrlsBefore, s.recorder.ctrls.size());

    QVERIFY(s.write(0xEDF1, le(7, 2)));
    QCOMPARE(s.takeSent(), QList<QByteArray>{registerFrame('8', 0xEDF1, 0, le(7, 2)).chopped(1)});
    s.feed(registerFrame('8', 0xEDF1, 0, le(7, 2)));
    QCOMPARE(s.recorder.last(0xEDF1)->data, le(7, 2));
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 2);
    // A write's answer is handed up first: its requester learns the
    // outcome before anything else is sent.
    QCOMPARE(s.recorder.last(0xEDF1)->ctrlsBefore, s.recorder.ctrls.size() - 1);
}

void TestKxDirectStack::flagsBecomeResults_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("result");
    QTest::newRow("unknown id") << 0x01 << int(Message::UnknownRegister);
    QTest::newRow("read only") << 0x02 << int(Message::ReadOnly);
    QTest::newRow("parameter") << 0x04 << int(Message::BadParameter);
    QTest::newRow("unknown wins") << 0x07 << int(Message::UnknownRegister);
}

void TestKxDirectStack::flagsBecomeResults()
{
    QFETCH(int, flags);
    QFETCH(int, result);
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();
    QVERIFY(s.write(0xEDF0, le(1, 2)));
    s.feed(registerFrame('8', 0xEDF0, quint8(flags), le(1, 2)));
    QCOMPARE(s.recorder.last(0xEDF0)->result, result);
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 1);
}

// A register whose read the device answered unknown is answered so at once
// for the rest of the link: on a slow line each read asked again holds up
// the reads a page waits for. A refused write says nothing of the read, and
// the next link asks again.
void TestKxDirectStack::unknownReadNotAskedAgain()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();

    QVERIFY(s.request(0xF001));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0xF001)});
    s.feed(registerFrame('7', 0xF001, 0x01, {}));
    QCOMPARE(s.recorder.last(0xF001)->result, int(Message::UnknownRegister));
    s.recorder.clear();
    QVERIFY(s.request(0xF001));
    QVERIFY(s.sent.isEmpty());
    QCOMPARE(s.recorder.last(0xF001)->result, int(Message::UnknownRegister));
    // Also while the line is busy with another request.
    QVERIFY(s.request(0xEDF0));
    s.takeSent();
    QVERIFY(s.request(0xF001));
    QVERIFY(s.sent.isEmpty());
    s.feed(registerFrame('7', 0xEDF0, 0, le(1, 2)));

    QVERIFY(s.write(0xEDF1, le(2, 2)));
    s.feed(registerFrame('8', 0xEDF1, 0x01, {}));
    s.takeSent();
    QVERIFY(s.request(0xEDF1));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0xEDF1)});
    s.feed(registerFrame('7', 0xEDF1, 0, le(2, 2)));

    s.ticks(KxDirectStack::LinkLossTicks);
    QCOMPARE(s.status(), KxDirectStack::Disconnected);
    s.takeSent();
    QVERIFY(identifyOverHex(s));
    QVERIFY(s.request(0xF001));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0xF001)});
}

void TestKxDirectStack::chargerCurrentRemap()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s, 0xA053));
    s.recorder.clear();
    QVERIFY(s.request(0xED8F));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0xEDAD)});
    s.feed(registerFrame('7', 0xEDAD, 0, le(30, 2)));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0xEDD7)});
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 0);
    s.feed(registerFrame('7', 0xEDD7, 0, le(100, 2)));
    QCOMPARE(s.recorder.messages.size(), size_t(2));
    QCOMPARE(s.recorder.messages[0].registerId, quint16(0xEDAD));
    QCOMPARE(s.recorder.messages[1].registerId, quint16(0xED8F));
    QCOMPARE(s.recorder.messages[1].data, le(70, 2));
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 1);
}

// Products whose registers differ from the rest look like the rest.
// 0xA381 keeps thresholds in tenths and, before firmware 3.08, lacks some
// registers; 0xA053 carries the first channel in the charger's registers.
void TestKxDirectStack::productQuirksOnRead_data()
{
    QTest::addColumn<quint16>("pid");
    QTest::addColumn<quint16>("ping");
    QTest::addColumn<quint16>("asked");
    // The register got from the device; 0 when answered without traffic.
    QTest::addColumn<quint16>("got");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<quint16>("published");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("result");

    const int ok = Message::Ok;
    const QByteArray none;
    QTest::newRow("threshold in tenths")
        << quint16(0xA381) << quint16(0x4163) << quint16(0x0320) << quint16(0x0320) << le(125, 2)
        << quint16(0x0320) << le(1250, 2) << ok;
    QTest::newRow("other product's threshold as sent")
        << quint16(0xA053) << quint16(0x4163) << quint16(0x0320) << quint16(0x0320) << le(125, 2)
        << quint16(0x0320) << le(125, 2) << ok;
    QTest::newRow("old threshold firmware lacks it")
        << quint16(0xA381) << quint16(0x4307) << quint16(0x0331) << quint16(0) << none
        << quint16(0x0331) << none << int(Message::UnknownRegister);
    QTest::newRow("newer threshold firmware has it")
        << quint16(0xA381) << quint16(0x4308) << quint16(0x0331) << quint16(0x0331) << le(7, 2)
        << quint16(0x0331) << le(7, 2) << ok;
    QTest::newRow("channel voltage from the charger's")
        << quint16(0xA053) << quint16(0x4163) << quint16(0xED8D) << quint16(0xEDD5) << le(1280, 2)
        << quint16(0xED8D) << le(1280, 2) << ok;
    QTest::newRow("charger voltage asked for itself")
        << quint16(0xA053) << quint16(0x4163) << quint16(0xEDD5) << quint16(0xEDD5) << le(1280, 2)
        << quint16(0xEDD5) << le(1280, 2) << ok;
    QTest::newRow("channel voltage of another product")
        << quint16(0xA381) << quint16(0x4163) << quint16(0xED8D) << quint16(0xED8D) << le(1280, 2)
        << quint16(0xED8D) << le(1280, 2) << ok;
    QTest::newRow("current in mA also in 0.1 A")
        << quint16(0xA053) << quint16(0x4163) << quint16(0xED8C) << quint16(0xED8C)
        << le(quint32(-1500), 4) << quint16(0xED8F) << le(quint32(-15), 2) << ok;
}

void TestKxDirectStack::productQuirksOnRead()
{
    QFETCH(quint16, pid);
    QFETCH(quint16, ping);
    QFETCH(quint16, asked);
    QFETCH(quint16, got);
    QFETCH(QByteArray, answer);
    QFETCH(quint16, published);
    QFETCH(QByteArray, data);
    QFETCH(int, result);

    MemoryStack s;
    QVERIFY(identifyOverHex(s, pid, ping));
    s.recorder.clear();
    QVERIFY(s.request(asked));
    if (got) {
        QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(got)});
        s.feed(registerFrame('7', got, 0, answer));
    } else {
        QVERIFY(s.sent.isEmpty());
    }
    const Recorded* r = s.recorder.last(published);
    QVERIFY(r);
    QCOMPARE(r->data, data);
    QCOMPARE(r->result, result);
}

void TestKxDirectStack::productQuirksOnWrite_data()
{
    QTest::addColumn<quint16>("pid");
    QTest::addColumn<quint16>("ping");
    QTest::addColumn<quint16>("reg");
    QTest::addColumn<QByteArray>("payload");
    // What goes to the device; nothing when the request is refused.
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("refusal");

    const auto set = [](quint16 reg, const QByteArray& data) {
        return registerFrame('8', reg, 0, data).chopped(1);
    };
    QTest::newRow("threshold in tenths, rounded")
        << quint16(0xA381) << quint16(0x4163) << quint16(0x0320) << le(1255, 2)
        << set(0x0320, le(126, 2)) << 0;
    QTest::newRow("threshold wider than 16 bits")
        << quint16(0xA381) << quint16(0x4163) << quint16(0x0320) << le(1255, 3) << QByteArray()
        << int(Message::BadParameter);
    QTest::newRow("other product's threshold as given")
        << quint16(0xA053) << quint16(0x4163) << quint16(0x0320) << le(1255, 2)
        << set(0x0320, le(1255, 2)) << 0;
    QTest::newRow("old threshold firmware lacks it")
        << quint16(0xA381) << quint16(0x4163) << quint16(0x0361) << le(1, 2) << QByteArray()
        << int(Message::UnknownRegister);
}

void TestKxDirectStack::productQuirksOnWrite()
{
    QFETCH(quint16, pid);
    QFETCH(quint16, ping);
    QFETCH(quint16, reg);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, sent);
    QFETCH(int, refusal);

    MemoryStack s;
    QVERIFY(identifyOverHex(s, pid, ping));
    s.recorder.clear();
    QVERIFY(s.write(reg, payload));
    if (sent.isEmpty()) {
        QVERIFY(s.sent.isEmpty());
        QVERIFY(s.recorder.last(reg));
        QCOMPARE(s.recorder.last(reg)->result, refusal);
    } else {
        QCOMPARE(s.takeSent(), QList<QByteArray>{sent});
        QCOMPARE(s.recorder.count(reg), 0);
    }
}

void TestKxDirectStack::duplicateAnswerPublishedOnce()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();
    QVERIFY(s.request(0xEDF0));
    s.ticks(11); // sent again
    QCOMPARE(s.takeSent().size(), 2);
    const QByteArray answer = registerFrame('7', 0xEDF0, 0, le(5, 2));
    s.feed(answer + answer);
    QCOMPARE(s.recorder.count(0xEDF0), 1);
}

void TestKxDirectStack::linkLossRemovesDevice()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();
    // Keep-alive pings go out but nobody answers.
    s.ticks(KxDirectStack::LinkLossTicks - 1);
    QCOMPARE(s.status(), KxDirectStack::Identified);
    s.recorder.clear();
    s.ticks(1);
    QCOMPARE(s.status(), KxDirectStack::Disconnected);
    QCOMPARE(s.recorder.ctrlSequence(), (QList<QPair<int, int>>{{CtrlMessage::Disconnected, 1},
                                                                {CtrlMessage::Removed, 1},
                                                                {CtrlMessage::Disconnected, 0}}));
    QVERIFY(!s.request(0xEDF0));

    // After 32 ticks the keep-alive ping starts over, and keeps trying.
    s.takeSent();
    s.ticks(KxDirectStack::FirstPingTicks);
    QCOMPARE(s.takeSent(), QList<QByteArray>{":154"});
    s.ticks(11 * 10);
    QCOMPARE(s.takeSent().size(), 10);
}

void TestKxDirectStack::unansweredRequestIsGivenUp()
{
    // The device keeps its text blocks coming (so the link stays up) but
    // never answers the get: the requester gets a failure, then "Ready".
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    const QByteArray block = textBlock({{"PID", "0xA053"}, {"V", "12800"}});
    s.feed(block);
    s.recorder.clear();
    QVERIFY(s.request(0xEDF0));
    int gets = 0;
    for (int i = 0; i < 44; ++i) {
        if (i % 10 == 0)
            s.feed(block);
        s.tick();
        for (const QByteArray& frame : s.takeSent())
            gets += frame == getFrame(0xEDF0);
    }
    QCOMPARE(gets, 4); // the first send and three resends
    QCOMPARE(s.status(), KxDirectStack::Identified);
    QVERIFY(s.recorder.last(0xEDF0));
    QCOMPARE(s.recorder.last(0xEDF0)->result, qint32(KxDirectStack::ResultNoAnswer));
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 1);
    QVERIFY(s.request(0xEDF1));
    QCOMPARE(s.takeSent(), QList<QByteArray>{getFrame(0xEDF1)});
}

void TestKxDirectStack::writeFailureIsReported()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();

    // Refused at once by the pipe: answered before the call returns.
    s.writable = false;
    QVERIFY(s.request(0xEDF0));
    QCOMPARE(s.recorder.last(0xEDF0)->result, qint32(KxDirectStack::ResultWriteFailed));
    QVERIFY(s.write(0xEDF1, "\x01"));
    QCOMPARE(s.recorder.last(0xEDF1)->result, qint32(KxDirectStack::ResultWriteFailed));
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Error, 0), 2);
    QCOMPARE(s.recorder.ctrls.back().errorCode(), quint32(KxDirectHex::TxFailure));
    QCOMPARE(s.outstanding(), 0u);

    // Reported by the port after it took the bytes.
    s.writable = true;
    s.recorder.clear();
    QVERIFY(s.request(0xEDF2));
    s.lineWriteFailed();
    QCOMPARE(s.recorder.last(0xEDF2)->result, qint32(KxDirectStack::ResultWriteFailed));
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Error, 0), 1);
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 1);
    QVERIFY(s.request(0xEDF3));
}

void TestKxDirectStack::oversizedWriteAnswered()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();
    QVERIFY(s.write(0xEDF0, QByteArray(KxDirectStack::MaxSetPayload + 1, '\x01')));
    QCOMPARE(s.recorder.last(0xEDF0)->result, qint32(Message::NotCarried));
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 0);
    QVERIFY(s.sent.isEmpty());
}

void TestKxDirectStack::speedChange()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();

    QVERIFY(s.write(0xE800, le(115200, 4), 0));
    QCOMPARE(s.takeSent(), QList<QByteArray>{":98004C8"});
    QVERIFY(!s.request(0xEDF0)); // the speed change is outstanding
    s.feed(hexFrame('9', le(1152, 2)));
    QCOMPARE(s.baudRates.last(), 115200u);
    QCOMPARE(s.takeSent(), QList<QByteArray>{":154"}); // first ping at the new speed
    s.feed(hexFrame('5', le(0x4163, 2)));
    QCOMPARE(s.recorder.last(0xE800, 0)->data, le(115200, 4));
    QCOMPARE(s.currentBaudRate(), 115200u);
    QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 1);

    // Pinged every 25 ticks while the fast rate holds.
    s.ticks(25);
    QCOMPARE(s.takeSent(), QList<QByteArray>{":154"});
    s.feed(hexFrame('5', le(0x4163, 2)));

    // And back: 19200 is the default rate.
    QVERIFY(s.write(0xE800, le(19200, 4), 0));
    QCOMPARE(s.takeSent(), QList<QByteArray>{":9C0008C"});
    s.feed(hexFrame('1', le(0, 2)));
    QCOMPARE(s.baudRates.last(), quint32(KxDirectStack::DefaultBaudRate));
    s.feed(hexFrame('5', le(0x4163, 2)));
    QCOMPARE(s.currentBaudRate(), 0u);
    QCOMPARE(s.recorder.last(0xE800, 0)->data, le(0, 4));
}

void TestKxDirectStack::defaultRateMarkerIsDefault()
{
    // 0xFFFFFFFF stands for 19200 inside the stack; written by a requester
    // it is the default rate, not a rate of its own the port never got.
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    QVERIFY(s.write(0xE800, le(0xFFFFFFFF, 4), 0));
    QCOMPARE(s.takeSent(), QList<QByteArray>{":9C0008C"});
    s.feed(hexFrame('9', le(192, 2)));
    s.feed(hexFrame('5', le(0x4163, 2)));
    QCOMPARE(s.currentBaudRate(), 0u);
    QCOMPARE(s.recorder.last(0xE800, 0)->data, le(0, 4));
}

void TestKxDirectStack::speedChangeRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("rate not supported") << "unsupported";
    QTest::newRow("device refuses") << "device";
    QTest::newRow("silence falls back") << "revert";
}

void TestKxDirectStack::speedChangeRefused()
{
    QFETCH(QString, how);
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();

    if (how == "unsupported") {
        QVERIFY(s.write(0xE800, le(9600, 4), 0));
        QCOMPARE(s.recorder.last(0xE800, 0)->result, qint32(Message::BadParameter));
        QVERIFY(s.sent.isEmpty());
    } else if (how == "device") {
        QVERIFY(s.write(0xE800, le(460800, 4), 0));
        s.feed(hexFrame('4', le(0x0001, 2)));
        QCOMPARE(s.recorder.last(0xE800, 0)->result, qint32(Message::BadParameter));
        QVERIFY(s.baudRates.isEmpty());
        QCOMPARE(s.recorder.countCtrl(CtrlMessage::Ready, 1), 1);
    } else {
        QVERIFY(s.write(0xE800, le(57600, 4), 0));
        s.feed(hexFrame('9', le(576, 2)));
        s.feed(hexFrame('5', le(0x4163, 2)));
        QCOMPARE(s.currentBaudRate(), 57600u);
        // Nothing heard for 50 ticks: back to 19200, published as 0.
        s.ticks(KxDirectLineSpeed::RevertTicks);
        QCOMPARE(s.currentBaudRate(), 0u);
        QCOMPARE(s.baudRates.last(), quint32(KxDirectStack::DefaultBaudRate));
        QCOMPARE(s.recorder.last(0xE800, 0)->data, le(0, 4));
    }
}

void TestKxDirectStack::tunnel()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    s.recorder.clear();
    const auto tunnelAnswer = [&s](quint16 device) {
        const Recorded* r = s.recorder.last(0x0030, device);
        return r ? r->data : QByteArray();
    };

    QVERIFY(s.write(0x0030, QByteArray::fromHex("0000"), 1));
    QCOMPARE(tunnelAnswer(1), QByteArray::fromHex("8000"));
    QVERIFY(s.tunnelOpen());
    QVERIFY(s.write(0x0030, QByteArray::fromHex("0000"), 0));
    QCOMPARE(tunnelAnswer(0), QByteArray::fromHex("03020082")); // busy
    QVERIFY(s.write(0x0030, QByteArray::fromHex("00"), 1));
    QCOMPARE(tunnelAnswer(1), QByteArray::fromHex("03020083")); // too short

    // Raw bytes out, bounded by what the payload holds.
    QVERIFY(s.write(0x0030, QByteArray::fromHex("0109") + "ABC", 1));
    QCOMPARE(s.sent, QByteArray("ABC"));
    s.sent.clear();

    // Raw bytes in: 14 at once, the rest by the second tick.
    s.recorder.clear();
    s.feed("0123456789abcdefghij");
    QCOMPARE(s.recorder.count(0x0030), 1);
    QCOMPARE(tunnelAnswer(1), "\x81\x0e" + QByteArray("0123456789abcd"));
    s.tick();
    QCOMPARE(s.recorder.count(0x0030), 1);
    s.tick();
    QCOMPARE(tunnelAnswer(1), "\x81\x06" + QByteArray("efghij"));
    s.feed("ok\n");
    QCOMPARE(tunnelAnswer(1), "\x81\x03" + QByteArray("ok\n"));

    QVERIFY(s.write(0x0030, QByteArray::fromHex("04040008070000"), 1)); // 460800
    QCOMPARE(tunnelAnswer(1), QByteArray::fromHex("8400"));
    QVERIFY(s.write(0x0030, QByteArray::fromHex("04048025000000"), 1)); // 9600
    QCOMPARE(tunnelAnswer(1), QByteArray::fromHex("03020080"));

    // Closing hands the line back; the device is identified again.
    QVERIFY(s.write(0x0030, QByteArray::fromHex("0200"), 1));
    QCOMPARE(tunnelAnswer(1), QByteArray::fromHex("8200"));
    QVERIFY(!s.tunnelOpen());
    QCOMPARE(s.status(), KxDirectStack::Disconnected);
    s.takeSent();
    QVERIFY(identifyOverHex(s));
}

void TestKxDirectStack::idleTunnelCloses()
{
    MemoryStack s;
    QVERIFY(identifyOverHex(s));
    QVERIFY(s.write(0x0030, QByteArray::fromHex("0000"), 1));
    s.ticks(KxDirectStack::LinkLossTicks - 1);
    // Bytes sent through it keep it open.
    QVERIFY(s.write(0x0030, QByteArray::fromHex("0101") + "A", 1));
    s.ticks(KxDirectStack::LinkLossTicks - 1);
    QVERIFY(s.tunnelOpen());
    s.recorder.clear();
    s.ticks(1);
    QVERIFY(!s.tunnelOpen());
    QVERIFY(s.recorder.last(0x0030, 1));
    QCOMPARE(s.recorder.last(0x0030, 1)->data, QByteArray::fromHex("8200"));
    QCOMPARE(s.status(), KxDirectStack::Disconnected);
}

void TestKxDirectStack::stepsActOnlyWhenDue()
{
    // Fallen silent: the ping, its resends, the link loss, the first ping
    // after it and its resends.
    {
        MemoryStack s;
        QVERIFY(identifyOverHex(s));
        QVERIFY(s.request(0xEDF0));
        QCOMPARE(stepUntoldSteps(s, 250), -1);
        QCOMPARE(s.status(), KxDirectStack::Disconnected);
        QVERIFY(s.sent.count(":154") >= 5);
    }
    // At a raised rate: its pings, then the fallback to 19200.
    {
        MemoryStack s;
        QVERIFY(identifyOverHex(s));
        QVERIFY(s.write(0xE800, le(115200, 4), 0));
        s.feed(hexFrame('9', le(1152, 2)));
        s.feed(hexFrame('5', le(0x4163, 2)));
        s.takeSent();
        QCOMPARE(stepUntoldSteps(s, 100), -1);
        QCOMPARE(s.currentBaudRate(), 0u);
    }
    // The tunnel: a chunk held back a step, then the idle close.
    {
        MemoryStack s;
        QVERIFY(identifyOverHex(s));
        QVERIFY(s.write(0x0030, QByteArray::fromHex("0000"), 1));
        s.feed("0123456789abcdefghij");
        QCOMPARE(stepUntoldSteps(s, KxDirectStack::LinkLossTicks + 1), -1);
        QVERIFY(!s.tunnelOpen());
        QCOMPARE(s.recorder.count(0x0030), 4); // opened, two chunks, closed
    }
    // Nothing counts down on a line no device ever answered.
    MemoryStack quiet(4, false);
    quiet.start();
    QCOMPARE(quiet.ticksToNextDue(), 0);
    QCOMPARE(stepUntoldSteps(quiet, 100), -1);
    QVERIFY(quiet.sent.isEmpty());
}

void TestKxDirectStack::decoderStatePerPort()
{
    // Two ports, their bytes interleaved: neither sees the other's half
    // frames.
    MemoryStack a(4);
    MemoryStack b(5);
    a.start();
    b.start();
    const QByteArray blockA = textBlock({{"V", "12800"}, {"CE", "-100"}});
    const QByteArray blockB = textBlock({{"V", "24000"}, {"CE", "-200"}});
    for (qsizetype i = 0; i < qMax(blockA.size(), blockB.size()); ++i) {
        if (i < blockA.size())
            a.feed(blockA.mid(i, 1));
        if (i < blockB.size())
            b.feed(blockB.mid(i, 1));
    }
    QCOMPARE(a.status(), KxDirectStack::Identified);
    QCOMPARE(b.status(), KxDirectStack::Identified);
    QVERIFY(a.request(0xED8D));
    QVERIFY(b.request(0xED8D));
    QCOMPARE(a.recorder.last(0xED8D)->data, le(1280, 2));
    QCOMPARE(b.recorder.last(0xED8D)->data, le(2400, 2));
}

QTEST_GUILESS_MAIN(TestKxDirectStack)
#include "tst_kxdirectstack.moc"
