// Arbitrary bytes from the line into the device stack of one port: text
// blocks, hex frames and noise, with a tick every 64 bytes so retransmission
// and link loss run too. Afterwards two good text blocks must leave the
// decoder in step again: whatever the noise did, the second one is valid.
// Aborts when it is not.
#include "platform/qslog/QsLog.h"
#include "transport/KxDirectStack.h"

#include <QtCore/QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

class FuzzStack : public KxDirectStack
{
public:
    FuzzStack() : KxDirectStack(4) {}

    int blocks = 0;
    bool lastValid = false;

protected:
    void description(const char*& name, unsigned char& length) override
    {
        name = "kxdirect_fuzz";
        length = 13;
    }
    bool txData(const unsigned char*, unsigned char, unsigned char) override { return true; }
    void frameReceived(bool valid) override
    {
        ++blocks;
        lastValid = valid;
        KxDirectStack::frameReceived(valid);
    }
};

QByteArray textBlock(const QByteArray& lines)
{
    QByteArray block = lines + "\r\nChecksum\t";
    quint8 sum = 0;
    for (const char c : block)
        sum = quint8(sum + quint8(c));
    return block + char(quint8(0x100 - sum));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QsLogging::Logger::instance().setLoggingLevel(QsLogging::OffLevel);
    FuzzStack stack;
    stack.start();
    for (size_t i = 0; i < size; ++i) {
        stack.receiveByte(data[i]);
        if (i % 64 == 63)
            stack.tick();
    }

    const QByteArray block = textBlock("\r\nPID\t0xA053\r\nV\t12800\r\nI\t-1500");
    stack.receive(reinterpret_cast<const quint8*>(block.constData()), block.size());
    const int before = stack.blocks;
    stack.receive(reinterpret_cast<const quint8*>(block.constData()), block.size());
    if (stack.blocks <= before || !stack.lastValid)
        std::abort();
    return 0;
}
