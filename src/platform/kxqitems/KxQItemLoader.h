#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>

#include "platform/kxqitems/KxQItem.h"

// Stages values for items before they are written (a settings file shown in
// preview before it is applied). addItem() puts an item into state Preview
// with the staged value; commit() writes every staged value; discard() gives
// each item back the value and state it had before.
class KXQITEMS_EXPORT KxQItemLoader : public QObject
{
    Q_OBJECT

public:
    explicit KxQItemLoader(KxQItem* root, QObject* parent = nullptr);
    ~KxQItemLoader() override;

    KxQItem* root() const { return m_root; }

    // Stages `value` for `item`. An invalid value stages nothing (there is
    // nothing to write; the item keeps what it has). Staging an item again
    // replaces the staged value and keeps the value from before the first.
    // With `writeNoValue` the item shows `value` in preview and commit()
    // writes it no value (a register's marker the item cannot be given as
    // a number).
    void addItem(KxQItem* item, const QVariant& value, bool writeNoValue = false);
    // Staged values that differ from the item's value before staging.
    int changeCount() const;
    int count() const { return int(m_entries.size()); }

    // Writes every staged value through KxQItem::setValue (for a device: a
    // register write) and forgets them.
    void commit();
    // Drops every staged value; items still in Preview get their old value and
    // state back.
    void discard();

private:
    struct Entry
    {
        QPointer<KxQItem> item;
        QVariant value;
        QVariant oldValue;
        KxQItem::State oldState;
        bool writeNoValue = false;
    };

    QPointer<KxQItem> m_root;
    QList<Entry> m_entries;
};
