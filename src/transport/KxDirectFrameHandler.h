#pragma once

#include <QtCore/QtGlobal>

// Splits the byte stream of one serial device into its two kinds of traffic:
// text blocks (label-tab-value lines closed by a checksum line) and ":" hex
// frames. Text lines and block ends go to textRxEvent/frameEndEvent, every
// byte of a hex frame (upper-cased) to hexRxEvent. All parse state lives in
// the object, so every port decodes on its own.
//
// The text and hex halves derive from this class virtually, so an object that
// speaks both has one frame handler and one stream.
class KxDirectFrameHandler
{
public:
    static constexpr int MaxLabelLength = 8;
    static constexpr int MaxValueLength = 32;

    KxDirectFrameHandler() = default;
    KxDirectFrameHandler(const KxDirectFrameHandler&) = delete;
    KxDirectFrameHandler& operator=(const KxDirectFrameHandler&) = delete;
    virtual ~KxDirectFrameHandler() = default;

    // Feeds one received byte; ignored while stopped.
    void rxData(unsigned char byte);
    void rxData(const unsigned char* bytes, qsizetype length);

    bool isStopped() const { return mStopped; }

protected:
    void setStopped(bool stopped) { mStopped = stopped; }

    virtual void textRxEvent(const char* label, const char* value) = 0;
    virtual void frameEndEvent(bool valid) = 0;
    // True when the byte ended a hex frame (completed or abandoned).
    virtual bool hexRxEvent(unsigned char byte) = 0;

private:
    enum class State : quint8 { Idle, LineStart, Hex, Label, Value, SkippedValue, ChecksumByte };

    void endBlock();

    bool mStopped = true;
    State mState = State::Idle;
    quint8 mChecksum = 0;
    char mLabel[MaxLabelLength + 1] = {};
    char mValue[MaxValueLength + 1] = {};
    // Characters seen in the current label or value, stored or not: a
    // count beyond the buffer marks the line as overlong.
    int mCount = 0;
    int mLabelLength = 0;
};
