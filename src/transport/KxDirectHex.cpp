#include "transport/KxDirectHex.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectLog.h"
#include "transport/KxRegisterIds.h"

#include <cstring>

namespace {

const char HexDigits[] = "0123456789ABCDEF";

unsigned char commandValue(unsigned char command)
{
    if (command >= '0' && command <= '9')
        return command - '0';
    if (command >= 'A' && command <= 'F')
        return command - 'A' + 10;
    return 15;
}

bool hasRegisterField(unsigned char command)
{
    return command == '7' || command == '8' || command == 'A';
}

// Writes one frame into buffer[position..capacity); 0 when it does not fit.
int writeFrame(quint8* buffer, int capacity, unsigned char command, quint16 registerId,
               quint8 flags, const quint8* data, int length, int position)
{
    const int available = capacity - position;
    const bool withRegister = hasRegisterField(command);
    const int needed = (withRegister ? 11 : 5) + 2 * length;
    if (length < 0 || position < 0 || available < needed) {
        logE("KX.Hex", "Insufficient tx buffer: cmd %c, %d bytes available, %d needed", command,
             capacity, position + needed);
        return 0;
    }
    quint8 sum = commandValue(command);
    int at = position;
    buffer[at++] = ':';
    buffer[at++] = command;
    const auto put = [&](quint8 byte) {
        buffer[at++] = quint8(HexDigits[byte >> 4]);
        buffer[at++] = quint8(HexDigits[byte & 0x0F]);
        sum = quint8(sum + byte);
    };
    if (withRegister) {
        put(quint8(registerId));
        put(quint8(registerId >> 8));
        put(flags);
    }
    for (int i = 0; i < length; ++i)
        put(data[i]);
    put(quint8(0x55 - sum));
    buffer[at++] = '\n';
    return at;
}

} // namespace

quint8 KxDirectHex::checksumFor(unsigned char command, const quint8* bytes, int length)
{
    quint8 sum = commandValue(command);
    for (int i = 0; i < length; ++i)
        sum = quint8(sum + bytes[i]);
    return quint8(0x55 - sum);
}

int KxDirectHex::buildMessage(unsigned char command, quint16 registerId, quint8 flags,
                              const quint8* data, int length, int position)
{
    const int end =
        writeFrame(mTxBuffer, TxBufferSize, command, registerId, flags, data, length, position);
    if (end == 0)
        hexErrorNotify(TxBufferTooSmall);
    return end;
}

bool KxDirectHex::sendMessage(int length)
{
    mTxLength = quint8(length);
    mTxCount = 0;
    mLastTxFailed = !txData(mTxBuffer, mTxLength, 0);
    if (mLastTxFailed) {
        // Reported at once instead of surfacing later as a time-out.
        logW("KX.Hex", "Sending a frame failed");
        mOutstanding = 0;
        mRetransmitCountdown = 0;
        hexErrorNotify(TxFailure);
        return false;
    }
    mTxCount = 1;
    mRetransmitCountdown = RetransmitTicks;
    return true;
}

bool KxDirectHex::retransmitMessage()
{
    if (mTxLength == 0)
        return false;
    mLastTxFailed = !txData(mTxBuffer, mTxLength, mTxCount);
    if (mLastTxFailed) {
        logW("KX.Hex", "Sending a frame again failed");
        hexErrorNotify(TxFailure);
        if (mOutstanding && hexResendLimit() > 0) {
            failOutstanding(Failure::TxFailed);
        } else {
            // Retried at the normal pace, not at every tick.
            mRetransmitCountdown = RetransmitTicks;
        }
        return false;
    }
    if (mTxCount < 255)
        ++mTxCount;
    mRetransmitCountdown = RetransmitTicks;
    return true;
}

bool KxDirectHex::get(quint16 registerId)
{
    mLastTxFailed = false;
    if (mOutstanding)
        return false;
    const int end = buildMessage('7', registerId, 0, nullptr, 0, 0);
    if (end == 0) {
        hexReady();
        return false;
    }
    setOutstanding(WaitGet, registerId);
    return sendMessage(end);
}

