#pragma once

#include "devices/scanner/KxTransportFactory.h"

#include <QtCore/QtGlobal>

#include <functional>

// Makes the Bluetooth transport for the device scanner, on the machine's
// adapter, or on simulated peers when TAMSELO_BLE_SIMULATION names a
// scenario file (src/ble/sim/SimBleAdapter.h); never simulated otherwise.
// Without an adapter and without that switch there is no transport.
class KxBleTransportFactory : public KxTransportFactory
{
public:
    KxScanTransport* createBluetooth(quint8 interfaceId, KxBleStorageInterface* storage,
                                     const UpdateFinder* finder, QObject* parent,
                                     std::function<void()> scanningChanged) override;

    static constexpr const char* SimulationVariable = "TAMSELO_BLE_SIMULATION";

    static KxScanTransport* create(quint8 interfaceId, KxBleStorageInterface* storage,
                                   const UpdateFinder* finder, QObject* parent,
                                   std::function<void()> scanningChanged);
};
