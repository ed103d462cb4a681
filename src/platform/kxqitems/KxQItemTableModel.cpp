/*
 * Shows items of the tree as table rows and keeps them in step with it. Resolvers and the parent's
 * child signals lead to doInsertItem() and doRemove(), which change the row list together with the
 * watches; watched items then report back, and announceRowsOf() turns that into dataChanged. A new
 * source or new flags go through rebuild(), where m_resetting holds back the row signals because a
 * model reset already encloses the work. Watches are counted, since one item can stand in several
 * rows and columns, and values are requested only in flushRequests().
 */
#include "platform/kxqitems/KxQItemTableModel.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemResolver.h"
#include "platform/kxqitems/KxQItems.h"

#include <algorithm>
#include <utility>

KxQItemTableModel::KxQItemTableModel(QObject* parent) : KxQItemTableModel(0, parent) {}

KxQItemTableModel::KxQItemTableModel(int flags, QObject* parent)
    : QAbstractTableModel(parent), m_flags(flags)
{
}

KxQItemTableModel::~KxQItemTableModel()
{
    // Sources go first, so that no resolver or parent signal can add a row while the watches are
    // released.
    dropSources();
    const QList<KxQItem*> watched = m_watchCount.keys();
    // One removeWatcher() per item whatever its count, because watch() calls addWatcher() only on
    // the step from 0 to 1.
    for (KxQItem* item : watched) {
        disconnect(item, nullptr, this, nullptr);
        item->removeWatcher();
    }
}

int KxQItemTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KxQItemTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_columns.isEmpty() ? 1 : int(m_columns.size());
}

KxQItem* KxQItemTableModel::rowItem(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

// An empty name or "." means the row's own item. value() also yields an empty name past the end of
// the list, which is how column 0 works while no columns are set. The result is null for an empty
// row or a missing child.
KxQItem* KxQItemTableModel::columnItem(KxQItem* row, int column) const
{
    if (!row)
        return nullptr;
    const QString name = m_columns.value(column);
    if (name.isEmpty() || name == QLatin1String("."))
        return row;
    return row->itemGet(name);
}

QVariant KxQItemTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    KxQItem* row = m_rows[index.row()];
    // Answered before the column lookup, so each column gives the row's item, and an empty row
    // gives a null pointer rather than an invalid value.
    if (role == ItemRole)
        return QVariant::fromValue(row);
    // Held values only: a read from a view must not change an item's state
    // (and so emit dataChanged) in the middle of painting or sorting.
    const KxQItem* item = columnItem(row, index.column());
    if (!item)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return item->getText();
    case ValueRole:
        return item->getLocalValue();
    case StateRole:
        return int(item->state());
    case UniqueIdRole:
        return item->uniqueId();
    case IdRole:
        return item->id();
    default:
        return QVariant();
    }
}

QVariant KxQItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns.value(section);
}

QHash<int, QByteArray> KxQItemTableModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractTableModel::roleNames();
    names.insert(UniqueIdRole, "uniqueId");
    names.insert(IdRole, "id");
    names.insert(ValueRole, "value");
    names.insert(TextRole, "text");
    names.insert(StateRole, "state");
    names.insert(ItemRole, "item");
    return names;
}

void KxQItemTableModel::setUid(const QString& uid)
{
    // The source kind is compared too: after setUids(), setting the same uid as before must still
    // switch back to the parent's children.
    if (m_source == Source::Parent && uid == m_uid)
        return;
    m_uid = uid;
    m_source = Source::Parent;
    rebuild();
    emit uidChanged();
}

void KxQItemTableModel::setUids(const QStringList& uids)
{
    if (m_source == Source::List && uids == m_uids)
        return;
    m_uids = uids;
    m_source = Source::List;
    rebuild();
    emit uidsChanged();
}

void KxQItemTableModel::setFlags(int flags)
{
    if (flags == m_flags)
        return;
    m_flags = flags;
    // Rows placed from outside have no source to be built from again; rebuild() would just drop
    // them.
    if (m_source != Source::External)
        rebuild();
    emit flagsChanged();
}

void KxQItemTableModel::setColumns(const QStringList& columns)
{
    if (columns == m_columns)
        return;
    beginResetModel();
    // The list is emptied first because unwatchRow() releases column items only once their row
    // item is in no row.
    const QList<KxQItem*> rows = std::exchange(m_rows, {});
    for (KxQItem* row : rows)
        if (row)
            unwatchRow(row);
    // Must be set before the rows are watched again: watchColumns() reads the names, and watch()
    // connects childAdded only if there are columns.
    m_columns = columns;
    m_rows = rows;
    for (KxQItem* row : rows)
        if (row)
            watchRow(row);
    endResetModel();
    flushRequests();
    emit columnsChanged();
}

