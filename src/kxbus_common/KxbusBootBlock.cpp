#include "kxbus_common/KxbusBootBlock.h"

#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxSerialPort.h"
#include "kxbus_common/KxbusFrames.h"

#include <initializer_list>

namespace {

// Forcing the interface out of its boot block: one raw request per tick,
// each changing the rate for the next.
Jd2TxFrame* rawRequest(std::initializer_list<uint8_t> bytes)
{
    Jd2TxFrame* frame = jd2FhTakeFrame();
    if (!frame)
        return nullptr;
    int i = 0;
    for (const uint8_t byte : bytes)
        frame->data[i++] = byte;
    frame->attempts = 5;
    return frame;
}

int bootBlockStep(int event, uint32_t baud, std::initializer_list<uint8_t> bytes,
                  int (*handler)(int, uint8_t*), const char* message)
{
    if (event != Jd2FrameSent)
        return 1;
    Jd2TxFrame* current = jd2.txQueue;
    kxPortSetBaud(baud);
    if (!handler)
        return 0;
    Jd2TxFrame* next = rawRequest(bytes);
    if (!next)
        return 1;
    next->handler = handler;
    next->done = current ? current->done : nullptr;
    if (current)
        current->done = nullptr;
    logI("jd2", "%s", message);
    jd2FhQueueFrame(next);
    return 0;
}

int bootBlockHandler5(int event, uint8_t*)
{
    return bootBlockStep(event, 2400, {}, nullptr, "");
}

int bootBlockHandler4(int event, uint8_t*)
{
    return bootBlockStep(event, 115200, {0x03, 0x00, 0x81, 0x07, 0xF9}, bootBlockHandler5,
                         "---- Send jd3 bootblock run command ----");
}

int bootBlockHandler3(int event, uint8_t*)
{
    return bootBlockStep(event, 115200, {0x07, 0xE6, 0xE6, 0xE6, 0xE6, 0xE6, 0xE6, 0xE6, 0xE6},
                         bootBlockHandler4, "---- Send jd3 legacy copy mode escape sequence ----");
}

int bootBlockHandler2(int event, uint8_t*)
{
    return bootBlockStep(event, 2400, {0x00, 0x00}, bootBlockHandler3,
                         "---- Send jd3 fast copy mode break @19200  ----");
}

int bootBlockHandler1(int event, uint8_t*)
{
    return bootBlockStep(event, 19200, {0x00, 0x00}, bootBlockHandler2,
                         "---- Send jd3 fast copy mode break @115200 or start jd2 firmware  ----");
}

} // namespace

void jd2ForceJdxOutOfBootBlockLoop()
{
    kxPortSetBaud(115200);
    Jd2TxFrame* f = rawRequest({0x0A, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
    if (!f)
        return;
    logI("jd2", "---- Force Jdx out of bootblock ----");
    logI("jd2", "---- Send jd2 copy mode escape sequence ----");
    kxbusQueue(f, bootBlockHandler1, jd2CommandDoneCb, nullptr);
}
