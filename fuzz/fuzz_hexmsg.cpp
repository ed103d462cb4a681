// Arbitrary bytes into the hex-message decoder, read as both wire forms.
// Every frame it accepts must sum to 0x55 with its checksum, stay within 100
// bytes after the command, and encode back to a wire form that decodes to
// the same bytes. Aborts when one does not.
#include "transport/kxdirect/engine/HexMsg.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void checkFrame(const kxdirect::HexMsg& frame)
{
    const std::string bytes = frame.str();
    if (bytes.empty() || bytes.size() > 101)
        std::abort();
    std::uint8_t sum = 0;
    for (const char c : bytes)
        sum = std::uint8_t(sum + std::uint8_t(c));
    if (sum != 0x55)
        std::abort();

    // Re-encode without the checksum byte: the encoder adds its own.
    kxdirect::HexMsg again;
    again.write(bytes.data(), std::streamsize(bytes.size() - 1));
    const std::string wire = frame.binary ? again.toBinary() : again.toHex();
    kxdirect::HexMsg decoded;
    bool complete = false;
    for (const char c : wire)
        complete = kxdirect::HexMsg::fromHex(decoded, c);
    if (!complete || decoded.str() != bytes || decoded.binary != frame.binary)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kxdirect::HexMsg msg;
    for (std::size_t i = 0; i < size; ++i) {
        if (kxdirect::HexMsg::fromHex(msg, char(data[i])))
            checkFrame(msg);
    }
    return 0;
}
