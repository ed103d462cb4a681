// Byte streams and UTF-8 routines over exactly sized heap buffers, so that
// any access past a buffer shows: the input is a data block and a script of
// stream operations; the data is also scanned and truncated as text.
#include "registers/support/KxStream.h"
#include "registers/support/KxText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Script byte 0 is the output capacity; pairs of operation and argument follow. A last byte
// without a partner is ignored, so a script of 4 bytes runs one operation.
void runScript(const uint8_t* data, uint16_t length, const uint8_t* script, size_t scriptSize)
{
    KxInStream in;
    kxInStreamInit(&in, data, length);
    const uint16_t capacity = scriptSize > 0 ? script[0] : 0;
    std::vector<uint8_t> outBuffer(capacity);
    KxOutStream out;
    kxOutStreamInit(&out, outBuffer.data(), capacity);
    // An argument is at most 255, so 256 bytes hold any copy in or out.
    std::vector<uint8_t> scratch(256);

    for (size_t i = 1; i + 1 < scriptSize; i += 2) {
        const uint8_t arg = script[i + 1];
        switch (script[i] % 22) {
        case 0:
            kxInUn8();
            break;
        case 1:
            kxInUn16Le();
            break;
        case 2:
            kxInSn24Le();
            break;
        case 3:
            kxInUn32Le();
            break;
        case 4:
            // Modulo 9 gives widths 0 to 8, so both no bits and the full width occur; 17 and 33 do
            // the same for the wider calls.
            kxInBits8Le(arg % 9);
            break;
        case 5:
            kxInBits16Le(arg % 17);
            break;
        case 6:
            kxInBits32Le(arg % 33);
            break;
        case 7: {
            const char* p = kxInFixedString(arg);
            if (p) {
                std::vector<char> copy(p, p + arg); // reads every byte it claims
                // The string is handed out in place, not copied, so it must end inside the data
                // block.
                check(reinterpret_cast<const uint8_t*>(p) + arg <= data + length);
            }
            break;
        }
        case 8:
            kxInCopyBuf(scratch.data(), arg);
            break;
        case 9:
            kxInMove(arg);
            break;
        case 10:
            kxInMoveBit(arg);
            break;
        case 11:
            kxInUnderflow();
            break;
        case 12:
            kxOutUn8(arg);
            break;
        case 13:
            kxOutUn32Le(arg * 0x01010101u);
            break;
        case 14:
            kxOutSn24Le(-int32_t(arg));
            break;
        case 15:
            kxOutBits8Le(arg, arg % 9);
            break;
        case 16:
            // Times 257 repeats the byte: 0x12 becomes 0x1212, and 255 gives 65535, which still
            // fits 16 bits.
            kxOutBits16Le(uint16_t(arg * 257), arg % 17);
            break;
        case 17:
            kxOutBits32Le(arg * 0x01010101u, arg % 33);
            break;
        case 18: {
            const std::string text(arg % 64, 'x');
            kxOutStr(text.c_str());
            break;
        }
        case 19:
            kxOutFixedStr("abc", arg);
            break;
        case 20:
            kxOutBuf(scratch.data(), arg);
            break;
        case 21:
            kxOutMoveBit(arg);
            break;
        }
        // These hold after each operation, including one that asked for more than was left.
        check(in.index <= in.length);
        check(kxInBytesLeft() == in.length - in.index);
        check(in.bitOffset < 8);
        check(out.index <= out.capacity);
        check(kxOutBytesLeft() == out.capacity - out.index);
        check(out.bitOffset < 8);
    }
}

void runText(const uint8_t* data, size_t size)
{
    // A zero-terminated copy, exactly sized.
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    const size_t length = std::strlen(text.data());

    const char* cursor = text.data();
    // Taken from size, not length: for the bytes a, 0, b the length is 1, but the scan may run to
    // 3.
    const char* end = text.data() + size;
    uint32_t scalar;
    // Only a false return ends the loop, so each success has to move the cursor or the run would
    // hang.
    while (getScalarFromUtf8(&scalar, &cursor, end))
        check(cursor <= end);

    const uint16_t max = uint16_t(size > 0 ? data[0] : 0);
    const uint16_t fit = kxUtf8NoZeroTruncate(text.data(), max);
    check(fit <= max && fit <= length);

    const uint16_t room = uint16_t(size % 300);
    std::vector<char> destination(room);
    // The size is capped because a plain cast would wrap 65536 to 0.
    const uint16_t written = kxLatin1NoZeroToUtf8Truncate(
        text.data(), uint16_t(size > 0xFFFF ? 0xFFFF : size), destination.data(), room);
    check(written <= room);

    std::vector<char> latin(room);
    uint16_t latinSize = room;
    // latinSize carries the room in and the result's size out. Success demands a size below the
    // room, so with no room the call must fail.
    if (kxUtf8ToLatinTruncate(text.data(), latin.data(), &latinSize))
        check(latinSize < room);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte asks for the block's length, capped by what follows it. With 10 bytes, a
    // first byte of 4 leaves a script of 5; 200 gives a block of 9 and an empty script.
    const size_t split = std::min<size_t>(data[0], size - 1);
    // The data block on the heap, exactly sized (a null block when empty).
    std::vector<uint8_t> block(data + 1, data + 1 + split);
    runScript(block.empty() ? nullptr : block.data(), uint16_t(split), data + 1 + split,
              size - 1 - split);
    // The text is everything after the first byte, block and script alike; a single-byte input
    // tests the empty text.
    runText(data + 1, size - 1);
    return 0;
}
