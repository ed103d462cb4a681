#pragma once

#include <cstdint>

// The byte framing the bootloaders speak, the interface's own and the bus
// units': a start byte 0x00, a length byte 0x80 + n, then n command bytes
// and a check byte that makes them sum to 0, every 0x00 among these sent as
// 0x00 0x80. Both update machines build their commands and cut their
// replies with this one framing.

constexpr int BlMaxPayload = 127;
// Two header bytes, then payload and check byte, each possibly doubled.
constexpr int BlMaxFrame = 2 + 2 * (BlMaxPayload + 1);

// Frames the `n` bytes of `command` into `out`; gives the frame's length.
int blFrame(const uint8_t* command, int n, uint8_t* out);

// One reply being received: armed by each command sent, complete after the
// number of bytes its length byte announced.
struct BlReceiver
{
    uint8_t rxBuffer[128];
    uint8_t rxBufPos;
    uint8_t bytesExpected;
    bool receivedStartChar;
    bool receivedEscapeChar;
    bool dataReady;
    bool dataExpected;

    void arm();
    void feed(uint8_t byte, const char* module);
    // Non-empty and summing to 0 with its check byte.
    bool valid() const;
    bool replyIs(char letter) const { return valid() && rxBuffer[0] == uint8_t(letter); }
};
