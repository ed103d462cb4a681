#include "firmware/updaters/XupRegisterWatch.h"

void XupRegisterWatch::watch(quint16 reg, quint16 timeoutTicks, bool rearmOnReply,
                             bool rearmOnRepeat)
{
    if (reg != mReg) {
        mReg = reg;
        mTimeoutTicks = timeoutTicks;
        mTicksLeft = timeoutTicks;
        mRearmOnReply = rearmOnReply;
        mRearmOnRepeat = rearmOnRepeat;
    } else if (mRearmOnRepeat) {
        mTicksLeft = mTimeoutTicks;
    }
}

void XupRegisterWatch::replied(quint16 answered)
{
    if (answered != mReg) {
        mReg = answered;
        mTicksLeft = mTimeoutTicks;
    } else if (mRearmOnReply) {
        mTicksLeft = mTimeoutTicks;
    }
}

void XupRegisterWatch::disarm()
{
    mRearmOnReply = true;
    mRearmOnRepeat = true;
    mReg = 0;
    mTimeoutTicks = 0;
    mTicksLeft = 0;
}
