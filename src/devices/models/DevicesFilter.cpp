/*
 * A sorting and filtering proxy over a KxQItemListModel that does its work in batches. Source
 * signals end in scheduleUpdate(), which only notes whether a filter or a sort pass is due and
 * starts a zero timer; flushPending() then carries out what was noted. While the user is
 * interacting the notes are kept, and setUserInteracting(false) starts the timer for them.
 * filterAcceptsRow() and lessThan() read roles of the source, so onSourceDataChanged() has to know
 * which roles each of them depends on.
 */
#include "devices/models/DevicesFilter.h"

#include "devices/models/KxQItemListModel.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/logcore/TaggedCategory.h"

#include <QtCore/QLoggingCategory>

#include <functional>

TC_DECLARE_TAGGED_CATEGORY(lcDevicesFilter, "[DEVFIL]")
Q_LOGGING_CATEGORY(lcDevicesFilter, "kx.devices.filter")

DevicesFilter::DevicesFilter(Show show, int sortFlags, QObject* parent)
    : QSortFilterProxyModel(parent), m_show(show), m_sortFlags(sortFlags)
{
    // lessThan() reads the name through sortRole(), so this choice decides what SortByName
    // compares.
    setSortRole(KxQItemListModel::CustomNameRole);
    m_updateTimer.setSingleShot(true);
    // A zero interval fires once the event loop is reached again, so a burst of changes in one
    // handler costs one pass.
    m_updateTimer.setInterval(0);
    connect(&m_updateTimer, &QTimer::timeout, this, &DevicesFilter::flushPending);
    // With dynamic sorting off a change in the source does not reorder rows by itself, and each
    // explicit sort(0) really sorts again; with it on, Qt skips a repeated sort on the same column
    // and order.
    setDynamicSortFilter(false);
    sort(0, Qt::AscendingOrder);
}

void DevicesFilter::setSourceModel(QAbstractItemModel* model)
{
    auto* listModel = qobject_cast<KxQItemListModel*>(model);
    if (!listModel) {
        tcCritical(lcDevicesFilter).noquote() << "setSourceModel"
                                              << "source model is not derived of KxQItemListModel";
        if (m_source)
            disconnect(m_source, nullptr, this, nullptr);
        m_source = nullptr;
        return;
    }
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    // Set before the base class gets the model, because filterAcceptsRow() rejects every row while
    // m_source is null.
    m_source = listModel;
    QSortFilterProxyModel::setSourceModel(model);
    connect(m_source, &QAbstractItemModel::dataChanged, this, &DevicesFilter::onSourceDataChanged);
    connect(m_source, &QAbstractItemModel::rowsInserted, this,
            [this] { scheduleUpdate(true, true); });
    connect(m_source, &QAbstractItemModel::rowsRemoved, this,
            [this] { scheduleUpdate(true, true); });
    connect(m_source, &QAbstractItemModel::modelReset, this,
            [this] { scheduleUpdate(true, true); });
    sort(0, Qt::AscendingOrder);
}

void DevicesFilter::onSourceDataChanged(const QModelIndex&, const QModelIndex&,
                                        const QList<int>& roles)
{
    // In Qt an empty role list means that any role may have changed, so both passes are due.
    if (roles.isEmpty()) {
        scheduleUpdate(true, true);
        return;
    }
    // A role newly read in filterAcceptsRow() belongs in this list, or its changes will not
    // refilter.
    const bool filterRole = roles.contains(KxQItemListModel::StateRole) ||
                            roles.contains(KxQItemListModel::UniqueIdRole) ||
                            roles.contains(KxQItemListModel::IsOrlinChildRole) ||
                            roles.contains(KxQItemListModel::IsSwinterfaceRole) ||
                            roles.contains(KxQItemListModel::IsQpnDeviceRole);
    // A change of the favourite flag alone asks for a sort without a filter pass. A changed state
    // asks for both, since a row that comes in also needs its place. Other roles cause no pass.
    if (roles.contains(KxQItemListModel::CustomNameRole) ||
        roles.contains(KxQItemListModel::IsKnownProductRole) ||
        roles.contains(KxQItemListModel::IsFavoriteRole))
        scheduleUpdate(filterRole, true);
    else if (filterRole)
        scheduleUpdate(true, true);
}

