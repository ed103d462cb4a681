/*
 * Declares a filter object for QML. Its inputs (uid filter, item-value filter, sort items,
 * options, product store) come in through setters, and the resulting model and uid set go out
 * through getters, with a notify signal for each property. Apart from itemsValueFilter, reading a
 * property returns what is stored and computes nothing, so a reader sees the state of the last
 * update. The private slots take services, children and values from the item tree, and the lookup
 * state between updates is kept in hashes with string keys.
 */
#pragma once

#include "devices/store/ProductDb.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtCore/QVariant>

class FilteredItem;
class KxQItem;

// The device services of the item tree that pass a uid filter and an
// item-value filter, published as a list of entries ({service, items}) for
// QML, together with the set of their uids. Each listed service has one
// FilteredItem per filtered path; known product data can stand in for item
// values a device has not reported yet.
class KxQItemServiceFilter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList uidFilter READ uidFilter WRITE setUidRegExp NOTIFY uidRegExpChanged)
    Q_PROPERTY(QSet<QString> filteredUids READ filteredUids NOTIFY filteredUidsChanged)
    Q_PROPERTY(QVariantMap itemsValueFilter READ itemsValueFilter WRITE setItemsValueFilter NOTIFY
                   itemsValueFilterChanged)
    Q_PROPERTY(QVariantList model READ filteredModel NOTIFY filteredModelChanged)
    Q_PROPERTY(QStringList sortItems READ sortItems WRITE setSortItems NOTIFY sortItemsChanged)
    Q_PROPERTY(FilterOptions filterOptions READ filterOptions WRITE setFilterOptions NOTIFY
                   filterOptionsChanged)
    // Where known product data comes from; none, and there is none.
    Q_PROPERTY(
        ProductDb* productStore READ productStore WRITE setProductStore NOTIFY productStoreChanged)

public:
    // Each value is a bit of its own, so options combine: AnyMatch | CachedValues is 5. A new
    // option needs the next free power of two, 16.
    enum FilterOption {
        AnyMatch = 1,
        AllMatch = 2,
        CachedValues = 4,
        DontCreateItems = 8,
    };
    Q_DECLARE_FLAGS(FilterOptions, FilterOption)
    Q_FLAG(FilterOptions)

    explicit KxQItemServiceFilter(QObject* parent = nullptr);
    // A lone ProductDb pointer picks this overload by exact match and is not taken as the parent.
    // A bare nullptr fits both constructors and does not compile, so pass a typed pointer.
    explicit KxQItemServiceFilter(ProductDb* productStore, QObject* parent = nullptr);
    ~KxQItemServiceFilter() override;

    // Null when no store was set, and also once the store has been destroyed, so check the result
    // on each use.
    ProductDb* productStore() const { return mProductStore; }
    void setProductStore(ProductDb* store);

    QStringList uidFilter() const { return mUidFilter; }
    void setUidRegExp(const QStringList& list);
    QSet<QString> filteredUids() const { return mFilteredUids; }
    // Converted from the compiled patterns on each read, so changing the returned map does not
    // change the filter.
    QVariantMap itemsValueFilter() const { return filtersToVariantMap(mItemsValueFilter); }
    void setItemsValueFilter(const QVariantMap& map);
    QVariantList filteredModel() const { return mFilteredModel; }
    QStringList sortItems() const { return mSortItems; }
    void setSortItems(const QStringList& items);
    FilterOptions filterOptions() const { return mFilterOptions; }
    void setFilterOptions(FilterOptions options);

    QVariantMap filtersToVariantMap(const QHash<QString, QRegularExpression>& filters) const;

signals:
    void uidRegExpChanged();
    void itemsValueFilterChanged();
    void filteredModelChanged();
    void filteredUidsChanged();
    void sortItemsChanged();
    void filterOptionsChanged();
    void productStoreChanged();

private slots:
    void onServiceAdded(KxQItem* item);
    void onServiceAboutToBeRemoved(KxQItem* item);
    void onUidFilterChanged();
    // The signature carries only the new value, not the item it belongs to.
    void onDesc2ValueChanged(QVariant value);
    void onItemAcceptedChanged(bool accepted);
    void onChildAdded(KxQItem* item);
    void updateFilteredModel();
    void rebuildFilteredModelNow();

private:
    bool passesUidFilter(const QString& uid) const;
    bool computeUidOk(const QString& uid) const;
    void updateUidOkAndMaybeRebuild(const QString& uid);
    void initService(KxQItem* service);
    void appendOrUpdateFilteredItem(KxQItem* service);
    void fetchKnownData(KxQItem* description2Item);
    void removeItemsForUid(const QString& uid);
    void removeFilteredItemsNotIn(const QSet<QString>& allowedKeys);
    void updateFilteredItems();
    void scheduleModelRebuild();
    // Takes the list by reference and so can reorder it in place.
    void sortFilteredModel(QVariantList& list);
    void dropRow(FilteredItem* row);

    QHash<QString, QRegularExpression> mItemsValueFilter;
    QStringList mUidFilter;
    QRegularExpression mUidRegExp;
    KxQItem* mRoot = nullptr;
    // Plain pointers: unlike mProductStore they do not turn null when an item is deleted, so
    // entries must be gone before their item is.
    QList<KxQItem*> mServices;
    QSet<KxQItem*> mWatchedServices;
    QVariantList mFilteredModel;
    FilterOptions mFilterOptions = AnyMatch;
    // value() gives false for an absent uid as well as for a rejected one; only contains() or
    // find() tells the two apart.
    QHash<QString, bool> mUidOk;
    QSet<QString> mFilteredUids;
    // The hash does not own its rows: removing or overwriting an entry leaves the FilteredItem
    // alive.
    QHash<QString, QHash<QString, FilteredItem*>> mFilteredItems;
    QHash<QString, QString> mDesc2Uids;
    QHash<QString, QVariantMap> mKnownData;
    QStringList mSortItems;
    QTimer mRebuildTimer;
    // Guarded: a page may outlive the store at quit.
    QPointer<ProductDb> mProductStore;
};

// Makes AnyMatch | CachedValues a FilterOptions; without it the result is an int, which
// setFilterOptions() does not accept.
Q_DECLARE_OPERATORS_FOR_FLAGS(KxQItemServiceFilter::FilterOptions)
