#include "registers/service/KxregItem.h"

#include "registers/service/KxregItemProducer.h"
#include "registers/service/KxregServiceLog.h"

KxregItem::KxregItem(KxregItemProducer* producer) : KxQItem(producer)
{
    connect(this, &KxQItem::stateChanged, this, [this](State state) {
        if (state != Idle)
            mValueWanted = false;
    });
}

KxregItemProducer* KxregItem::regProducer() const
{
    // Items of this class are only ever made by a KxregItemProducer.
    return static_cast<KxregItemProducer*>(producer());
}

QVariant KxregItem::getValue()
{
    if (state() == Idle) {
        qCDebug(lcKxRegService).noquote() << "[KXITEM] Requesting value:" << uniqueId();
        mValueWanted = true;
        if (KxregItemProducer* p = regProducer())
            p->requestValue(this);
    }
    // No Requested state of our own: the translator moves the item on when the
    // register answers (or says it cannot).
    return KxQItem::getValue(false);
}

int KxregItem::setValue(const QVariant& value)
{
    setState(Storing);
    if (KxregItemProducer* p = regProducer())
        p->setValue(this, value);
    return 0;
}

void KxregItem::afterAdd()
{
    if (KxregItemProducer* p = regProducer())
        mProperties = p->getProperties(this);
}

void KxregItem::reset()
{
    if (state() == Idle)
        return;
    qCDebug(lcKxRegService).noquote()
        << "[KXITEM] Setting to Idle:" << uniqueId() << "watched" << isWatched();
    setState(Idle);
    if (isWatched())
        getValue();
}
