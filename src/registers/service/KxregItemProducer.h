#pragma once

#include "registers/service/KxregItemProperty.h"

#include "platform/kxqitems/KxQItemProducer.h"

#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include <functional>

class KxregItem;

// Makes every item below its root a KxregItem and takes their reads and
// writes. What a read or a write does depends on who publishes the subtree;
// see KxQItemServiceDevice::ItemProducer.
class KxregItemProducer : public KxQItemProducer
{
    Q_OBJECT

public:
    explicit KxregItemProducer(QObject* parent = nullptr);

    KxQItem* createItem() override;

    // The library's generic hooks, for callers that go through the base
    // class; both lead to the typed operations below.
    void requestItemValue(KxQItem* item) override;
    int writeItemValue(KxQItem* item, const QVariant& value) override;

    // The defaults fetch nothing, drop the write and give no properties: a
    // producer without a device behind it.
    virtual void setValue(KxregItem* item, const QVariant& value);
    virtual void requestValue(KxregItem* item);
    virtual KxregItemProperties getProperties(KxregItem* item);

    // A device reached through a gateway has values that no register of it
    // holds, only the gateway's own service of the device: their writes go
    // to that service by path. The writer serves while `owner` lives; it
    // returns false when it cannot send the write.
    using PathWriter = std::function<bool(KxQItem* item, const QVariant& value)>;
    void setPathWriter(QObject* owner, PathWriter writer);
    // False when no writer took the write.
    bool writeByPath(KxQItem* item, const QVariant& value);

private:
    QPointer<QObject> mPathWriterOwner;
    PathWriter mPathWriter;
};
