#include "ble/QtKxBleStack.h"

#include "transport/KxRegisterIds.h"

QtKxBleStack::QtKxBleStack(BleAdapter& bleAdapter, KxBleStorageInterface& store,
                           const UpdateFinder* finder, quint8 interfaceId, QObject* parent)
    : KxBleInterface(bleAdapter, store, finder, interfaceId, parent)
{
}

QtKxBleStack::~QtKxBleStack() = default;

bool QtKxBleStack::setRequest(const KxIf::Message& message)
{
    // Stopped before the lookup: even a connect for an unknown id stops it.
    if (message.deviceId != 0 && message.registerId == KxReg::Connect && message.length >= 1 &&
        message.data && message.data[0] != 0)
        stopScan();
    return KxBleInterface::setRequest(message);
}