bool KxDirectHex::set(quint16 registerId, const quint8* data, int length)
{
    mLastTxFailed = false;
    if (mOutstanding)
        return false;
    const int end = buildMessage('8', registerId, 0, data, length, 0);
    if (end == 0) {
        hexReady();
        return false;
    }
    setOutstanding(WaitSet, registerId);
    return sendMessage(end);
}

bool KxDirectHex::sendRequest(unsigned char command, const quint8* data, int length,
                              quint32 waitFor, quint16 registerId)
{
    const int end = buildMessage(command, 0, 0, data, length, 0);
    if (end == 0)
        return false;
    setOutstanding(waitFor, registerId);
    return sendMessage(end);
}

bool KxDirectHex::sendPing()
{
    mLastTxFailed = false;
    if (mOutstanding)
        return false;
    const int end = buildMessage('1', 0, 0, nullptr, 0, 0);
    if (end == 0)
        return false;
    mOutstanding = WaitPing;
    return sendMessage(end);
}

void KxDirectHex::tick()
{
    if (!mOutstanding)
        return;
    if (mRetransmitCountdown > 0) {
        --mRetransmitCountdown;
        return;
    }
    const int limit = hexResendLimit();
    if (limit > 0 && mTxCount > limit) {
        logW("KX.Hex", "No answer to :%c %04X after %d transmissions, giving up", mTxBuffer[1],
             mOutstandingRegister, mTxCount);
        failOutstanding(Failure::NoAnswer);
        return;
    }
    retransmitMessage();
}

void KxDirectHex::abandonOutstanding(Failure reason)
{
    if (mOutstanding)
        failOutstanding(reason);
}

void KxDirectHex::failOutstanding(Failure reason)
{
    const unsigned char command = mTxLength > 1 ? mTxBuffer[1] : 0;
    const quint16 registerId = mOutstandingRegister;
    mOutstanding = 0;
    mRetransmitCountdown = 0;
    hexRequestFailed(command, registerId, reason);
    readyIfIdle();
}

void KxDirectHex::readyIfIdle()
{
    if (!mOutstanding)
        hexReady();
}

void KxDirectHex::sendAnswer(unsigned char command, quint16 value)
{
    // Built apart from the transmit buffer, which still holds the
    // outstanding request for retransmission.
    quint8 frame[16];
    const quint8 data[2] = {quint8(value), quint8(value >> 8)};
    const int end = writeFrame(frame, sizeof frame, command, 0, 0, data, 2, 0);
    if (end > 0 && !txData(frame, quint8(end), 0))
        hexErrorNotify(TxFailure);
}

void KxDirectHex::report(unsigned char command, quint16 registerId, quint8 flags,
                         const quint8* data, int length)
{
    HexMessage message;
    message.command = command;
    message.registerId = registerId;
    message.flags = flags;
    message.length = quint8(length);
    message.data = data;
    hexItemUpdate(&message);
}

bool KxDirectHex::hexRxEvent(unsigned char c)
{
    if (c == ':') {
        mRxCount = 0;
        mRxState = RxState::Command;
        return false;
    }

    if (mRxState == RxState::Command) {
        mRxCommand = c;
        mRxChecksum = commandValue(c);
        mRxCount = 0;
        mRxHighNibble = true;
        if ((c >= '0' && c <= '5') || c == '9') {
            mRxState = RxState::Data;
        } else if (hasRegisterField(c)) {
            mRxState = RxState::Register;
        } else {
            if (c != '6')
                logE("KX.Hex", "Unknown command %X received", c);
            mRxState = RxState::Skip;
        }
        return false;
    }

    if (mRxState == RxState::Skip) {
        mRxCount = 0;
        if (c == '\n') {
            mRxState = RxState::Command;
            return true;
        }
        return false;
    }

    // Everything else is a hexadecimal digit; anything that is not one
    // counts as 15 and fails the checksum.
    const quint8 nibble = (c >= '0' && c <= '9')   ? quint8(c - '0')
                          : (c >= 'A' && c <= 'F') ? quint8(c - 'A' + 10)
                                                   : 15;
    if (mRxHighNibble) {
        mRxByte = quint8(nibble << 4);
        mRxHighNibble = false;
    } else {
        mRxByte |= nibble;
        mRxHighNibble = true;
        if (mRxCount >= RxBufferSize) {
            logE("KX.Hex", "Rx buffer overflow: %i", mRxCount);
            hexErrorNotify(RxBufferOverflow);
            mRxCount = 0;
            mRxState = RxState::Skip;
            if (c == '\n') {
                mRxState = RxState::Command;
                return true;
            }
            return false;
        }
        mRxBuffer[mRxCount++] = mRxByte;
        mRxChecksum = quint8(mRxChecksum + mRxByte);
    }

    switch (mRxState) {
    case RxState::Register:
        if (c == '\n')
            return endFrame();
        if (mRxCount == 2) {
            mRxRegister = rxWord();
            mRxCount = 0;
            mRxState = RxState::Flags;
        }
        return false;
    case RxState::Flags:
        if (c == '\n')
            return endFrame();
        if (mRxCount == 1) {
            mRxFlags = mRxBuffer[0];
            mRxCount = 0;
            mRxState = RxState::Data;
        }
        return false;
    case RxState::Data:
        if (c == '\n')
            return endFrame();
        return false;
    case RxState::Command:
    case RxState::Skip:
        break;
    }
    return false;
}

