#include "registers/support/KxStream.h"

#include <cstring>

namespace {

enum class Put { Written, NoRoom, FieldOpen };

// A byte read first finishes a partly read byte. The index never passes the
// length, so kxInBytesLeft cannot wrap after a failed kxInMoveBit.
void skipOpenBits(KxInStream* s)
{
    if (s->bitOffset == 0)
        return;
    s->bitOffset = 0;
    if (s->index < s->length)
        ++s->index;
}

bool takeByte(KxInStream* s, uint8_t* byte)
{
    if (s->index >= s->length) {
        s->underflow = 1;
        return false;
    }
    *byte = s->buffer[s->index++];
    return true;
}

// Little-endian, stopping at the first missing byte; missing bytes read as 0.
uint32_t readLe(int size, bool* complete)
{
    KxInStream* s = kxStreamIn;
    skipOpenBits(s);
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        uint8_t byte;
        if (!takeByte(s, &byte)) {
            *complete = false;
            return value;
        }
        value |= uint32_t(byte) << (8 * i);
    }
    *complete = true;
    return value;
}

// Steps over up to `size` bytes; false when they were not all there.
bool stepOver(KxInStream* s, uint16_t size)
{
    const uint16_t left = s->index < s->length ? uint16_t(s->length - s->index) : 0;
    if (size > left) {
        s->index = uint16_t(s->index + left);
        s->underflow = 1;
        return false;
    }
    s->index = uint16_t(s->index + size);
    return true;
}

Put putByte(KxOutStream* s, uint8_t byte)
{
    if (s->index >= s->capacity) {
        s->overflow = 1;
        return Put::NoRoom;
    }
    if (s->bitOffset != 0) {
        s->overflow = 1;
        return Put::FieldOpen;
    }
    s->buffer[s->index++] = byte;
    return Put::Written;
}

void writeLe(uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        if (putByte(kxStreamOut, uint8_t(value >> (8 * i))) == Put::NoRoom)
            return;
    }
}

uint8_t lowMask(unsigned bits)
{
    return bits >= 8 ? 0xFF : uint8_t((1u << bits) - 1);
}

} // namespace

