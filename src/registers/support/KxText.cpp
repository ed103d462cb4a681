#include "registers/support/KxText.h"

#include "platform/logcore/KxLog.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iconv.h>

namespace {

const iconv_t Closed = iconv_t(-1);

iconv_t utf8ToAscii = Closed;
iconv_t utf8ToLatin1 = Closed;
iconv_t latin1ToUtf8 = Closed;
iconv_t utf8Validator = Closed;

void closeConverter(iconv_t& converter)
{
    if (converter != Closed)
        iconv_close(converter);
    converter = Closed;
}

// A call without input puts the converter back into its initial state, so
// one failed conversion cannot spoil the next.
bool resetConverter(iconv_t converter)
{
    if (converter == Closed || iconv(converter, nullptr, nullptr, nullptr, nullptr) == size_t(-1)) {
        logE("string", "iconv failed");
        return false;
    }
    return true;
}

// iconv's own result: irreversible conversions, or size_t(-1) on failure.
size_t convert(iconv_t converter, const char* input, size_t inputLength, char* output, size_t room,
               size_t* written)
{
    char* in = const_cast<char*>(input);
    char* out = output;
    size_t outLeft = room;
    const size_t result = iconv(converter, &in, &inputLength, &out, &outLeft);
    *written = room - outLeft;
    return result;
}

int convertInto(iconv_t converter, const char* text, char* buffer, size_t size,
                size_t* irreversible)
{
    if (!resetConverter(converter))
        return -1;
    // Without room for the terminator, "size - 1" would let iconv write
    // without bound.
    if (size == 0) {
        if (irreversible)
            *irreversible = size_t(-1);
        return -1;
    }
    size_t written = 0;
    const size_t result = convert(converter, text, std::strlen(text), buffer, size - 1, &written);
    if (irreversible)
        *irreversible = result;
    if (result == size_t(-1))
        return -1;
    buffer[written] = '\0';
    return int(written + 1);
}

char* shrink(char* block, size_t size)
{
    char* smaller = static_cast<char*>(std::realloc(block, size));
    return smaller ? smaller : block;
}

int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC0 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    return 0;
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

extern "C" {

int kxUtf8ConversionInit(void)
{
    std::setlocale(LC_ALL, "");
    // A second set-up must not leak the first one's descriptors.
    kxUtf8ConversionDeInit();

    struct Opening
    {
        iconv_t* converter;
        const char* to;
        const char* from;
        const char* failure;
    };
    const Opening openings[] = {
        {&utf8ToAscii, "ASCII//TRANSLIT//IGNORE", "UTF-8", "no support for UTF-8 -> ASCII"},
        {&utf8ToLatin1, "ISO-8859-1//TRANSLIT//IGNORE", "UTF-8",
         "no support for UTF-8 -> ISO-8859-1"},
        {&latin1ToUtf8, "UTF-8", "ISO-8859-1", "no support for ISO-8859-1 -> UTF8"},
        {&utf8Validator, "UTF-8", "UTF-8", "no support for UTF-8 -> UTF-8"},
    };
    for (const Opening& opening : openings) {
        *opening.converter = iconv_open(opening.to, opening.from);
        if (*opening.converter == Closed) {
            logE("iconv", "%s", opening.failure);
            kxUtf8ConversionDeInit();
            return 0;
        }
    }
    return 1;
}

void kxUtf8ConversionDeInit(void)
{
    closeConverter(utf8ToAscii);
    closeConverter(utf8ToLatin1);
    closeConverter(latin1ToUtf8);
    closeConverter(utf8Validator);
}

int kxUtf8ToLatin1Buf(const char* text, char* buffer, size_t size, size_t* irreversible)
{
    return convertInto(utf8ToLatin1, text, buffer, size, irreversible);
}

int kxUtf8ToAscii(const char* text, char* buffer, size_t size, size_t* irreversible)
{
    return convertInto(utf8ToAscii, text, buffer, size, irreversible);
}

char* kxUtf8ToLatin1(const char* text, size_t* irreversible)
{
    // Transliteration may lengthen a character ("€" becomes "EUR").
    const size_t size = 3 * std::strlen(text) + 1;
    char* block = static_cast<char*>(std::malloc(size));
    if (!block)
        return nullptr;
    const int used = kxUtf8ToLatin1Buf(text, block, size, irreversible);
    if (used < 0) {
        std::free(block);
        return nullptr;
    }
    return shrink(block, size_t(used));
}

char* kxLatin1ToUtf8(const char* text)
{
    const size_t length = std::strlen(text);
    char* block = static_cast<char*>(std::malloc(4 * length + 1));
    if (!block)
        return nullptr;
    size_t written = 0;
    if (!resetConverter(latin1ToUtf8) ||
        convert(latin1ToUtf8, text, length, block, 4 * length, &written) == size_t(-1)) {
        std::free(block);
        return nullptr;
    }
    block[written] = '\0';
    return shrink(block, written + 1);
}

char* kxUtf8ToUtf8(const char* text)
{
    const size_t length = std::strlen(text);
    char* block = static_cast<char*>(std::malloc(length + 1));
    if (!block)
        return nullptr;
    size_t written = 0;
    if (!resetConverter(utf8Validator) ||
        convert(utf8Validator, text, length, block, length + 1, &written) == size_t(-1)) {
        std::free(block);
        return nullptr;
    }
    block[written] = '\0';
    return block;
}

char* kxCharsToUtf8(const char* text)
{
    if (char* copy = kxUtf8ToUtf8(text))
        return copy;
    return kxLatin1ToUtf8(text);
}

int getScalarFromUtf8(uint32_t* scalar, const char** cursor, const char* end)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(*cursor);
    const unsigned char* limit = reinterpret_cast<const unsigned char*>(end);
    if ((limit && p >= limit) || *p == 0)
        return 0;
    const int length = utf8SequenceLength(*p);
    if (length == 0)
        return 0;
    uint32_t value = length == 1 ? *p : *p & (0x7Fu >> length);
    for (int i = 1; i < length; ++i) {
        // The terminating zero is no continuation byte, so an unlimited scan
        // stops at it too.
        if ((limit && p + i >= limit) || !isContinuation(p[i]))
            return 0;
        value = (value << 6) | (p[i] & 0x3Fu);
    }
    *scalar = value;
    *cursor += length;
    return 1;
}

uint16_t kxUtf8NoZeroTruncate(const char* text, uint16_t max)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    uint16_t length = 0;
    while (length < max && p[length] != 0) {
        const int sequence = utf8SequenceLength(p[length]);
        // Bounds first: bytes beyond max are not looked at.
        if (sequence == 0 || length + sequence > max)
            break;
        int i = 1;
        while (i < sequence && isContinuation(p[length + i]))
            ++i;
        if (i < sequence)
            break;
        length = uint16_t(length + sequence);
    }
    return length;
}

