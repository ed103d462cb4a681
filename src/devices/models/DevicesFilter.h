#pragma once

#include <QtCore/QCollator>
#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QTimer>

class KxQItemListModel;

// The device list the user sees ("localDevices"): hides gateway children,
// software interfaces and services that are not synchronized, keeps local or
// portal gateways as the show mode says, and orders the rest. The proxy never
// sorts or filters by itself: reasons for a new pass are collected and carried
// out on the next pass of the event loop, and held while the user moves the
// list, so rows do not jump under a finger.
class DevicesFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    // A fixed underlying type: a mode outside the list is a valid value
    // (it keeps no row), not undefined behaviour.
    enum Show : int {
        ShowAll = 0,
        ShowLocal = 1,
        ShowQpn = 2,
    };
    Q_ENUM(Show)

    enum SortFlag {
        SortByPath = 1, // only when it is the whole flag value
        SortByName = 2,
        SortKnownFirst = 4,
        SortFavoritesFirst = 8,
    };
    Q_ENUM(SortFlag)

    DevicesFilter(Show show, int sortFlags, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    Q_INVOKABLE void setUserInteracting(bool interacting);

    void scheduleUpdate(bool refilter, bool resort);
    void flushPending();
    void refreshFilter();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles);

    KxQItemListModel* m_source = nullptr;
    QTimer m_updateTimer;
    Show m_show;
    int m_sortFlags;
    bool m_refilterPending = false;
    bool m_resortPending = false;
    bool m_userInteracting = false;
    // One collator for the process locale: building one per comparison is
    // what makes locale-aware sorting slow.
    QCollator m_collator;
};