void KxQItemTableModel::clear()
{
    beginResetModel();
    // Resolvers are dropped along with the rows, otherwise one still waiting could insert a row
    // later.
    dropSources();
    const QList<KxQItem*> rows = m_rows;
    m_rows.clear();
    for (KxQItem* row : rows)
        if (row)
            unwatchRow(row);
    endResetModel();
}

void KxQItemTableModel::remove(int row)
{
    if (row >= 0 && row < m_rows.size())
        doRemove(row);
}

void KxQItemTableModel::setupValueChanges(KxQItem* item, int flags, int row)
{
    Q_UNUSED(flags)
    doInsertItem(item, std::clamp(row, 0, int(m_rows.size())));
}

void KxQItemTableModel::doInsertItem(KxQItem* item, int row)
{
    // Out-of-range rows are moved to the nearest end: with 3 rows, 9 becomes 3 (append) and -1
    // becomes 0. A null item is allowed and makes an empty row without a watch.
    row = std::clamp(row, 0, int(m_rows.size()));
    if (!m_resetting)
        beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, item);
    if (item)
        watchRow(item);
    if (!m_resetting) {
        endInsertRows();
        flushRequests();
    }
}

void KxQItemTableModel::doRemove(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    if (!m_resetting)
        beginRemoveRows(QModelIndex(), row, row);
    // Taken out before unwatchRow(), which looks in m_rows to see whether the item still stands in
    // another row.
    KxQItem* item = m_rows.takeAt(row);
    if (item)
        unwatchRow(item);
    if (!m_resetting)
        endRemoveRows();
}

// --- sources ---------------------------------------------------------------

void KxQItemTableModel::rebuild()
{
    beginResetModel();
    m_resetting = true;
    // The old resolvers must be gone before the rows are, so that none of them reports into the
    // new list.
    dropSources();
    const QList<KxQItem*> rows = m_rows;
    m_rows.clear();
    for (KxQItem* row : rows)
        if (row)
            unwatchRow(row);

    const bool create = !(m_flags & DontAddItem);
    KxQItem* root = KxQItems::getRoot();
    if (m_source == Source::Parent) {
        if (m_uid.split(u'/', Qt::SkipEmptyParts).isEmpty()) {
            // An empty path, or one of slashes only, means the root itself, which needs no
            // resolver.
            attachParent(root);
        } else {
            m_parentResolver = std::make_unique<KxQItemResolver>(root, m_uid, create);
            connect(m_parentResolver.get(), &KxQItemResolver::resolved, this,
                    &KxQItemTableModel::attachParent);
            connect(m_parentResolver.get(), &KxQItemResolver::lost, this,
                    &KxQItemTableModel::detachParent);
            m_parentResolver->start();
        }
    } else if (m_source == Source::List) {
        // Sized before any resolver starts, because start() can emit resolved() at once and
        // onListResolved() ignores entries outside this list.
        m_listItems = QList<KxQItem*>(m_uids.size(), nullptr);
        for (int i = 0; i < m_uids.size(); ++i) {
            auto resolver = std::make_unique<KxQItemResolver>(root, m_uids[i], create);
            connect(resolver.get(), &KxQItemResolver::resolved, this,
                    [this, i](KxQItem* item) { onListResolved(i, item); });
            connect(resolver.get(), &KxQItemResolver::lost, this, &KxQItemTableModel::onListLost);
            m_listResolvers.push_back(std::move(resolver));
        }
        for (const auto& resolver : m_listResolvers)
            resolver->start();
    }
    // Cleared before the reset ends, so that a row change set off by a receiver of the reset
    // signal is announced as usual.
    m_resetting = false;
    endResetModel();
    flushRequests();
}

void KxQItemTableModel::dropSources()
{
    if (m_parentItem) {
        // Just these two connections are cut; the item may also be watched as a row or column, and
        // that watch has to survive.
        disconnect(m_parentItem, &KxQItem::childAdded, this,
                   &KxQItemTableModel::onParentChildAdded);
        disconnect(m_parentItem, &KxQItem::childAboutToBeRemoved, this,
                   &KxQItemTableModel::onParentChildAboutToBeRemoved);
        m_parentItem = nullptr;
    }
    m_parentResolver.reset();
    m_listResolvers.clear();
    m_listItems.clear();
}

