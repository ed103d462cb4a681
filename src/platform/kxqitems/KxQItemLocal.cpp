/*
 * Each write is produced in the item itself as Synchronized and reported as taken.
 */
#include "platform/kxqitems/KxQItemLocal.h"

KxQItemLocal::KxQItemLocal(KxQItemProducer* producer) : KxQItem(producer) {}

int KxQItemLocal::setValue(const QVariant& value)
{
    produceValue(value, Synchronized);
    return 0;
}
