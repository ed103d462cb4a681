#include "transport/kxdirect/updater/UpdateFile.h"

#include "platform/logcore/KxLog.h"

#include <cstdlib>
#include <ctime>
#include <random>

namespace kxdirect {

bool UpdateFile::blocksUsable(Firmware& firmware)
{
    if (firmware.blocks().empty()) {
        kxEchoError("Firmware file holds no sound blocks");
        return false;
    }
    return true;
}

HexProto::Nonce UpdateFile::nonce(const std::string& text, uint16_t fileType)
{
    HexProto::Nonce bytes{};
    size_t digits = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        if (digits == 80)
            break;
        uint8_t& b = bytes[1 + digits / 2];
        b = uint8_t(digits % 2 == 0 ? digit << 4 : b | digit);
        ++digits;
    }
    if (fileType == 2) {
        // The lead byte only has to differ between updates; a generator of
        // our own keeps the process-wide one untouched.
        std::minstd_rand generator(uint32_t(std::time(nullptr)));
        uint32_t value;
        do {
            value = uint32_t(generator());
        } while ((value & 0xFF) == 0);
        bytes[0] = uint8_t(value & 0xFF);
    }
    return bytes;
}

std::string UpdateFile::productName(const std::function<std::string(uint16_t)>& lookup,
                                    const Firmware& firmware, const std::string& ids)
{
    if (lookup && ids.find(':') == std::string::npos && ids.find(',') == std::string::npos) {
        std::string known = lookup(uint16_t(std::strtoul(ids.c_str(), nullptr, 0)));
        if (!known.empty())
            return known;
    }
    return firmware.getDescription();
}

} // namespace kxdirect
