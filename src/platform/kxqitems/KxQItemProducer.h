#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

#include "platform/kxqitems/KxQItem.h"

// Publishes one subtree of the item tree (for a device: its service item and
// everything below). Every item created below an item of this producer comes
// from createItem(), so a producer decides the class of its items; the items
// call back into it to fetch and to write values.
class KXQITEMS_EXPORT KxQItemProducer : public QObject
{
    Q_OBJECT

public:
    explicit KxQItemProducer(QObject* parent = nullptr);

    // Root item of what this producer publishes; null until set.
    virtual KxQItem* services() const { return m_services; }
    void setServices(KxQItem* root) { m_services = root; }

    // A new item of this producer, not yet in the tree (the tree adds it).
    // The default makes a KxQItemLocal.
    virtual KxQItem* createItem();

    // An Idle item was asked for its value (KxQItem::getValue()). The default
    // fetches nothing.
    virtual void requestItemValue(KxQItem* item);
    // An item was written (KxQItem::setValue()); the result is handed back to
    // the writer, 0 meaning taken. The default keeps the value in the item
    // (Synchronized), as a tree without a device behind it would.
    virtual int writeItemValue(KxQItem* item, const QVariant& value);
    // An item got its first viewer (KxQItem::addViewer()). The default does
    // nothing: without a line behind the tree no read waits.
    virtual void itemShown(KxQItem* item);
    // Somebody waits for the value of a requested item
    // (KxQItem::awaitValue()). The default does nothing, as above.
    virtual void itemAwaited(KxQItem* item, KxQItem::Waiter waiter);

private:
    KxQItem* m_services = nullptr;
};
