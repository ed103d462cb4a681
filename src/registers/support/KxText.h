#pragma once

/* Text conversion between UTF-8, Latin-1 and ASCII for the bus-interface
 * code, exported under plain names (C linkage). The iconv converters are
 * process-wide: open them once with kxUtf8ConversionInit. Not thread-safe.
 *
 * Texts returned newly allocated come from malloc; release them with free. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sets the C library's locale from the environment for the whole process and
 * opens the four converters; 1 when all opened, else 0 (and none is open). */
int kxUtf8ConversionInit(void);
void kxUtf8ConversionDeInit(void);

/* Converts a zero-terminated UTF-8 text into `buffer` (size bytes including
 * the terminator); characters without an equivalent are transliterated or
 * dropped. Returns the bytes written including the terminator, or -1 (no
 * room, refused input, converters not open). `irreversible`, when not null,
 * receives iconv's result: the count of characters converted in a
 * non-reversible way, or (size_t)-1. */
int kxUtf8ToLatin1Buf(const char* text, char* buffer, size_t size, size_t* irreversible);
int kxUtf8ToAscii(const char* text, char* buffer, size_t size, size_t* irreversible);

char* kxUtf8ToLatin1(const char* text, size_t* irreversible);
char* kxLatin1ToUtf8(const char* text);
/* A copy of valid UTF-8, else null. */
char* kxUtf8ToUtf8(const char* text);
/* A copy of valid UTF-8, else the text read as Latin-1 and converted. */
char* kxCharsToUtf8(const char* text);

/* Decodes one character at *cursor (end null: no limit) and moves the cursor
 * past it; 0, cursor unmoved, at the end, at a zero byte or on a malformed
 * or cut-off character. */
int getScalarFromUtf8(uint32_t* scalar, const char** cursor, const char* end);
/* Byte length of the longest prefix of whole characters within `max` bytes,
 * stopping at a zero byte or a malformed character. */
uint16_t kxUtf8NoZeroTruncate(const char* text, uint16_t max);
/* The same length n; writes a zero byte at text[n] (the buffer holds at
 * least max + 1 bytes). */
uint16_t kxUtf8Truncate(char* text, uint16_t max);

/* Latin-1 bytes (zero bytes included) into zero-terminated UTF-8 of at most
 * `size` bytes, whole characters only; returns the bytes written including
 * the terminator (0 only for size 0). */
uint16_t kxLatin1NoZeroToUtf8Truncate(const char* source, uint16_t sourceLength, char* destination,
                                      uint16_t size);
/* At most *count bytes of Latin-1, unterminated; on success *count becomes
 * the bytes written and the result is 1; 0 on a character outside Latin-1. */
int kxUtf8ToLatinNoZeroTruncate(const char* text, char* destination, uint16_t* count);
/* *size is the buffer size including the terminator, and becomes the bytes
 * converted; 1 on success, 0 on a character outside Latin-1 (or size 0). */
int kxUtf8ToLatinTruncate(const char* text, char* buffer, uint16_t* size);

#ifdef __cplusplus
}
#endif
