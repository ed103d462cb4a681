#include "transport/KxDirectReadGate.h"

#include "transport/KxIf.h"
#include "transport/KxRegisterIds.h"

#include <algorithm>
#include <iterator>

namespace {

// What the stack publishes of the device once it is identified, in order.
constexpr quint16 IdentityRegisters[] = {KxReg::ProductId,  KxReg::AppVersion,
                                         KxReg::UdfVersion, KxReg::SerialNumber,
                                         KxReg::UniqueId,   KxReg::Capabilities2};

bool isIdentityRegister(quint16 reg)
{
    return std::find(std::begin(IdentityRegisters), std::end(IdentityRegisters), reg) !=
           std::end(IdentityRegisters);
}

} // namespace

KxDirectReadGate::KxDirectReadGate(const KxDirectIdentity& identity, const KxDirectQuirks& quirks,
                                   const KxDirectAnswerFlags& answerFlags, Link link)
    : mIdentity(identity), mQuirks(quirks), mAnswerFlags(answerFlags), mLink(std::move(link))
{
}

void KxDirectReadGate::announce(const std::function<void()>& announcement)
{
    mAnnouncing = true;
    announcement();
    mAnnouncing = false;
    for (const quint16 reg : IdentityRegisters)
        answerIdentity(reg);
}

bool KxDirectReadGate::duringAnnouncement(quint16 registerId) const
{
    // The updaters hear "Connected" before the device's service and ask for
    // the product id at once: answered now, the service would name the device
    // while it still counts as disconnected. The identity follows the
    // announcement anyway; anything else comes again on "Ready".
    return isIdentityRegister(registerId);
}

bool KxDirectReadGate::answerIdentity(quint16 registerId) const
{
    quint8 buffer[11];
    qint32 result;
    const int length = mIdentity.value(registerId, buffer, result);
    if (length < 0)
        return false;
    mLink.publish(registerId, buffer, length, result);
    return true;
}

bool KxDirectReadGate::answerHidden(quint16 registerId) const
{
    if (!mQuirks.hides(registerId))
        return false;
    answerUnknown(registerId);
    return true;
}

bool KxDirectReadGate::answerKnownUnknown(quint16 registerId) const
{
    if (!mAnswerFlags.readUnknown(mQuirks.registerToGet(registerId)))
        return false;
    answerUnknown(registerId);
    return true;
}

void KxDirectReadGate::answerUnknown(quint16 registerId) const
{
    mLink.publish(registerId, nullptr, 0, KxIf::Message::UnknownRegister);
}
