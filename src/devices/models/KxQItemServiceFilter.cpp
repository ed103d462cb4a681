/*
 * Selects the services whose uid matches a list of patterns and whose items match value patterns,
 * and publishes them as a list of maps, each with a "service" uid and its "items" rows. A watched
 * service has a table of rows in mFilteredItems, keyed by item path. A row's change of acceptance
 * goes through computeUidOk into mUidOk, and a change there starts a timer that rebuilds the list
 * from the event loop. Values remembered by the product store are handed to the rows as known
 * values. Services that fail the uid filter are remembered too, so a later filter can pick them
 * up.
 */
#include "devices/models/KxQItemServiceFilter.h"

#include "devices/models/FilteredItem.h"
#include "devices/models/ServiceFilterLog.h"
#include "devices/store/ProductDb.h"
#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItems.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcServiceFilter, "kx.devices.servicefilter")

namespace {

const QString kDescription2 = QStringLiteral("Description2");

const char* flagText(bool on)
{
    return on ? "true" : "false";
}

// The text used to sort an entry by one key: the non-empty value texts of the
// key's paths joined by "|".
QString sortText(const QVariantMap& entry, const QStringList& paths)
{
    const QVariantMap items = entry.value(QStringLiteral("items")).toMap();
    QStringList texts;
    for (const QString& path : paths) {
        const auto* row = qobject_cast<FilteredItem*>(items.value(path).value<QObject*>());
        const QString text = row ? row->value().toString() : QString();
        if (!text.isEmpty())
            texts.append(text);
    }
    // With paths A and B valued "x" and "y" the result is "x|y"; if A is empty or has no row it is
    // "y".
    return texts.join(QLatin1Char('|'));
}

} // namespace

KxQItemServiceFilter::KxQItemServiceFilter(QObject* parent) : KxQItemServiceFilter(nullptr, parent)
{
}

KxQItemServiceFilter::KxQItemServiceFilter(ProductDb* productStore, QObject* parent)
    : QObject(parent), mRoot(KxQItems::getRoot()), mProductStore(productStore)
{
    mRebuildTimer.setSingleShot(true);
    // A zero single-shot timer fires when control returns to the event loop, so a burst of changes
    // leads to one rebuild.
    mRebuildTimer.setInterval(0);
    // Without a root item the constructor stops before any connection is made, so no service is
    // taken in and the timer has no receiver.
    if (!mRoot) {
        tcDebug(lcServiceFilter) << "No root item";
        return;
    }
    connect(mRoot, &KxQItem::childAdded, this, &KxQItemServiceFilter::onServiceAdded);
    // The tree does not tell list models when a service goes; without this a
    // removed service's items would still be used.
    connect(mRoot, &KxQItem::childAboutToBeRemoved, this,
            &KxQItemServiceFilter::onServiceAboutToBeRemoved);
    connect(this, &KxQItemServiceFilter::uidRegExpChanged, this,
            &KxQItemServiceFilter::onUidFilterChanged);
    connect(this, &KxQItemServiceFilter::sortItemsChanged, this,
            &KxQItemServiceFilter::updateFilteredModel);
    connect(&mRebuildTimer, &QTimer::timeout, this, &KxQItemServiceFilter::rebuildFilteredModelNow);
    const std::vector<KxQItem*> services = mRoot->itemChildren();
    for (KxQItem* service : services)
        initService(service);
}

KxQItemServiceFilter::~KxQItemServiceFilter() = default;

