/*
 * Keeps the parent chain of a named service in two lists: mChain holds each link, and mRows the
 * links whose uid passes both patterns, which is what views see. A new name walks the tree again,
 * while a new pattern only filters the stored chain; both reset the model. A changed parent value
 * or a removed service leads to chainChanged(), which announces a range of rows where it can and a
 * reset otherwise. Whenever the lists change, storeLists() replaces them and the signal
 * connections together.
 */
#include "devices/models/ParentDevicesListModel.h"

#include "devices/models/ParentDeviceChain.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"
#include "platform/logcore/TaggedCategory.h"

#include <QtCore/QLoggingCategory>

TC_DECLARE_TAGGED_CATEGORY(lcKxParentDevices, "[PDLMDL]")
Q_LOGGING_CATEGORY(lcKxParentDevices, "kx.devices.parents")

namespace {

// Lets two lists be compared by their services and order alone, ignoring differences in
// filteredIndex.
QList<KxQItem*> servicesOf(const ParentDevicesListModel::DeviceList& list)
{
    QList<KxQItem*> services;
    services.reserve(list.size());
    for (const auto& member : list)
        services.append(member.service);
    return services;
}

} // namespace

ParentDevicesListModel::ParentDevicesListModel(QObject* parent) : QAbstractListModel(parent)
{
    tcDebug(lcKxParentDevices).noquote() << Q_FUNC_INFO;
}

ParentDevicesListModel::~ParentDevicesListModel() = default;

QString ParentDevicesListModel::rootService() const
{
    // Takes the last row, not the last link of the chain, so a topmost service hidden by the
    // patterns is not the one returned.
    if (mRows.isEmpty() || !mRows.constLast().service)
        return {};
    return mRows.constLast().service->uniqueId();
}

int ParentDevicesListModel::rowCount(const QModelIndex& parent) const
{
    tcDebug(lcKxParentDevices).noquote() << Q_FUNC_INFO << mRows.size();
    // A row has no children; views and the model tester rely on that.
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

QVariant ParentDevicesListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= mRows.size() || role != ServiceRole)
        return {};
    const KxQItem* service = mRows.at(index.row()).service;
    return service ? service->uniqueId() : QString();
}

QHash<int, QByteArray> ParentDevicesListModel::roleNames() const
{
    return {{ServiceRole, "service"}};
}

void ParentDevicesListModel::createUnfilteredList(DeviceList& list, const QString& name)
{
    tcDebug(lcKxParentDevices).noquote() << Q_FUNC_INFO << name;
    QString cycleAt;
    const QList<ParentDeviceChain::Link> links = ParentDeviceChain::walk(name, &cycleAt);
    // A cycle is only logged; the links before the repeat are still listed.
    if (!cycleAt.isEmpty())
        tcWarning(lcKxParentDevices).noquote()
            << "Parent link cycle at" << cycleAt << "in chain of" << mServiceName;
    for (qsizetype i = 0; i < links.size(); ++i) {
        // The next link is this one's parent, and the last link gets null. The -1 stands until
        // createFilteredList() sets the index.
        KxQItem* parentService = i + 1 < links.size() ? links.at(i + 1).service : nullptr;
        list.append(DeviceData{links.at(i).service, links.at(i).parentDevice, parentService, -1});
        tcDebug(lcKxParentDevices)
            << "Added" << links.at(i).name << "to parent list of" << mServiceName;
    }
}

// Also writes filteredIndex back into chain. Rows are copied before that, so only the index in the
// chain may be relied on.
void ParentDevicesListModel::createFilteredList(DeviceList& chain, DeviceList& rows)
{
    rows.clear();
    for (DeviceData& member : chain) {
        // An empty filter pattern would match each uid and hide all rows, so it counts as no
        // filter.
        const QString uid = member.service ? member.service->uniqueId() : QString();
        // A pattern that does not compile matches no uid.
        const bool filteredOut = !mFilterPattern.pattern().isEmpty() && mFilterPattern.isValid() &&
                                 mFilterPattern.match(uid).hasMatch();
        // An empty match pattern matches any uid and lets it through; an invalid one leaves the
        // model without rows.
        if (!filteredOut && mMatchPattern.isValid() && mMatchPattern.match(uid).hasMatch())
            rows.append(member);
        // Index of the last row at or before this link, or -1 if there is none. For A, B, C with B
        // hidden the values are 0, 0, 1.
        member.filteredIndex = static_cast<int>(rows.size()) - 1;
    }
}

void ParentDevicesListModel::storeLists(DeviceList& chain, DeviceList& rows)
{
    // Must run while mChain still holds the old links. Without it, an item in both chains would be
    // connected twice and call its slot twice per signal.
    disconnectAll();
    mChain = chain;
    mRows = rows;
    for (const DeviceData& member : std::as_const(mChain)) {
        if (member.parentDevice)
            connect(member.parentDevice, &KxQItem::valueChanged, this,
                    &ParentDevicesListModel::parentDeviceChanged);
        // The tree does not tell list models when a service goes; its
        // removedFromTree() does, while the items still exist.
        if (member.service)
            connect(member.service, &KxQItem::removedFromTree, this,
                    &ParentDevicesListModel::serviceRemoved);
    }
}

void ParentDevicesListModel::disconnectDeviceData(const DeviceData& data) const
{
    // The null signal and slot cut each connection from this object to the model, and leave other
    // receivers connected.
    if (data.service)
        disconnect(data.service, nullptr, this, nullptr);
    if (data.parentDevice)
        disconnect(data.parentDevice, nullptr, this, nullptr);
}