bool KxQItemTableModel::accepts(const KxQItem* child) const
{
    // Neither bit set means no restriction. With AddLeaves alone a leaf passes and an item with
    // children does not; with both bits each passes.
    const int mask = m_flags & (AddLeaves | AddNonLeaves);
    if (mask == 0)
        return true;
    return child->isLeaf() ? (mask & AddLeaves) : (mask & AddNonLeaves);
}

// Gives the first row whose id is not smaller: with rows "A" and "C", a child "B" gets row 1. Ids
// compare as text, so "10" stands before "2". The rows must already be in this order.
int KxQItemTableModel::parentRowFor(const KxQItem* child) const
{
    // Rows of a parent keep the tree's order: by id.
    const auto it = std::lower_bound(
        m_rows.begin(), m_rows.end(), child,
        [](const KxQItem* a, const KxQItem* b) { return a && (!b || a->id() < b->id()); });
    return int(it - m_rows.begin());
}

void KxQItemTableModel::attachParent(KxQItem* parentItem)
{
    m_parentItem = parentItem;
    connect(parentItem, &KxQItem::childAdded, this, &KxQItemTableModel::onParentChildAdded);
    connect(parentItem, &KxQItem::childAboutToBeRemoved, this,
            &KxQItemTableModel::onParentChildAboutToBeRemoved);
    // A copy, so children added while rows are inserted do not disturb the loop; they arrive
    // through childAdded, connected above.
    const std::vector<KxQItem*> children = parentItem->itemChildren();
    for (KxQItem* child : children)
        if (accepts(child))
            doInsertItem(child, parentRowFor(child));
}

void KxQItemTableModel::detachParent()
{
    if (m_parentItem) {
        disconnect(m_parentItem, nullptr, this, nullptr);
        // Cleared before the rows go, or unwatch() could connect the lost parent again.
        m_parentItem = nullptr;
    }
    // From the end upwards, so the remaining row numbers stay valid.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row)
        doRemove(row);
}

void KxQItemTableModel::onParentChildAdded(KxQItem* child)
{
    // The second test keeps a child that already has a row from getting another.
    if (accepts(child) && !m_rows.contains(child))
        doInsertItem(child, parentRowFor(child));
}

void KxQItemTableModel::onParentChildAboutToBeRemoved(KxQItem* child)
{
    // A child that accepts() turned away has no row and gives -1.
    const int row = int(m_rows.indexOf(child));
    if (row >= 0)
        doRemove(row);
}

// Places the item by its position in the uid list, counting only earlier entries that have a row.
// For uids a, b, c with a missing, b gets row 0; when a turns up it takes row 0 and b moves to row
// 1, so c then gets row 2.
void KxQItemTableModel::onListResolved(int entry, KxQItem* item)
{
    if (entry < 0 || entry >= m_listItems.size())
        return;
    m_listItems[entry] = item;
    int row = 0;
    for (int i = 0; i < entry; ++i)
        if (m_listItems[i] && m_rows.contains(m_listItems[i]))
            ++row;
    doInsertItem(item, row);
}

void KxQItemTableModel::onListLost(KxQItem* item)
{
    // A uid listed twice has two entries for one item. Both are cleared on the first lost(), while
    // each lost() removes one row.
    for (KxQItem*& entry : m_listItems)
        if (entry == item)
            entry = nullptr;
    const int row = int(m_rows.indexOf(item));
    if (row >= 0)
        doRemove(row);
}

// --- watching --------------------------------------------------------------

void KxQItemTableModel::watchRow(KxQItem* item)
{
    // Counted once per row, whereas the column items are watched only for the first row of the
    // same item.
    watch(item);
    if (!m_rowColumns.contains(item)) {
        m_rowColumns.insert(item, {});
        watchColumns(item);
    }
}

void KxQItemTableModel::watchColumns(KxQItem* rowItem)
{
    QList<KxQItem*>& columns = m_rowColumns[rowItem];
    for (int c = 0; c < m_columns.size(); ++c) {
        KxQItem* item = columnItem(rowItem, c);
        // Skipping items already listed makes a repeated call add only what is new, which
        // onRowChildAdded() relies on. The row's own item is watched by watchRow() already.
        if (!item || item == rowItem || columns.contains(item))
            continue;
        columns.append(item);
        m_columnRows.insert(item, rowItem);
        watch(item);
    }
}

void KxQItemTableModel::unwatchRow(KxQItem* item)
{
    // The caller has to take the item out of m_rows first. If it stood in two rows, the first call
    // only lowers its count, and the second also releases the column items.
    if (!m_rows.contains(item)) {
        const QList<KxQItem*> columns = m_rowColumns.take(item);
        for (KxQItem* column : columns) {
            m_columnRows.remove(column, item);
            unwatch(column);
        }
    }
    unwatch(item);
}

