#pragma once

#include "ble/BleController.h"
#include "transport/KxIf.h"

#include <QtBluetooth/QBluetoothAddress>
#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtCore/QObject>

#include <chrono>

class KxBleInterface;
class KxQItem;

// Holds the latest advertisement view of a peer; newer advertisements replace it.
class KxBleDeviceInfo
{
public:
    explicit KxBleDeviceInfo(const QBluetoothDeviceInfo& info) : mInfo(info) {}
    virtual ~KxBleDeviceInfo() = default;
    virtual void setDeviceInfo(const QBluetoothDeviceInfo& info) { mInfo = info; }
    const QBluetoothDeviceInfo& info() const { return mInfo; }

private:
    QBluetoothDeviceInfo mInfo;
};

// The base of every Bluetooth device object: one peer (one address), behind
// which sit one or more logical devices of the hub. It owns the peer's GATT
// controller, turns the controller's signals into hooks for the subclasses,
// and sends notifications and control messages to the hub directly.
class KxBleDevice : public QObject, public KxIf::Publisher, public KxIf::CtrlPublisher
{
    Q_OBJECT
public:
    using TimePoint = std::chrono::nanoseconds;

    KxBleDevice(const QBluetoothDeviceInfo& info, const QBluetoothAddress& localAdapter,
                KxBleInterface& bleInterface, KxIf::SubscriberAbstract* subscriber,
                KxIf::CtrlSubscriberAbstract* ctrlSubscriber);
    ~KxBleDevice() override;

    virtual void ctrlConnected() {}
    virtual void ctrlServiceDiscovered(const QBluetoothUuid& uuid) { Q_UNUSED(uuid) }
    virtual void ctrlDiscoveryFinished() {}
    virtual void ctrlError(QLowEnergyController::Error error) { Q_UNUSED(error) }
    virtual void ctrlDisconnected() {}
    virtual void ctrlStateChanged(QLowEnergyController::ControllerState state) { Q_UNUSED(state) }

    virtual bool isUpdating() const = 0;
    virtual int updateProgress() const = 0;
    virtual void reportRemoved() = 0;
    virtual void reDiscovered() = 0;
    virtual bool isReDiscovered(const QBluetoothDeviceInfo& info) = 0;
    virtual void advertisementUpdate(const QBluetoothDeviceInfo& info) = 0;
    virtual void connectToDevice(unsigned short deviceId) = 0;
    virtual void disconnectFromDevice(unsigned short deviceId) = 0;
    virtual void setUpdateContent(const QByteArray& content) = 0;
    virtual void setRootItem(unsigned short deviceId, KxQItem* root) = 0;

    KxBleDeviceInfo deviceInfo;
    KxBleInterface& bleInterface;
    const quint8 interfaceId;
    BleController* const controller;
    TimePoint lastSeen{0};
    TimePoint lastPublished{0};
    qint16 rssi = 0x7FFF;

    QString addressText() const;
    // One register value (or, with a result, its absence) of one of the
    // peer's logical devices, straight to the hub.
    void notifyValue(quint16 deviceId, quint16 reg, const QByteArray& value,
                     qint32 result = KxIf::Message::Ok);

signals:
    void requestConnection();
    void disconnected();
    void destroy(QObject* object);

protected:
    // Drops the GATT link from the event loop, never inside the caller.
    void disconnectFromController();

private slots:
    void controllerDisconnected();
    void controllerConnected();
    void controllerServiceDiscovered(const QBluetoothUuid& uuid);
    void controllerDiscoveryFinished();
    void controllerError(QLowEnergyController::Error error);
    void controllerStateChanged(QLowEnergyController::ControllerState state);
};
