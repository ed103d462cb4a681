#include "transport/kxdirect/engine/Versions.h"

#include "platform/logcore/KxLog.h"

#include <cstdio>
#include <vector>

namespace kxdirect {

namespace {

std::string majorMinor(unsigned major, unsigned minor)
{
    char text[16];
    std::snprintf(text, sizeof text, "%X.%02X", major & 0xFFu, minor & 0xFFu);
    return text;
}

std::string beta(unsigned major, unsigned minor, unsigned build)
{
    char text[24];
    std::snprintf(text, sizeof text, "%X.%02X-beta-%02X", major & 0xFFu, minor & 0xFFu,
                  build & 0xFFu);
    return text;
}

// The B3..B1 rule of application versions, applied to any three bytes.
std::string threeByteVersion(unsigned high, unsigned middle, unsigned low)
{
    if (high == 0)
        return majorMinor(middle, low);
    if (low == 0xFF)
        return majorMinor(high, middle);
    return beta(high, middle, low);
}

} // namespace

std::string VersionId::typeToString() const
{
    switch (version >> 14) {
    case 0:
        switch ((version >> 12) & 0x3) {
        case 1:
            return "keyloader";
        case 2:
            return "universal bootloader";
        default:
            return "bootloader";
        }
    case 1:
        return "application";
    case 2:
        return "tester";
    default:
        return "release candidate";
    }
}

std::string VersionId::toString() const
{
    unsigned number = version;
    switch (version >> 14) {
    case 0:
        number = version & 0x0FFF;
        break;
    case 1:
    case 2:
        number = version & 0x3FFF;
        break;
    default:
        break;
    }
    return typeToString() + " v" + majorMinor(number >> 8, number & 0xFF);
}

std::string AppVer::versionToString() const
{
    return threeByteVersion(version >> 24, (version >> 16) & 0xFF, (version >> 8) & 0xFF);
}

std::string UdfVer::versionToString() const
{
    return threeByteVersion((version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF);
}

int versionStrToInt2(const std::string& text)
{
    if (text.empty() || text == "0")
        return 0;
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot - start));
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() == 2) {
        const unsigned long major = std::strtoul(parts[0].c_str(), nullptr, 16);
        const unsigned long minor = std::strtoul(parts[1].c_str(), nullptr, 16);
        if (major <= 0xFF && minor <= 0xFF)
            return int(major * 256 + minor);
    }
    kxEchoError("The version string \"%s\" is formatted incorrectly", text.c_str());
    return -1;
}

} // namespace kxdirect
