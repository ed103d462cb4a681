#pragma once

#include "transport/kxdirect/dupfile/Firmware.h"
#include "transport/kxdirect/engine/HexProto.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kxdirect {

// What the update procedure takes from a loaded file besides its blocks:
// whether the blocks can be programmed at all, the unlock value for the boot
// loader, and the name of the product a refused file is for.
class UpdateFile
{
public:
    UpdateFile() = delete;

    // Checked before the device is touched: a file without blocks, or with
    // one that could not be programmed, must never get as far as the erase.
    static bool blocksUsable(Firmware& firmware);
    // The nonce message: a lead byte (0 for file type 1, a non-zero one of
    // its own for type 2) and the bytes of the text's upper-case hexadecimal
    // digits, up to the first other character.
    static HexProto::Nonce nonce(const std::string& text, uint16_t fileType);
    // A single listed id that the lookup knows names the product; a list, a
    // range or an unknown id falls back to the file's own description.
    static std::string productName(const std::function<std::string(uint16_t)>& lookup,
                                   const Firmware& firmware, const std::string& ids);
};

} // namespace kxdirect
