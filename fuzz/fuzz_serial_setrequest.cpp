// Arbitrary payloads written to the tunnel register 0x0030 and the line
// speed register 0xE800 of an identified device stack over an in-memory
// pipe. The input is a list of records: a selector byte (register, device,
// whether time passes or the device answers afterwards), a length byte and
// that many payload bytes. Whatever was written, the stack must still answer
// its interface device and must never claim a line speed it does not allow.
#include "platform/qslog/QsLog.h"
#include "transport/KxDirectStack.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class FuzzStack : public KxDirectStack
{
public:
    FuzzStack() : KxDirectStack(4)
    {
        setSubscriber(&sink);
        setCtrlSubscriber(&ctrlSink);
    }

    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }
    void feed(const QByteArray& bytes)
    {
        receive(reinterpret_cast<const quint8*>(bytes.constData()), bytes.size());
    }

    struct Sink : KxIf::SubscriberAbstract
    {
        void notify(const KxIf::Message& m) override
        {
            ++count;
            // Touch every byte: a dangling payload shows up under ASan.
            for (int i = 0; i < m.length; ++i)
                sum += m.data[i];
        }
        int count = 0;
        unsigned sum = 0;
    } sink;
    struct CtrlSink : KxIf::CtrlSubscriberAbstract
    {
        void notify(const KxIf::CtrlMessage&) override {}
    } ctrlSink;

protected:
    void description(const char*& name, unsigned char& length) override
    {
        name = "kxdirect_fuzz";
        length = 13;
    }
    bool txData(const unsigned char*, unsigned char length, unsigned char) override
    {
        written += length;
        return true;
    }
    bool setBaudRate(unsigned rate) override { return baudRateSupported(rate); }
    bool baudRateSupported(unsigned rate) override
    {
        return rate == 19200 || rate == 38400 || rate == 57600 || rate == 115200 ||
               rate == 230400 || rate == 460800 || rate == DefaultBaudRate;
    }

public:
    size_t written = 0;
};

QByteArray frame(char command, const QByteArray& bytes)
{
    const quint8 sum = KxDirectHex::checksumFor(
        quint8(command), reinterpret_cast<const quint8*>(bytes.constData()), int(bytes.size()));
    return ':' + QByteArray(1, command) + (bytes + char(sum)).toHex().toUpper() + '\n';
}

QByteArray registerFrame(quint16 reg, const QByteArray& data)
{
    QByteArray bytes;
    bytes += char(reg & 0xFF);
    bytes += char(reg >> 8);
    bytes += '\0';
    return frame('7', bytes + data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QsLogging::Logger::instance().setLoggingLevel(QsLogging::OffLevel);
    FuzzStack stack;
    stack.start();
    stack.ticks(KxDirectStack::FirstPingTicks);
    stack.feed(frame('5', QByteArray::fromHex("6341")));
    stack.feed(frame('1', QByteArray::fromHex("53A0")));
    stack.feed(frame('5', QByteArray::fromHex("6341")));
    stack.feed(registerFrame(0x0110, QByteArray::fromHex("200100FE")));
    stack.feed(registerFrame(0x010A, "HQ1234ABCDE"));
    stack.feed(registerFrame(0x0141, QByteArray::fromHex("01000000")));
    if (stack.status() != KxDirectStack::Identified)
        std::abort();

    size_t at = 0;
    while (at + 2 <= size) {
        const quint8 selector = data[at];
        const size_t length = qMin<size_t>(data[at + 1], size - at - 2);
        const quint8* payload = data + at + 2;
        at += 2 + length;

        KxIf::Message m;
        m.interfaceId = 4;
        m.registerId = (selector & 0x01) ? KxReg::LineSpeed : KxReg::Tunnel;
        m.deviceId = (selector >> 1) & 0x03;
        m.data = length ? payload : nullptr;
        m.length = quint16(length);
        stack.setRequest(m);

        if (selector & 0x10)
            stack.ticks(selector & 0x08 ? 130 : 3);
        if (selector & 0x20)
            stack.feed(frame('9', QByteArray::fromHex("8004")));
        if (selector & 0x40)
            stack.feed(frame('5', QByteArray::fromHex("6341")));
        if (selector & 0x80)
            stack.receive(payload, qsizetype(length));
    }

    // The interface's own device answers whatever state the line is in.
    const int before = stack.sink.count;
    KxIf::Message ask;
    ask.interfaceId = 4;
    ask.registerId = 0x0100;
    if (!stack.publishRequest(ask) || stack.sink.count != before + 1)
        std::abort();
    const quint32 rate = stack.currentBaudRate();
    if (rate != 0 && rate != 38400 && rate != 57600 && rate != 115200 && rate != 230400 &&
        rate != 460800)
        std::abort();
    return 0;
}
