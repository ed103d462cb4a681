/*
 * Turns a device and its parents into list rows through a cached snapshot. addToTree() fills
 * mChain with one owned entry for each link and connects its items, then parseTree() derives the
 * rows and the mandatory device from those entries. Afterwards a change of an update item edits
 * the cached value and its row in place, while a changed parent link or a removed service goes
 * through rebuildChain(), which compares the old rows with the new ones. mChain holds available
 * and unavailable devices alike and runs from the device upwards; mRows holds bare pointers to the
 * available ones in reverse, so an entry must outlive its row.
 */
#include "devices/models/DeviceUpdatesListModel.h"

#include "devices/models/ParentDeviceChain.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"

#include <QtCore/QHash>
#include <QtCore/QLoggingCategory>

#include <utility>

Q_LOGGING_CATEGORY(lcKxDeviceUpdates, "kx.devices.updates")

namespace {

// Relative to a service item; addToTree() resolves these three for each device of the chain.
const QString kAvailablePath = QStringLiteral("Update/Available");
const QString kMandatoryPath = QStringLiteral("Update/Mandatory");
const QString kProgressPath = QStringLiteral("Update/Progress");

// A value counts only while its item is Synchronized.
QVariant synchronizedValue(KxQItem* item)
{
    // The empty variant converts to false and 0, so an item that is missing or has lost its value
    // reads as no update, not mandatory and no progress, without a special case in the callers.
    if (!item || item->state() != KxQItem::Synchronized)
        return {};
    return item->getValue();
}

bool readFlag(KxQItem* item)
{
    return synchronizedValue(item).toBool();
}
int readInt(KxQItem* item)
{
    return synchronizedValue(item).toInt();
}
QString uidOf(const DeviceUpdatesListModel::DeviceData* data)
{
    return data && data->service ? data->service->uniqueId() : QString();
}

} // namespace

DeviceUpdatesListModel::DeviceUpdatesListModel(QObject* parent) : QAbstractListModel(parent)
{
    qCDebug(lcKxDeviceUpdates).noquote() << logPrefix() << "New DeviceUpdatesListModel";
}

DeviceUpdatesListModel::~DeviceUpdatesListModel()
{
    // The entries only borrow their items from the tree, so teardown ends the signals and leaves
    // the items alone.
    disconnectChain();
    qCDebug(lcKxDeviceUpdates).noquote() << logPrefix() << "Deleted DeviceUpdatesListModel";
}

QString DeviceUpdatesListModel::logPrefix() const
{
    return QStringLiteral("[DULMDL] 0x") +
           QString::number(reinterpret_cast<quintptr>(this), 16).toUpper();
}

QStringList DeviceUpdatesListModel::updateableServices() const
{
    QStringList uids;
    for (const DeviceData* row : mRows) {
        if (row->service)
            uids.append(row->service->uniqueId());
    }
    return uids;
}

int DeviceUpdatesListModel::rowCount(const QModelIndex& parent) const
{
    // A row has no children; views and the model tester rely on that.
    return parent.isValid() ? 0 : static_cast<int>(mRows.size());
}

