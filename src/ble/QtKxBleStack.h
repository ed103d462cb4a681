#pragma once

#include "ble/KxBleInterface.h"

// The Bluetooth transport that the device scanner creates: a connect request
// stops a running scan before anything else, because most adapters cannot
// connect while they scan.
class QtKxBleStack : public KxBleInterface
{
    Q_OBJECT
public:
    QtKxBleStack(BleAdapter& bleAdapter, KxBleStorageInterface& store, const UpdateFinder* finder,
                 quint8 interfaceId, QObject* parent);
    ~QtKxBleStack() override;

    bool setRequest(const KxIf::Message& message) override;
};
