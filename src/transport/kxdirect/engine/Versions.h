#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

namespace kxdirect {

// A register number as the engine's descriptions carry it.
using RegisterId = std::uint32_t;

// What a device reports in its ping reply. The two top bits tell which
// firmware runs; below 0x4000 it is one of the boot loaders.
struct VersionId
{
    std::uint16_t version = 0;

    bool isBootLoader() const { return version < 0x4000; }
    std::string typeToString() const;
    std::string toString() const;
};

// Application version from register 0x0102, B3 most significant.
struct AppVer
{
    std::uint32_t version = 0;

    std::string versionToString() const;
};

// Boot-loader version from register 0x0110, 24 bits used.
struct UdfVer
{
    std::uint32_t version = 0;

    std::string versionToString() const;
};

// "1.15" -> 0x0115; "" and "0" -> 0; anything else -> -1 with an error line.
int versionStrToInt2(const std::string& text);

// Decimal, or hexadecimal after a lower-case "0x". Deliberately lenient: no
// range check, a non-number is 0 and a wide value keeps its low bits.
template <typename T> T StrToDec(const std::string& text, T& out)
{
    unsigned long value = 0;
    if (text.compare(0, 2, "0x") == 0)
        value = std::strtoul(text.c_str() + 2, nullptr, 16);
    else
        value = std::strtoul(text.c_str(), nullptr, 10);
    out = static_cast<T>(value);
    return out;
}

} // namespace kxdirect
