#include "network/KxNetworkTransportFactory.h"

#include "network/KxModbusUdpInterface.h"

KxScanTransport* KxNetworkTransportFactory::createNetwork(quint8 interfaceId,
                                                          const QList<QByteArray>& serviceTypes,
                                                          QObject* parent)
{
    return new KxModbusUdpInterface(interfaceId, serviceTypes, parent);
}