extern "C" {

KxInStream* kxStreamIn = nullptr;
KxOutStream* kxStreamOut = nullptr;

KxInStream* kxInStreamInit(KxInStream* stream, const uint8_t* buffer, uint16_t length)
{
    KxInStream* previous = kxStreamIn;
    stream->buffer = buffer;
    stream->length = length;
    kxInStream(stream);
    return previous;
}

void kxInStream(KxInStream* stream)
{
    stream->index = 0;
    stream->bitOffset = 0;
    stream->underflow = 0;
    kxStreamIn = stream;
}

void kxInRestore(KxInStream* stream)
{
    kxStreamIn = stream;
}

uint8_t kxInUn8(void)
{
    bool complete;
    return uint8_t(readLe(1, &complete));
}

uint16_t kxInUn16Le(void)
{
    bool complete;
    return uint16_t(readLe(2, &complete));
}

uint32_t kxInUn24Le(void)
{
    bool complete;
    return readLe(3, &complete);
}

int32_t kxInSn24Le(void)
{
    bool complete;
    uint32_t value = readLe(3, &complete);
    if (complete && (value & 0x800000u))
        value |= 0xFF000000u;
    return int32_t(value);
}

uint32_t kxInUn32Le(void)
{
    bool complete;
    return readLe(4, &complete);
}

uint8_t kxInBits8Le(uint8_t bits)
{
    KxInStream* s = kxStreamIn;
    // Counts above 8 would shift past the 16-bit window.
    const unsigned n = bits > 8 ? 8 : bits;
    if (s->index >= s->length) {
        s->underflow = 1;
        return 0;
    }
    unsigned window = s->buffer[s->index];
    if (s->bitOffset + n > 8) {
        if (s->index + 1 >= s->length) {
            s->underflow = 1;
            return 0;
        }
        window |= unsigned(s->buffer[s->index + 1]) << 8;
    }
    const uint8_t value = uint8_t((window >> s->bitOffset) & lowMask(n));
    unsigned offset = s->bitOffset + n;
    if (offset >= 8) {
        ++s->index;
        offset -= 8;
    }
    s->bitOffset = uint8_t(offset);
    return value;
}

uint16_t kxInBits16Le(uint8_t bits)
{
    uint16_t value = kxInBits8Le(bits > 8 ? 8 : bits);
    if (bits > 8)
        value = uint16_t(value | (kxInBits8Le(uint8_t(bits - 8)) << 8));
    return value;
}

uint32_t kxInBits32Le(uint8_t bits)
{
    uint32_t value = kxInBits8Le(bits > 8 ? 8 : bits);
    if (bits > 8)
        value |= uint32_t(kxInBits8Le(bits > 16 ? 8 : uint8_t(bits - 8))) << 8;
    if (bits > 16)
        value |= uint32_t(kxInBits16Le(uint8_t(bits - 16))) << 16;
    return value;
}

const char* kxInFixedString(uint16_t size)
{
    KxInStream* s = kxStreamIn;
    skipOpenBits(s);
    const char* start =
        s->underflow ? nullptr : reinterpret_cast<const char*>(s->buffer) + s->index;
    stepOver(s, size);
    return s->underflow ? nullptr : start;
}

bool kxInCopyBuf(void* destination, uint16_t size)
{
    KxInStream* s = kxStreamIn;
    skipOpenBits(s);
    const uint16_t left = s->index < s->length ? uint16_t(s->length - s->index) : 0;
    const uint16_t copied = size < left ? size : left;
    if (copied > 0)
        std::memcpy(destination, s->buffer + s->index, copied);
    if (copied < size)
        std::memset(static_cast<uint8_t*>(destination) + copied, 0, size - copied);
    stepOver(s, size);
    return !s->underflow;
}

const uint8_t* kxInPtr(void)
{
    return kxStreamIn->underflow ? nullptr : kxStreamIn->buffer + kxStreamIn->index;
}

uint16_t kxInBytesLeft(void)
{
    const KxInStream* s = kxStreamIn;
    return s->index < s->length ? uint16_t(s->length - s->index) : 0;
}

void kxInMove(uint16_t position)
{
    KxInStream* s = kxStreamIn;
    if (position < s->length) {
        s->index = position;
        s->bitOffset = 0;
        s->underflow = 0;
    } else {
        s->underflow = 1;
    }
}

void kxInMoveBit(uint8_t bitPosition)
{
    KxInStream* s = kxStreamIn;
    const uint16_t byte = bitPosition / 8;
    if (byte < s->length) {
        s->index = byte;
        s->underflow = 0;
    } else {
        s->underflow = 1;
    }
    s->bitOffset = bitPosition % 8;
}

uint8_t kxInUnderflow(void)
{
    KxInStream* s = kxStreamIn;
    if (s->index < s->length)
        return 0;
    s->underflow = 1;
    return 1;
}

KxOutStream* kxOutStreamInit(KxOutStream* stream, uint8_t* buffer, uint16_t capacity)
{
    KxOutStream* previous = kxStreamOut;
    stream->buffer = buffer;
    stream->capacity = capacity;
    kxOutStream(stream);
    return previous;
}

void kxOutStream(KxOutStream* stream)
{
    stream->index = 0;
    stream->bitOffset = 0;
    stream->overflow = 0;
    kxStreamOut = stream;
}

void kxOutRestore(KxOutStream* stream)
{
    kxStreamOut = stream;
}

void kxOutUn8(uint8_t value)
{
    putByte(kxStreamOut, value);
}

void kxOutUn16Le(uint16_t value)
{
    writeLe(value, 2);
}

void kxOutUn24Le(uint32_t value)
{
    writeLe(value, 3);
}

void kxOutSn24Le(int32_t value)
{
    uint32_t bits = uint32_t(value) & 0xFFFFFFu;
    if (value < 0)
        bits |= 0x800000u;
    writeLe(bits, 3);
}

void kxOutUn32Le(uint32_t value)
{
    writeLe(value, 4);
}

void kxOutBits8Le(uint8_t value, uint8_t bits)
{
    KxOutStream* s = kxStreamOut;
    if (s->overflow)
        return;
    if (s->index >= s->capacity) {
        s->overflow = 1;
        return;
    }
    const unsigned n = bits > 8 ? 8 : bits;
    const unsigned field = unsigned(value & lowMask(n)) << s->bitOffset;
    const unsigned mask = unsigned(lowMask(n)) << s->bitOffset;
    uint8_t& target = s->buffer[s->index];
    target = uint8_t((target & ~mask) | field);
    const unsigned offset = s->bitOffset + n;
    if (offset < 8) {
        s->bitOffset = uint8_t(offset);
        return;
    }
    ++s->index;
    s->bitOffset = uint8_t(offset - 8);
    if (s->bitOffset == 0)
        return;
    // The field crosses into the next byte, which it starts afresh.
    if (s->index < s->capacity)
        s->buffer[s->index] = uint8_t(field >> 8);
    else
        s->overflow = 1;
}

void kxOutBits16Le(uint16_t value, uint8_t bits)
{
    kxOutBits8Le(uint8_t(value), bits > 8 ? 8 : bits);
    if (bits > 8)
        kxOutBits8Le(uint8_t(value >> 8), uint8_t(bits - 8));
}

void kxOutBits32Le(uint32_t value, uint8_t bits)
{
    for (unsigned done = 0; done < bits && done < 32; done += 8) {
        const unsigned n = bits - done > 8 ? 8 : bits - done;
        kxOutBits8Le(uint8_t(value >> done), uint8_t(n));
    }
}

// The whole text is written, also beyond 255 bytes: cutting its length to
// eight bits would send the wrong text with a valid-looking terminator.
void kxOutStr(const char* text)
{
    for (const char* c = text; *c; ++c) {
        if (putByte(kxStreamOut, uint8_t(*c)) == Put::NoRoom)
            return;
    }
    putByte(kxStreamOut, 0);
}

void kxOutFixedStr(const char* text, uint16_t size)
{
    uint16_t i = 0;
    for (; i < size && text[i]; ++i)
        putByte(kxStreamOut, uint8_t(text[i]));
    for (; i < size; ++i)
        putByte(kxStreamOut, 0xFF);
}

void kxOutBuf(const void* source, uint16_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    for (uint16_t i = 0; i < size; ++i) {
        if (putByte(kxStreamOut, bytes[i]) == Put::NoRoom)
            return;
    }
}

uint8_t* kxOutPtr(void)
{
    return kxStreamOut->overflow ? nullptr : kxStreamOut->buffer + kxStreamOut->index;
}

uint16_t kxOutBytesLeft(void)
{
    const KxOutStream* s = kxStreamOut;
    return s->index < s->capacity ? uint16_t(s->capacity - s->index) : 0;
}

void kxOutMove(uint16_t position)
{
    KxOutStream* s = kxStreamOut;
    if (position < s->capacity) {
        s->index = position;
        s->bitOffset = 0;
    } else {
        s->overflow = 1;
    }
}

void kxOutMoveBit(uint8_t bitPosition)
{
    KxOutStream* s = kxStreamOut;
    const uint16_t byte = bitPosition / 8;
    if (byte < s->capacity)
        s->index = byte;
    else
        s->overflow = 1;
    s->bitOffset = bitPosition % 8;
}

uint8_t kxOutOverflow(void)
{
    KxOutStream* s = kxStreamOut;
    if (s->index < s->capacity)
        return 0;
    s->overflow = 1;
    return 1;
}

} // extern "C"
