/*
 * Splits the incoming bytes into text blocks of label and value lines and into hex frames, one
 * byte at a time. All progress lives in the members, so the data may arrive in pieces cut
 * anywhere. Text values are handed on as soon as their line ends, before the block's checksum is
 * known, so the receiver should treat them as provisional until frameEndEvent() reports the
 * result.
 */
#include "transport/KxDirectFrameHandler.h"

#include "platform/logcore/KxLog.h"

#include <cstring>

namespace {

// Changes ASCII letters only; it lets a label sent as "Checksum" match "CHECKSUM", and values
// arrive in capitals as well.
unsigned char upper(unsigned char byte)
{
    return byte >= 'a' && byte <= 'z' ? byte - ('a' - 'A') : byte;
}

} // namespace

void KxDirectFrameHandler::rxData(const unsigned char* bytes, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i)
        rxData(bytes[i]);
}

void KxDirectFrameHandler::rxData(unsigned char byte)
{
    // Tested for each byte, so stopping in the middle of a chunk drops the rest of it.
    if (mStopped)
        return;

    // The checksum byte may take any value, ':' included; everywhere else a
    // colon starts a hex frame, even in the middle of a text block.
    if (byte == ':' && mState != State::ChecksumByte)
        mState = State::Hex;

    if (mState == State::Hex) {
        // The colon itself is passed on too. The state stays Hex until the event returns true for
        // a finished frame.
        if (hexRxEvent(upper(byte))) {
            // The text sum restarts after a hex frame, so a block that a
            // hex frame interrupted fails its checksum.
            mChecksum = 0;
            mState = State::Idle;
        }
        return;
    }

    // The sum takes the byte as received, before capitalising, and includes line ends, tabs and
    // skipped text.
    mChecksum = quint8(mChecksum + byte);
    const unsigned char c = upper(byte);

    switch (mState) {
    case State::Idle:
        if (c == '\n')
            mState = State::LineStart;
        break;
    case State::LineStart:
        mLabel[0] = char(c);
        mCount = 1;
        mState = State::Label;
        break;
    case State::Label:
        if (c == '\t') {
            // The count stops at MaxLabelLength + 1, which marks a label as too long; qMin keeps
            // the terminator inside the buffer, which needs MaxLabelLength + 1 characters.
            mLabelLength = mCount;
            mLabel[qMin(mCount, MaxLabelLength)] = 0;
            mCount = 0;
            if (mLabelLength > MaxLabelLength) {
                // The line is passed over, but its bytes are still summed, so the block can remain
                // valid.
                mState = State::SkippedValue;
            } else if (std::strcmp(mLabel, "CHECKSUM") == 0) {
                mState = State::ChecksumByte;
            } else {
                mState = State::Value;
            }
        } else {
            if (mCount < MaxLabelLength)
                mLabel[mCount] = char(c);
            if (mCount <= MaxLabelLength)
                ++mCount;
        }
        break;
    case State::Value:
    case State::SkippedValue:
        if (c == '\n') {
            // A value that is too long is dropped whole rather than reported cut short.
            if (mState == State::Value && mCount <= MaxValueLength) {
                mValue[mCount] = 0;
                textRxEvent(mLabel, mValue);
            }
            mState = State::LineStart;
        } else if (c != '\r') {
            if (mCount < MaxValueLength)
                mValue[mCount] = char(c);
            // Saturating: only "more than fits" matters.
            if (mCount <= MaxValueLength)
                ++mCount;
        }
        break;
    case State::ChecksumByte:
        endBlock();
        break;
    case State::Hex:
        break;
    }
}

void KxDirectFrameHandler::endBlock()
{
    // The checksum byte is already in the sum and brings it to 0 modulo 256: if the bytes before
    // it add up to 0xF4, it must be 0x0C.
    const bool valid = mChecksum == 0;
    if (!valid)
        logE("KX.Frame", "[CHECKSUM] Invalid frame");
    // Reset for invalid blocks too, so the next one starts from zero.
    mChecksum = 0;
    mState = State::Idle;
    frameEndEvent(valid);
}
