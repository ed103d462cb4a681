#pragma once

#include <QtBluetooth/QBluetoothUuid>
#include <QtBluetooth/QLowEnergyCharacteristic>
#include <QtBluetooth/QLowEnergyService>
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QObject>

// A descriptor of a characteristic as the seam carries it: Qt's descriptor
// type can only be made by its own service, so the seam has its own value.
struct BleDescriptor
{
    QBluetoothUuid uuid;
    QByteArray value;
    // The characteristic it belongs to: every notification descriptor has
    // the same UUID.
    QBluetoothUuid characteristicUuid;

    bool isValid() const { return !uuid.isNull(); }
};

// A characteristic as the seam carries it: its identifier, its properties
// (Qt's bit values), the last value known and its descriptors.
struct BleCharacteristic
{
    QBluetoothUuid uuid;
    QLowEnergyCharacteristic::PropertyTypes properties;
    QByteArray value;
    QList<BleDescriptor> descriptors;

    bool isValid() const { return !uuid.isNull(); }
    BleDescriptor descriptor(const QBluetoothUuid& descriptorUuid) const
    {
        for (const BleDescriptor& d : descriptors) {
            if (d.uuid == descriptorUuid)
                return d;
        }
        return {};
    }
};

Q_DECLARE_METATYPE(BleDescriptor)
Q_DECLARE_METATYPE(BleCharacteristic)

// The seam's GATT service of a connected peer: the calls and signals of Qt's
// service object that the service wrappers use, with Qt's state, error and
// write-mode numbers.
class BleService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~BleService() override;

    virtual QBluetoothUuid serviceUuid() const = 0;
    virtual QLowEnergyService::ServiceState state() const = 0;
    // Details with the values read.
    virtual void discoverDetails() = 0;
    virtual QList<BleCharacteristic> characteristics() const = 0;
    BleCharacteristic characteristic(const QBluetoothUuid& uuid) const;
    virtual void writeCharacteristic(const BleCharacteristic& characteristic,
                                     const QByteArray& value,
                                     QLowEnergyService::WriteMode mode) = 0;
    virtual void writeDescriptor(const BleCharacteristic& characteristic,
                                 const BleDescriptor& descriptor, const QByteArray& value) = 0;
    virtual void readCharacteristic(const BleCharacteristic& characteristic) = 0;

signals:
    void stateChanged(QLowEnergyService::ServiceState state);
    void characteristicChanged(const BleCharacteristic& characteristic, const QByteArray& value);
    void characteristicWritten(const BleCharacteristic& characteristic, const QByteArray& value);
    void characteristicRead(const BleCharacteristic& characteristic, const QByteArray& value);
    void descriptorWritten(const BleDescriptor& descriptor, const QByteArray& value);
    void errorOccurred(QLowEnergyService::ServiceError error);
};
