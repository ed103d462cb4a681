#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

// Item reads of children whose service item is not known yet. The host may
// announce a child's service before it reports the service's item, and a
// page may read the service at once: the mirror holds the read here and
// sends it when the item is known. GUI thread only.
class GatewayHeldReads
{
public:
    // Holds a read of `uid` of the child `deviceId`, once.
    void hold(quint16 deviceId, const QString& uid);
    // The reads held for the child, which holds none afterwards.
    QStringList release(quint16 deviceId) { return mReads.take(deviceId); }
    void drop(quint16 deviceId) { mReads.remove(deviceId); }
    void clear() { mReads.clear(); }

private:
    QHash<quint16, QStringList> mReads;
};
