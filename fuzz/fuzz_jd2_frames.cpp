// Bytes from the bus interface into the JD2 frame cutter, in chunks whose
// sizes the input chooses, with the frame dispatch and the 50 ms tick
// between chunks, while the real commands wait for their replies: the
// interface version and state, the two-part version query of a unit,
// discovery and the BMS check. Every reply handler thus sees arbitrary
// frames. The fixed pools must stay whole: three receive buffers and three
// request records, each in exactly one place. Aborts when they are not.
#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

int put(KxSerialPortS*, const uint8_t*, int count)
{
    return count;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void poolsWhole()
{
    int rx = jd2.rxCurrent ? 1 : 0;
    for (Jd2RxFrame* f = jd2.rxFree; f && rx <= Jd2RxBufferCount; f = f->next)
        ++rx;
    for (Jd2RxFrame* f = jd2.rxQueue; f && rx <= Jd2RxBufferCount; f = f->next)
        ++rx;
    check(rx == Jd2RxBufferCount);
    int tx = 0;
    for (Jd2TxFrame* f = jd2.txFree; f && tx <= Jd2TxFrameCount; f = f->next)
        ++tx;
    for (Jd2TxFrame* f = jd2.txQueue; f && tx <= Jd2TxFrameCount; f = f->next)
        ++tx;
    check(tx == Jd2TxFrameCount);
    // devices[0] is held by the version query.
    int devicesHeld = 1;
    for (KxbusDevice* d = freeList; d && devicesHeld <= KxbusDevicePoolSize; d = d->next)
        ++devicesHeld;
    for (KxbusDevice* d = kxbusSystem.devices; d && devicesHeld <= KxbusDevicePoolSize; d = d->next)
        ++devicesHeld;
    check(devicesHeld == KxbusDevicePoolSize);
}

void startCommand(uint8_t which)
{
    switch (which % 5) {
    case 0:
        jd2GetVersion();
        break;
    case 1:
        jd2GetState();
        break;
    case 2:
        kxbusGetDeviceVersion(&devices[0], nullptr);
        break;
    case 3:
        kxbusDiscoverSystemCommon(which & 0x10, nullptr);
        break;
    default:
        kxbusCheckBmsPresence();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logLevel = 0;
    kxPortClear(jd2port);
    jd2port.putBuf = put;
    jd2FhInit();
    kxbusDevicesInit();
    // The version query's record is one of the pool's, taken from it.
    freeList = devices[0].next;
    devices[0].next = nullptr;
    devices[0].shortAddress = 3;
    if (size == 0)
        return 0;
    startCommand(data[0]);
    size_t at = 1;
    while (at < size) {
        const size_t chunk = data[at] % 24;
        ++at;
        const size_t n = chunk < size - at ? chunk : size - at;
        jd2RxByteStub(&jd2port, data + at, int(n));
        at += n;
        jd2FhHandleRxFrames();
        jd2FhTick();
        poolsWhole();
        if (!jd2.txQueue && at < size)
            startCommand(data[at - 1]);
    }
    // Silence after the input: every request ends by its time-outs.
    for (int tick = 0; tick < 2000 && jd2.txQueue; ++tick)
        jd2FhTick();
    check(!jd2.txQueue);
    poolsWhole();
    devices[0].next = freeList;
    freeList = &devices[0];
    return 0;
}
