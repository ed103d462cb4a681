#pragma once

#include "transport/kxdirect/engine/HexProto.h"

#include <cstdint>

namespace kxdirect {

// What the 16-bit version of a ping says about a device, and the version
// registers it points to, read over the hex protocol.
class DeviceVersion
{
public:
    DeviceVersion() = delete;

    // The kind in the top two bits: 0 boot loader, 3 release candidate.
    static uint16_t kind(uint16_t version);
    // The number itself is in the version registers.
    static bool keptInRegister(uint16_t version);
    // False when the device does not give the register.
    static bool readRegister(HexProto& proto, uint16_t reg, uint32_t& value);
    // Reads the application's version register when the ping's version says
    // the number is kept there, and says what was found; false when not read.
    static bool foundApplication(HexProto& proto, const VersionId& version, uint32_t& raw);
    // Says which boot loader was found, with its own version where it has one.
    static void logBootLoader(HexProto& proto, const VersionId& version);
};

// The version number a comparison uses: all 16 bits of a release candidate,
// the low 12 bits of a boot loader, the low 14 bits otherwise.
uint16_t versionNumber(uint16_t version);

} // namespace kxdirect