bool KxDirectHex::endFrame()
{
    const RxState state = mRxState;
    mRxState = RxState::Command;
    if (state != RxState::Data || mRxChecksum != 0x55 || mRxCount == 0) {
        // A newline before the flags is a truncated register frame.
        logW("KX.Hex", "checksum failure: %x", mRxChecksum);
        hexErrorNotify(ChecksumFailure);
        mRxCount = 0;
        return true;
    }
    --mRxCount; // the checksum byte

    if (hasRegisterField(mRxCommand)) {
        if (mRxFlags & 0x20) {
            if (mNonCopySeen) {
                logI("KX.Hex", "Ignoring carbon copy of previous message.");
                mNonCopySeen = false;
                mRxCount = 0;
                return true;
            }
            logW("KX.Hex", "Processing carbon copy of missing message.");
        } else {
            mNonCopySeen = true;
        }
    }
    dispatch();
    mRxCount = 0;
    return true;
}

void KxDirectHex::dispatch()
{
    const int length = mRxCount;
    switch (mRxCommand) {
    case '0':
        if (length == 10) {
            bool guard = true;
            for (int i = 0; i < 10; i += 2)
                guard = guard && quint16(mRxBuffer[i] | mRxBuffer[i + 1] << 8) == EnterBootGuard;
            if (guard) {
                logI("KX.Hex", "Valid Enter_Boot message");
                requestNotify(EnterBootRequest);
            } else {
                logE("KX.Hex", "Invalid payload in Enter_Boot message");
                sendAnswer('4', 0x0000);
            }
        } else {
            logE("KX.Hex", "Wrong EnterBoot/Reserved message length %d", length);
        }
        return;
    case '1':
        if (length == 0) {
            logI("KX.Hex", "Received valid request");
            sendAnswer('5', quint16(requestNotify(PingRequest)));
        } else if (length == 2) {
            logI("KX.Hex", "Received Done (Device ID / App version response)");
            const bool answered = mOutstanding & WaitDone;
            if (answered)
                mOutstanding = 0;
            report('1', mOutstandingRegister, 0, mRxBuffer, 2);
            if (answered)
                readyIfIdle();
        } else {
            logW("KX.Hex", "Wrong Ping/Done message length %d", length);
        }
        return;
    case '2':
        if (length == 2) {
            const quint16 data = rxWord();
            if (data == 0xAAAA) {
                logW("KX.Hex", "Received an CheckError response with data %04X. Retransmitting.",
                     data);
                retransmitMessage();
            } else if (data == 0 || data == 1) {
                logE("KX.Hex", "Received an Erase for area %04X. Ignoring.", data);
            } else {
                logE("KX.Hex", "Received Erase/CheckError message with data %04X. Ignoring.", data);
            }
        } else {
            logW("KX.Hex", "Wrong Erase/CheckError message length %d", length);
        }
        return;
    case '3':
        if (length == 2) {
            logI("KX.Hex", "Received AppVersion_Unknown response");
            const bool answered = mOutstanding & WaitAppVersion;
            if (answered)
                mOutstanding = 0;
            hexErrorNotify(AppVersionUnknown);
            if (answered)
                readyIfIdle();
        } else {
            logW("KX.Hex", "Wrong AppVersion_Unknown message length %d", length);
        }
        return;
    case '4':
        if (length == 0) {
            logI("KX.Hex", "Received DeviceID request");
            sendAnswer('1', quint16(requestNotify(DeviceIdRequest)));
        } else if (length == 2) {
            const quint16 data = rxWord();
            if (data == 0xAAAA) {
                logW("KX.Hex", "Received an Error response with data %04X. Retransmitting.", data);
                retransmitMessage();
            } else if (mOutstandingRegister == KxReg::LineSpeed) {
                logW("KX.Hex", "Received a baudrate set error.");
                mOutstanding = 0;
                report('4', KxReg::LineSpeed, 0x04, mRxBuffer, 0);
                readyIfIdle();
            } else {
                logE("KX.Hex", "Received Erase message with data %04X. Ignoring.", data);
            }
        } else {
            logW("KX.Hex", "Wrong DeviceID/Error message length %d", length);
        }
        return;
    case '5':
        if (length == 2) {
            logI("KX.Hex", "Received version number using ping");
            const quint16 registerId =
                (mRxBuffer[1] & 0xC0) ? KxReg::AppVersion : KxReg::UdfVersion;
            const bool answered = mOutstanding & WaitPing;
            if (answered)
                mOutstanding = 0;
            report('5', registerId, 0, mRxBuffer, 2);
            if (answered)
                readyIfIdle();
        }
        return;
    case '9':
        if (length == 2) {
            if (mOutstanding & WaitBaudRate)
                mOutstanding = 0;
            report('9', mOutstandingRegister, 0, mRxBuffer, 0);
            readyIfIdle();
        }
        return;
    case '7':
    case '8':
    case 'A':
        dispatchRegisterFrame();
        return;
    default:
        return;
    }
}