void KxQItemServiceFilter::setUidRegExp(const QStringList& list)
{
    mUidFilter = list;
    QStringList parts;
    parts.reserve(list.size());
    for (const QString& element : list) {
        // "^..." is a regular expression; anything else a literal uid part.
        parts.append(element.startsWith(QLatin1Char('^')) ? element
                                                          : QRegularExpression::escape(element));
    }
    // Alternation binds loosest, so a "^" anchors its own part alone: "^ab" and "c.d" join to
    // "^ab|c\.d", which finds "ab" at the start of a uid or "c.d" anywhere in it. One broken part
    // spoils the joined pattern as a whole.
    const QString pattern = parts.join(QLatin1Char('|'));
    mUidRegExp.setPattern(pattern);
    tcDebug(lcServiceFilter) << "UID filter changed"
                             << "count:" << list.size() << "pattern:" << pattern;
    // Emitted on every call, even for an equal list. onUidFilterChanged runs from this signal, so
    // the pattern has to be in place before it.
    emit uidRegExpChanged();
}

// An empty list passes nothing; without that test its empty pattern would match any uid.
bool KxQItemServiceFilter::passesUidFilter(const QString& uid) const
{
    // A list with an element that does not compile passes nothing.
    return !mUidFilter.isEmpty() && mUidRegExp.isValid() && mUidRegExp.match(uid).hasMatch();
}

void KxQItemServiceFilter::setSortItems(const QStringList& items)
{
    if (items == mSortItems)
        return;
    mSortItems = items;
    emit sortItemsChanged();
}

QVariantMap
KxQItemServiceFilter::filtersToVariantMap(const QHash<QString, QRegularExpression>& filters) const
{
    QVariantMap map;
    for (auto it = filters.cbegin(); it != filters.cend(); ++it)
        map.insert(it.key(), it.value().pattern());
    return map;
}

// Takes a service in once. mServices holds it whether or not its uid passes, so a later uid filter
// can reconsider it.
void KxQItemServiceFilter::initService(KxQItem* service)
{
    if (!service || mServices.contains(service))
        return;
    mServices.append(service);
    const QString uid = service->uniqueId();
    if (passesUidFilter(uid)) {
        tcDebug(lcServiceFilter) << "UID matched (init)" << uid;
        mWatchedServices.insert(service);
        appendOrUpdateFilteredItem(service);
        // Connected after the rows are made, so items created for them do not come back through
        // onChildAdded on this path.
        connect(service, &KxQItem::childAdded, this, &KxQItemServiceFilter::onChildAdded);
    }
    // Description2 is watched for failing services too, so the device's record is at hand if a
    // later uid filter lets the service in.
    if (KxQItem* description2 = service->itemGet(kDescription2)) {
        fetchKnownData(description2);
        connect(description2, &KxQItem::valueChanged, this,
                &KxQItemServiceFilter::onDesc2ValueChanged);
    }
}

void KxQItemServiceFilter::onServiceAdded(KxQItem* item)
{
    if (!item || mServices.contains(item))
        return;
    initService(item);
}

// Runs while the service is still in the tree, so its uid, which keys the tables, and its
// Description2 can still be read.
void KxQItemServiceFilter::onServiceAboutToBeRemoved(KxQItem* item)
{
    if (!item || !mServices.contains(item))
        return;
    const QString uid = item->uniqueId();
    mServices.removeAll(item);
    mWatchedServices.remove(item);
    disconnect(item, nullptr, this, nullptr);
    if (KxQItem* description2 = item->itemGet(kDescription2))
        disconnect(description2, nullptr, this, nullptr);
    removeItemsForUid(uid);
    // A later service of the same uid is a new device: look its data up again.
    mDesc2Uids.remove(uid);
}

void KxQItemServiceFilter::onUidFilterChanged()
{
    // Iterates over a copy, since creating items below makes the tree send signals that can come
    // back into this object.
    const QList<KxQItem*> services = mServices;
    for (KxQItem* service : services) {
        const QString uid = service->uniqueId();
        if (passesUidFilter(uid)) {
            if (!mWatchedServices.contains(service)) {
                mWatchedServices.insert(service);
                tcDebug(lcServiceFilter) << "UID matched (add)" << uid;
                // Watched like a service that passed when first seen, so an
                // item that a waiting service gains later is noticed.
                connect(service, &KxQItem::childAdded, this, &KxQItemServiceFilter::onChildAdded,
                        Qt::UniqueConnection);
            }
            appendOrUpdateFilteredItem(service);
        } else {
            if (mWatchedServices.contains(service)) {
                mWatchedServices.remove(service);
                // Cuts the service's own signals only; the Description2 item is a separate sender
                // and stays connected.
                disconnect(service, nullptr, this, nullptr);
                tcDebug(lcServiceFilter) << "UID unmatched (remove)" << uid;
            }
            if (mFilteredItems.contains(uid)) {
                removeItemsForUid(uid);
                tcDebug(lcServiceFilter) << "Removed filtered items for UID" << uid;
            }
        }
    }
}