QVariant DeviceUpdatesListModel::data(const QModelIndex& index, int role) const
{
    // Roles are served from the cached entry, not from the items. A view therefore sees a new flag
    // only after a slot has stored it, which keeps data() in step with the announced changes.
    if (!index.isValid() || index.row() < 0 || index.row() >= mRows.size())
        return {};
    const DeviceData* row = mRows.at(index.row());
    switch (role) {
    case ServiceRole:
        return uidOf(row);
    case MandatoryRole:
        return row->mandatory;
    case ProgressRole:
        return row->progress;
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceUpdatesListModel::roleNames() const
{
    return {{ServiceRole, "service"}, {MandatoryRole, "mandatory"}, {ProgressRole, "progress"}};
}

void DeviceUpdatesListModel::setServiceName(const QString& name)
{
    if (name == mServiceName)
        return;
    qCDebug(lcKxDeviceUpdates).noquote()
        << logPrefix() << "New service name" << mServiceName << "->" << name;

    // Emptied before the chain is taken down, so that listeners never see the new service name
    // next to the old device. The final value follows in a second signal at the end.
    mMandatoryDevice.clear();
    qCDebug(lcKxDeviceUpdates).noquote() << logPrefix() << "Clearing mandatory device for service";
    emit mandatoryDeviceChanged();

    bool rowsChanged = false;
    if (!mRows.isEmpty()) {
        // The rows go first because they point into mChain; clearing the chain before them would
        // leave a view reading freed entries.
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(mRows.size()) - 1);
        mRows.clear();
        endRemoveRows();
        rowsChanged = true;
    }
    // Must run while mChain still lists the items. Once the entries are gone nothing here knows
    // which items to disconnect, and their signals would keep reaching the slots.
    disconnectChain();
    mChain.clear();

    mServiceName = name;
    // One trailing slash is dropped, so "a/b/" is stored and walked as "a/b".
    if (mServiceName.endsWith(QLatin1Char('/')))
        mServiceName.chop(1);
    emit serviceNameChanged();

    addToTree(mServiceName);
    // The rows are collected in a local list first, because beginInsertRows() needs their number
    // before mRows may change.
    QList<DeviceData*> rows;
    QString mandatory;
    parseTree(rows, mandatory);
    if (!rows.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, static_cast<int>(rows.size()) - 1);
        mRows = rows;
        endInsertRows();
        rowsChanged = true;
    }
    if (rowsChanged)
        emit availableUpdatesChanged();

    mMandatoryDevice = mandatory;
    qCDebug(lcKxDeviceUpdates).noquote() << logPrefix() << "Setting mandatory device for service"
                                         << mServiceName << "to" << mMandatoryDevice;
    emit mandatoryDeviceChanged();
}

void DeviceUpdatesListModel::watch(KxQItem* item, void (DeviceUpdatesListModel::*slot)(QVariant))
{
    // Drops whatever this model had connected to the item, so that watching it again after a
    // rebuild does not call the slot twice. It also means that an item serves one slot at a time:
    // a second watch() replaces the first.
    disconnect(item, nullptr, this, nullptr);
    connect(item, &KxQItem::valueChanged, this, slot);
    // The state arrives as its number; the slots read the item again anyway.
    // sender() stays the item inside a functor connection with this context.
    connect(item, &KxQItem::stateChanged, this, [this, slot](KxQItem::State state) {
        (this->*slot)(QVariant(static_cast<int>(state)));
    });
}

void DeviceUpdatesListModel::addToTree(const QString& name)
{
    QString cycleAt;
    const QList<ParentDeviceChain::Link> links = ParentDeviceChain::walk(name, &cycleAt);
    for (const ParentDeviceChain::Link& link : links) {
        qCDebug(lcKxDeviceUpdates).noquote()
            << logPrefix() << mServiceName << "Adding to tree" << link.name;

        auto entry = std::make_unique<DeviceData>();
        entry->service = link.service;
        entry->parentDevice = link.parentDevice;
        entry->availableItem = link.service->itemGetOrCreate(kAvailablePath, true, true);
        entry->mandatoryItem = link.service->itemGetOrCreate(kMandatoryPath, true, true);
        entry->progressItem = link.service->itemGetOrCreate(kProgressPath, true, true);
        if (entry->parentDevice)
            watch(entry->parentDevice, &DeviceUpdatesListModel::parentDeviceChanged);
        if (entry->availableItem)
            watch(entry->availableItem, &DeviceUpdatesListModel::updateAvailableChanged);
        if (entry->mandatoryItem)
            watch(entry->mandatoryItem, &DeviceUpdatesListModel::updateMandatoryChanged);
        if (entry->progressItem)
            watch(entry->progressItem, &DeviceUpdatesListModel::updateProgressItemChanged);
        // The tree does not tell list models when a service goes; its
        // removedFromTree() does, while the items still exist.
        disconnect(link.service, nullptr, this, nullptr);
        connect(link.service, &KxQItem::removedFromTree, this,
                &DeviceUpdatesListModel::rebuildChain);

        // These reads take the snapshot that later slots compare against. They follow the
        // connections and emit nothing; announcing the rows is left to the caller.
        entry->available = readFlag(entry->availableItem);
        // An entry is mandatory only while it is available. Available false with the mandatory
        // item true is stored as false, and the item is read again when the update appears.
        entry->mandatory = entry->available && readFlag(entry->mandatoryItem);
        entry->progress = readInt(entry->progressItem);
        qCDebug(lcKxDeviceUpdates).noquote()
            << logPrefix() << mServiceName << "Added" << link.name << entry->available
            << entry->mandatory << entry->progress;
        mChain.push_back(std::move(entry));
    }
    if (!cycleAt.isEmpty())
        qCWarning(lcKxDeviceUpdates).noquote()
            << logPrefix() << mServiceName << "Parent link cycle at" << cycleAt;
}

