#pragma once

#include "transport/KxDirectFrameHandler.h"

#include <QtCore/QtGlobal>

// The ":" hex protocol: builds and sends request frames, decodes the
// device's frames byte by byte, keeps at most one request outstanding and
// sends it again while no answer comes. It knows neither ports nor the
// message layer: an owner supplies txData (any byte pipe: a serial port, a
// socket, a test buffer), calls tick() every 100 ms and takes the decoded
// frames through the virtual callbacks.
//
// Retransmission: on the eleventh tick without an answer and every eleven
// ticks after. After hexResendLimit() resends without an answer the request
// is given up: hexRequestFailed() lets the owner answer whoever asked, and
// hexReady() follows, so one unanswered request never blocks the next.
class KxDirectHex : public virtual KxDirectFrameHandler
{
public:
    struct HexMessage
    {
        quint8 command = 0; // the command character: '1', '5', '7', 'A', ...
        quint16 registerId = 0;
        quint8 flags = 0;
        quint8 length = 0;
        const quint8* data = nullptr; // valid only during the callback
    };

    enum HexError {
        ChecksumFailure = 0,
        RxBufferOverflow = 2,
        TxBufferTooSmall = 3,
        AppVersionUnknown = 4,
        // The byte pipe refused a frame (the port's write failed).
        TxFailure = 5,
    };

    enum Notify { EnterBootRequest = 0, PingRequest = 1, DeviceIdRequest = 2 };

    // Why an outstanding request was given up.
    enum class Failure { NoAnswer, TxFailed };

    // What the outstanding request waits for.
    enum Outstanding : quint32 {
        WaitGet = 0x01,
        WaitSet = 0x02,
        WaitDone = 0x04,
        WaitPing = 0x08,
        WaitBaudRate = 0x10,
        WaitAppVersion = 0x20,
    };

    static constexpr int TxBufferSize = 255;
    static constexpr int RxBufferSize = 65;
    static constexpr quint8 RetransmitTicks = 10;
    static constexpr int DefaultResendLimit = 3;
    // Agreed with the devices' boot firmware: an enter-boot request carries
    // this word five times. The engine's enter-boot command sends the same.
    static constexpr quint16 EnterBootGuard = 0x5AA5;

    KxDirectHex() = default;

    bool get(quint16 registerId);
    bool set(quint16 registerId, const quint8* data, int length);
    bool sendPing();
    // Sends a frame without register field as a new request that waits for
    // waitFor; false when it does not fit or the pipe refused it. Unlike get
    // and set it leaves checking what is outstanding to the caller.
    bool sendRequest(unsigned char command, const quint8* data, int length, quint32 waitFor,
                     quint16 registerId);

    // Writes one frame into the transmit buffer at position; returns the
    // position after its newline, or 0 when it does not fit. Register and
    // flags are written for commands 7, 8 and A only.
    int buildMessage(unsigned char command, quint16 registerId, quint8 flags, const quint8* data,
                     int length, int position);
    // Sends the first length bytes of the transmit buffer as a new request;
    // false when the pipe refused them (nothing is then outstanding).
    bool sendMessage(int length);
    // Sends the outstanding frame again.
    bool retransmitMessage();

    // The 100 ms step: retransmission and giving up.
    virtual void tick();
    // How many steps from now the first one that acts comes; 0 when none
    // would. The steps before it only count down.
    int ticksToDue() const { return mOutstanding ? mRetransmitCountdown + 1 : 0; }

    quint32 outstanding() const { return mOutstanding; }
    quint16 outstandingRegister() const { return mOutstandingRegister; }
    quint8 transmissionCount() const { return mTxCount; }
    // True when the last send or retransmission failed in the pipe.
    bool lastTxFailed() const { return mLastTxFailed; }

    static quint8 checksumFor(unsigned char command, const quint8* bytes, int length);

protected:
    bool hexRxEvent(unsigned char byte) override;

    // Starts a request: what it waits for and its register.
    void setOutstanding(quint32 what, quint16 registerId)
    {
        mOutstanding = what;
        mOutstandingRegister = registerId;
    }
    void clearOutstanding() { mOutstanding = 0; }
    // Gives the outstanding request up as if its time had run out: the
    // owner's failure answer, then hexReady(). For line errors that the
    // pipe reports after it took the bytes.
    void abandonOutstanding(Failure reason);

    virtual void hexItemUpdate(const HexMessage* message) = 0;
    virtual void hexReady() = 0;
    virtual bool txData(const unsigned char* bytes, unsigned char length,
                        unsigned char attempt) = 0;
    virtual void hexErrorNotify(HexError error) = 0;
    virtual int requestNotify(Notify request) = 0;
    // The outstanding request (its command and register) was given up.
    virtual void hexRequestFailed(unsigned char command, quint16 registerId, Failure reason) = 0;
    // Resends allowed before a request is given up; 0 means no limit.
    virtual int hexResendLimit() const { return DefaultResendLimit; }
    // Whether the answer to a read may free the line before it is
    // reported: the next request then travels while this answer is taken
    // in, which is most of the host's work per request. Not for answers
    // whose handling decides what the next request is or how it is sent.
    virtual bool freeLineBeforeReport(quint16 registerId) const
    {
        Q_UNUSED(registerId);
        return false;
    }

private:
    enum class RxState : quint8 { Command, Skip, Register, Flags, Data };

    bool endFrame();
    void dispatch();
    void dispatchRegisterFrame();
    void report(unsigned char command, quint16 registerId, quint8 flags, const quint8* data,
                int length);
    void readyIfIdle();
    // Answers a peer's request without touching the outstanding frame.
    void sendAnswer(unsigned char command, quint16 value);
    void failOutstanding(Failure reason);
    quint16 rxWord() const { return quint16(mRxBuffer[0] | mRxBuffer[1] << 8); }

    quint32 mOutstanding = 0;
    quint16 mOutstandingRegister = 0;

    bool mLastAnswerRepeated = false;
    quint8 mLastAnswerCommand = 0;
    quint16 mLastAnswerRegister = 0;

    RxState mRxState = RxState::Command;
    quint8 mRxChecksum = 0;
    int mRxCount = 0;
    quint8 mRxByte = 0;
    bool mRxHighNibble = true;
    quint8 mRxCommand = 0;
    quint16 mRxRegister = 0;
    // Flags of the latest frame that had a flags field.
    quint8 mRxFlags = 0;
    quint8 mRxBuffer[RxBufferSize] = {};

    quint8 mTxBuffer[TxBufferSize] = {};
    quint8 mTxLength = 0;
    quint8 mRetransmitCountdown = 0;
    quint8 mTxCount = 0;
    bool mLastTxFailed = false;
    bool mNonCopySeen = false;
};
