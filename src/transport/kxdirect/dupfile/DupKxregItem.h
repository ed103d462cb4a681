#pragma once

#include "transport/kxdirect/engine/Versions.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace kxdirect {

// kxdirect::KxregItem, the .dup file's register item (the file name keeps it
// apart from the item service's KxregItem.h).
//
// One setting carried over a firmware update: where to read it, where to
// write it back, and when it applies. Values are hexadecimal digit texts,
// most significant digit first, as the description and the device's
// registers (byte-reversed) give them.
struct KxregItem
{
    // Register fields: no register.
    static constexpr RegisterId NoRegister = 0xFFFF;
    // `get`: the device cannot read it; `set`: never written back.
    static constexpr RegisterId NotAccessible = 0xFFFE;

    std::string label;
    std::string group;
    std::string minver;
    std::string maxver;
    RegisterId get = NoRegister;
    RegisterId set = NoRegister;
    RegisterId verify = NoRegister;
    std::string value;
    std::string min;
    std::string max;
    std::string productids;
    std::string auto_bat;
    // 2 not read, 0 read or preset, 1 skipped, -1 read failed, -2 write
    // failed, -3 verify failed, -4 out of limits, -5 no register nor value.
    std::int32_t status = 2;
    // Group name -> bit mask (hexadecimal digits) the group's value must hold.
    std::unordered_map<std::string, std::string> conditions;

    // Attribute text to value text: "0x" digits as they are, a decimal
    // number as 2, 4 or 8 upper-case hexadecimal digits. Throws
    // settings_error ("Invalid argument") for a text that is neither.
    static void read_value(const std::string& text, std::string& out);
    // Value text to `n` bytes, least significant first; a byte without a
    // full pair of digits left is 0.
    static void read(std::string& text, void* out, std::uint8_t n);
};

// Reverses the order of the two-digit groups of `text` in place (a last
// single digit is a group of its own) and returns the result.
std::string EndianHexStrSwap(std::string& text);

} // namespace kxdirect
