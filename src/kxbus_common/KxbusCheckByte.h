#pragma once

#include <cstdint>

// The check byte of a bus frame (0x21, the device id, the command and its
// data, after the length byte frame[0]):
// (-(sum of the bytes before it) - 18 - swap(id byte 1) - swap(id byte 3))
// modulo 256. Header-only: the bus libraries and the program's interface
// layer share this one rule.
namespace kxbusframe {

constexpr int MaxLength = 20;

constexpr uint8_t swapNibbles(uint8_t b)
{
    return uint8_t((b << 4) | (b >> 4));
}

constexpr uint8_t busCheckByte(const uint8_t* frame)
{
    const uint8_t n = frame[0] > MaxLength ? MaxLength : frame[0];
    unsigned sum = 0;
    for (int i = 0; i <= n; ++i)
        sum += frame[i];
    return uint8_t(0u - sum - 18u - swapNibbles(frame[3]) - swapNibbles(frame[5]));
}

} // namespace kxbusframe
