#pragma once

#include "ble/BleService.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>

// One GATT service of a simulated peer: its characteristics from a table,
// writes and descriptor writes confirmed from the event loop, notifications
// pushed by the peer (or a test), and every write kept in a log. Faults: the
// next write with response fails, the service becomes invalid.
//
// Table: { "uuid": "...", "characteristics": [ { "uuid": "...",
//          "properties": [ "read", "write", "writeNoResponse", "notify", "indicate" ],
//          "value": "hex", "notifyDescriptor": true } ] }
class SimBleService : public BleService
{
    Q_OBJECT
public:
    struct Write
    {
        QBluetoothUuid characteristic;
        QByteArray value;
        QLowEnergyService::WriteMode mode;
    };

    SimBleService(const QBluetoothUuid& uuid, const QList<BleCharacteristic>& characteristics,
                  QObject* parent);
    static QList<BleCharacteristic> characteristicsFromJson(const QJsonObject& table);

    QBluetoothUuid serviceUuid() const override { return mUuid; }
    QLowEnergyService::ServiceState state() const override { return mState; }
    void discoverDetails() override;
    QList<BleCharacteristic> characteristics() const override { return mCharacteristics; }
    void writeCharacteristic(const BleCharacteristic& characteristic, const QByteArray& value,
                             QLowEnergyService::WriteMode mode) override;
    void writeDescriptor(const BleCharacteristic& characteristic, const BleDescriptor& descriptor,
                         const QByteArray& value) override;
    void readCharacteristic(const BleCharacteristic& characteristic) override;

    // The peer's side.
    void notify(const QBluetoothUuid& characteristic, const QByteArray& value);
    void setValue(const QBluetoothUuid& characteristic, const QByteArray& value);
    void failNextWrite() { mFailNextWrite = true; }
    void invalidate();
    // Discovered at once (true) or only after discoverDetails() (false).
    void setDiscovered(bool discovered);

    QList<Write> writes;

signals:
    // Every write the service takes, before it is confirmed.
    void written(const QBluetoothUuid& characteristic, const QByteArray& value);

private:
    BleCharacteristic* find(const QBluetoothUuid& uuid);
    void setState(QLowEnergyService::ServiceState state);

    QBluetoothUuid mUuid;
    QList<BleCharacteristic> mCharacteristics;
    QLowEnergyService::ServiceState mState = QLowEnergyService::RemoteService;
    bool mFailNextWrite = false;
};
