#pragma once

#include <QtCore/QString>

// The operations the device scanner uses of the bus-interface object that
// serves a JD3 bus adapter on a serial port. That object publishes its bus
// devices into the item tree itself; it is not on the hub and has no
// interface id. The scanner never deletes it: it outlives every scan and is
// owned by whoever the factory hands it out from.
class KxScanBusInterface
{
public:
    virtual void close() = 0;
    // The device path of the port (a system location, not a short name).
    virtual void setSerial(const QString& systemLocation) = 0;
    virtual void start() = 0;

protected:
    ~KxScanBusInterface() = default;
};
