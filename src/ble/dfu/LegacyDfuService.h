#pragma once

#include "BleServiceBase.h"

namespace Legacy {

// The chip vendor's legacy DFU service of the older dongles: available once
// its details are discovered with the control point and packet
// characteristics it needs.
class DfuService : public BleServiceBase
{
    Q_OBJECT
public:
    // A reference, so that it is bound before any static initialiser reads it.
    static const QBluetoothUuid& ServiceUuid;

    DfuService(BleService& service, const char* logTag);
    ~DfuService() override;

signals:
    void startDfuNotify(const QByteArray& value);
    void initPacketNotify(const QByteArray& value);
    void packetNotify(const QByteArray& value);
    void imageSendNotify(const QByteArray& value);
    void validateNotify(const QByteArray& value);

private slots:
    void serviceStateChanged(QLowEnergyService::ServiceState state);
};

} // namespace Legacy
