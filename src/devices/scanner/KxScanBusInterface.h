#pragma once

#include "platform/serialport/KxSerialPortOpener.h"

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
    // How its port is opened, the scanner's as for its serial ports.
    virtual void setPortOpener(const KxSerialPortOpener& opener) = 0;
    // Why its last look could not open the port; None when it did.
    virtual KxSerialOpenFailure openFailure() const = 0;

protected:
    ~KxScanBusInterface() = default;
};
