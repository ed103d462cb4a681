#include "ble/DaRaruzPathItemProducer.h"

#include "ble/DaRaruzPaths.h"

#include "platform/kxqitems/KxQItem.h"

DaRaruzPathItemProducer::DaRaruzPathItemProducer(KxQItem* rootItem)
{
    setServices(rootItem);
}

KxQItem* DaRaruzPathItemProducer::createItem()
{
    return new KxQItem(this);
}

void DaRaruzPathItemProducer::requestItemValue(KxQItem* item)
{
    if (paths && dev)
        paths->requestPath(*dev, item);
}

int DaRaruzPathItemProducer::writeItemValue(KxQItem* item, const QVariant& value)
{
    item->setState(KxQItem::Storing);
    if (!paths || !dev)
        return 0;
    return paths->writePath(*dev, item, value);
}