void DevicesFilter::scheduleUpdate(bool refilter, bool resort)
{
    // Requests add up: a sort request followed by a filter request leaves both due.
    m_refilterPending = m_refilterPending || refilter;
    m_resortPending = m_resortPending || resort;
    if (!m_userInteracting && !m_updateTimer.isActive())
        m_updateTimer.start(0);
}

void DevicesFilter::flushPending()
{
    // Interaction may have begun after the timer was started. The pending flags stay set for
    // setUserInteracting(false).
    if (m_userInteracting)
        return;
    if (m_refilterPending) {
        // Cleared before the pass, so that a request raised during it is kept for the next one.
        m_refilterPending = false;
        refreshFilter();
    }
    if (m_resortPending) {
        m_resortPending = false;
        sort(0, Qt::AscendingOrder);
    }
}

void DevicesFilter::refreshFilter()
{
    invalidateRowsFilter();
}

void DevicesFilter::setUserInteracting(bool interacting)
{
    if (interacting == m_userInteracting)
        return;
    m_userInteracting = interacting;
    if (!interacting && (m_refilterPending || m_resortPending))
        m_updateTimer.start(0);
}

bool DevicesFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!m_source)
        return false;
    const QModelIndex index = m_source->index(sourceRow, 0, sourceParent);
    if (index.data(KxQItemListModel::IsOrlinChildRole).toBool() ||
        index.data(KxQItemListModel::IsSwinterfaceRole).toBool() ||
        index.data(KxQItemListModel::StateRole).toInt() != KxQItem::Synchronized)
        return false;
    switch (m_show) {
    case ShowAll:
        return true;
    case ShowLocal:
        return !index.data(KxQItemListModel::IsQpnDeviceRole).toBool();
    case ShowQpn:
        return index.data(KxQItemListModel::IsQpnDeviceRole).toBool();
    }
    // Reached for a mode outside the enum, which shows nothing.
    return false;
}

bool DevicesFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    if (!m_source)
        return true;
    // Compared as a whole: 1 sorts by path, while 3 (path and name) takes the other branch and
    // sorts by name.
    if (m_sortFlags == SortByPath) {
        const int order = m_collator.compare(left.data(KxQItemListModel::UniqueIdRole).toString(),
                                             right.data(KxQItemListModel::UniqueIdRole).toString());
        if (order != 0)
            return order < 0;
    } else {
        // Criteria apply in turn, and a later one decides only between equals. With 14, two known
        // devices are split by favourite and then by name.
        if (m_sortFlags & SortKnownFirst) {
            const bool leftKnown = left.data(KxQItemListModel::IsKnownProductRole).toBool();
            if (leftKnown != right.data(KxQItemListModel::IsKnownProductRole).toBool())
                return leftKnown;
        }
        if (m_sortFlags & SortFavoritesFirst) {
            const bool leftFavorite = left.data(KxQItemListModel::IsFavoriteRole).toBool();
            if (leftFavorite != right.data(KxQItemListModel::IsFavoriteRole).toBool())
                return leftFavorite;
        }
        if (m_sortFlags & SortByName) {
            const int order = m_collator.compare(left.data(sortRole()).toString(),
                                                 right.data(sortRole()).toString());
            if (order != 0)
                return order < 0;
        }
    }
    // A fixed, arbitrary order for otherwise equal rows.
    return std::less<const KxQItem*>()(left.data(KxQItemListModel::QItemRole).value<KxQItem*>(),
                                       right.data(KxQItemListModel::QItemRole).value<KxQItem*>());
}
