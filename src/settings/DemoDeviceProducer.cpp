/*
 * Creates demo items, passing itself to each one's constructor.
 */
#include "settings/DemoDeviceProducer.h"

#include "settings/DemoDeviceItem.h"

KxQItem* DemoDeviceProducer::createItem()
{
    return new DemoDeviceItem(this);
}
