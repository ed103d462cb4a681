#include "registers/service/KxregItemProducer.h"

#include "registers/service/KxregItem.h"

KxregItemProducer::KxregItemProducer(QObject* parent) : KxQItemProducer(parent) {}

KxQItem* KxregItemProducer::createItem()
{
    return new KxregItem(this);
}

void KxregItemProducer::requestItemValue(KxQItem* item)
{
    if (auto* regItem = qobject_cast<KxregItem*>(item))
        requestValue(regItem);
}

int KxregItemProducer::writeItemValue(KxQItem* item, const QVariant& value)
{
    if (auto* regItem = qobject_cast<KxregItem*>(item)) {
        setValue(regItem, value);
        return 0;
    }
    return KxQItemProducer::writeItemValue(item, value);
}

void KxregItemProducer::setValue(KxregItem*, const QVariant&) {}

void KxregItemProducer::requestValue(KxregItem*) {}

KxregItemProperties KxregItemProducer::getProperties(KxregItem*)
{
    return {};
}

void KxregItemProducer::setPathWriter(QObject* owner, PathWriter writer)
{
    mPathWriterOwner = owner;
    mPathWriter = std::move(writer);
}

bool KxregItemProducer::writeByPath(KxQItem* item, const QVariant& value)
{
    return mPathWriterOwner && mPathWriter && mPathWriter(item, value);
}