uint16_t kxUtf8Truncate(char* text, uint16_t max)
{
    const uint16_t length = kxUtf8NoZeroTruncate(text, max);
    text[length] = '\0';
    return length;
}

uint16_t kxLatin1NoZeroToUtf8Truncate(const char* source, uint16_t sourceLength, char* destination,
                                      uint16_t size)
{
    // A zero-size destination has no room even for the terminator.
    if (size == 0)
        return 0;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(source);
    uint16_t written = 0;
    if (sourceLength > 0 && size > 1) {
        for (uint16_t i = 0; i < sourceLength && size - written >= 2; ++i) {
            const unsigned char byte = in[i];
            if (byte < 0x80) {
                destination[written++] = char(byte);
                continue;
            }
            // Two bytes plus the terminator must fit.
            if (size - written == 2)
                break;
            destination[written++] = char(byte < 0xC0 ? 0xC2 : 0xC3);
            destination[written++] = char(0x80 | (byte & 0x3F));
        }
    }
    destination[written++] = '\0';
    return written;
}

int kxUtf8ToLatinNoZeroTruncate(const char* text, char* destination, uint16_t* count)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const uint16_t limit = *count;
    uint16_t written = 0;
    while (written < limit && *p) {
        if (*p < 0x80) {
            destination[written++] = char(*p++);
        } else if ((*p == 0xC2 || *p == 0xC3) && isContinuation(p[1])) {
            destination[written++] = char(((p[0] & 0x03) << 6) | (p[1] & 0x3F));
            p += 2;
        } else {
            return 0;
        }
    }
    *count = written;
    return 1;
}

int kxUtf8ToLatinTruncate(const char* text, char* buffer, uint16_t* size)
{
    // Size 0 leaves no room for the terminator; "size - 1" would wrap.
    if (*size == 0)
        return 0;
    uint16_t count = uint16_t(*size - 1);
    if (!kxUtf8ToLatinNoZeroTruncate(text, buffer, &count))
        return 0;
    buffer[count] = '\0';
    *size = count;
    return 1;
}

} // extern "C"
