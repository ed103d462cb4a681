#pragma once

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtQml/QQmlComponent>

#include "platform/kxqitems/KxQItemTableModel.h"

class KxQItemSortDelegate;

// Mirrors another model row for row (its rows must offer the row item in
// ItemRole), optionally going down to one child of each row's item, and
// creates one KxQItemSortDelegate per row from a QML component. The
// delegate's sortValue is offered as the column and role "sortValue", so an
// outer sort model can order rows by a value QML computes.
class KxQItemChildModel : public KxQItemTableModel
{
    Q_OBJECT
    Q_PROPERTY(
        QAbstractItemModel* model READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)
    Q_PROPERTY(QString childId READ childId WRITE setChildId NOTIFY childIdChanged)
    Q_PROPERTY(QQmlComponent* sortDelegate READ sortDelegate WRITE setSortDelegate NOTIFY
                   sortDelegateChanged)
    Q_PROPERTY(int sortValueColumn READ sortValueColumn NOTIFY sortValueColumnChanged)

public:
    static constexpr int SortValueRole = 264;
    static constexpr int BuddyRole = 265;

    explicit KxQItemChildModel(QObject* parent = nullptr);
    ~KxQItemChildModel() override;

    QAbstractItemModel* sourceModel() const { return m_source; }
    void setSourceModel(QAbstractItemModel* model);
    QString childId() const { return m_childId; }
    void setChildId(const QString& id);
    QQmlComponent* sortDelegate() const { return m_component; }
    void setSortDelegate(QQmlComponent* component);
    int sortValueColumn() const { return m_sortValueColumn; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setFlags(int flags) override;

signals:
    void sourceModelChanged();
    void childIdChanged();
    void sortDelegateChanged();
    void sortValueColumnChanged();

public slots:
    void onRowsInserted(const QModelIndex& parent, int first, int last);
    void onRowsRemoved(const QModelIndex& parent, int first, int last);
    void onModelReset();
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();
    void onSourceModelDestroyed();
    void onSortDelegateValueChanged();

protected:
    void doInsertItem(KxQItem* item, int row) override;
    void doRemove(int row) override;

private:
    void setupSortValueColumn();
    void addSourceRow(int sourceRow);
    KxQItem* sourceItem(int sourceRow) const;
    KxQItemSortDelegate* createDelegate(KxQItem* item, KxQItem* buddy);
    void deleteDelegates();
    void clearRows();
    void rebuild();

    QAbstractItemModel* m_source = nullptr;
    QString m_childId;
    QPointer<QQmlComponent> m_component;
    int m_sortValueColumn = -1;
    // One entry per row, in row order; null where the component made no
    // sort delegate. Owned: each delegate is a QObject child of this model.
    QList<KxQItemSortDelegate*> m_delegates;
};
