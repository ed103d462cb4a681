#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include "platform/kxqitems/KxQItem.h"

// A plain item that holds what it is given: reading never asks anybody and a
// write is taken at once (stored and produced as Synchronized). Service items
// and the items of producers without a device behind them are of this class.
class KXQITEMS_EXPORT KxQItemLocal : public KxQItem
{
    Q_OBJECT

public:
    explicit KxQItemLocal(KxQItemProducer* producer = nullptr);

    using KxQItem::getValue;
    QVariant getValue() override { return getLocalValue(); }
    int setValue(const QVariant& value) override;
};
