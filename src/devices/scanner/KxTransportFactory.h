#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>

class KxBleStorageInterface;
class KxQItem;
class KxScanBusInterface;
class KxScanTransport;
class QObject;
class UpdateFinder;
class DupUpdateFinder;
class XupUpdateFinder;

// Where the device scanner gets every transport that is not the serial one,
// and the bus-interface object. Each method returns null when that kind of
// transport is not built into the program; the scanner then has none of that
// kind, keeps its interface id reserved and scans with what it has. The
// serial transports are created by the scanner itself.
//
// A transport returned here is a QObject child of `parent`, carries the given
// interface id and belongs to the scanner, which deletes it. Nothing is wired
// or started yet: the scanner does both.
class KxTransportFactory
{
public:
    virtual ~KxTransportFactory();

    // The two gateway transports: local network and portal.
    virtual KxScanTransport* createMqttLocal(quint8 interfaceId, const DupUpdateFinder* dupFinder,
                                             const XupUpdateFinder* xupFinder, QObject* parent);
    virtual KxScanTransport* createMqttPortal(quint8 interfaceId, const DupUpdateFinder* dupFinder,
                                              const XupUpdateFinder* xupFinder, QObject* parent);

    // The Bluetooth transport, together with the local adapter object it runs
    // on (the transport owns that). It calls `scanningChanged` whenever its
    // discovery starts or ends.
    virtual KxScanTransport* createBluetooth(quint8 interfaceId, KxBleStorageInterface* storage,
                                             const UpdateFinder* finder, QObject* parent,
                                             std::function<void()> scanningChanged);

    // The network register transport, browsing for the given DNS-SD types.
    virtual KxScanTransport* createNetwork(quint8 interfaceId,
                                           const QList<QByteArray>& serviceTypes, QObject* parent);

    // The bus-interface object, asked for once. The factory keeps ownership.
    virtual KxScanBusInterface* createBusInterface(const QString& systemLocation, KxQItem* root,
                                                   const QString& firmwareFolder);
};