// An invalid pattern is logged and left out, so it takes no part in the match or in the number of
// rows a service needs.
void KxQItemServiceFilter::setItemsValueFilter(const QVariantMap& map)
{
    QHash<QString, QRegularExpression> filters;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QRegularExpression expression(it.value().toString());
        if (expression.isValid())
            filters.insert(it.key(), expression);
        else
            tcWarning(lcServiceFilter)
                << "Invalid regex for" << it.key() << ":" << expression.errorString();
    }
    if (filters == mItemsValueFilter)
        return;
    mItemsValueFilter = filters;
    tcDebug(lcServiceFilter) << "itemsValueFilter changed"
                             << "keys:" << mItemsValueFilter.size();
    emit itemsValueFilterChanged();
    const QList<QString> keys = mItemsValueFilter.keys();
    // The new filters are stored by now, because both steps rely on them: first the rows whose
    // path is gone are dropped, then missing rows are made and kept ones get the new pattern.
    removeFilteredItemsNotIn(QSet<QString>(keys.cbegin(), keys.cend()));
    updateFilteredItems();
}

void KxQItemServiceFilter::dropRow(FilteredItem* row)
{
    // Cut off at once, so a row waiting to be deleted cannot report an acceptance any more.
    // Deletion is deferred because the row may be the sender of a signal still being handled.
    disconnect(row, nullptr, this, nullptr);
    row->deleteLater();
}

void KxQItemServiceFilter::removeFilteredItemsNotIn(const QSet<QString>& allowedKeys)
{
    QSet<QString> touched;
    for (auto uidIt = mFilteredItems.begin(); uidIt != mFilteredItems.end();) {
        QHash<QString, FilteredItem*>& rows = uidIt.value();
        for (auto rowIt = rows.begin(); rowIt != rows.end();) {
            if (allowedKeys.contains(rowIt.key())) {
                ++rowIt;
                continue;
            }
            dropRow(rowIt.value());
            rowIt = rows.erase(rowIt);
            touched.insert(uidIt.key());
        }
        if (rows.isEmpty()) {
            touched.insert(uidIt.key());
            mUidOk.remove(uidIt.key());
            uidIt = mFilteredItems.erase(uidIt);
        } else {
            ++uidIt;
        }
    }
    if (!touched.isEmpty()) {
        tcDebug(lcServiceFilter) << "Removed filtered items"
                                 << "touched uids:" << touched.size()
                                 << "allowed keys:" << allowedKeys.size();
        for (const QString& uid : std::as_const(touched))
            updateUidOkAndMaybeRebuild(uid);
    }
    // Scheduled whatever the result above: the rows inside an entry may have changed while the
    // service's acceptance has not.
    scheduleModelRebuild();
}

void KxQItemServiceFilter::updateFilteredItems()
{
    tcDebug(lcServiceFilter) << "Update filtered items for UIDs:" << mWatchedServices.size();
    const QSet<KxQItem*> services = mWatchedServices;
    for (KxQItem* service : services)
        appendOrUpdateFilteredItem(service);
}

