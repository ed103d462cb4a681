#pragma once

#include "network/KxModbusUdpDevice.h"
#include "transport/KxIf.h"

#include <QtCore/QByteArray>

class KxModbusUdpInterface;
class KxNetworkDevice;

// The register side of the network transport: each of the hub's requests
// goes to the UDP or the TCP connection of its device (TCP while UDP is down,
// for the boot loader and around an update), the interface's own registers
// are answered here, and the connections' replies go back to the hub as
// values or results.
class KxModbusUdpRouter
{
public:
    explicit KxModbusUdpRouter(KxModbusUdpInterface& networkInterface);

    bool publishRequest(const KxIf::Message& msg);
    bool setRequest(const KxIf::Message& msg);
    int read(KxIf::Message& msg);
    // A connection's reply; `slot` names its source in the log.
    void reply(const char* slot, const QByteArray& serial, quint16 kxReg,
               const KxModbusUdpDevice::KxRegData& data, bool viaTcp);

private:
    const KxNetworkDevice* record(const QByteArray& serial) const;
    bool deviceZeroPublish(const KxIf::Message& msg);
    bool deviceZeroSet(const KxIf::Message& msg);
    int deviceZeroRead(KxIf::Message& msg);

    KxModbusUdpInterface& mIf;
};
