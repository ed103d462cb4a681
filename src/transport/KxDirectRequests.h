#pragma once

#include "transport/KxDirectHex.h"
#include "transport/KxDirectIdentity.h"
#include "transport/KxDirectQuirks.h"
#include "transport/KxDirectReadGate.h"
#include "transport/KxDirectValueCache.h"

#include <QtCore/QtGlobal>

#include <functional>

// A subscriber's reads and writes of the identified device on the line:
// answered from what the stack already holds where it can, refused while
// the line is busy so that the requester asks again, and otherwise sent as
// a hex get or set. A request that cannot reach the line is answered with
// the failure, so its requester never waits for an answer that cannot come.
class KxDirectRequests
{
public:
    // What the requests ask of the stack that owns them.
    struct Link
    {
        // Publishes a register of the serial device.
        std::function<void(quint16 registerId, const quint8* data, int length, qint32 result)>
            publish;
    };

    KxDirectRequests(KxDirectHex& hex, const KxDirectIdentity& identity, KxDirectQuirks& quirks,
                     const KxDirectReadGate& readGate, const KxDirectValueCache& values, Link link);

    // Whether the read is taken: answered, or on its way to the device.
    bool read(quint16 registerId);
    // Whether the write is taken: answered, or on its way to the device.
    bool write(quint16 registerId, const quint8* data, int length);

private:
    // A write failure of the request is answered here.
    bool requesterSent(bool sent, quint16 answerRegister);

    KxDirectHex& mHex;
    const KxDirectIdentity& mIdentity;
    KxDirectQuirks& mQuirks;
    const KxDirectReadGate& mReadGate;
    const KxDirectValueCache& mValues;
    Link mLink;
};
