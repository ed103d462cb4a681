#pragma once

#include "registers/service/KxregItemProperty.h"

#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QVariant>

class KxregItemProducer;

// An item below a device's service item. Reading an Idle item asks the
// producer to fetch the register(s) behind it; writing puts it in Storing and
// hands the value to the producer. The item takes a value only when somebody
// produces it (the translator on the device's answer, or the device service
// for its own items).
class KxregItem : public KxQItem
{
    Q_OBJECT

public:
    explicit KxregItem(KxregItemProducer* producer);

    using KxQItem::getValue;
    QVariant getValue() override;
    int setValue(const QVariant& value) override;

    KxregItemProperties properties() const { return mProperties; }

    // Back to Idle so the value is fetched again; a watched item asks at once.
    void reset();

    // A read was asked for while the item was Idle and the item has not left
    // Idle since: a request that found no device to serve it is still owed.
    bool valueWanted() const { return mValueWanted; }

    KxregItemProducer* regProducer() const;

protected:
    void afterAdd() override;

private:
    KxregItemProperties mProperties;
    bool mValueWanted = false;
};
