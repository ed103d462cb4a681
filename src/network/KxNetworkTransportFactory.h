#pragma once

#include "devices/scanner/KxTransportFactory.h"

// Gives the device scanner the network register transport.
class KxNetworkTransportFactory : public KxTransportFactory
{
public:
    KxScanTransport* createNetwork(quint8 interfaceId, const QList<QByteArray>& serviceTypes,
                                   QObject* parent) override;
};