void KxDirectHex::dispatchRegisterFrame()
{
    const int length = mRxCount;
    const quint16 reg = mRxRegister;
    const bool isAck = reg == KxReg::Ack && length == 4;
    const quint16 compared = isAck ? rxWord() : reg;

    // The first answer to a request that went out more than once was
    // taken; its twin from the repeated request is not news, unless the
    // same register has been asked for again.
    const bool askedAgain = mOutstanding && compared == mOutstandingRegister;
    if (mLastAnswerRepeated && mRxCommand == mLastAnswerCommand &&
        compared == mLastAnswerRegister && !askedAgain)
        return;

    bool answered = false;
    const bool setWasOutstanding = mOutstanding & WaitSet;
    if (mRxCommand == '8' && setWasOutstanding) {
        if (reg == mOutstandingRegister) {
            answered = true;
        } else if (reg == KxReg::Ack) {
            if (length == 4 && compared == mOutstandingRegister)
                answered = true;
            else if (length == 4)
                logW("KX.Hex", "Received KX_REG_ACK for wrong kxreg %04X. Expected %04X", compared,
                     mOutstandingRegister);
            else
                logW("KX.Hex", "Received KX_REG_ACK with wrong lenth %d", length);
        } else {
            logW("KX.Hex", "Received set for different RegId %04X. Expected RegId %04X", reg,
                 mOutstandingRegister);
        }
    } else if (mRxCommand == '7' && (mOutstanding & WaitGet)) {
        if (reg == mOutstandingRegister)
            answered = true;
        else
            logE("KX.Hex", "Received get for unexpected RegId %04X. Expected RegId %04X", reg,
                 mOutstandingRegister);
    }

    if (answered) {
        mOutstanding = 0;
        mLastAnswerCommand = mRxCommand;
        mLastAnswerRegister = compared;
        mLastAnswerRepeated = mTxCount > 1;
    }

    if (KxDirectLog::debugEnabled())
        logI("KX.Hex", ":%c RegId=%04X Flags=%02X Length=%d", mRxCommand, reg, mRxFlags, length);
    // The received frame stays in the receive buffer while the next request
    // is built in the transmit buffer.
    const bool freeFirst = answered && mRxCommand == '7' && freeLineBeforeReport(reg);
    if (freeFirst)
        readyIfIdle();
    report(mRxCommand, reg, mRxFlags, mRxBuffer, length);
    if (!freeFirst && (answered || (mRxCommand == '8' && setWasOutstanding)))
        readyIfIdle();
}
