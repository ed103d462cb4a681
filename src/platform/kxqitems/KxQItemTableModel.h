#pragma once

#include "platform/kxqitems/KxQItemsExport.h"

#include <QtCore/QAbstractTableModel>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class KxQItem;
class KxQItemResolver;

// A table whose rows are items of the tree. Rows come from one of three places:
// - `uid`: the children of the item at that uid (the empty uid is the root),
//   in the order of their ids, chosen by the flags AddLeaves/AddNonLeaves and
//   following the item as children come and go;
// - `uids`: the items named in the list, in list order (each one that exists);
// - neither: rows that a subclass or owner places with setupValueChanges() and
//   takes out with remove().
// Column 0 is the row item itself unless `columns` names the columns; a
// column name is a path below the row item ("" or "." is the row item). The
// model marks its row and column items watched and asks each for its value
// once, announces their value, text and state changes as dataChanged, and
// keeps Qt's insert/remove protocol as the tree changes.
class KXQITEMS_EXPORT KxQItemTableModel : public QAbstractTableModel
{
    Q_OBJECT
    Q_PROPERTY(QString uid READ uid WRITE setUid NOTIFY uidChanged)
    Q_PROPERTY(QStringList uids READ uids WRITE setUids NOTIFY uidsChanged)
    Q_PROPERTY(int flags READ flags WRITE setFlags NOTIFY flagsChanged)
    Q_PROPERTY(QStringList columns READ columns WRITE setColumns NOTIFY columnsChanged)

public:
    enum Flag {
        // With `uid`: which children become rows. Leaves are items created as
        // value holders (KxQItem::isLeaf); non-leaves are the rest (services,
        // folders). Neither flag set: every child.
        AddLeaves = 0x0004,
        AddNonLeaves = 0x0008,
        // A `uid`/`uids` entry naming an item that does not exist is not
        // created; it becomes a row when it appears. Without the flag, missing
        // items below an existing service are created (services never are).
        DontAddItem = 0x1000,
    };
    Q_ENUM(Flag)

    enum Role {
        UniqueIdRole = Qt::UserRole + 1, // the cell item's uid
        IdRole,                          // the cell item's id
        ValueRole,                       // the cell item's held value
        TextRole,                        // the cell item's text (also the display role)
        StateRole,                       // the cell item's state, as an integer
        ItemRole = Qt::UserRole + 7,     // the row's KxQItem*, whatever the column
    };
    Q_ENUM(Role)

    explicit KxQItemTableModel(QObject* parent = nullptr);
    explicit KxQItemTableModel(int flags, QObject* parent = nullptr);
    ~KxQItemTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString uid() const { return m_uid; }
    void setUid(const QString& uid);
    QStringList uids() const { return m_uids; }
    void setUids(const QStringList& uids);
    // The model's flags; flags(index) stays the item-model flags of a cell.
    using QAbstractTableModel::flags;
    int flags() const { return m_flags; }
    virtual void setFlags(int flags);
    QStringList columns() const { return m_columns; }
    void setColumns(const QStringList& columns);

    // The item of a row; null for a row out of range or whose item left the
    // tree while placed by setupValueChanges().
    KxQItem* rowItem(int row) const;

    // Empties the table; with `uid` or `uids` the model stops following them
    // until one of them (or the flags) is set again.
    void clear();
    // Takes out one row (through doRemove()).
    void remove(int row);
    // Puts `item` at `row` (clamped to 0..rowCount()) through doInsertItem().
    // `flags` is reserved for per-row options; none are defined, callers pass 0.
    void setupValueChanges(KxQItem* item, int flags, int row);

signals:
    void uidChanged();
    void uidsChanged();
    void flagsChanged();
    void columnsChanged();

protected:
    // Every row goes in and out through these two; a subclass extends them to
    // keep data of its own per row, calling the base.
    virtual void doInsertItem(KxQItem* item, int row);
    virtual void doRemove(int row);

private:
    enum class Source { External, Parent, List };

    void rebuild();
    void dropSources();
    void attachParent(KxQItem* parentItem);
    void detachParent();
    bool accepts(const KxQItem* child) const;
    int parentRowFor(const KxQItem* child) const;
    void onParentChildAdded(KxQItem* child);
    void onParentChildAboutToBeRemoved(KxQItem* child);
    void onListResolved(int entry, KxQItem* item);
    void onListLost(KxQItem* item);

    KxQItem* columnItem(KxQItem* row, int column) const;
    void watchRow(KxQItem* item);
    void unwatchRow(KxQItem* item);
    void watchColumns(KxQItem* rowItem);
    void watch(KxQItem* item);
    void unwatch(KxQItem* item);
    void flushRequests();
    void announceRowsOf(KxQItem* item);
    void onWatchedChanged();
    void onWatchedRemoved();
    void onRowChildAdded(KxQItem* child);

    Source m_source = Source::External;
    QString m_uid;
    QStringList m_uids;
    QStringList m_columns;
    int m_flags = 0;
    bool m_resetting = false;

    QList<KxQItem*> m_rows;
    KxQItem* m_parentItem = nullptr;
    std::unique_ptr<KxQItemResolver> m_parentResolver;
    std::vector<std::unique_ptr<KxQItemResolver>> m_listResolvers;
    QList<KxQItem*> m_listItems; // per `uids` entry: its item once found

    QHash<KxQItem*, int> m_watchCount;
    QHash<KxQItem*, QList<KxQItem*>> m_rowColumns; // row item -> its column items
    QMultiHash<KxQItem*, KxQItem*> m_columnRows;   // column item -> row items
    QList<KxQItem*> m_toRequest;
};
