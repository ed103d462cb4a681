/*
 * Puts services under the root of the shared item tree and plays the device behind them. A
 * service's producer makes items that consult the tree's switches at every read and write, so a
 * test can change the device's behaviour between steps. Writes from a page land in the tree's
 * record before any switch decides their outcome, while values from the test go straight to the
 * items by uid.
 */
#include "tests/qml/KxQmlTestTree.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLocal.h"
#include "platform/kxqitems/KxQItemProducer.h"
#include "platform/kxqitems/KxQItems.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace {

// A local item that tells the tree what is written to it.
class RecordingItem : public KxQItemLocal
{
public:
    RecordingItem(KxQItemProducer* producer, KxQmlTestTree* tree)
        : KxQItemLocal(producer), m_tree(tree)
    {
    }

    using KxQItemLocal::getValue;
    // A local item never asks anybody; one of a device that answers reads
    // asks its producer like a remote item.
    QVariant getValue() override
    {
        return m_tree->answersReads() ? KxQItem::getValue() : KxQItemLocal::getValue();
    }

    int setValue(const QVariant& value) override
    {
        // Recorded ahead of the refusal check, so a refused write still shows up in writes().
        m_tree->recordWrite(uniqueId(), value);
        if (m_tree->refusesWrites()) {
            produceValue(getLocalValue(), Synchronized);
            return -1;
        }
        // Read once per write: changing the delay later does not move an echo already under way.
        // With 200 the item stays Storing for 200 ms and then takes the value; with -1 no timer
        // starts and it stays Storing.
        const int delay = m_tree->echoDelayMs();
        if (delay == 0)
            return KxQItemLocal::setValue(value);
        setState(Storing);
        if (delay > 0)
            QTimer::singleShot(delay, this, [this, value] { produceValue(value, Synchronized); });
        return 0;
    }

private:
    KxQmlTestTree* m_tree;
};

class RecordingProducer : public KxQItemProducer
{
public:
    explicit RecordingProducer(KxQmlTestTree* tree) : m_tree(tree) {}

    KxQItem* createItem() override { return new RecordingItem(this, m_tree); }

    void requestItemValue(KxQItem* item) override
    {
        if (!m_tree->answersReads())
            return;
        // The item may be deleted before the timer fires, since the timer's context is the tree
        // and not the item.
        QPointer<KxQItem> guarded(item);
        QTimer::singleShot(0, m_tree, [guarded] {
            // A value that came in synchronized since the request stands; answering again would be
            // redundant.
            if (!guarded || guarded->state() == KxQItem::Synchronized)
                return;
            if (guarded->getLocalValue().isValid())
                guarded->produceValue(guarded->getLocalValue(), KxQItem::Synchronized);
            else
                guarded->setState(KxQItem::Offline);
        });
    }

private:
    KxQmlTestTree* m_tree;
};

} // namespace

KxQmlTestTree::KxQmlTestTree(QObject* parent) : QObject(parent) {}

KxQmlTestTree::~KxQmlTestTree()
{
    clear();
}

void KxQmlTestTree::addService(const QString& uid)
{
    auto producer = std::make_unique<RecordingProducer>(this);
    auto* service = new KxQItemLocal(producer.get());
    producer->setServices(service);
    // When the root does not take the uid, the service is deleted here, before its producer goes
    // at the end of the scope.
    if (!KxQItems::getRoot()->itemAddChild(uid, service)) {
        delete service;
        return;
    }
    m_producers.push_back(std::move(producer));
}

void KxQmlTestTree::produce(const QString& uid, const QVariant& value, int state, bool reported)
{
    if (KxQItem* item = KxQItems::getRoot()->itemGetOrCreate(uid, true, false))
        item->produceValue(value, KxQItem::State(state), reported);
}

void KxQmlTestTree::setState(const QString& uid, int state)
{
    // Unlike produce(), this creates nothing: an unknown uid is ignored.
    if (KxQItem* item = KxQItems::getRoot()->itemGet(uid))
        item->setState(KxQItem::State(state));
}

void KxQmlTestTree::produceProperty(const QString& uid, const QString& name, const QVariant& value)
{
    if (KxQItem* item = KxQItems::getRoot()->itemGet(uid))
        item->itemProduceProperty(name.toUtf8().constData(), value);
}

bool KxQmlTestTree::isWatched(const QString& uid) const
{
    const KxQItem* item = KxQItems::getRoot()->itemGet(uid);
    return item && item->isWatched();
}

void KxQmlTestTree::remove(const QString& uid)
{
    KxQItem* item = KxQItems::getRoot()->itemGet(uid);
    if (item && item->itemParent())
        item->itemParent()->itemRemoveChild(item);
}

void KxQmlTestTree::clear()
{
    KxQItem* root = KxQItems::getRoot();
    // Empties the whole root, including items that addService() did not make.
    while (root->itemChildCount() > 0)
        root->itemRemoveChild(root->itemChild(0));
    // Carries out pending deleteLater() calls now, while the producers those items point to still
    // exist; they are freed next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_producers.clear();
    m_writes.clear();
    m_refuseWrites = false;
    m_echoDelayMs = 0;
    m_answerReads = false;
}

void KxQmlTestTree::recordWrite(const QString& uid, const QVariant& value)
{
    m_writes.append(QVariantMap{{QStringLiteral("uid"), uid}, {QStringLiteral("value"), value}});
}
