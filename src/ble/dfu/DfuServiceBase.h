#pragma once

#include "BleServiceBase.h"
#include "DfuLog.h"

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

// What both generations of the firmware-update service share: a control
// characteristic whose notifications carry the answers, one characteristic
// the image goes to, and readiness once the notifications are on.
class DfuServiceBase : public BleServiceBase
{
    Q_OBJECT
public:
    using BleServiceBase::BleServiceBase;
    ~DfuServiceBase() override;

    // A wrapper's setup problem, with the same numbers as both services'
    // Error enumerations.
    enum class SetupProblem { None = 0, CharacteristicInvalid = 1, NoNotify = 2 };

protected:
    // Takes the two characteristics from the service; on success connects
    // the service's descriptor, write and change signals to the wrapper (once
    // per wrapper) and switches the control notifications on.
    template <typename Wrapper>
    SetupProblem setUp(Wrapper* wrapper, const QBluetoothUuid& controlUuid,
                       const QBluetoothUuid& imageUuid, BleCharacteristic& controlOut,
                       BleCharacteristic& imageOut)
    {
        const SetupProblem problem =
            takeCharacteristics(controlUuid, imageUuid, controlOut, imageOut);
        if (problem != SetupProblem::None)
            return problem;
        connect(&service, &BleService::descriptorWritten, wrapper, &Wrapper::descriptorWritten,
                Qt::UniqueConnection);
        connect(&service, &BleService::characteristicWritten, wrapper,
                &Wrapper::characteristicWritten, Qt::UniqueConnection);
        connect(&service, &BleService::characteristicChanged, wrapper,
                &Wrapper::characteristicChanged, Qt::UniqueConnection);
        qCInfo(lcBleDfu) << logTag << "Writing notification descriptor";
        service.writeDescriptor(controlOut, controlOut.descriptor(cccdUuid()),
                                QByteArray("\x01\x00", 2));
        return SetupProblem::None;
    }
    // The notification descriptor is written: the wrapper is ready.
    void notificationsOn(const BleDescriptor& descriptor, const QByteArray& value);
    void logWritten(const BleCharacteristic& characteristic, const QByteArray& value) const;
    void logChanged(const QByteArray& value) const;

private:
    static const QBluetoothUuid& cccdUuid();
    SetupProblem takeCharacteristics(const QBluetoothUuid& controlUuid,
                                     const QBluetoothUuid& imageUuid, BleCharacteristic& controlOut,
                                     BleCharacteristic& imageOut);
};
