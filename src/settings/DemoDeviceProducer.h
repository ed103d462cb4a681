#pragma once

#include "platform/kxqitems/KxQItemProducer.h"

// The producer of a demo device: its items are DemoDeviceItems, which answer a
// fresh read with what the device holds.
class DemoDeviceProducer : public KxQItemProducer
{
    Q_OBJECT

public:
    using KxQItemProducer::KxQItemProducer;

    KxQItem* createItem() override;
};
