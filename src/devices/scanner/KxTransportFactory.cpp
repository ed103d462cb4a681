/*
 * Supplies the do-nothing defaults of the factory: each create method ignores its arguments and
 * returns null, so a subclass overrides just the kinds of transport it can build. The scanner
 * needs no separate question about what is available, because null is the answer for an absent
 * kind.
 */
#include "devices/scanner/KxTransportFactory.h"

KxTransportFactory::~KxTransportFactory() = default;

KxScanTransport* KxTransportFactory::createMqttLocal(quint8, const DupUpdateFinder*,
                                                     const XupUpdateFinder*, QObject*)
{
    return nullptr;
}

KxScanTransport* KxTransportFactory::createMqttPortal(quint8, const DupUpdateFinder*,
                                                      const XupUpdateFinder*, QObject*)
{
    return nullptr;
}

KxScanTransport* KxTransportFactory::createBluetooth(quint8, KxBleStorageInterface*,
                                                     const UpdateFinder*, QObject*,
                                                     std::function<void()>)
{
    return nullptr;
}

KxScanTransport* KxTransportFactory::createNetwork(quint8, const QList<QByteArray>&, QObject*)
{
    return nullptr;
}

KxScanBusInterface* KxTransportFactory::createBusInterface(const QString&, KxQItem*, const QString&)
{
    return nullptr;
}
