#pragma once

#include <QtCore/QtGlobal>

// The one register an update waits on, with its time-out counted in ticks.
// Whether a reply, or a repeated request of the same register, starts the
// wait over is chosen per request.
class XupRegisterWatch
{
public:
    // 0: nothing is watched.
    quint16 reg() const { return mReg; }

    // A request of `reg`; asking for the watched register again keeps its
    // time-out and re-arms it only when that request chose so.
    void watch(quint16 reg, quint16 timeoutTicks, bool rearmOnReply, bool rearmOnRepeat);
    // A reply for `answered`: another register is watched from now on with
    // the same time-out, the watched one starts its wait over when chosen so.
    void replied(quint16 answered);
    // True on the tick the wait runs out.
    bool tick() { return mTicksLeft > 0 && --mTicksLeft == 0; }
    void disarm();

private:
    quint16 mReg = 0;
    quint16 mTimeoutTicks = 0;
    quint16 mTicksLeft = 0;
    bool mRearmOnReply = true;
    bool mRearmOnRepeat = true;
};
