// The JD3 interface update against a bootloader that answers with the
// input: chunks of arbitrary bytes arrive through the port's receive
// callback (the frame cutter while the running firmware is asked for its
// keys, the bootloader receiver after), one 50 ms tick after each. Escapes,
// lengths, check bytes, reply letters and the calibration-map size are all
// the input's. The machine must end, through its result callback exactly
// once, within its own time-outs, and leave the port in frame mode at 2400.
#include "fuzz/KxbusFuzzPort.h"
#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbusupdater/Jd3Update.h"
#include "kxbusupdater/VffFile.h"
#include "tests/firmware/VffFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using kxfuzz::check;

const VffFile& interfaceFile()
{
    static const VffFile file = kxfuzz::mainAndBootblock(
        "Part=Main,ConnectInfo=aJD3,Version=1170210,UsedKey=1,Nonce=A1B2C3D4,MinBRev=1",
        "Part=Bootblock,Version=1170100,Nonce=0102");
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logLevel = 0;
    kxfuzz::openPort();
    const VffFile& file = interfaceFile();
    jd3UpdateStart({kxfuzz::resultCallback, &file, 0, 1},
                   size > 0 ? data[0] % 3 : Jd3StartFromApplication);
    kxfuzz::feed(data, size, 1, jd3UpdateBusy, [] {
        jd2FhTick();
        jd2FhHandleRxFrames();
        jd3FirmwareTick();
    });
    // Silence: the machine ends by its time-outs (101 access strings, two
    // retries, a 500-tick wait at most).
    for (int tick = 0; tick < 5000 && jd3UpdateBusy(); ++tick) {
        jd2FhTick();
        jd2FhHandleRxFrames();
        jd3FirmwareTick();
    }
    check(!jd3UpdateBusy());
    check(kxfuzz::results == 1);
    check(jd2port.baud == 2400);
    check(jd2port.rxCallback == jd2RxByteStub);
    return 0;
}
