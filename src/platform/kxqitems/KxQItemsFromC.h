#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include "platform/kxqitems/KxItemC.h"
#include "platform/kxqitems/KxQItemProducer.h"

#include <QtCore/QHash>
#include <QtCore/QString>

class KxQItem;

// Mirrors a procedural item tree (KxItemC.h) below the child `id` of a Qt
// item: every C item that gets a value, a formatter or is invalidated shows
// up at its path with its value and its formatter's text; a write to a
// mirrored Qt item goes to kxItemSet, so the C setter judges it, and the Qt
// item changes only when the C side publishes. Qt items below the child with
// no C item behind them hold what they are given.
class KXQITEMS_EXPORT KxQItemsFromC : public KxQItemProducer, private KxItemObserver
{
    Q_OBJECT
public:
    KxQItemsFromC(KxQItem* root, const QString& id, KxItem* cRoot, QObject* parent = nullptr);
    ~KxQItemsFromC() override;

    KxQItem* createItem() override;
    int writeItemValue(KxQItem* item, const QVariant& value) override;

    // The Qt item of a C item below the C root; created when missing.
    KxQItem* mirror(KxItem* item);

    // The conversions both ways.
    static QVariant toQVariant(const KxVariant& value);
    // Texts point into `storage`, which must outlive the variant.
    static KxVariant fromQVariant(const QVariant& value, QByteArray* storage);

private:
    void itemChanged(KxItem* item) override;

    KxItem* mCRoot;
    QHash<KxQItem*, KxItem*> mCItems;
};
