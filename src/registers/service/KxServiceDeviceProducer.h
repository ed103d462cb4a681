#pragma once

#include "registers/service/KxregItemProducer.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

class KxQItemServiceDevice;

// Publishes one device's subtree: reads go to the device's translator,
// writes to the device service. Owned by the service item, so it lives
// exactly as long as the item; it has no device while none serves the uid.
class KxServiceDeviceProducer : public KxregItemProducer
{
public:
    explicit KxServiceDeviceProducer(QObject* parent = nullptr) : KxregItemProducer(parent) {}

    KxQItemServiceDevice* device() const { return mDevice; }
    void setDevice(KxQItemServiceDevice* device) { mDevice = device; }

    void setValue(KxregItem* item, const QVariant& value) override;
    void requestValue(KxregItem* item) override;
    void itemShown(KxQItem* item) override;
    void itemAwaited(KxQItem* item, KxQItem::Waiter waiter) override;
    KxregItemProperties getProperties(KxregItem* item) override;

private:
    KxQItemServiceDevice* mDevice = nullptr;
};
