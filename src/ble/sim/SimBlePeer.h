#pragma once

#include "SimBleController.h"

#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class SimBleService;

// One scripted peer of the simulated adapter: what a connection to its
// address finds (services, ATT MTU) and the link faults it can inject.
//
// Scenario: { "address": "...", "mtu": 23, "refuseConnection": false,
//             "services": [ "<uuid>" or <SimBleService table> ... ] }
// A service given by its table can be opened on a connection; one given by
// its UUID is only discovered.
class SimBlePeer : public QObject
{
    Q_OBJECT
public:
    SimBlePeer(const QJsonObject& scenario, QObject* parent);
    ~SimBlePeer() override;

    QString address() const { return mAddress; }
    QList<QBluetoothUuid> serviceUuids() const { return mServices; }
    // A service object for a connection, from the service's table; null
    // when the scenario gives no table for it.
    SimBleService* openService(const QBluetoothUuid& uuid, QObject* parent);
    // The object last opened for a service, while it lives.
    SimBleService* openedService(const QBluetoothUuid& uuid) const;
    int mtu() const { return mMtu; }
    bool refusesConnection() const { return mRefuse; }
    void setRefuseConnection(bool refuse) { mRefuse = refuse; }

    // The controller now connected to this peer, if any.
    SimBleController* link() const { return mLink; }
    void setLink(SimBleController* controller) { mLink = controller; }
    int connectCount() const { return mConnects; }
    void countConnect() { ++mConnects; }

    // Fault: the link drops as if the peer went out of range.
    void dropLink();

private:
    QString mAddress;
    QList<QBluetoothUuid> mServices;
    QHash<QBluetoothUuid, QJsonObject> mTables;
    QHash<QBluetoothUuid, QPointer<SimBleService>> mOpened;
    int mMtu = 23;
    bool mRefuse = false;
    int mConnects = 0;
    QPointer<SimBleController> mLink;
};
