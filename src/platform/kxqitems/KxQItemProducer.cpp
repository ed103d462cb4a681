/*
 * Serves a tree without a device: notices about fetching, showing and waiting do nothing, and
 * writes succeed at once.
 */
#include "platform/kxqitems/KxQItemProducer.h"

#include "platform/kxqitems/KxQItemLocal.h"

KxQItemProducer::KxQItemProducer(QObject* parent) : QObject(parent) {}

KxQItem* KxQItemProducer::createItem()
{
    return new KxQItemLocal(this);
}

void KxQItemProducer::requestItemValue(KxQItem*) {}

void KxQItemProducer::itemShown(KxQItem*) {}

void KxQItemProducer::itemAwaited(KxQItem*, KxQItem::Waiter) {}

int KxQItemProducer::writeItemValue(KxQItem* item, const QVariant& value)
{
    // Not setValue(), which would call back into this method.
    item->produceValue(value, KxQItem::Synchronized);
    return 0;
}
