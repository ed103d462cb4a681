#pragma once

#include "transport/KxDirectHex.h"

#include <QtCore/QSet>
#include <QtCore/QtGlobal>

// Reads the failure flags of a device's hex answer as the hub's result,
// and says once per register and connection that the device lacks it:
// pages probe registers a device may lack, and a log line on every read
// would bury the rest.
class KxDirectAnswerFlags
{
public:
    qint32 result(const KxDirectHex::HexMessage& message);
    // The link is gone: the next device may know other registers.
    void reset() { mUnknownRegisters.clear(); }

private:
    QSet<quint16> mUnknownRegisters;
};