// Works on mChain and the two output arguments alone. mRows stays untouched, so the caller can
// place the swap between the begin and end calls that fit the change.
void DeviceUpdatesListModel::parseTree(QList<DeviceData*>& rows, QString& mandatory)
{
    qCDebug(lcKxDeviceUpdates).noquote() << logPrefix() << mServiceName << "Parsing tree";
    rows.clear();
    mandatory.clear();
    for (const auto& entry : mChain) {
        if (!entry->available)
            continue;
        // Prepending reverses the chain: device, dongle, gateway with all three available become
        // the rows gateway, dongle, device.
        rows.prepend(entry.get());
        // Later entries overwrite earlier ones, so of several mandatory devices the one nearest
        // the top of the chain is kept.
        if (entry->mandatory)
            mandatory = uidOf(entry.get());
    }
    qCDebug(lcKxDeviceUpdates).noquote()
        << logPrefix() << mServiceName << "Parsing tree done" << mandatory;
}

void DeviceUpdatesListModel::disconnectDeviceData(const DeviceData& data) const
{
    // An entry may lack an item, such as the parent link of the topmost device, hence the null
    // test below.
    for (KxQItem* item : {data.service, data.parentDevice, data.availableItem, data.mandatoryItem,
                          data.progressItem}) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
}

void DeviceUpdatesListModel::disconnectChain()
{
    for (const auto& entry : mChain)
        disconnectDeviceData(*entry);
}

void DeviceUpdatesListModel::parentDeviceChanged(QVariant value)
{
    Q_UNUSED(value);
    auto* item = qobject_cast<KxQItem*>(sender());
    qCDebug(lcKxDeviceUpdates).noquote() << logPrefix() << mServiceName << "parent device changed"
                                         << (item ? item->uniqueId() : QString());
    rebuildChain();
}

void DeviceUpdatesListModel::rebuildChain()
{
    // The old entries stay alive until the views have been told: the rows
    // point into them, and a view may read a row while a change is announced.
    Chain oldChain;
    oldChain.swap(mChain);
    // Has to come before addToTree(). Most rebuilds meet the same items again, and disconnecting
    // afterwards would also cut the connections just made for the new entries.
    for (const auto& entry : oldChain)
        disconnectDeviceData(*entry);

    addToTree(mServiceName);
    QList<DeviceData*> newRows;
    QString mandatory;
    parseTree(newRows, mandatory);

    // Entries are created anew on each rebuild, so their addresses say nothing about what stayed.
    // The service item identifies a row across the two chains.
    QList<KxQItem*> oldServices;
    QHash<KxQItem*, const DeviceData*> oldByService;
    for (const DeviceData* row : std::as_const(mRows)) {
        oldServices.append(row->service);
        oldByService.insert(row->service, row);
    }
    QList<KxQItem*> newServices;
    for (const DeviceData* row : std::as_const(newRows))
        newServices.append(row->service);

    const int h = static_cast<int>(oldServices.size());
    const int g = static_cast<int>(newServices.size());
    // Rows run from the top of the chain down, so a chain that grew or was cut
    // at the top changes only the first rows. Any other change of the row list
    // is announced as a reset, never swapped in silently.
    bool reset = false;
    // With old rows [dongle, device] and new rows [gateway, dongle, device], h is 2 and g is 3;
    // the new list from position 1 on equals the old one, so row 0 is inserted. An empty old list
    // fits here too and inserts all g rows.
    if (g > h && newServices.mid(g - h) == oldServices) {
        beginInsertRows(QModelIndex(), 0, g - h - 1);
        mRows = newRows;
        endInsertRows();
    } else if (g < h && oldServices.mid(h - g) == newServices) {
        // The mirror case: from 3 rows to the last 2 of them removes row 0, and an empty new list
        // removes rows 0 to h - 1.
        beginRemoveRows(QModelIndex(), 0, h - g - 1);
        mRows = newRows;
        endRemoveRows();
    } else if (g == h && oldServices == newServices) {
        // The same services in the same order need no structural signal, yet the pointers must
        // still move to the new entries before the old ones are freed.
        mRows = newRows;
    } else {
        beginResetModel();
        mRows = newRows;
        endResetModel();
        reset = true;
    }
    // After a reset views read everything again, so single changes need no announcement.
    if (!reset) {
        // Rows that stayed may carry new flags read during the rebuild.
        for (int row = 0; row < mRows.size(); ++row) {
            // Rows that were just inserted have no old entry and are skipped; the insertion
            // already made views read them.
            const DeviceData* old = oldByService.value(mRows.at(row)->service);
            if (!old)
                continue;
            QList<int> roles;
            if (old->mandatory != mRows.at(row)->mandatory)
                roles.append(MandatoryRole);
            if (old->progress != mRows.at(row)->progress)
                roles.append(ProgressRole);
            if (!roles.isEmpty())
                emit dataChanged(index(row), index(row), roles);
        }
    }
    // The pointers in oldByService dangle from here on. Everything below uses service addresses
    // for comparison only and the new entries.
    oldChain.clear();

    // updateableServices follows the same signal, so a new order counts too.
    if (oldServices != newServices)
        emit availableUpdatesChanged();
    setMandatory(mandatory, "parentDeviceChanged");
}

