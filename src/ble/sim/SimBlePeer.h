#pragma once

#include "ble/sim/SimBleController.h"

#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>

class BleService;
class SimBleService;
class SimDfuBootloaderBase;
class SimRaruzResponder;

// One scripted peer of the simulated adapter: what a connection to its
// address finds (services, ATT MTU) and the link faults it can inject.
//
// Scenario: { "address": "...", "mtu": 23, "refuseConnection": false,
//             "gatt": [ <SimBleService table> ... ],
//             "raruz": <SimRaruzResponder script>,
//             "dfu": { "bootloaderVersion": 65536, "appVersion": 65536,
//                      "sdVersion": 256, "prodId": 41865, "groupId": 4 } }
// A connection discovers the services of "gatt" in their order; a table
// without "characteristics" is a service that has none. One of the
// request/response service's UUIDs is answered by a responder with the
// "raruz" script. With "dfu" the peer runs a firmware-update boot loader
// (SimDfuBootloader; a field left out keeps its default) that serves the
// device service and the firmware-update service in place of any "gatt"
// tables of theirs, and while the boot loader runs, the peer has only those.
// A boot loader a test makes is attached the same way.
class SimBlePeer : public QObject
{
    Q_OBJECT
public:
    SimBlePeer(const QJsonObject& scenario, QObject* parent);
    ~SimBlePeer() override;
    // Whether `scenario` is one this class reads; `error` says what is wrong.
    static bool check(const QJsonObject& scenario, QString* error);

    QString address() const { return mAddress; }
    QList<QBluetoothUuid> serviceUuids() const;
    int mtu() const { return mMtu; }
    bool refusesConnection() const { return mRefuse; }
    void setRefuseConnection(bool refuse) { mRefuse = refuse; }
    // Fault: a connection attempt never completes nor fails.
    bool hangsConnection() const { return mHang; }
    void setHangConnection(bool hang) { mHang = hang; }

    // The controller now connected to this peer, if any.
    SimBleController* link() const { return mLink; }
    void setLink(SimBleController* controller) { mLink = controller; }
    int connectCount() const { return mConnects; }
    void countConnect() { ++mConnects; }

    // Fault: the link drops as if the peer went out of range.
    void dropLink();

    // A service object for a connection, from the boot loader or a "gatt"
    // table; null without one.
    BleService* createService(const QBluetoothUuid& uuid, QObject* parent);
    // The boot loader this peer runs, if any (SimDfuBootloaderBase::attach).
    SimDfuBootloaderBase* bootloader() const;
    void setBootloader(SimDfuBootloaderBase* bootloader);
    // The last service object made for `uuid`, and its responder, if any.
    SimBleService* service(const QBluetoothUuid& uuid) const;
    SimRaruzResponder* responder(const QBluetoothUuid& uuid) const;

private:
    QString mAddress;
    QList<QBluetoothUuid> mServices; // in the order a connection finds them
    int mMtu = 23;
    bool mRefuse = false;
    bool mHang = false;
    int mConnects = 0;
    QPointer<SimBleController> mLink;
    QHash<QBluetoothUuid, QJsonObject> mTables;
    QJsonObject mRaruzScript;
    QPointer<SimDfuBootloaderBase> mBootloader;
    mutable QHash<QBluetoothUuid, QPointer<SimBleService>> mMade;
};