void KxQItemTableModel::watch(KxQItem* item)
{
    int& count = m_watchCount[item];
    // Connecting again for a second row or column would deliver each change twice.
    if (count++ > 0)
        return;
    item->addWatcher();
    connect(item, &KxQItem::valueChanged, this, &KxQItemTableModel::onWatchedChanged);
    connect(item, &KxQItem::textChanged, this, &KxQItemTableModel::onWatchedChanged);
    connect(item, &KxQItem::stateChanged, this, &KxQItemTableModel::onWatchedChanged);
    connect(item, &KxQItem::removedFromTree, this, &KxQItemTableModel::onWatchedRemoved);
    if (!m_columns.isEmpty())
        connect(item, &KxQItem::childAdded, this, &KxQItemTableModel::onRowChildAdded);
    // Asked for its value once the row is in place (flushRequests), so a
    // state change it causes reaches views as an ordinary dataChanged.
    m_toRequest.append(item);
}

void KxQItemTableModel::unwatch(KxQItem* item)
{
    auto it = m_watchCount.find(item);
    // Nothing is released until the last user is gone: a count of 2 drops to 1 here and returns.
    if (it == m_watchCount.end() || --it.value() > 0)
        return;
    m_watchCount.erase(it);
    // Takes back a request not yet sent, so no value is fetched for an item that is no longer
    // shown.
    m_toRequest.removeAll(item);
    disconnect(item, nullptr, this, nullptr);
    item->removeWatcher();
    // The uid parent may also be a watched item; keep following it.
    if (item == m_parentItem) {
        connect(item, &KxQItem::childAdded, this, &KxQItemTableModel::onParentChildAdded);
        connect(item, &KxQItem::childAboutToBeRemoved, this,
                &KxQItemTableModel::onParentChildAboutToBeRemoved);
    }
}

void KxQItemTableModel::flushRequests()
{
    // The list is taken over before the loop because getValue() can change states and lead to new
    // rows, whose requests then go into a fresh list. The check below comes before the item is
    // used, as an earlier request may have led to its release.
    const QList<KxQItem*> items = std::exchange(m_toRequest, {});
    for (KxQItem* item : items)
        if (m_watchCount.contains(item) && !item->isRemoved())
            item->getValue();
}

// Reports the full width of each row where the item is the row itself, then of each row that shows
// it in a column. An item can have several rows, so neither search stops at the first match.
void KxQItemTableModel::announceRowsOf(KxQItem* item)
{
    const int last = columnCount() - 1;
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows[row] == item)
            emit dataChanged(index(row, 0), index(row, last));
    const QList<KxQItem*> owners = m_columnRows.values(item);
    for (KxQItem* owner : owners)
        for (int row = 0; row < m_rows.size(); ++row)
            if (m_rows[row] == owner)
                emit dataChanged(index(row, 0), index(row, last));
}

void KxQItemTableModel::onWatchedChanged()
{
    announceRowsOf(static_cast<KxQItem*>(sender()));
}

void KxQItemTableModel::onWatchedRemoved()
{
    // Rows of `uid` and `uids` are gone already (childAboutToBeRemoved, the
    // resolver's lost()); what is left is a row placed from outside, or a
    // column item. Neither may be touched after this: the item is deleted
    // when the event loop runs again.
    auto* item = static_cast<KxQItem*>(sender());
    const int last = columnCount() - 1;
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row] == item) {
            // The row stays as an empty one, so the numbers of the rows around it do not shift. It
            // is emptied before unwatchRow(), which checks m_rows.
            m_rows[row] = nullptr;
            unwatchRow(item);
            emit dataChanged(index(row, 0), index(row, last));
        }
    }
    const QList<KxQItem*> owners = m_columnRows.values(item);
    for (KxQItem* owner : owners) {
        // Once forgotten here, a new child of the same name can be picked up by onRowChildAdded().
        // Each owner holds one count on the item, hence one unwatch() per owner.
        m_rowColumns[owner].removeAll(item);
        m_columnRows.remove(item, owner);
        unwatch(item);
        announceRowsOf(owner);
    }
}

void KxQItemTableModel::onRowChildAdded(KxQItem*)
{
    // A column item may just have appeared below a row.
    auto* rowItem = static_cast<KxQItem*>(sender());
    if (!m_rowColumns.contains(rowItem))
        return;
    // A growing list is the sign that the new child belongs to a column; other children cause no
    // dataChanged.
    const qsizetype before = m_rowColumns[rowItem].size();
    watchColumns(rowItem);
    if (m_rowColumns[rowItem].size() != before) {
        announceRowsOf(rowItem);
        flushRequests();
    }
}
