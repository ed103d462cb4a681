#include "registers/support/NetworkingAddress.h"

#include <cstring>

namespace Networking {

const char Address::toChar[36] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B',
                                  'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N',
                                  'O', 'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z'};

// "HQ", a two-digit year field, "ww" and five base-36 digits. The offset
// maps address 0 to the first serial number that was ever handed out.
void Address::toString(char* destination, const char* fallback) const
{
    destination[11] = '\0';
    if (value == 0xFFFFFFFFu) {
        std::strncpy(destination, fallback, 11);
        return;
    }
    constexpr quint32 Offset = 0x68A11800u;
    constexpr quint32 Block = 36u * 36u * 36u * 36u * 36u; // 60466176
    const quint32 a = value + Offset;                      // modulo 2^32 on purpose
    destination[0] = 'H';
    destination[1] = 'Q';
    if (a < Block) {
        destination[2] = 'y';
        destination[3] = 'y';
    } else {
        const quint32 year = a / Block + 23; // at most 94: two digits
        destination[2] = char('0' + year / 10);
        destination[3] = char('0' + year % 10);
    }
    destination[4] = 'w';
    destination[5] = 'w';
    quint32 rest = a % Block;
    for (int i = 10; i >= 6; --i) {
        destination[i] = toChar[rest % 36];
        rest /= 36;
    }
}

} // namespace Networking
