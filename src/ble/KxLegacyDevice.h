#pragma once

#include "ble/KxBleDevice.h"
#include "ble/dfu/LegacyDfuService.h"
#include "ble/dfu/LegacyUpdater.h"

#include <QtCore/QByteArray>

class BleService;

// An older Bluetooth dongle of the serial port. It reports no values: the
// hub sees a device with a fixed identity and, when the program has a real
// boot-loader image for it (the transport's legacy image path), a mandatory
// update offer; a connection is only made to send that update through the
// legacy DFU service. Once the new image runs, the object reports itself
// removed and asks the transport to delete it; the next scan finds the
// updated dongle like any other advertiser.
class KxLegacyDevice : public KxBleDevice
{
    Q_OBJECT
public:
    static constexpr quint16 ProductId = 0xA184;

    KxLegacyDevice(const QBluetoothDeviceInfo& info, const QBluetoothAddress& localAdapter,
                   KxBleInterface& transport, KxIf::SubscriberAbstract* subscriber,
                   KxIf::CtrlSubscriberAbstract* ctrlSubscriber);
    ~KxLegacyDevice() override;

    // The dongle's application by its name, or its boot loader by its name
    // and the legacy DFU service it advertises.
    static bool validAdvertisement(const QBluetoothDeviceInfo& info);

    void ctrlConnected() override;
    void ctrlDiscoveryFinished() override;
    void ctrlError(QLowEnergyController::Error error) override;
    void ctrlDisconnected() override;
    bool isUpdating() const override;
    int updateProgress() const override;
    void reportRemoved() override;
    void reDiscovered() override;
    bool isReDiscovered(const QBluetoothDeviceInfo& info) override;
    void advertisementUpdate(const QBluetoothDeviceInfo& info) override;
    void connectToDevice(unsigned short deviceId) override;
    void disconnectFromDevice(unsigned short deviceId) override;
    void setUpdateContent(const QByteArray& content) override;
    void setRootItem(unsigned short deviceId, KxQItem* root) override;
    bool publishRequest(const KxIf::Message& request) override;
    bool setRequest(const KxIf::Message& request) override;
    int read(KxIf::Message& message) override;

    // Announces the device (once) and publishes its registers.
    void publishDevice();

    quint16 deviceId() const { return mDeviceId; }
    const ble::dfu::Legacy::Updater& legacyUpdater() const { return updater; }

public slots:
    void dfuServiceStateChanged(BleServiceBase::State newState);
    void updaterStateChanged(ble::dfu::Legacy::Updater::State state);
    void updaterProgressChanged(int perc);

private:
    void control(KxIf::CtrlMessage::Opcode opcode, quint8 progress = 0);
    // The value the dongle holds for a register, or null.
    const QByteArray* value(quint16 reg) const;
    void dropService();

    bool updateRequested = false;
    bool addedReported = false;
    quint16 mDeviceId = 0xFFFF;
    const QByteArray productIdValue;
    QByteArray updateAvailableValue;
    QByteArray udfVersionValue;
    QByteArray advertisedName;
    QByteArray description2;
    ble::dfu::Legacy::Updater updater;
    ble::dfu::Legacy::DfuService* dfuService = nullptr;
    BleService* dfuLowEnergyService = nullptr;
};
