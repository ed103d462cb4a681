#include "kxbus_common/Jd2FrameHandler.h"

#include "kxbus_common/KxBusLog.h"

#include <cstdio>
#include <cstring>

Jd2Handler jd2;
void (*jd2NoResponse)() = nullptr;
void (*pKxbusDeviceRxUpdateRxByte)(uint8_t byte) = nullptr;
int jd2EchoCount = 0;
int jd2EchoIndex = 0;

namespace {

uint8_t frameLength(uint8_t lengthByte)
{
    return lengthByte & 0x7F;
}

void startTransmission();
void finishHead(bool runDone);

// The request at the head has been written.
void sentStep()
{
    Jd2TxFrame* head = jd2.txQueue;
    if (!head || jd2.txState == Jd2TxIdle || jd2.txState == Jd2TxWaiting)
        return;
    if (!head->handler) {
        finishHead(false);
        return;
    }
    jd2.txState = Jd2TxWaiting;
    jd2.replyTimeout = Jd2ReplyTicks;
    if (head->handler(Jd2FrameSent, nullptr) == 0)
        finishHead(true);
}

// Takes the head off the queue; `runDone` for a normal finish.
void finishHead(bool runDone)
{
    Jd2TxFrame* head = jd2.txQueue;
    if (!head)
        return;
    jd2.replyTimeout = 0;
    jd2.mayStartNext = head->mayFollowOn;
    jd2.txQueue = head->next;
    head->next = jd2.txFree;
    jd2.txFree = head;
    jd2.txState = Jd2TxIdle;
    void (*done)() = head->done;
    if (jd2.txQueue && (head->mayFollowOn || jd2.txQueue->startNow))
        startTransmission();
    if (runDone && done)
        done();
}

void startTransmission()
{
    Jd2TxFrame* head = jd2.txQueue;
    if (!head)
        return;
    jd2.mayStartNext = 0;
    jd2.txState = 0;
    // A record never carries more than its 20 payload bytes.
    const uint8_t n = head->data[0] > Jd2MaxLength ? Jd2MaxLength : head->data[0];
    if (head->addChecksum) {
        uint8_t sum = 0;
        for (int i = 0; i <= n; ++i)
            sum = uint8_t(sum + head->data[i]);
        head->data[n + 1] = uint8_t(0x100 - sum);
    }
    jd2.txState = uint8_t(n + 2);
    const uint8_t* bytes = head->noLengthByte ? head->data + 1 : head->data;
    const int count = head->noLengthByte ? n + 1 : n + 2;
    if (jd2port.putBuf)
        jd2port.putBuf(&jd2port, bytes, count);
    jd2DumpBuf(">", bytes, count);
    sentStep();
}

void frameStart(uint8_t byte)
{
    logI("fh", "new frame");
    Jd2RxFrame* buffer = jd2.rxCurrent;
    jd2.rxSum = byte;
    jd2.rxCount = 0;
    jd2.rxIdleTicks = 0;
    const uint8_t n = frameLength(byte);
    buffer->data[0] = (n == 0 || n > Jd2MaxLength) ? 0 : byte;
}

void appendToQueue(Jd2RxFrame* buffer)
{
    buffer->next = nullptr;
    Jd2RxFrame** tail = &jd2.rxQueue;
    while (*tail)
        tail = &(*tail)->next;
    *tail = buffer;
}

} // namespace

void jd2FhInit()
{
    std::memset(&jd2, 0, sizeof jd2);
    for (int i = 0; i < Jd2RxBufferCount; ++i)
        jd2.rxBuffers[i].next = i + 1 < Jd2RxBufferCount ? &jd2.rxBuffers[i + 1] : nullptr;
    jd2.rxFree = &jd2.rxBuffers[0];
    for (int i = 0; i < Jd2TxFrameCount; ++i)
        jd2.txFrames[i].next = i + 1 < Jd2TxFrameCount ? &jd2.txFrames[i + 1] : nullptr;
    jd2.txFree = &jd2.txFrames[0];
    jd2.txState = Jd2TxIdle;
    jd2.iface.stateFlags = 0x10;
    jd2.selectedAddress = 0x57;
    jd2.interfaceAddress = 0x57;
    jd2.nextLetter = 'X';
    jd2EchoCount = 0;
    jd2EchoIndex = 0;
}

Jd2TxFrame* jd2FhTakeFrame()
{
    Jd2TxFrame* frame = jd2.txFree;
    if (!frame)
        return nullptr;
    jd2.txFree = frame->next;
    std::memset(frame, 0, sizeof *frame);
    return frame;
}

void jd2FhQueueFrame(Jd2TxFrame* frame)
{
    if (!frame)
        return;
    frame->next = nullptr;
    const bool wasEmpty = jd2.txQueue == nullptr;
    Jd2TxFrame** tail = &jd2.txQueue;
    while (*tail)
        tail = &(*tail)->next;
    *tail = frame;
    if (wasEmpty && jd2.txState == Jd2TxIdle && (frame->startNow || jd2.mayStartNext))
        startTransmission();
}

