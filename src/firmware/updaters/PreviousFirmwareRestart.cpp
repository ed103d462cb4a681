#include "firmware/updaters/PreviousFirmwareRestart.h"

#include "firmware/formats/FirmwareLog.h"
#include "transport/kxdirect/engine/EngineErrors.h"
#include "transport/kxdirect/engine/HexProto.h"
#include "transport/kxdirect/engine/Versions.h"
#include "transport/kxdirect/engine/ZcmSerial.h"

#include <chrono>

bool PreviousFirmwareRestart::restart(kxdirect::ZcmSerial& endpoint)
{
    using namespace std::chrono_literals;
    try {
        kxdirect::ZcmClaim claim(endpoint);
        kxdirect::HexProto proto(endpoint);
        // A device left at a raised rate falls back to the base rate when
        // the line stays quiet; ten pings a second apart outlast that.
        endpoint.setBaudRate(kxdirect::ZcmSerial::BaseBaud);
        kxdirect::VersionId version{};
        // An application that answers was never left: nothing to say.
        if (!proto.ping(version, 10, 1s, false) || !version.isBootLoader())
            return false;
        tcInfo(lcSerialUpdateRunner) << "Nothing erased: restarting the boot loader into the "
                                        "previous firmware";
        if (!proto.restart(false))
            return false;
        kxdirect::VersionId running{};
        return proto.ping(running, 10, 500ms, false) && !running.isBootLoader();
    } catch (const kxdirect::no_response&) {
        return false;
    }
}
