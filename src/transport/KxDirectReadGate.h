#pragma once

#include "transport/KxDirectAnswerFlags.h"
#include "transport/KxDirectIdentity.h"
#include "transport/KxDirectQuirks.h"

#include <QtCore/QtGlobal>

#include <functional>

// The reads of the serial device that the stack answers itself, without
// the line: the identity it learned while identifying the device, and
// "unknown register" for a register the product's quirks hide or the
// device has already answered unknown on this link. It also holds the
// gate of the announcement: while "Added" and "Connected" are on their way
// to subscribers only the identity is taken.
class KxDirectReadGate
{
public:
    // What the gate asks of the stack that owns it.
    struct Link
    {
        // Publishes a register of the serial device.
        std::function<void(quint16 registerId, const quint8* data, int length, qint32 result)>
            publish;
    };

    KxDirectReadGate(const KxDirectIdentity& identity, const KxDirectQuirks& quirks,
                     const KxDirectAnswerFlags& answerFlags, Link link);

    // Runs `announcement` behind the gate, then publishes the identity.
    void announce(const std::function<void()>& announcement);
    // A read during the announcement: whether it is taken.
    bool duringAnnouncement(quint16 registerId) const;
    bool announcing() const { return mAnnouncing; }

    // Publishes an identity register; false for one that is none.
    bool answerIdentity(quint16 registerId) const;
    // Answers "unknown" for a register the product hides; false otherwise.
    bool answerHidden(quint16 registerId) const;
    // Answers "unknown" for a register whose read the device already
    // answered so on this link; false otherwise.
    bool answerKnownUnknown(quint16 registerId) const;

private:
    void answerUnknown(quint16 registerId) const;

    const KxDirectIdentity& mIdentity;
    const KxDirectQuirks& mQuirks;
    const KxDirectAnswerFlags& mAnswerFlags;
    Link mLink;
    bool mAnnouncing = false;
};
