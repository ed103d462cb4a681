#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include <QtCore/QCollator>
#include <QtCore/QSortFilterProxyModel>

// Sorts and filters a table of items (usually a KxQItemTableModel or a model
// over one). Rows sort by the sortRole data of `sortColumn`: numbers by value,
// texts by the collation of the default locale at construction (digits as
// numbers, so "Unit 2" comes before "Unit 10"), rows without data last, ties in
// source order.
// Besides the usual role and pattern filter, filterFlags drop rows by the
// state of their item (role ItemRole of the source).
class KXQITEMS_EXPORT KxQItemSortTableModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* model READ sourceModel WRITE setSourceModel NOTIFY modelChanged)
    Q_PROPERTY(int filterFlags READ filterFlags WRITE setFilterFlags NOTIFY filterFlagsChanged)
    Q_PROPERTY(int sortColumn READ sortColumn WRITE setSortColumn NOTIFY sortColumnChanged)

public:
    enum FilterFlag {
        FilterNone = 0,
        FilterOffline = 0x1, // leave out rows whose item is Offline
    };
    Q_ENUM(FilterFlag)

    explicit KxQItemSortTableModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    int filterFlags() const { return m_filterFlags; }
    void setFilterFlags(int flags);
    // -1: source order. Setting a column sorts by it at once (ascending).
    int sortColumn() const { return m_sortColumn; }
    void setSortColumn(int column);

signals:
    void modelChanged();
    void filterFlagsChanged();
    void sortColumnChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator m_collator;
    int m_filterFlags = FilterNone;
    int m_sortColumn = -1;
};