void jd2TxBuf(const uint8_t* bytes, int count)
{
    if (jd2port.putBuf)
        jd2port.putBuf(&jd2port, bytes, count);
    jd2DumpBuf(">", bytes, count);
    sentStep();
}

void jd2TxBufIgnoreEcho(const uint8_t* bytes, int count)
{
    jd2EchoCount = count;
    jd2EchoIndex = 0;
    jd2TxBuf(bytes, count);
}

void jd2RxByteStub(KxSerialPortS*, const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        const uint8_t byte = bytes[i];
        if (!jd2.rxCurrent) {
            if (!jd2.rxFree) {
                logW("jd2", "lost incoming byte %02X", byte);
                continue;
            }
            jd2.rxCurrent = jd2.rxFree;
            jd2.rxFree = jd2.rxCurrent->next;
            frameStart(byte);
            continue;
        }
        Jd2RxFrame* buffer = jd2.rxCurrent;
        if (buffer->data[0] == 0) {
            frameStart(byte);
            continue;
        }
        buffer->data[1 + jd2.rxCount] = byte;
        ++jd2.rxCount;
        jd2.rxSum = uint8_t(jd2.rxSum + byte);
        const uint8_t n = frameLength(buffer->data[0]);
        if (jd2.rxCount <= n)
            continue;
        if (jd2.rxSum != 0) {
            dumpRxBuf("invalid checksum");
            buffer->data[0] = 0;
            continue;
        }
        jd2DumpBuf("<", buffer->data, n + 2);
        appendToQueue(buffer);
        logI("jd2fh", "rx msg queued");
        jd2.rxCurrent = nullptr;
    }
}

void kxbusDeviceRxByteUpdateStub(KxSerialPortS*, const uint8_t* bytes, int count)
{
    for (int i = 0; i < count; ++i) {
        void (*receiver)(uint8_t) = pKxbusDeviceRxUpdateRxByte;
        if (!receiver)
            return;
        receiver(bytes[i]);
    }
}

void jd2FhTick()
{
    if (jd2.txState == Jd2TxIdle && jd2.txQueue) {
        startTransmission();
    } else if (jd2.replyTimeout != 0 && --jd2.replyTimeout == 0) {
        Jd2TxFrame* head = jd2.txQueue;
        if (head) {
            if (head->attempts)
                --head->attempts;
            logW("jd2_fh", "jd2 no reply");
            if (head->handler && head->handler(Jd2ReplyTimeout, nullptr) == 0) {
                finishHead(true);
            } else if (head->attempts) {
                startTransmission();
            } else {
                finishHead(false);
                if (jd2NoResponse)
                    jd2NoResponse();
                else
                    logE("jd2_fh", "communication failure");
            }
        }
        if (jd2.txState == Jd2TxIdle && jd2.txQueue)
            startTransmission();
    }
    if (jd2.rxCurrent && jd2.rxCurrent->data[0] != 0 && ++jd2.rxIdleTicks > Jd2RxIdleTicks) {
        dumpRxBuf("rx timeout");
        jd2.rxCurrent->data[0] = 0;
    }
}

void jd2FhHandleRxFrames()
{
    bool discardRest = false;
    while (Jd2RxFrame* frame = jd2.rxQueue) {
        jd2.rxQueue = frame->next;
        if (frame->data[0] & 0x80) {
            // A flagged length counts two bytes the handlers do not see;
            // below 2 there is nothing left of the frame to show.
            const uint8_t n = frameLength(frame->data[0]);
            frame->data[0] = n >= 2 ? uint8_t(n - 2) : 0;
        }
        if (!discardRest && jd2.txState == Jd2TxWaiting && jd2.txQueue && jd2.txQueue->handler) {
            if (jd2.txQueue->handler(Jd2FrameReceived, frame->data) == 0)
                finishHead(true);
        } else {
            discardRest = true;
        }
        frame->next = jd2.rxFree;
        jd2.rxFree = frame;
    }
}

void jd2DumpBuf(const char* prefix, const uint8_t* bytes, int count)
{
    if (logLevel < 3)
        return;
    char line[1024];
    int at = std::snprintf(line, sizeof line, "%s ", prefix);
    for (int i = 0; i < count && at < int(sizeof line) - 8; ++i) {
        if (i == 2 && count > 1 && bytes[1] == 0xFF)
            at += std::snprintf(line + at, sizeof line - size_t(at), "'%c ", bytes[i]);
        else
            at += std::snprintf(line + at, sizeof line - size_t(at), "%02X ", bytes[i]);
    }
    logI("", "%s", line);
}

void dumpRxBuf(const char* message)
{
    if (logLevel < 2)
        return;
    KxStr text;
    kxStrInit(text, 100, 100);
    kxStrAddFormat(text, "%s", message);
    if (const Jd2RxFrame* frame = jd2.rxCurrent) {
        kxStrAddFormat(text, " %02X ", frame->data[0]);
        for (int i = 0; i < jd2.rxCount && i < 23; ++i)
            kxStrAddFormat(text, "%02X ", frame->data[1 + i]);
    }
    logW("jd2fh", "%s", text.invalid ? "invalid str." : text.data);
    kxStrFree(text);
}
