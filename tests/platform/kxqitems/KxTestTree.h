#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"
#include "platform/kxqitems/KxQItems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <memory>

// A producer that records what its items ask of it, the way a device's
// producer would turn reads and writes into register traffic.
class RecordingProducer : public KxQItemProducer
{
public:
    QList<KxQItem*> requests;
    QList<KxQItem*> shown;
    QList<QPair<KxQItem*, QVariant>> writes;
    int writeResult = 0;

    void requestItemValue(KxQItem* item) override { requests.append(item); }
    void itemShown(KxQItem* item) override { shown.append(item); }
    int writeItemValue(KxQItem* item, const QVariant& value) override
    {
        writes.append({item, value});
        item->setState(KxQItem::Storing);
        return writeResult;
    }
    KxQItem* createItem() override { return new KxQItem(this); }
};

// A service under the process-wide root with its own producer; taken out of
// the tree again when the fixture ends.
struct TestService
{
    std::unique_ptr<RecordingProducer> producer = std::make_unique<RecordingProducer>();
    KxQItem* item = nullptr;

    explicit TestService(const QString& uid)
    {
        item = new KxQItemLocal(producer.get());
        producer->setServices(item);
        KxQItems::getRoot()->itemAddChild(uid, item);
    }
    ~TestService()
    {
        if (item->itemParent())
            item->itemParent()->itemRemoveChild(item);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

inline void emptyRoot()
{
    KxQItem* root = KxQItems::getRoot();
    while (root->itemChildCount() > 0)
        root->itemRemoveChild(root->itemChild(0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
