/*
 * Queues reads per child in order of arrival, dropping repeats.
 */
#include "gateway/GatewayHeldReads.h"

void GatewayHeldReads::hold(quint16 deviceId, const QString& uid)
{
    QStringList& reads = mReads[deviceId];
    if (!reads.contains(uid))
        reads.append(uid);
}