// Signals only a real change, so the slots may call it after each recalculation. The origin text
// serves the log line alone.
void DeviceUpdatesListModel::setMandatory(const QString& mandatory, const char* origin)
{
    if (mandatory == mMandatoryDevice)
        return;
    mMandatoryDevice = mandatory;
    qCDebug(lcKxDeviceUpdates).noquote()
        << logPrefix()
        << QLatin1String(origin) + QLatin1String(": Setting mandatory device for service")
        << mServiceName << "to" << mMandatoryDevice;
    emit mandatoryDeviceChanged();
}

void DeviceUpdatesListModel::updateAvailableChanged(QVariant value)
{
    Q_UNUSED(value);
    auto* item = qobject_cast<KxQItem*>(sender());
    qCDebug(lcKxDeviceUpdates).noquote()
        << logPrefix() << mServiceName << "updateAvailable changed"
        << (item ? item->uniqueId() : QString()) << mMandatoryDevice;

    QString candidate;
    int counter = 0;
    for (const auto& entryPtr : mChain) {
        DeviceData* entry = entryPtr.get();
        // Counted before the flag is updated below, so the counter includes this entry if it
        // already has a row and leaves it out if it has none.
        if (entry->available)
            ++counter;
        if (item && entry->availableItem == item) {
            const bool wasAvailable = entry->available;
            const bool wasMandatory = entry->mandatory;
            entry->available = readFlag(item);
            qCDebug(lcKxDeviceUpdates).noquote()
                << logPrefix() << mServiceName << "calc of updateAvailable" << wasAvailable
                << entry->available << item->state() << item->getLocalValue().toBool();
            // Read again here because updateMandatoryChanged() passes over devices without a row,
            // so a change made while no update was available is picked up now.
            entry->mandatory = entry->available && readFlag(entry->mandatoryItem);
            if (const KxQItem* mandatoryItem = entry->mandatoryItem) {
                qCDebug(lcKxDeviceUpdates).noquote()
                    << logPrefix() << mServiceName << "calc of updateMandatory" << wasMandatory
                    << entry->mandatory << mandatoryItem->state()
                    << mandatoryItem->getLocalValue().toBool();
            }
            // Rows run against the chain, so the position is counted from the end. Of three
            // available devices the middle one has counter 2 and sits in row 3 - 2 = 1. If the
            // middle one is only now becoming available, there are 2 rows and counter 1, which
            // gives 2 - 1 = 1, again between its neighbours. When it neither had nor gets a row,
            // the number is not used.
            const int row = static_cast<int>(mRows.size()) - counter;
            if (entry->available && !wasAvailable) {
                beginInsertRows(QModelIndex(), row, row);
                mRows.insert(row, entry);
                endInsertRows();
            } else if (!entry->available && wasAvailable) {
                beginRemoveRows(QModelIndex(), row, row);
                mRows.removeAt(row);
                endRemoveRows();
            } else if (entry->available && wasMandatory != entry->mandatory) {
                emit dataChanged(index(row), index(row), {MandatoryRole});
            }
        }
        qCDebug(lcKxDeviceUpdates).noquote()
            << logPrefix() << mServiceName << "calc mandatory" << uidOf(entry) << entry->available
            << entry->mandatory;
        // The loop runs on past the changed entry because the mandatory device depends on the
        // whole chain.
        if (entry->available && entry->mandatory)
            candidate = uidOf(entry);
    }
    setMandatory(candidate, "updateAvailableChanged");
    // Sent on each call, even when the row list stayed the same.
    emit availableUpdatesChanged();
}

