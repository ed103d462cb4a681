#pragma once

#include <cstdint>

// A bus unit names itself by a seven-digit decimal version number: the four
// digits above the last three are its product id read as hexadecimal digits,
// the last three its firmware version read the same way. Numbers of the
// older families (at most 2099999 with firmware digits from 300 on) count
// their model digits 700000 lower, so they are lifted before the split.
// Header-only: the bus libraries and the program share this one rule.
namespace kxbusversion {

constexpr uint32_t productId(uint32_t v)
{
    uint32_t w = v;
    uint32_t d = (w / 1000000u) % 10u;
    if (v <= 2099999u && v % 1000u >= 300u) {
        w = v + 700000u;
        d = w / 1000000u;
    }
    return d * 0x1000u + ((w / 100000u) % 10u) * 0x100u + ((w / 10000u) % 10u) * 0x10u +
           (w / 1000u) % 10u;
}

constexpr uint32_t firmwareVersion(uint32_t v)
{
    return ((v / 100u) % 10u) * 0x100u + ((v / 10u) % 10u) * 0x10u + v % 10u;
}

} // namespace kxbusversion
