#include "platform/kxqitems/KxQItemResolver.h"

#include "platform/kxqitems/KxQItem.h"

#include <QtCore/QPointer>

KxQItemResolver::KxQItemResolver(KxQItem* root, const QString& uid, bool create, QObject* parent)
    : QObject(parent), m_root(root), m_uid(uid), m_segments(uid.split(u'/', Qt::SkipEmptyParts)),
      m_create(create)
{
}

void KxQItemResolver::start()
{
    if (!m_item)
        resolve();
}

void KxQItemResolver::resolve()
{
    stopWaiting();
    if (!m_root || m_segments.isEmpty())
        return;
    KxQItem* item = m_root;
    for (int i = 0; i < m_segments.size(); ++i) {
        KxQItem* child = item->itemGet(m_segments[i]);
        if (!child) {
            if (m_create && i > 0) {
                child = item->itemGetOrCreate(m_segments.mid(i).join(u'/'), true, false);
                if (child && !child->isRemoved()) {
                    item = child;
                    break;
                }
                // A producer that refuses to create, or a handler that took
                // the new item out again: wait like without `create`.
            }
            m_waitingFor = m_segments[i];
            waitOn(item);
            return;
        }
        item = child;
    }
    m_item = item;
    m_itemRemoved = connect(item, &KxQItem::removedFromTree, this, &KxQItemResolver::onItemRemoved);
    emit resolved(item);
}

void KxQItemResolver::waitOn(KxQItem* item)
{
    m_waitingOn = item;
    m_waitAdded = connect(item, &KxQItem::childAdded, this, &KxQItemResolver::onWaitChildAdded);
    // The level being waited on may itself go; start again from the root.
    if (item != m_root)
        m_waitRemoved = connect(item, &KxQItem::removedFromTree, this, &KxQItemResolver::resolve);
}

void KxQItemResolver::stopWaiting()
{
    disconnect(m_waitAdded);
    disconnect(m_waitRemoved);
    m_waitingOn = nullptr;
    m_waitingFor.clear();
}

void KxQItemResolver::onWaitChildAdded(KxQItem* child)
{
    if (child && child->id() == m_waitingFor)
        resolve();
}

void KxQItemResolver::onItemRemoved()
{
    disconnect(m_itemRemoved);
    KxQItem* old = m_item;
    m_item = nullptr;
    // A receiver of lost() may delete this resolver (a model dropping the row).
    const QPointer<KxQItemResolver> self(this);
    emit lost(old);
    if (self)
        resolve();
}
