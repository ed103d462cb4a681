#include "transport/kxdirect/updater/DeviceVersion.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxRegisterIds.h"
#include "transport/kxdirect/engine/HexMsg.h"
#include "transport/kxdirect/engine/HexProto.h"

namespace kxdirect {

uint16_t DeviceVersion::kind(uint16_t version)
{
    return version >> 14;
}

bool DeviceVersion::keptInRegister(uint16_t version)
{
    return (version & 0x3FFF) == 0x3FFF;
}

bool DeviceVersion::readRegister(HexProto& proto, uint16_t reg, uint32_t& value)
{
    HexMsg response;
    if (proto.getRegister(RegisterId(reg), response, false) != 0)
        return false;
    uint32_t v = 0;
    response >> v;
    if (!response)
        return false;
    value = v;
    return true;
}

bool DeviceVersion::foundApplication(HexProto& proto, const VersionId& version, uint32_t& raw)
{
    if (!keptInRegister(version.version) || !readRegister(proto, KxReg::AppVersion, raw))
        return false;
    const AppVer app{raw};
    kxEchoInfo("Found %s v%s", version.typeToString().c_str(), app.versionToString().c_str());
    return true;
}

void DeviceVersion::logBootLoader(HexProto& proto, const VersionId& version)
{
    uint32_t raw = 0;
    if (keptInRegister(version.version) && readRegister(proto, KxReg::UdfVersion, raw)) {
        const UdfVer udf{raw & 0xFFFFFF};
        kxEchoInfo("Found %s v%s", version.typeToString().c_str(), udf.versionToString().c_str());
    } else {
        kxEchoInfo("Found %s", version.toString().c_str());
    }
}

uint16_t versionNumber(uint16_t version)
{
    switch (DeviceVersion::kind(version)) {
    case 3:
        return version;
    case 0:
        return version & 0x0FFF;
    default:
        return version & 0x3FFF;
    }
}

} // namespace kxdirect
