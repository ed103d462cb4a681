#pragma once

#include "transport/kxdirect/engine/HexMsg.h"
#include "transport/kxdirect/engine/Versions.h"
#include "transport/kxdirect/engine/ZcmSerial.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace kxdirect {

// Flash area named by an erase; updates erase area 0.
enum FlashArea : std::uint16_t {
    FlashAreaApplication = 0,
};

// The commands of the hex protocol on top of one endpoint. Each holds the
// endpoint's claim while it runs; no reply with an accepted code throws
// no_response (getRegister returns the failure instead). `binary` selects
// the request's encoding; the engine always sends text.
class HexProto
{
public:
    using RandomValue = std::array<std::uint8_t, 40>;
    using Nonce = std::array<std::uint8_t, 41>;

    explicit HexProto(ZcmSerial& serial);

    // The device answers with its running firmware's version.
    bool ping(VersionId& version, std::uint32_t pingAttempts, std::chrono::nanoseconds timeout,
              bool binary = false);
    bool getDeviceId(std::uint16_t& id, bool binary = false);
    // Asks the running application to restart into its boot loader and pings
    // until a boot-loader version answers (up to 10 passes).
    bool enterBoot(VersionId& version, std::chrono::nanoseconds pingTimeout, bool binary = false);
    bool erase(FlashArea area, bool binary = false);
    // block: flash address (low byte first), then the data.
    bool program(const std::string& block, bool binary = false);
    // 0, with response positioned at the value; negative on failure.
    int getRegister(RegisterId id, HexMsg& response, bool binary = false);
    bool remoteBaud(const BaudRegs& regs, bool binary = false);
    // Sent without waiting: the device restarts without answering.
    bool restart(bool binary = false);
    bool getRandomValue(RandomValue& value, bool binary = false);
    bool setNonce(const Nonce& nonce, bool binary = false);

    std::uint32_t lastRspCode = 0;  // of the last erase or enter-boot reply
    std::uint16_t lastRspValue = 0; // its first two payload bytes
    std::uint32_t attempts = 3;     // per exchange, for the commands that use it
    ZcmSerial& serial;
};

} // namespace kxdirect
