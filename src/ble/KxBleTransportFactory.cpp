#include "ble/KxBleTransportFactory.h"

#include "ble/BleLog.h"
#include "ble/QtBleAdapter.h"
#include "ble/QtKxBleStack.h"
#include "ble/sim/SimBleAdapter.h"

#include <QtBluetooth/QBluetoothLocalDevice>

KxScanTransport* KxBleTransportFactory::create(quint8 interfaceId, KxBleStorageInterface* storage,
                                               const UpdateFinder* finder, QObject* parent,
                                               std::function<void()> scanningChanged)
{
    if (!storage)
        return nullptr;
    BleAdapter* adapter = nullptr;
    const QString scenario = qEnvironmentVariable(SimulationVariable);
    if (!scenario.isEmpty()) {
        auto* sim = new SimBleAdapter;
        QString error;
        if (!sim->loadScenarioFile(scenario, &error)) {
            tcCritical(lcBleTransport)
                << "Bluetooth simulation scenario" << scenario << "not usable:" << error;
            delete sim;
            return nullptr;
        }
        qCWarning(lcBleTransport).noquote()
            << "[KXIBLE] ***** Bluetooth runs on SIMULATED peers from" << scenario << "*****";
        sim->runInRealTime();
        adapter = sim;
    } else if (QBluetoothLocalDevice::allDevices().isEmpty()) {
        tcInfo(lcBleTransport) << "No Bluetooth adapter";
        return nullptr;
    } else {
        adapter = new QtBleAdapter;
    }
    auto* stack = new QtKxBleStack(*adapter, *storage, finder, interfaceId, parent);
    // Deleted after the stack's own destructor has stopped discovery.
    adapter->setParent(stack);
    if (scanningChanged)
        QObject::connect(stack, &KxBleInterface::scanningChanged, stack,
                         std::move(scanningChanged));
    return stack;
}

KxScanTransport* KxBleTransportFactory::createBluetooth(quint8 interfaceId,
                                                        KxBleStorageInterface* storage,
                                                        const UpdateFinder* finder, QObject* parent,
                                                        std::function<void()> scanningChanged)
{
    return create(interfaceId, storage, finder, parent, std::move(scanningChanged));
}