void DeviceUpdatesListModel::updateMandatoryChanged(QVariant value)
{
    Q_UNUSED(value);
    auto* item = qobject_cast<KxQItem*>(sender());
    qCDebug(lcKxDeviceUpdates).noquote()
        << logPrefix() << mServiceName << "updateMandatory change"
        << (item ? item->uniqueId() : QString()) << mMandatoryDevice;

    QString candidate;
    // Goes through the rows, not the chain: a device without an available update must keep
    // mandatory false, whatever its item says.
    for (int row = 0; row < mRows.size(); ++row) {
        DeviceData* entry = mRows.at(row);
        if (item && entry->mandatoryItem == item) {
            const bool was = entry->mandatory;
            entry->mandatory = readFlag(item);
            qCDebug(lcKxDeviceUpdates).noquote()
                << logPrefix() << mServiceName << "calc of updateMandatory" << was
                << entry->mandatory << item->state() << item->getLocalValue().toBool();
            if (was != entry->mandatory)
                emit dataChanged(index(row), index(row), {MandatoryRole});
        }
        qCDebug(lcKxDeviceUpdates).noquote()
            << logPrefix() << mServiceName << "calc mandatory" << uidOf(entry) << entry->available
            << entry->mandatory;
        if (entry->mandatory)
            candidate = uidOf(entry);
    }
    setMandatory(candidate, "updateMandatoryChanged");
}

void DeviceUpdatesListModel::updateProgressItemChanged(QVariant value)
{
    Q_UNUSED(value);
    auto* item = qobject_cast<KxQItem*>(sender());
    const int oldProgress = mUpdateProgress;
    const bool oldBusy = mUpdateBusy;

    // 101 stands for "no device reports progress"; 0 means idle, not started.
    int progress = 101;
    // Covers the whole chain, since a device may report progress without having a row.
    for (const auto& entryPtr : mChain) {
        DeviceData* entry = entryPtr.get();
        if (item && entry->progressItem == item) {
            const int was = entry->progress;
            entry->progress = readInt(item);
            qCDebug(lcKxDeviceUpdates).noquote()
                << logPrefix() << mServiceName << "calc of updateProgress" << was << entry->progress
                << item->state() << item->getLocalValue().toBool();
            // -1 for a device without a row: its progress still counts for the total, but there is
            // no row to announce.
            const int row = static_cast<int>(mRows.indexOf(entry));
            if (was != entry->progress && row >= 0)
                emit dataChanged(index(row), index(row), {ProgressRole});
        }
        qCInfo(lcKxDeviceUpdates).noquote()
            << logPrefix() << mServiceName << "calc progress" << uidOf(entry) << entry->progress;
        // The slowest device that reports progress sets the total: 0, 40 and 70 give 40, because
        // the idle 0 is left out.
        if (entry->progress != 0)
            progress = qMin(progress, entry->progress);
    }
    if (progress == 101) {
        mUpdateProgress = 0;
        mUpdateBusy = false;
    } else {
        mUpdateProgress = progress;
        // 100 is finished and no longer busy, though the total stays at 100 until the items change
        // again.
        mUpdateBusy = progress >= 1 && progress <= 99;
    }
    qCInfo(lcKxDeviceUpdates).noquote()
        << logPrefix() << mServiceName << "progress:" << mUpdateProgress;
    if (oldProgress != mUpdateProgress)
        emit updateProgressChanged();
    if (oldBusy != mUpdateBusy)
        emit updateBusyChanged();
}
