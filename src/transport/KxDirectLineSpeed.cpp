/*
 * Runs a line-speed change as a small state machine shared between requests, answers and the 100
 * ms tick. request() sends the command and notes the rate in mRequested; answer() moves the port
 * and makes that rate mCurrent; pingAnswered() then publishes success. A refusal or failure sets
 * mRequested back to mCurrent and, where a requester waits, publishes the rate still in use.
 * tick() repeats pings at a non-default rate and drops back to the default when activity() stops
 * rearming mRevert.
 */
#include "transport/KxDirectLineSpeed.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectBytes.h"
#include "transport/KxDirectLog.h"
#include "transport/KxDirectStack.h"
#include "transport/KxDirectTicks.h"
#include "transport/KxRegisterIds.h"

#include <utility>

using KxIf::Message;

namespace {

} // namespace

KxDirectLineSpeed::KxDirectLineSpeed(KxDirectHex& hex, Link link)
    : mHex(hex), mLink(std::move(link))
{
}

void KxDirectLineSpeed::publishRate(qint32 result)
{
    quint8 bytes[4];
    KxBytes::putLe32(bytes, mCurrent);
    mLink.publish(bytes, 4, result);
}

bool KxDirectLineSpeed::sendCommand(quint32 rate)
{
    // The command carries the rate in hundreds, low byte first: 115200 becomes 1152 = 0x0480, sent
    // as 80 04. Rate 0 is sent as 192.
    const quint16 value = quint16((rate ? rate : 19200) / 100);
    const quint8 data[2] = {quint8(value), quint8(value >> 8)};
    return mHex.sendRequest('9', data, 2, KxDirectHex::WaitBaudRate | KxDirectHex::WaitDone,
                            KxReg::LineSpeed);
}

bool KxDirectLineSpeed::request(const quint8* data, int length)
{
    const quint32 rate = length >= 1 && length <= 4 ? KxBytes::le32(data, length) : 0;
    if (rate != 0 && !mLink.rateSupported(rate)) {
        logW(KxDirectLog::Module, "Received request for unsupported baudrate %u", rate);
        mLink.publish(nullptr, 0, Message::BadParameter);
        return true;
    }
    if (mHex.outstanding())
        return false;
    // 19200 is the default rate, kept as 0 like the revert does. The
    // stack's own marker for it is accepted by rateSupported, so it must
    // not pass as a rate of its own either.
    const quint32 requested = rate == 19200 || rate == KxDirectStack::DefaultBaudRate ? 0 : rate;
    if (!sendCommand(requested)) {
        // Without a write failure the set stays with the caller, and ready() reports that no
        // request is outstanding. A failed write ends the set here with a result.
        if (!mHex.lastTxFailed()) {
            mLink.ready();
            return false;
        }
        publishRate(KxDirectStack::ResultWriteFailed);
        return true;
    }
    mRequested = requested;
    return true;
}

void KxDirectLineSpeed::answer(const KxDirectHex::HexMessage& m)
{
    if (m.command == '4') {
        // The device refused the rate: the line stays at the current one.
        mRequested = mCurrent;
        publishRate(Message::BadParameter);
        return;
    }
    if (m.flags != 0) {
        mRequested = mCurrent;
        publishRate(Message::Ok);
        return;
    }
    // The port must change before the ping goes out, because the ping has to travel at the new
    // rate. Success is not published until that ping is answered.
    if (mLink.setRate(mRequested ? mRequested : KxDirectStack::DefaultBaudRate)) {
        mCurrent = mRequested;
        logI(KxDirectLog::Module, "baudrate %d set. Sending ping", mCurrent ? int(mCurrent) : -1);
        mNegotiating = true;
        mHex.sendPing();
        // At the default rate the ping is sent once and not repeated.
        mPing = mCurrent ? PingTicks : 0;
        return;
    }
    // The port refused: take the device back to the rate the port has.
    mRequested = mCurrent;
    if (!mHex.outstanding() && !sendCommand(mCurrent) && !mHex.lastTxFailed())
        mLink.ready();
}

void KxDirectLineSpeed::pingAnswered()
{
    if (!mNegotiating)
        return;
    logI(KxDirectLog::Module, "baudrate negotiated");
    mNegotiating = false;
    publishRate(Message::Ok);
}

bool KxDirectLineSpeed::requestFailed(unsigned char command, quint16 registerId, qint32 result)
{
    if (registerId != KxReg::LineSpeed || command != '9')
        return false;
    mRequested = mCurrent;
    publishRate(result);
    return true;
}

void KxDirectLineSpeed::ready()
{
    // Rearms a running count only; a stopped one stays at 0.
    if (mPing)
        mPing = PingTicks;
}

void KxDirectLineSpeed::tick(bool lost)
{
    // This comes before the ping step, so a revert clears mPing and no ping follows in the same
    // tick.
    if (!lost && mCurrent != 0 && mRevert > 0 && --mRevert == 0) {
        mLink.setRate(KxDirectStack::DefaultBaudRate);
        mCurrent = 0;
        mRequested = 0;
        mPing = 0;
        publishRate(Message::Ok);
    }

    if (mPing > 0 && --mPing == 0) {
        mPing = PingTicks;
        if (!mHex.outstanding())
            mHex.sendPing();
    }
}

int KxDirectLineSpeed::ticksToDue() const
{
    // activity() arms mRevert at the default rate too, where tick() doesn't count it, so it is
    // left out here.
    return KxDirectTicks::soonest({mCurrent != 0 ? mRevert : 0, mPing});
}

void KxDirectLineSpeed::reset()
{
    mRequested = 0;
    mCurrent = 0;
    mNegotiating = false;
    mRevert = 0;
    mPing = 0;
}