void ParentDevicesListModel::disconnectAll() const
{
    for (const DeviceData& member : mChain)
        disconnectDeviceData(member);
}

void ParentDevicesListModel::setServiceName(const QString& name)
{
    if (name == mServiceName)
        return;
    tcDebug(lcKxParentDevices).noquote() << Q_FUNC_INFO << name;
    mServiceName = name;
    // The name is stored without the slash: "a/b/" becomes "a/b".
    if (mServiceName.endsWith(QLatin1Char('/')))
        mServiceName.chop(1);

    // Both lists are finished before the reset begins, because the walk can create items in the
    // tree; only the swap happens inside it.
    DeviceList chain;
    DeviceList rows;
    createUnfilteredList(chain, mServiceName);
    createFilteredList(chain, rows);
    beginResetModel();
    storeLists(chain, rows);
    endResetModel();
    emit parentsListChanged();
    emit serviceNameChanged();
}

// A new pattern keeps the chain and filters it again.
void ParentDevicesListModel::refilter()
{
    // Works on a copy, as filtering rewrites filteredIndex; mChain itself changes only inside the
    // reset.
    DeviceList chain = mChain;
    DeviceList rows;
    createFilteredList(chain, rows);
    beginResetModel();
    storeLists(chain, rows);
    endResetModel();
    emit parentsListChanged();
}

void ParentDevicesListModel::setMatchPattern(const QString& pattern)
{
    if (pattern == mMatchPattern.pattern())
        return;
    tcDebug(lcKxParentDevices).noquote() << Q_FUNC_INFO << pattern;
    mMatchPattern.setPattern(pattern);
    refilter();
    emit matchPatternChanged();
}

void ParentDevicesListModel::setFilterPattern(const QString& pattern)
{
    if (pattern == mFilterPattern.pattern())
        return;
    tcDebug(lcKxParentDevices).noquote() << Q_FUNC_INFO << pattern;
    mFilterPattern.setPattern(pattern);
    refilter();
    emit filterPatternChanged();
}

void ParentDevicesListModel::parentDeviceChanged(QVariant value)
{
    Q_UNUSED(value);
    // sender() is set only while a signal is calling this slot. It tells chainChanged() which link
    // moved.
    chainChanged(qobject_cast<KxQItem*>(sender()));
}

void ParentDevicesListModel::serviceRemoved()
{
    // No parent device item is the sender, so the change ends in a reset.
    chainChanged(nullptr);
}

// Walks the chain again and announces the difference. The item is the parent link that changed, or
// null if none is known.
void ParentDevicesListModel::chainChanged(KxQItem* item)
{
    DeviceList chain;
    createUnfilteredList(chain, mServiceName);
    // A value can change without moving the chain; then the lists and connections stay as they
    // are.
    if (servicesOf(chain) == servicesOf(mChain))
        return;

    // Position in the old chain of the link whose parent changed. It stays -1 for a null item or
    // one not in the chain, which rules out both range branches.
    int a = -1;
    for (int i = 0; item && i < mChain.size(); ++i) {
        if (mChain.at(i).parentDevice == item) {
            a = i;
            break;
        }
    }
    DeviceList rows;
    createFilteredList(chain, rows);
    const QList<KxQItem*> oldRows = servicesOf(mRows);
    const QList<KxQItem*> newRows = servicesOf(rows);
    const int oldCount = static_cast<int>(mRows.size());
    const int newCount = static_cast<int>(rows.size());
    tcDebug(lcKxParentDevices).noquote()
        << Q_FUNC_INFO << (item ? item->uniqueId() : QString())
        << (item ? item->state() : KxQItem::Idle) << (item ? item->getLocalValue() : QVariant())
        << mChain.size() << chain.size() << oldCount << newCount << a;

    // The chain changed only where the patterns hide it. Views need no notice, but the stored
    // links, indexes and connections must follow.
    if (oldRows == newRows) {
        storeLists(chain, rows);
        return;
    }

    const int lastNew = static_cast<int>(chain.size()) - 1;
    const int lastOld = static_cast<int>(mChain.size()) - 1;
    // First row after the changed link. With A, B, C and B hidden, a change at B gives 0 + 1 = 1.
    const int first = a >= 0 ? mChain.at(a).filteredIndex + 1 : -1;
    // A range is announced only when the rows it keeps are the rows that stay;
    // after a service left the tree it may not be, and a reset is sound.
    if (a >= 0 && a == lastNew && first < oldCount && newCount == first &&
        oldRows.mid(0, first) == newRows) {
        // Example: A, B, C all shown and B loses its parent. Then a and lastNew are 1, first is 2,
        // and row 2 goes.
        tcDebug(lcKxParentDevices).noquote() << "removing" << first << oldCount - 1;
        beginRemoveRows(QModelIndex(), first, oldCount - 1);
        storeLists(chain, rows);
        endRemoveRows();
    } else if (a >= 0 && a == lastOld && first < newCount && oldCount == first &&
               newRows.mid(0, first) == oldRows) {
        // The reverse: A, B gains C above B. Then a and lastOld are 1, first is 2, and row 2 is
        // inserted.
        tcDebug(lcKxParentDevices).noquote() << "inserting" << first << newCount - 1;
        beginInsertRows(QModelIndex(), first, newCount - 1);
        storeLists(chain, rows);
        endInsertRows();
    } else {
        // A parent exchanged for another ends here: A, B, C becoming A, B, D has a at 1 but both
        // last indexes at 2.
        beginResetModel();
        storeLists(chain, rows);
        endResetModel();
    }
    emit parentsListChanged();
}
