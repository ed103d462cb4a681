// The bus units' update against a bus that answers with the input: chunks
// of arbitrary bytes arrive through the port's receive callback (the frame
// cutter while the interface and the units' applications are asked, the
// bootloader receiver after the bus break), one 50 ms tick after each. The
// first byte chooses an update or a detection with the host break; what the
// input cannot reach by chance, the calibration reply and the unit's EEPROM,
// is fed to the EEPROM image preparation directly. The machine must end,
// through its result callback exactly once, within its own time-outs, with
// no break held and the port in frame mode at 2400.
#include "fuzz/KxbusFuzzPort.h"
#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusFrames.h"
#include "kxbusupdater/BootloaderLink.h"
#include "kxbusupdater/UnitEepromImage.h"
#include "kxbusupdater/UnitUpdate.h"
#include "kxbusupdater/VffFile.h"
#include "tests/firmware/VffFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using kxfuzz::check;

VffFile& unitFile()
{
    static VffFile file =
        kxfuzz::mainAndBootblock("Part=Main,ConnectInfo=aP18K,Version=2612570,UsedKey=1,"
                                 "Nonce=0A0B,MinBFV=1,MinBRev=2,HWRev3_EEDef=10FF,CalExpr_50=\"\"",
                                 "Part=Bootblock,Version=2612100,Nonce=0102");
    return file;
}

void tick()
{
    jd2FhTick();
    jd2FhHandleRxFrames();
    p18knFirmwareTick();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logLevel = 0;
    // The reply and EEPROM as the preparation would meet them.
    if (size >= 5) {
        uint8_t eeprom[256] = {};
        std::memcpy(eeprom, data, size < sizeof eeprom ? size : sizeof eeprom);
        BlReceiver rx{};
        rx.arm();
        for (size_t i = 0; i < size; ++i)
            rx.feed(data[i], "fuzz");
        check(rx.rxBufPos < sizeof rx.rxBuffer);
        UnitEepromImage image;
        const int length = size < 128 ? int(size) : 128;
        unitPrepareEepromImage(image, unitFile(), 0, data, length, eeprom, 0x12345678u);
    }

    kxfuzz::openPort();
    kxbusDevicesInit();
    static VffFile loaded;
    loaded = unitFile();
    static const UnitUpdateFile files[1] = {{QString(), 2612, 9}};
    UnitUpdateSetup setup;
    setup.host.resultCallback = kxfuzz::resultCallback;
    const bool detection = size > 0 && (data[0] & 1);
    if (detection) {
        setup.discoveryOnly = true;
        setup.hostBreakAllowed = true;
        setup.hostBreakFirst = (data[0] & 2) != 0;
    } else {
        setup.file = &loaded;
        setup.files = files;
        setup.fileCount = 1;
        setup.mainPart = 0;
        setup.rebooterPart = 1;
    }
    unitUpdateStart(setup);
    kxfuzz::feed(data, size, 1, p18knUpdateBusy, [] {
        tick();
        // A detection waiting for the switch-on is told to go on.
        if (p18knState() == 3)
            p18knContinueDetection();
    });
    // Silence: the machine ends by its time-outs; a detection still under
    // the host break is stopped, as its owner would.
    for (int t = 0; t < 20000 && p18knUpdateBusy(); ++t) {
        tick();
        if (t > 15000)
            p18knStopDetection();
    }
    check(!p18knUpdateBusy());
    check(kxfuzz::results == 1);
    check(kxfuzz::breakHeld == 0);
    check(jd2port.baud == 2400);
    check(jd2port.rxCallback == jd2RxByteStub);
    return 0;
}