// Looks for a row for each value filter, makes the missing ones where an item can be had, and
// gives them the current pattern and cache setting. It can be called repeatedly and can be
// re-entered: creating an item may bring control back here through onChildAdded.
void KxQItemServiceFilter::appendOrUpdateFilteredItem(KxQItem* service)
{
    if (!service)
        return;
    const QString uid = service->uniqueId();
    mFilteredItems[uid];
    const bool cached = mFilterOptions.testFlag(CachedValues);

    bool allPresent = true;
    const QHash<QString, QRegularExpression> filters = mItemsValueFilter;
    for (auto it = filters.cbegin(); it != filters.cend(); ++it) {
        const QString& path = it.key();
        const QString pattern = it.value().pattern();
        if (FilteredItem* row = mFilteredItems.value(uid).value(path)) {
            row->setFilter(pattern);
            row->setUseCachedValues(cached);
            continue;
        }
        KxQItem* item = service->itemGet(path);
        // With DontCreateItems a missing item leaves its filter without a row, and onChildAdded
        // tries again when the service gains a child of that id.
        if (!item && !mFilterOptions.testFlag(DontCreateItems))
            item = service->itemGetOrCreate(path, true, false);
        if (!item) {
            allPresent = false;
            continue;
        }
        // Creating the item announced it through childAdded, which may already
        // have made its row; a second row would watch and report it twice.
        if (FilteredItem* row = mFilteredItems.value(uid).value(path)) {
            row->setFilter(pattern);
            row->setUseCachedValues(cached);
            continue;
        }
        auto* row = new FilteredItem(item, this);
        // Stored before known data is fetched, because fetchKnownData hands values to the rows it
        // finds in the table.
        mFilteredItems[uid].insert(path, row);
        connect(row, &FilteredItem::acceptedChanged, this,
                &KxQItemServiceFilter::onItemAcceptedChanged);
        tcDebug(lcServiceFilter) << "Created FilteredItem" << uid << "path:" << path;

        // If the device's record was looked up before, the row takes its value from there;
        // otherwise the lookup starts here and fills this row along with those made before it.
        const QString deviceUid = mDesc2Uids.value(uid);
        if (!deviceUid.isEmpty() && mKnownData.contains(deviceUid)) {
            const QVariantMap record = mKnownData.value(deviceUid);
            row->setKnownValue(record.contains(path) ? record.value(path)
                                                     : QVariant(QString(QLatin1String(""))));
        } else if (KxQItem* description2 = service->itemGet(kDescription2)) {
            fetchKnownData(description2);
        }
        row->setFilter(pattern);
        row->setUseCachedValues(cached);
    }
    if (allPresent) {
        tcDebug(lcServiceFilter) << "All items fetched/created, updating:" << uid;
        updateUidOkAndMaybeRebuild(uid);
    }
}

void KxQItemServiceFilter::onChildAdded(KxQItem* item)
{
    if (!item || !mItemsValueFilter.contains(item->id()))
        return;
    appendOrUpdateFilteredItem(item->itemParent());
}

// All filters need their row before either mode can accept: with three filters and two rows the
// answer is no, even if both rows match. With no filters at all the table is empty and both modes
// say no.
bool KxQItemServiceFilter::computeUidOk(const QString& uid) const
{
    const auto table = mFilteredItems.constFind(uid);
    if (table == mFilteredItems.cend())
        return false;
    if (table->size() != mItemsValueFilter.size())
        return false;
    if (mFilterOptions.testFlag(AllMatch)) {
        for (const FilteredItem* row : *table) {
            if (!row->accepted())
                return false;
        }
        return !table->isEmpty();
    }
    return std::any_of(table->cbegin(), table->cend(),
                       [](const FilteredItem* row) { return row->accepted(); });
}

// A uid not recorded yet counts as not accepted, so a first "no" is not stored and starts no
// rebuild. Later changes in either direction do.
void KxQItemServiceFilter::updateUidOkAndMaybeRebuild(const QString& uid)
{
    const bool ok = computeUidOk(uid);
    if (ok == mUidOk.value(uid, false))
        return;
    mUidOk.insert(uid, ok);
    tcDebug(lcServiceFilter) << "UID acceptance changed" << uid << "->" << flagText(ok);
    scheduleModelRebuild();
}

