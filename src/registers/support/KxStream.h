#pragma once

/* Little-endian byte streams over caller-owned buffers, for the bus-interface
 * code that runs beside the program and binds to these routines by their
 * plain names (C linkage). The records are allocated by that code, so their
 * field order and widths are a binary interface: do not reorder them.
 *
 * Every operation works on the current stream (kxStreamIn / kxStreamOut). A
 * user makes its own stream current with the init operation, which returns
 * the previous one, and puts that back with the restore operation, so that a
 * record read or written inside another record leaves the outer one intact.
 *
 * Nothing fails loudly: a read past the end sets `underflow`, a write without
 * room sets `overflow`, and the flag stays set until the stream is
 * initialised again, so one test after a whole record tells whether all of
 * it went through. Not thread-safe: the current streams are process-wide. */

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KxInStream
{
    const uint8_t* buffer; /* not owned */
    uint16_t length;
    uint16_t index;    /* next byte to read */
    uint8_t bitOffset; /* bits already taken from the byte at index, 0..7 */
    uint8_t underflow;
} KxInStream;

typedef struct KxOutStream
{
    uint8_t* buffer; /* not owned */
    uint16_t capacity;
    uint16_t index;    /* next byte to write */
    uint8_t bitOffset; /* bits already written into the byte at index, 0..7 */
    uint8_t overflow;
} KxOutStream;

extern KxInStream* kxStreamIn;
extern KxOutStream* kxStreamOut;

/* Input. The three stream arguments take a stream; the rest use kxStreamIn. */
KxInStream* kxInStreamInit(KxInStream* stream, const uint8_t* buffer, uint16_t length);
void kxInStream(KxInStream* stream); /* rewinds and makes current */
void kxInRestore(KxInStream* stream);

uint8_t kxInUn8(void);
uint16_t kxInUn16Le(void);
uint32_t kxInUn24Le(void);
int32_t kxInSn24Le(void); /* sign-extended only when all three bytes were there */
uint32_t kxInUn32Le(void);
/* Bit fields, least significant bit first; a byte read after a bit field
 * skips the rest of the partly read byte. */
uint8_t kxInBits8Le(uint8_t bits);   /* 1..8 */
uint16_t kxInBits16Le(uint8_t bits); /* 1..16 */
uint32_t kxInBits32Le(uint8_t bits); /* 1..32 */
/* Steps over `size` bytes and returns where they start, or null when they
 * are not all there. The bytes are not terminated. */
const char* kxInFixedString(uint16_t size);
/* Missing bytes are written as 0. True when underflow is clear afterwards. */
bool kxInCopyBuf(void* destination, uint16_t size);
const uint8_t* kxInPtr(void); /* null once underflow is set */
uint16_t kxInBytesLeft(void);
void kxInMove(uint16_t position);
void kxInMoveBit(uint8_t bitPosition);
uint8_t kxInUnderflow(void); /* 1 when no byte is left (and sets underflow) */

/* Output. The three stream arguments take a stream; the rest use kxStreamOut. */
KxOutStream* kxOutStreamInit(KxOutStream* stream, uint8_t* buffer, uint16_t capacity);
void kxOutStream(KxOutStream* stream); /* rewinds and makes current */
void kxOutRestore(KxOutStream* stream);

void kxOutUn8(uint8_t value);
void kxOutUn16Le(uint16_t value);
void kxOutUn24Le(uint32_t value);
void kxOutSn24Le(int32_t value);
void kxOutUn32Le(uint32_t value);
/* Bit fields, least significant bit first. A byte write while a bit field is
 * open (bitOffset not 0) is refused with overflow. */
void kxOutBits8Le(uint8_t value, uint8_t bits);      /* 1..8 */
void kxOutBits16Le(uint16_t value, uint8_t bits);    /* 1..16 */
void kxOutBits32Le(uint32_t value, uint8_t bits);    /* 1..32 */
void kxOutStr(const char* text);                     /* the text and a zero byte */
void kxOutFixedStr(const char* text, uint16_t size); /* padded with 0xFF, no zero byte */
void kxOutBuf(const void* source, uint16_t size);
uint8_t* kxOutPtr(void); /* null once overflow is set */
uint16_t kxOutBytesLeft(void);
void kxOutMove(uint16_t position);
void kxOutMoveBit(uint8_t bitPosition);
uint8_t kxOutOverflow(void); /* 1 when the stream is full (and sets overflow) */

#ifdef __cplusplus
}
#endif
