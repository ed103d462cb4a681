#pragma once

#include "transport/kxdirect/engine/Versions.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace kxdirect {

// One request or reply of the hex protocol as bytes: the command (or
// response code) first, then the payload, little-endian. A message built by
// the decoder also keeps the frame's checksum byte at its end, so readers
// test the stream state instead of relying on the length.
//
// Beware of the stream's formatted operators: `msg << 7` writes text. Write
// with put()/putU16()/putU32() and read with get() or the operator>> below.
class HexMsg : public std::stringstream
{
public:
    HexMsg();
    HexMsg(const HexMsg& other);
    // Copies the bytes and the flag; a non-empty copy also takes the
    // source's read and write positions. Error flags are cleared.
    HexMsg& operator=(const HexMsg& other);

    void reset();

    void putU8(std::uint8_t value) { put(static_cast<char>(value)); }
    void putU16(std::uint16_t value);
    void putU32(std::uint32_t value);

    std::string toHex() const;
    std::string toBinary() const;

    // Feeds one received character to the decoder whose frame is built in
    // msg; true when c completed a valid frame. The decoder state lives in
    // msg, so every endpoint decodes its own line.
    static bool fromHex(HexMsg& msg, char c);

    // Send in the binary form / arrived in the binary form.
    bool binary = false;

private:
    struct Decoder
    {
        std::int32_t nibbles = 0; // characters of the open frame; 0: none open
        std::uint8_t checksum = 0;
        std::uint8_t byte = 0;
        bool binary = false;
        bool binaryEscape = false;
    };
    void dropFrame();

    Decoder mDecoder;
};

// Raw little-endian reads; a missing byte sets the stream's failbit.
HexMsg& operator>>(HexMsg& msg, std::uint8_t& value);
HexMsg& operator>>(HexMsg& msg, std::uint16_t& value);
HexMsg& operator>>(HexMsg& msg, std::uint32_t& value);

} // namespace kxdirect
