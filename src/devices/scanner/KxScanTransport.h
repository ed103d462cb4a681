#pragma once

#include "transport/KxIf.h"

#include <QtCore/QByteArray>

class KxQItem;

// What the device scanner needs of a transport that it creates through
// KxTransportFactory (the gateway, Bluetooth and network transports): its
// hub-facing role and the scan controls. The scanner deletes a transport
// through this role, hence the virtual destructor; an implementation is also
// a QObject child of the parent the factory was given.
class KxScanTransport
{
public:
    virtual ~KxScanTransport() = default;

    // The transport in its hub role; its interface id is the one the factory
    // was asked for.
    virtual KxIf::Interface& hubInterface() = 0;

    // A fresh scan that forgets what the previous one found.
    virtual void startScan() = 0;
    virtual void stopScan() {}
    // Scans again without forgetting what was found.
    virtual void resumeScan() {}
    // Whether discovery is running now; read after a scanning change is
    // reported (Bluetooth only).
    virtual bool scanActive() const { return false; }
    // Transports that keep the service item of their devices take it here;
    // addresses on other interface ids are theirs to ignore.
    virtual void deviceRootItemSet(KxIf::Address address, KxQItem* rootItem)
    {
        Q_UNUSED(address)
        Q_UNUSED(rootItem)
    }
    // A firmware file that the user picked for one of this transport's
    // devices, for its next update start (Bluetooth only); addresses on
    // other interface ids are theirs to ignore.
    virtual void setUpdateContent(KxIf::Address address, const QByteArray& content)
    {
        Q_UNUSED(address)
        Q_UNUSED(content)
    }
};
