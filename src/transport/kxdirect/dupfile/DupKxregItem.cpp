#include "transport/kxdirect/dupfile/DupKxregItem.h"

#include "transport/kxdirect/engine/EngineErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kxdirect {

void KxregItem::read_value(const std::string& text, std::string& out)
{
    if (text.compare(0, 2, "0x") == 0) {
        out = text.substr(2);
        return;
    }
    // A description value that is no number must not become a register
    // value of 0 that is later written to the device.
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(begin, &end, 10);
    if (end == begin || *end != '\0' || errno == ERANGE || value > 0xFFFFFFFFull ||
        std::strchr(begin, '-') != nullptr)
        throw settings_error() << tag_what("Invalid argument");
    char buffer[16];
    const int digits = value <= 0xFF ? 2 : value <= 0xFFFF ? 4 : 8;
    std::snprintf(buffer, sizeof buffer, "%0*llX", digits, value);
    out = buffer;
}

void KxregItem::read(std::string& text, void* out, std::uint8_t n)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    std::size_t end = text.size();
    for (std::uint8_t i = 0; i < n; ++i) {
        if (end >= 2) {
            const std::string pair = text.substr(end - 2, 2);
            bytes[i] = std::uint8_t(std::strtoul(pair.c_str(), nullptr, 16));
            end -= 2;
        } else {
            bytes[i] = 0;
            end = 0;
        }
    }
}

std::string EndianHexStrSwap(std::string& text)
{
    std::string swapped;
    swapped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); i += 2)
        swapped.insert(0, text.substr(i, 2));
    text = swapped;
    return swapped;
}

} // namespace kxdirect
