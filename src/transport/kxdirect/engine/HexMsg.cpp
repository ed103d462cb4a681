#include "transport/kxdirect/engine/HexMsg.h"

#include "transport/KxDirectHex.h"

namespace kxdirect {

namespace {

constexpr auto StreamMode = std::ios::in | std::ios::out | std::ios::binary;
// A frame holds at most 100 bytes after its command: 2 characters each.
constexpr std::int32_t MaxNibbles = 200;
constexpr unsigned char Escape = 0x7E;

const char HexDigits[] = "0123456789ABCDEF";

// The framer's checksum rule, over bytes that already include the command:
// with command '0' it adds nothing of its own.
std::uint8_t checksumOf(const std::string& bytes)
{
    return KxDirectHex::checksumFor('0', reinterpret_cast<const quint8*>(bytes.data()),
                                    int(bytes.size()));
}

void appendHexByte(std::string& out, std::uint8_t byte)
{
    out += HexDigits[byte >> 4];
    out += HexDigits[byte & 0x0F];
}

void appendEscaped(std::string& out, std::uint8_t byte)
{
    if (byte == '\n' || byte == ':' || byte == Escape) {
        out += char(Escape);
        out += char(byte ^ 0x20);
    } else {
        out += char(byte);
    }
}

int digitValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

HexMsg::HexMsg() : std::stringstream(StreamMode) {}

HexMsg::HexMsg(const HexMsg& other)
    : std::basic_ios<char>(), std::stringstream(StreamMode), binary(other.binary)
{
    str(other.str());
}

HexMsg& HexMsg::operator=(const HexMsg& other)
{
    if (this == &other)
        return *this;
    binary = other.binary;
    const std::string bytes = other.str();
    str(bytes);
    clear();
    if (!bytes.empty()) {
        // Through the buffer: the source may be in a failed state, where
        // tellg() would only report -1.
        std::streambuf* source = other.rdbuf();
        const auto readAt = source->pubseekoff(0, std::ios::cur, std::ios::in);
        const auto writeAt = source->pubseekoff(0, std::ios::cur, std::ios::out);
        if (readAt != std::streampos(-1))
            seekg(readAt);
        if (writeAt != std::streampos(-1))
            seekp(writeAt);
    }
    return *this;
}

void HexMsg::reset()
{
    str(std::string());
    clear();
}

void HexMsg::putU16(std::uint16_t value)
{
    putU8(std::uint8_t(value));
    putU8(std::uint8_t(value >> 8));
}

void HexMsg::putU32(std::uint32_t value)
{
    putU16(std::uint16_t(value));
    putU16(std::uint16_t(value >> 16));
}

std::string HexMsg::toHex() const
{
    const std::string bytes = str();
    if (bytes.empty())
        return {};
    std::string text;
    text.reserve(2 * bytes.size() + 4);
    text += ':';
    const auto command = std::uint8_t(bytes[0]);
    if (command > 0x0F)
        text += HexDigits[command >> 4];
    text += HexDigits[command & 0x0F];
    for (std::size_t i = 1; i < bytes.size(); ++i)
        appendHexByte(text, std::uint8_t(bytes[i]));
    appendHexByte(text, checksumOf(bytes));
    text += '\n';
    return text;
}

std::string HexMsg::toBinary() const
{
    const std::string bytes = str();
    if (bytes.empty())
        return {};
    std::string text;
    text.reserve(2 * bytes.size() + 4);
    text += ':';
    text += char(std::uint8_t(bytes[0]) | 0x80); // marks the binary form; never escaped
    for (std::size_t i = 1; i < bytes.size(); ++i)
        appendEscaped(text, std::uint8_t(bytes[i]));
    appendEscaped(text, checksumOf(bytes));
    text += '\n';
    return text;
}

void HexMsg::dropFrame()
{
    reset();
    mDecoder.nibbles = 0;
    mDecoder.binary = false;
    mDecoder.binaryEscape = false;
}

bool HexMsg::fromHex(HexMsg& msg, char ch)
{
    Decoder& d = msg.mDecoder;
    const auto c = static_cast<unsigned char>(ch);

    if (c == ':') {
        msg.reset();
        d = Decoder();
        d.nibbles = 1;
        return false;
    }
    if (c == '\n') {
        if (d.nibbles != 0 && d.nibbles % 2 == 0 && d.checksum == 0x55 && !d.binaryEscape) {
            msg.binary = d.binary;
            d.nibbles = 0;
            return true;
        }
        if (d.nibbles != 0)
            msg.dropFrame();
        return false;
    }
    if (d.nibbles == 0)
        return false;

    if (d.nibbles == 1 && c >= 0x80 && c <= 0x8F) {
        const auto command = std::uint8_t(c - 0x80);
        d.checksum = std::uint8_t(d.checksum + command);
        msg.putU8(command);
        d.binary = true;
        d.nibbles = 2;
        return false;
    }

    if (d.binary) {
        if (c == Escape) {
            if (d.binaryEscape)
                msg.dropFrame();
            else
                d.binaryEscape = true;
            return false;
        }
        std::uint8_t byte = c;
        if (d.binaryEscape) {
            byte ^= 0x20;
            d.binaryEscape = false;
        }
        if (d.nibbles > MaxNibbles) {
            msg.dropFrame();
            return false;
        }
        d.checksum = std::uint8_t(d.checksum + byte);
        msg.putU8(byte);
        d.nibbles += 2;
        return false;
    }

    const int digit = digitValue(c);
    if (digit < 0) {
        msg.dropFrame();
        return false;
    }
    if (d.nibbles % 2 == 1) {
        d.byte = std::uint8_t(d.byte | digit);
        d.checksum = std::uint8_t(d.checksum + d.byte);
        msg.putU8(d.byte);
        ++d.nibbles;
    } else if (d.nibbles > MaxNibbles) {
        msg.dropFrame();
    } else {
        d.byte = std::uint8_t(digit << 4);
        ++d.nibbles;
    }
    return false;
}

HexMsg& operator>>(HexMsg& msg, std::uint8_t& value)
{
    const auto c = msg.get();
    if (c != std::char_traits<char>::eof())
        value = std::uint8_t(c);
    return msg;
}

HexMsg& operator>>(HexMsg& msg, std::uint16_t& value)
{
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    msg >> low >> high;
    if (!msg.fail())
        value = std::uint16_t(low | high << 8);
    return msg;
}

HexMsg& operator>>(HexMsg& msg, std::uint32_t& value)
{
    std::uint16_t low = 0;
    std::uint16_t high = 0;
    msg >> low >> high;
    if (!msg.fail())
        value = std::uint32_t(low) | std::uint32_t(high) << 16;
    return msg;
}

} // namespace kxdirect
