#pragma once

#include "transport/KxIf.h"

#include <QtCore/QtGlobal>

#include <functional>

// The tunnel: lends the raw line to one requester (device 0 or 1) through
// sets of the tunnel register. The requester opens it, sends bytes, may
// change the line speed and closes it; what the line sends back reaches the
// requester in chunks of up to 14 bytes, cut at a newline or after a tick.
// While it is open the line carries no frames: the owner hands every byte
// here instead of to its frame handler.
class KxDirectTunnel
{
public:
    // What the tunnel asks of the stack that owns it.
    struct Link
    {
        // An answer or a chunk of line bytes for the requester.
        std::function<void(quint16 deviceId, const quint8* data, int length)> publish;
        // Raw bytes to the line; false when the pipe refused them.
        std::function<bool(const quint8* bytes, quint8 length)> write;
        std::function<bool(quint32 rate)> rateSupported;
        std::function<bool(quint32 rate)> setRate;
        // The line is lent out: no hex request may still wait for an answer.
        std::function<void()> opened;
        // The requester used the tunnel: its time-out starts again.
        std::function<void()> active;
        // The line came back; whatever is on it must be identified anew.
        std::function<void()> closed;
    };

    explicit KxDirectTunnel(Link link);

    bool isOpen() const { return mDevice != NoDevice; }

    // A set of the tunnel register by device 0 or 1.
    bool request(const KxIf::Message& message);
    // One byte from the line while open.
    void receive(quint8 byte);
    // The 100 ms step while open: a chunk that waited a whole tick goes out.
    void tick();
    // How many steps from now the first one that acts comes; 0 when none
    // would.
    int ticksToDue() const { return mCount == 0 ? 0 : mFlushArmed ? 1 : 2; }
    // Closes for the requester, as its close request does.
    void close();
    // Forgets the tunnel without an answer: the owner lost its line.
    void reset();

private:
    static constexpr quint16 NoDevice = 0xFFFF;
    static constexpr int ChunkBytes = 14;

    // Requests: the first byte of a set, the second the count of bytes after it.
    enum Command : quint8 { Open = 0, Data = 1, Close = 2, SetRate = 4 };
    // Answers: the request's command with the top bit set, or an error.
    enum Answer : quint8 {
        Failed = 0x03,
        Opened = 0x80,
        Received = 0x81,
        Closed = 0x82,
        RateSet = 0x84
    };
    // Codes of a Failed answer.
    static constexpr quint16 RateFailed = 0x8000;
    static constexpr quint16 Busy = 0x8200;
    static constexpr quint16 BadRequest = 0x8300;

    void respond(quint16 deviceId, quint8 type, quint16 code = 0);
    void flush();

    Link mLink;
    quint16 mDevice = NoDevice;
    // A data answer: type, count, then the bytes.
    quint8 mChunk[2 + ChunkBytes] = {Received};
    quint8 mCount = 0;
    bool mFlushArmed = false;
};
