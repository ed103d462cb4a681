#include "platform/kxqitems/KxQItemLoader.h"

#include <utility>

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    return a.metaType() == b.metaType() && a == b;
}

} // namespace

KxQItemLoader::KxQItemLoader(KxQItem* root, QObject* parent) : QObject(parent), m_root(root) {}

KxQItemLoader::~KxQItemLoader()
{
    discard();
}

void KxQItemLoader::addItem(KxQItem* item, const QVariant& value, bool writeNoValue)
{
    if (!item || !value.isValid())
        return;
    Entry* entry = nullptr;
    for (Entry& e : m_entries)
        if (e.item == item)
            entry = &e;
    if (!entry) {
        m_entries.append({item, value, item->getLocalValue(), item->state(), writeNoValue});
        entry = &m_entries.last();
    }
    entry->value = value;
    entry->writeNoValue = writeNoValue;
    item->produceValue(value, KxQItem::Preview);
}

int KxQItemLoader::changeCount() const
{
    int changes = 0;
    for (const Entry& e : m_entries)
        if (e.item && !sameValue(e.value, e.oldValue))
            ++changes;
    return changes;
}

void KxQItemLoader::commit()
{
    const QList<Entry> entries = std::exchange(m_entries, {});
    for (const Entry& e : entries) {
        if (!e.item || e.item->isRemoved())
            continue;
        // Back to the device's value first: the item shows the written value
        // only once somebody produces it (the device's read-back).
        if (e.item->state() == KxQItem::Preview)
            e.item->produceValue(e.oldValue, e.oldState);
        // A value the device holds already is not written again: applying a
        // file changes only what differs.
        if (e.oldState == KxQItem::Synchronized && sameValue(e.value, e.oldValue))
            continue;
        e.item->setValue(e.writeNoValue ? QVariant() : e.value);
    }
}

void KxQItemLoader::discard()
{
    const QList<Entry> entries = std::exchange(m_entries, {});
    for (const Entry& e : entries)
        if (e.item && e.item->state() == KxQItem::Preview)
            e.item->produceValue(e.oldValue, e.oldState);
}
