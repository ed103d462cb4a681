#pragma once

#include "registers/service/KxQItemServiceDevice.h"

#include "transport/KxIf.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>

class KxQItem;
class KxregDictionary;

// Bridges the hub and the item tree for every device on a transport: one
// record per interface, one device service per device, created and deleted
// as the hub announces them, and every register notification handed to the
// device service it concerns. It also fixes how devices are named:
//   interface  "<interface name>_<interface id>"            (ble_2)
//   device     "<interface>_<device id, 5 digits>"          (ble_2_00001)
//   service    "com.duraraverodiz.<type>.<device name>"     (device 0: the interface)
class KxQItemService : public QObject, public KxIf::Subscriber, public KxIf::CtrlSubscriberAbstract
{
    Q_OBJECT

public:
    using Updaters = KxQItemServiceDevice::Updaters;

    struct DeviceData
    {
        KxQItemServiceDevice* device = nullptr; // a QObject child of the item service
        bool postponeRemove = false;
        bool removePending = false;
    };

    struct InterfaceData
    {
        quint8 id = 0;
        QString name;
        std::map<ushort, DeviceData> devices; // device 0 included
    };

    // Every device service translates through `dictionary`, which must
    // outlive the item service.
    KxQItemService(KxQItem* root, const KxregDictionary& dictionary, const Updaters& updaters,
                   QObject* parent = nullptr);
    ~KxQItemService() override;

    void notify(const KxIf::Message& message) override;
    void notify(const KxIf::CtrlMessage& message) override;

    // The device service of an address, or null.
    KxQItemServiceDevice* device(quint8 interfaceId, quint16 deviceId) const;
    // The interface's name ("ble_2"), or a null string for an unknown id.
    QString interfaceName(quint8 interfaceId) const;
    // The address a service uid was last set up for, or (255, 65535).
    KxIf::Address addressOf(const QString& uid) const;

    static QString deviceName(const QString& interfaceName, quint16 deviceId);
    // An interface's name as the service gives it: the description the
    // interface reports, cut to the room the service reads, and its id.
    static QString interfaceNameFromDescription(const QByteArray& description, quint8 interfaceId);

public slots:
    // While postponed, a "Removed" for the device is held back, so the
    // service survives the reboots of a firmware update.
    void postponeRemove(QString device, bool doPostpone);

signals:
    void deviceRootItemSet(KxIf::Address address, KxQItem* rootItem);

private slots:
    void deviceItemSet(KxQItemServiceDevice* device);

private:
    QString readInterfaceName(quint8 interfaceId);
    void addDevice(InterfaceData& interface, quint16 deviceId, KxQItemServiceDevice* parentDevice,
                   const QString& name, const KxIf::CtrlMessage& message);
    void removeInterface(quint8 interfaceId);
    // Deletes the device service and forgets the entry.
    void eraseDevice(InterfaceData& interface, quint16 deviceId);
    DeviceData* findDevice(quint8 interfaceId, quint16 deviceId);

    std::map<quint8, std::unique_ptr<InterfaceData>> mInterfaces;
    QHash<QString, KxIf::Address> mServicesByUid;
    KxQItem* mRoot = nullptr;
    const KxregDictionary& mDictionary;
    Updaters mUpdaters;
};
