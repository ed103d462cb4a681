#include "transport/KxDirectRequests.h"

#include "platform/logcore/KxLog.h"
#include "transport/KxDirectLog.h"
#include "transport/KxDirectStack.h"

#include <utility>

using KxIf::Message;

KxDirectRequests::KxDirectRequests(KxDirectHex& hex, const KxDirectIdentity& identity,
                                   KxDirectQuirks& quirks, const KxDirectReadGate& readGate,
                                   const KxDirectValueCache& values, Link link)
    : mHex(hex), mIdentity(identity), mQuirks(quirks), mReadGate(readGate), mValues(values),
      mLink(std::move(link))
{
}

bool KxDirectRequests::requesterSent(bool sent, quint16 answerRegister)
{
    if (sent)
        return true;
    if (!mHex.lastTxFailed())
        return false;
    // Taken and answered: the request could not reach the line.
    mLink.publish(answerRegister, nullptr, 0, KxDirectStack::ResultWriteFailed);
    return true;
}

bool KxDirectRequests::read(quint16 reg)
{
    if (mReadGate.announcing())
        return mReadGate.duringAnnouncement(reg);
    if (mReadGate.answerIdentity(reg) || mReadGate.answerHidden(reg))
        return true;

    // The read after a write must come from the device: while the write is
    // on the line the cache holds the value from before it, and answering
    // from it would report the old value before the write's own answer.
    if ((mHex.outstanding() & KxDirectHex::WaitSet) && mHex.outstandingRegister() == reg)
        return false;

    if (mValues.answer(reg))
        return true;
    if (!mIdentity.takesHex()) {
        mLink.publish(reg, nullptr, 0, Message::NotCarried);
        return true;
    }
    if (mReadGate.answerKnownUnknown(reg))
        return true;
    if (mHex.outstanding())
        return false;

    const bool sent = mHex.get(mQuirks.registerToGet(reg));
    if (sent)
        mQuirks.getSent(reg);
    return requesterSent(sent, reg);
}

bool KxDirectRequests::write(quint16 reg, const quint8* data, int length)
{
    if (!mIdentity.takesHex()) {
        mLink.publish(reg, nullptr, 0, Message::NotCarried);
        return true;
    }

    quint8 scaled[2];
    const qint32 refused = mQuirks.toDevice(reg, data, length, scaled);
    if (refused != Message::Ok) {
        mLink.publish(reg, nullptr, 0, refused);
        return true;
    }
    if (mHex.outstanding())
        return false;
    if (length > KxDirectStack::MaxSetPayload) {
        // No frame can carry it: answering keeps the requester from
        // retrying for ever.
        logW(KxDirectLog::Module, "setRequest %04X: %d bytes do not fit a frame", reg, length);
        mLink.publish(reg, nullptr, 0, Message::NotCarried);
        return true;
    }
    return requesterSent(mHex.set(reg, data, length), reg);
}