void KxQItemServiceFilter::onItemAcceptedChanged(bool accepted)
{
    Q_UNUSED(accepted);
    const auto* row = qobject_cast<FilteredItem*>(sender());
    if (!row)
        return;
    updateUidOkAndMaybeRebuild(row->serviceUid());
}

void KxQItemServiceFilter::setFilterOptions(FilterOptions options)
{
    // Exactly one of the two match modes is in force.
    if (options.testFlag(AnyMatch) == options.testFlag(AllMatch)) {
        // With both modes set or neither, AnyMatch wins.
        options |= AnyMatch;
        options &= ~FilterOptions(AllMatch);
    }
    if (options == mFilterOptions)
        return;
    mFilterOptions = options;
    tcDebug(lcServiceFilter) << "Filter options changed"
                             << "AnyMatch:" << flagText(options.testFlag(AnyMatch))
                             << "AllMatch:" << flagText(options.testFlag(AllMatch))
                             << "CachedValues:" << flagText(options.testFlag(CachedValues))
                             << "DontCreateItems:" << flagText(options.testFlag(DontCreateItems));
    emit filterOptionsChanged();
    const QList<QString> uids = mFilteredItems.keys();
    // The mode changes the verdict without any row changing, so the verdicts are worked out here;
    // rows that react to the cache setting further down report through acceptedChanged.
    for (const QString& uid : uids)
        mUidOk.insert(uid, computeUidOk(uid));
    scheduleModelRebuild();
    const bool cached = options.testFlag(CachedValues);
    const auto tables = mFilteredItems;
    for (const auto& rows : tables) {
        for (FilteredItem* row : rows)
            row->setUseCachedValues(cached);
    }
}

// Reads the device id behind a "BLE " or "QPN " prefix, looks its record up in the store and
// passes the values to the service's rows. "BLE 12ab" leads to the record of "12ab"; a text with
// neither prefix leads to no lookup.
void KxQItemServiceFilter::fetchKnownData(KxQItem* description2Item)
{
    if (!description2Item || !mProductStore || !description2Item->itemParent())
        return;
    const QString text = description2Item->getValue().toString();
    QString deviceUid;
    if (text.startsWith(QLatin1String("BLE ")) || text.startsWith(QLatin1String("QPN ")))
        deviceUid = text.mid(4);
    if (deviceUid.isEmpty())
        return;
    const QString uid = description2Item->itemParent()->uniqueId();
    // The same device as before; rows made since then have taken their values from mKnownData.
    if (mDesc2Uids.value(uid) == deviceUid)
        return;
    mDesc2Uids.insert(uid, deviceUid);
    // An empty record is stored as well, so a device the store does not know is asked for once.
    if (!mKnownData.contains(deviceUid))
        mKnownData.insert(deviceUid, mProductStore->getProductByUniqueId(deviceUid));
    const QVariantMap record = mKnownData.value(deviceUid);
    if (record.isEmpty() || !mFilteredItems.contains(uid))
        return;
    int count = 0;
    const QHash<QString, FilteredItem*> rows = mFilteredItems.value(uid);
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QVariant known = record.value(it.key());
        if (!known.isValid())
            continue;
        it.value()->setKnownValue(known);
        ++count;
    }
    if (count > 0)
        tcDebug(lcServiceFilter) << "Applied known data"
                                 << "service:" << uid << "uid:" << deviceUid << "count:" << count;
}

void KxQItemServiceFilter::setProductStore(ProductDb* store)
{
    if (mProductStore == store)
        return;
    mProductStore = store;
    // What the previous store knew is not this one's.
    mKnownData.clear();
    // Without clearing this, fetchKnownData would take each device for handled already and return
    // before asking the new store.
    mDesc2Uids.clear();
    for (KxQItem* service : std::as_const(mServices)) {
        if (KxQItem* description2 = service->itemGet(kDescription2))
            fetchKnownData(description2);
    }
    emit productStoreChanged();
}

