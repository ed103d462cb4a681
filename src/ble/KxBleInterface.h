#pragma once

#include "ble/KxBleDeviceIds.h"
#include "devices/scanner/KxScanTransport.h"
#include "devices/store/KxBleStorageInterface.h"
#include "transport/KxIf.h"

#include <QtBluetooth/QBluetoothDeviceDiscoveryAgent>
#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>

class BleAdapter;
class KxBleDevice;
class KxQItem;
class UpdateFinder;

// The Bluetooth transport of the hub: every peer of the maker that discovery
// finds becomes a device object, each logical device behind a peer gets a
// 16-bit device id here, and the hub's requests are routed by that id. It
// also runs discovery in two generations of found devices, restarts it every
// 15 minutes, drops peers silent for more than a minute and forwards the
// storage of MAC addresses and advertisement keys to the product store.
class KxBleInterface : public QObject,
                       public KxIf::Interface,
                       public KxBleStorageInterface,
                       public KxScanTransport
{
    Q_OBJECT
    Q_INTERFACES(KxBleStorageInterface)
    Q_PROPERTY(bool powered READ powered NOTIFY poweredChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)

public:
    static constexpr quint16 AnyDeviceId = KxBleDeviceIds::AnyDeviceId;
    static constexpr int ConnectDeferMs = 200;
    static constexpr int ConnectUpdatingMs = 2000;
    static constexpr int ScanRestartMs = 900000;
    static constexpr int LostDevicesCheckMs = 30000;
    static constexpr std::chrono::seconds LostDeviceSilence{60};
    static const QByteArray interfaceName;   // "ble" and a zero byte
    static const QByteArray interfaceProdId; // 00 01 FE FE

    KxBleInterface(BleAdapter& adapter, KxBleStorageInterface& storage,
                   const UpdateFinder* updateFinder, quint8 interfaceId, QObject* parent);
    ~KxBleInterface() override;

    // KxIf::PublisherAbstract.
    bool publishRequest(const KxIf::Message& message) override;
    bool setRequest(const KxIf::Message& message) override;
    int read(KxIf::Message& message) override;

    // KxBleStorageInterface: forwarded unchanged to the storage.
    bool getStoredMacAddress(const QString& address, Mac& mac) override;
    void storeMacAddress(const QString& address, const Mac& mac) override;
    void deleteMacAddress(const QString& macText) override;
    bool getStoredAdvertisementKey(Mac& mac, Key& key) override;
    void storeAdvertisementKey(const Mac& mac, const Key& key) override;
    void deleteAdvertisementKey(const Mac& mac) override;

    // KxScanTransport.
    KxIf::Interface& hubInterface() override { return *this; }
    bool scanActive() const override { return scanning(); }

    // Registers a device object under the requested id (AnyDeviceId: any free
    // one); returns the id given, AnyDeviceId when none is free.
    quint16 registerDevice(KxBleDevice* device, quint16 requestedId);
    void unregisterDeviceId(quint16 deviceId);
    KxBleDevice* device(quint16 deviceId) const { return deviceIds.device(deviceId); }
    void connectToDevice(quint16 deviceId);
    void setUpdateContent(KxIf::Address address, const QByteArray& content) override;

    bool powered() const;
    bool scanning() const;
    BleAdapter& adapter() const { return localDevice; }
    const UpdateFinder* finder() const { return updateFinder; }
    // Where the older dongles found from now on read the boot-loader image
    // they are offered; the one built into the program unless set.
    void setLegacyImagePath(const QString& path) { legacyImage = path; }
    const QString& legacyImagePath() const { return legacyImage; }
    // The device objects of the current and of the previous scan generation.
    const QMap<QString, KxBleDevice*>& currentDevices() const { return foundDevices; }
    const QMap<QString, KxBleDevice*>& previousDevices() const { return previouslyFoundDevices; }

signals:
    void poweredChanged();
    void scanningChanged();

public slots:
    void startScan() override;
    void stopScan() override;
    void resumeScan() override;
    void deviceRootItemSet(KxIf::Address address, KxQItem* rootItem) override;
    void localDeviceHostModeStateChanged(QBluetoothLocalDevice::HostMode state);
    void deviceDiscoveryAgentCanceled();
    void deviceDiscoveryAgentFinished();
    void deviceDiscoveryAgentDeviceDiscovered(const QBluetoothDeviceInfo& info);
    void deviceDiscoveryAgentDeviceUpdated(const QBluetoothDeviceInfo& info,
                                           QBluetoothDeviceInfo::Fields updatedFields);
    void deviceDiscoveryAgentError(QBluetoothDeviceDiscoveryAgent::Error error);
    void checkLostDevices();
    void deviceDestroyed(QObject* object);
    void kxBleDeviceDisconnected();
    void kxBleDeviceRequestConnection();
    void connectUpdating();
    void delayedConnectToDevice();

protected:
    // Merges one advertisement into the cache and hands it to the device
    // object of its address, or creates one.
    void parseDeviceInfo(const QBluetoothDeviceInfo& info);
    // A new device object for an advertisement of an unknown address, null
    // when the advertisement is none of the maker's kinds.
    virtual KxBleDevice* createDevice(const QBluetoothDeviceInfo& cachedInfo);

private:
    void scan(bool clear);
    void answer(const KxIf::Message& request, qint32 result);
    bool answerDeviceZero(const KxIf::Message& request);
    void attachDevice(const QString& address, KxBleDevice* device);
    static bool isConnectedOrConnecting(const KxBleDevice* device);
    void deleteAllDevices();

    BleAdapter& localDevice;
    KxBleStorageInterface& storage;
    const UpdateFinder* updateFinder;
    QMap<QString, KxBleDevice*> foundDevices;
    QMap<QString, KxBleDevice*> previouslyFoundDevices;
    QMap<QString, QBluetoothDeviceInfo> deviceInfos;
    KxBleDeviceIds deviceIds;
    QTimer connectUpdatingTimer;
    QTimer scanRestartTimer;
    QTimer lostDevicesTimer;
    QList<quint16> pendingConnections;
    bool scanRequested = false;
    bool scanStopRequested = false;
    QString legacyImage;
};
