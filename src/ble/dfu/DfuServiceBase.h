#pragma once

#include "ble/BleServiceBase.h"
#include "ble/dfu/DfuLog.h"

#include <QtBluetooth/QBluetoothUuid>
#include <QtCore/QByteArray>

#include <initializer_list>

// A short request or answer of the firmware-update protocols, byte by byte.
inline QByteArray dfuBytes(std::initializer_list<quint8> values)
{
    QByteArray bytes;
    for (const quint8 v : values)
        bytes.append(char(v));
    return bytes;
}

namespace ble::dfu {

// What both generations of the firmware-update service share: a control
// characteristic whose notifications carry the answers, one characteristic
// the image goes to, and readiness once the notifications are on.
class DfuServiceBase : public BleServiceBase
{
    Q_OBJECT
public:
    enum class Error {
        // A notification whose opcode the service does not list.
        Unknown = 0,
        // The control or the image characteristic is missing.
        CharacteristicInvalid = 1,
        // The control characteristic cannot notify, or lacks its
        // configuration descriptor.
        NoNotify = 2,
        ServiceError = 3,
        // A notification too short for its opcode.
        LengthError = 4,
        Unexpected = 5,
    };
    Q_ENUM(Error)

    using BleServiceBase::BleServiceBase;
    ~DfuServiceBase() override;

    // Requests are written here; answers are notified here.
    BleCharacteristic control;

signals:
    void error(DfuServiceBase::Error error);

public slots:
    // The notification descriptor is written: the wrapper is ready.
    void descriptorWritten(const BleDescriptor& descriptor, const QByteArray& newValue);
    void characteristicWritten(const BleCharacteristic& characteristic, const QByteArray& newValue);

protected:
    // Once per wrapper, so that owners of either habit (setting up
    // themselves, or leaving it to the wrapper) end with one setup: takes
    // the two characteristics, connects the service's signals (changes to
    // the wrapper's parser) and switches the control notifications on; a
    // missing part is an error and leaves the wrapper not ready.
    template <typename Wrapper>
    void setUpOnce(Wrapper* wrapper, const QBluetoothUuid& controlUuid,
                   const QBluetoothUuid& imageUuid, BleCharacteristic& imageOut)
    {
        if (characteristicsTaken)
            return;
        if (!takeCharacteristics(controlUuid, imageUuid, imageOut))
            return;
        connect(&service, &BleService::characteristicChanged, wrapper,
                &Wrapper::characteristicChanged, Qt::UniqueConnection);
        notificationsOn();
    }
    void logChanged(const QByteArray& value) const;

private:
    static const QBluetoothUuid& cccdUuid();
    bool takeCharacteristics(const QBluetoothUuid& controlUuid, const QBluetoothUuid& imageUuid,
                             BleCharacteristic& imageOut);
    void notificationsOn();

    bool characteristicsTaken = false;
};

} // namespace ble::dfu
