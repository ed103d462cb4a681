#pragma once

#include "platform/kxqitems/KxQItemProducer.h"

class DaRaruzPaths;
struct DaRaruzLogicalDevice;

// Produces the items below a logical device's "paths" item: reading one
// asks the peer for that path's value, writing one sends it.
class DaRaruzPathItemProducer : public KxQItemProducer
{
public:
    explicit DaRaruzPathItemProducer(KxQItem* root);
    KxQItem* createItem() override;
    void requestItemValue(KxQItem* item) override;
    int writeItemValue(KxQItem* item, const QVariant& value) override;

    DaRaruzPaths* paths = nullptr;
    DaRaruzLogicalDevice* dev = nullptr;
};