void KxQItemServiceFilter::onDesc2ValueChanged(QVariant value)
{
    Q_UNUSED(value);
    fetchKnownData(qobject_cast<KxQItem*>(sender()));
}

void KxQItemServiceFilter::removeItemsForUid(const QString& uid)
{
    const auto table = mFilteredItems.constFind(uid);
    if (table == mFilteredItems.cend())
        return;
    for (FilteredItem* row : *table)
        dropRow(row);
    mFilteredItems.remove(uid);
    mUidOk.remove(uid);
    tcDebug(lcServiceFilter) << "Removed UID" << uid;
    scheduleModelRebuild();
}

void KxQItemServiceFilter::scheduleModelRebuild()
{
    // A pending rebuild reads the state when it runs, so it covers this change as well.
    if (!mRebuildTimer.isActive())
        mRebuildTimer.start(0);
}

void KxQItemServiceFilter::updateFilteredModel()
{
    scheduleModelRebuild();
}

// Builds the complete list from the uids accepted in mUidOk, then compares it with the published
// one, so changes that cancel out before the timer fires cause no signal.
void KxQItemServiceFilter::rebuildFilteredModelNow()
{
    QVariantList list;
    QSet<QString> uids;
    for (auto it = mUidOk.cbegin(); it != mUidOk.cend(); ++it) {
        const auto table = mFilteredItems.constFind(it.key());
        if (!it.value() || table == mFilteredItems.cend())
            continue;
        QVariantMap items;
        for (auto row = table->cbegin(); row != table->cend(); ++row)
            items.insert(row.key(), QVariant::fromValue<QObject*>(row.value()));
        list.append(
            QVariantMap{{QStringLiteral("service"), it.key()}, {QStringLiteral("items"), items}});
        uids.insert(it.key());
    }
    if (!mSortItems.isEmpty())
        sortFilteredModel(list);

    const bool listChanged = list != mFilteredModel;
    const bool uidsChanged = uids != mFilteredUids;
    if (!listChanged && !uidsChanged)
        return;
    const auto entriesBefore = mFilteredModel.size();
    const auto uidsBefore = mFilteredUids.size();
    if (listChanged) {
        mFilteredModel = list;
        emit filteredModelChanged();
    }
    if (uidsChanged) {
        mFilteredUids = uids;
        emit filteredUidsChanged();
    }
    tcDebug(lcServiceFilter) << "Model rebuilt"
                             << "entries:" << entriesBefore << "->" << mFilteredModel.size()
                             << "uids:" << uidsBefore << "->" << mFilteredUids.size();
}

void KxQItemServiceFilter::sortFilteredModel(QVariantList& list)
{
    if (mSortItems.isEmpty() || list.isEmpty())
        return;
    // A sort item may name several paths: "A|B" is one key made of the texts of A and B, and
    // "A||B" is the same key.
    QList<QStringList> keys;
    for (const QString& key : std::as_const(mSortItems))
        keys.append(key.split(QLatin1Char('|'), Qt::SkipEmptyParts));
    std::sort(list.begin(), list.end(), [&keys](const QVariant& left, const QVariant& right) {
        const QVariantMap a = left.toMap();
        const QVariantMap b = right.toMap();
        for (const QStringList& paths : keys) {
            const QString ta = sortText(a, paths);
            const QString tb = sortText(b, paths);
            // Entries with no text for a key go behind those that have one; two empty or equal
            // texts leave the choice to the next key. Texts compare by character code, so "10"
            // comes before "9" and "Z" before "a".
            if (!ta.isEmpty()) {
                if (tb.isEmpty())
                    return true;
                if (ta != tb)
                    return ta < tb;
            } else if (!tb.isEmpty()) {
                return false;
            }
        }
        // The uid differs between entries, so entries with equal texts keep the same order on
        // every rebuild.
        return a.value(QStringLiteral("service")).toString() <
               b.value(QStringLiteral("service")).toString();
    });
}
