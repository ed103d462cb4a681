#pragma once

#include "kxbus_common/KxSerialPort.h"

#include <cstdint>

// The JD2 frame layer: a length byte, up to 20 payload bytes and a check
// byte that makes the frame sum to 0. Three receive buffers and three request
// records, fixed and reused; one request is active at a time and judges the
// replies through its handler. Driven from the owner's 50 ms tick.

constexpr int Jd2MaxLength = 20;
constexpr int Jd2RxBufferCount = 3;
constexpr int Jd2TxFrameCount = 3;
constexpr uint8_t Jd2TxIdle = 0xFF;
constexpr uint8_t Jd2TxWaiting = 0xFE;
constexpr uint8_t Jd2ReplyTicks = 20;
constexpr uint8_t Jd2RxIdleTicks = 6;

enum Jd2Event { Jd2FrameReceived = 0, Jd2FrameSent = 1, Jd2ReplyTimeout = 2 };

struct Jd2RxFrame
{
    // The length byte first; the longest frame with its check byte uses 22.
    uint8_t data[24];
    Jd2RxFrame* next;
};

struct Jd2TxFrame
{
    // data[0] is the length n, data[1..n] the payload, data[n+1] the check byte.
    uint8_t data[Jd2MaxLength + 2];
    Jd2TxFrame* next;
    // Answers 0 when the request is finished.
    int (*handler)(int event, uint8_t* frame);
    void (*done)();
    void* result;
    uint8_t addChecksum;
    uint8_t startNow;
    uint8_t mayFollowOn;
    uint8_t noLengthByte;
    uint8_t attempts;
};

// Filled by the state query, sent back by the state request.
struct Jd2StateBlock
{
    uint8_t state;
    uint16_t stateWord;
    uint8_t further[3];
    uint8_t stateFlags;
    uint8_t extensionFlags;
    uint8_t extraFlags;
    uint8_t lastState;
};

struct Jd2Handler
{
    Jd2StateBlock iface;
    Jd2RxFrame rxBuffers[Jd2RxBufferCount];
    Jd2RxFrame* rxCurrent;
    Jd2RxFrame* rxFree;
    Jd2RxFrame* rxQueue;
    uint8_t rxCount;
    uint8_t rxSum;
    uint8_t rxIdleTicks;
    Jd2TxFrame txFrames[Jd2TxFrameCount];
    Jd2TxFrame* txFree;
    Jd2TxFrame* txQueue;
    uint8_t txState;
    uint8_t replyTimeout;
    uint8_t mayStartNext;
    uint8_t selectedAddress;
    uint8_t interfaceAddress;
    char nextLetter;
};

extern Jd2Handler jd2;

// Told when a request has used up its attempts; set by the owner.
extern void (*jd2NoResponse)();
// The byte receiver of a running bootloader protocol, or none.
extern void (*pKxbusDeviceRxUpdateRxByte)(uint8_t byte);
// Echo suppression shared by the bootloader receivers: the next
// `jd2EchoCount` bytes read back are the host's own.
extern int jd2EchoCount;
extern int jd2EchoIndex;

void jd2FhInit();
Jd2TxFrame* jd2FhTakeFrame();
void jd2FhQueueFrame(Jd2TxFrame* frame);
void jd2TxBuf(const uint8_t* bytes, int count);
void jd2TxBufIgnoreEcho(const uint8_t* bytes, int count);
void jd2RxByteStub(KxSerialPortS* port, const uint8_t* bytes, int count);
void kxbusDeviceRxByteUpdateStub(KxSerialPortS* port, const uint8_t* bytes, int count);
void jd2FhTick();
void jd2FhHandleRxFrames();
void jd2DumpBuf(const char* prefix, const uint8_t* bytes, int count);
void dumpRxBuf(const char* message);
