/*
 * Orders and filters source rows through the two hooks the proxy base calls, filterAcceptsRow()
 * and lessThan(). The setters only store a setting, make the base run the hooks again and then
 * signal the change.
 */
#include "platform/kxqitems/KxQItemSortTableModel.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemTableModel.h"

KxQItemSortTableModel::KxQItemSortTableModel(QObject* parent)
    : QSortFilterProxyModel(parent), m_collator(QLocale())
{
    // Lets a dataChanged from the source filter and sort again, so an item turning Offline drops
    // its row by itself.
    setDynamicSortFilter(true);
    m_collator.setNumericMode(true);
}

void KxQItemSortTableModel::setSourceModel(QAbstractItemModel* model)
{
    if (model == sourceModel())
        return;
    QSortFilterProxyModel::setSourceModel(model);
    if (m_sortColumn >= 0)
        sort(m_sortColumn, Qt::AscendingOrder);
    emit modelChanged();
}

void KxQItemSortTableModel::setFilterFlags(int flags)
{
    if (flags == m_filterFlags)
        return;
    m_filterFlags = flags;
    // The base knows nothing of the flags; they must be stored before this, as it tests the rows
    // against them.
    invalidateFilter();
    emit filterFlagsChanged();
}

void KxQItemSortTableModel::setSortColumn(int column)
{
    if (column == m_sortColumn)
        return;
    m_sortColumn = column;
    sort(column, Qt::AscendingOrder);
    emit sortColumnChanged();
}

bool KxQItemSortTableModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_filterFlags & FilterOffline) {
        const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
        // A source without this role yields null here, and the row is left to the base filter.
        const auto* item = index.data(KxQItemTableModel::ItemRole).value<KxQItem*>();
        if (item && item->state() == KxQItem::Offline)
            return false;
    }
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

bool KxQItemSortTableModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QVariant l = left.data(sortRole());
    const QVariant r = right.data(sortRole());
    const bool lValid = l.isValid() && !l.isNull();
    const bool rValid = r.isValid() && !r.isNull();
    if (lValid != rValid)
        return lValid; // rows without data go last
    if (lValid) {
        const bool lText = l.typeId() == QMetaType::QString;
        const bool rText = r.typeId() == QMetaType::QString;
        if (!lText && !rText) {
            bool lOk = false;
            bool rOk = false;
            const double ln = l.toDouble(&lOk);
            const double rn = r.toDouble(&rOk);
            if (lOk && rOk && ln != rn)
                return ln < rn;
        } else {
            // Also taken when just one side is text: the number 5 and the text "12" compare as "5"
            // and "12", and 5 comes first.
            const int c = m_collator.compare(l.toString(), r.toString());
            if (c != 0)
                return c < 0;
        }
    }
    return left.row() < right.row();
}
