#pragma once

#include "devices/scanner/KxScanTransport.h"
#include "transport/KxIf.h"

#include "transport/KxRegisterIds.h"
#include <QtCore/QBitArray>
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>

class DupUpdateFinder;
class KxQItem;
class MqttController;
class OrlinGateway;
class SimpleSsdp;
class XupUpdateFinder;

// The hub interface of the gateways: on interface 0 those found by SSDP on
// the local network, on interface 1 the installations of the signed-in portal
// account. The stack is device 0 of its interface; every other device id
// belongs to a gateway session (the gateway's own id and its children's),
// which answers the requests routed to it. The stack owns its sessions. Runs
// on the GUI thread.
class QtMqttStack : public QObject, public KxIf::Interface, public KxScanTransport
{
    Q_OBJECT

public:
    enum class StackType { Local = 0, Qpn = 1 };

    static constexpr quint16 kNoDeviceId = 0xFFFF;
    static constexpr quint16 kConnectRegister = KxReg::Connect;
    static constexpr quint16 kProductIdRegister = KxReg::ProductId;
    static constexpr quint16 kDescriptionRegister = KxReg::Description;
    // With the terminating zero, as register answers carry them.
    static const char mqtt_local_interfaceName[11];
    static const char mqtt_qpn_interfaceName[9];

    // The portal stack follows `controller`; null means the program's one
    // account.
    QtMqttStack(quint8 interfaceId, StackType type, const DupUpdateFinder* dupFinder,
                const XupUpdateFinder* xupFinder, QObject* parent,
                MqttController* controller = nullptr);
    ~QtMqttStack() override;

    // Hub side.
    bool publishRequest(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;

    // Scanner side.
    KxIf::Interface& hubInterface() override { return *this; }
    void startScan() override;
    void deviceRootItemSet(KxIf::Address address, KxQItem* rootItem) override;

    StackType stackType() const { return mStackType; }
    // Without the terminating zero.
    QString interfaceName() const;

    // Session side.
    void registerGateway(OrlinGateway* session);
    // A free id (`wantedId` when it is free, else the lowest from 1), now
    // served by `session`; kNoDeviceId when every id is taken.
    quint16 registerDevice(OrlinGateway* session, quint16 wantedId);
    void unregisterDeviceId(quint16 deviceId);
    void addChildService(OrlinGateway* session, const QString& uid);
    void removeChildService(OrlinGateway* session, const QString& uid);
    void setConnectProgress(KxQItem* rootItem, quint8 percent);
    void setConnected(KxQItem* rootItem);
    void setDisconnected(KxQItem* rootItem);
    void setDataOnline(KxQItem* rootItem);
    void setDataOffline(KxQItem* rootItem);
    void connectToDevice(quint16 deviceId);
    void disconnectFromDevice(quint16 deviceId);

    // What tests and the pages look at.
    OrlinGateway* gatewayByIdentifier(const QString& identifier) const
    {
        return gatewaysByIdentifier.value(identifier);
    }
    OrlinGateway* owner(quint16 deviceId) const { return deviceOwners.value(deviceId); }
    QList<OrlinGateway*> sessions() const { return gateways.values(); }
    SimpleSsdp* ssdp() const { return ssdpClient; }

public slots:
    void ssdpDeviceDiscovered(const QMap<QByteArray, QByteArray>& headers);
    void qpnDevicesDiscovered(const QJsonArray& installations);
    void createQpnOrlin(const QJsonObject& installation);
    void onSignInStatusChanged(bool signedIn);

private:
    void deleteSessions();
    // The answer to a request of device 0 or of a device nobody serves.
    void answer(const KxIf::Message& request, qint32 result, const quint8* data = nullptr,
                quint16 length = 0);
    QByteArray interfaceNameBytes() const;

    const StackType mStackType;
    SimpleSsdp* ssdpClient = nullptr;
    QHash<QString, OrlinGateway*> gatewaysByIdentifier;
    QSet<QString> knownLocations;
    QSet<OrlinGateway*> gateways;
    QHash<quint16, OrlinGateway*> deviceOwners;
    QBitArray usedDeviceIds;
    quint8 ownProductIdRegister[4] = {0x00, 0x03, 0xFE, 0xFE};
    // The account may end before the stack at shutdown.
    QPointer<MqttController> mqttController;
    const DupUpdateFinder* dupFinder;
    const XupUpdateFinder* xupFinder;
};
