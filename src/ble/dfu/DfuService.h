#pragma once

#include "BleServiceBase.h"

#include <QtBluetooth/QBluetoothUuid>

// The firmware-update service of a current peer running its boot loader.
// This is the least form the smart device needs: it only holds the service.
class DfuService : public BleServiceBase
{
    Q_OBJECT
public:
    static const QBluetoothUuid ServiceUuid;

    explicit DfuService(BleService& bleService);
    ~DfuService() override;
};
