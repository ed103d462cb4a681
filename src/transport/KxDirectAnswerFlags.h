#pragma once

#include "transport/KxDirectHex.h"

#include <QtCore/QSet>
#include <QtCore/QtGlobal>

// Reads the failure flags of a device's hex answer as the hub's result,
// and says once per register and connection that the device lacks it:
// pages probe registers a device may lack, and a log line on every read
// would bury the rest.
//
// It also remembers the registers whose read the device answered as
// unknown: a device does not learn a register while it runs, and on a slow
// line every such read asked again holds up the reads a page waits for.
class KxDirectAnswerFlags
{
public:
    qint32 result(const KxDirectHex::HexMessage& message);
    // The device answered a read of the register as unknown on this link.
    bool readUnknown(quint16 registerId) const { return mUnknownReads.contains(registerId); }
    // The link is gone: the next device may know other registers.
    void reset()
    {
        mUnknownRegisters.clear();
        mUnknownReads.clear();
    }

private:
    QSet<quint16> mUnknownRegisters;
    QSet<quint16> mUnknownReads;
};
