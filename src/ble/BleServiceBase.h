#pragma once

#include "ble/BleService.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>

// The common base of every wrapper of one GATT service of a connected peer:
// a write queue with at most one write with response outstanding and paced
// writes without response (three of four on the next event-loop pass, every
// fourth after 10 ms, so a burst never floods the adapter), and the service
// state that the device objects follow.
class BleServiceBase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
public:
    enum State { Initial = 0, Available = 1, NotAvailable = 2 };
    Q_ENUM(State)

    static constexpr int PacedWriteDelayMs = 10;

    // A child of `service`: both go together.
    BleServiceBase(BleService& service, const char* logTag);
    ~BleServiceBase() override;

    State state() const { return mState; }
    void writeCharacteristic(const BleCharacteristic& characteristic, const QByteArray& value);

signals:
    void stateChanged(BleServiceBase::State newState);
    void writeError();
    void doPerformQueuedWrite();

protected slots:
    virtual void serviceError(QLowEnergyService::ServiceError error);

protected:
    void setState(State state);

    BleService& service;
    const char* const logTag;

private slots:
    void serviceCharacteristicWritten(const BleCharacteristic& info, const QByteArray& value);
    void performQueuedWrite();

private:
    struct WriteAction
    {
        BleCharacteristic characteristic;
        QByteArray value;
    };

    void kick();

    State mState = Initial;
    QList<WriteAction> writeQueue;
    int writesInFlight = 0;
    int writeCount = 0;
};
