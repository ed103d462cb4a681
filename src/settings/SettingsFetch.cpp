/*
 * Collects the items of a device's settings that have no answer yet and tells when the last one is
 * in. start() puts them on a pending list, and each state change to Synchronized or Offline takes
 * one off. Once the list is empty, the settings behind the capability gates are read as a second
 * round, which may fill it again. done() follows when that round leaves nothing to wait for.
 */
#include "settings/SettingsFetch.h"

#include "platform/kxqitems/KxQItemProducer.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLog.h"

#include <QtCore/QRegularExpression>

SettingsFetch::SettingsFetch(KxQItem* root, QObject* parent) : QObject(parent), mRoot(root) {}

// The counters stay as they are: start() calls this too, so they add up over several fetches until
// resetCounters().
void SettingsFetch::clear()
{
    mPendingItems.clear();
    mGates.clear();
}

void SettingsFetch::resetCounters()
{
    mRequested = 0;
    mFetched = 0;
    emit requestedChanged();
    emit fetchedChanged();
}

bool SettingsFetch::start(const QString& serviceName, SettingsFile& settingsTemplate,
                          uint productId, kx::AppVersion firmware, bool fetch,
                          const QStringList& alsoAsked)
{
    clear();
    KxQItem* service = mRoot ? mRoot->itemGet(serviceName) : nullptr;
    if (!service)
        return false;
    const QList<const SettingsFile::Setting*> settings =
        settingsTemplate.getFilteredSettings(firmware, kx::AppVersion(), productId, {});
    mCollecting = true;
    for (const SettingsFile::Setting* setting : settings)
        checkSetting(service, setting->path, setting->isRegEx, fetch);
    // What the device says it has decides the rest: read with the settings.
    mGates.plan(settingsTemplate, firmware, productId, serviceName, fetch);
    for (const QString& path : mGates.capabilityPaths())
        checkItem(service, path, fetch);
    for (const QString& path : alsoAsked)
        checkItem(service, path, fetch);
    mCollecting = false;
    // The gates are read here only if nothing is pending; otherwise the last answer does it in
    // onStateChanged().
    return !mPendingItems.isEmpty() || readBehindGates();
}

void SettingsFetch::checkSetting(KxQItem* service, const QString& path, bool isRegEx, bool fetch)
{
    if (!isRegEx) {
        checkItem(service, path, fetch);
        return;
    }
    // A pattern is matched against the paths of items that exist, so it never makes one, even with
    // `fetch` set.
    const QRegularExpression pattern = SettingsFile::pathPattern(path);
    const QList<KxQItem*> items = RestoreValues::itemsBelow(service);
    for (KxQItem* item : items) {
        const QString below = item->getRelId(service);
        if (pattern.match(below).hasMatch())
            checkItem(service, below, fetch);
    }
}

bool SettingsFetch::readBehindGates()
{
    KxQItem* serviceItem = mRoot ? mRoot->itemGet(mGates.service()) : nullptr;
    const bool fetch = mGates.fetch();
    const QList<CapabilityGates::Gated> opened = mGates.take(serviceItem);
    if (!serviceItem)
        return false;
    mCollecting = true;
    for (const CapabilityGates::Gated& gated : opened)
        checkSetting(serviceItem, gated.path, gated.isRegEx, fetch);
    mCollecting = false;
    return !mPendingItems.isEmpty();
}

void SettingsFetch::checkItem(KxQItem* service, const QString& path, bool fetch)
{
    KxQItem* item = service->itemGet(path);
    if (!item && fetch)
        item = service->itemGetOrCreate(path, true, true);
    if (!item)
        return;
    const KxQItem::State state = item->state();
    // Offline counts as answered, here and in onStateChanged(): a device that is gone must not
    // keep the fetch waiting.
    if (state == KxQItem::Synchronized || state == KxQItem::Offline)
        return;
    const QString uid = item->uniqueId();
    // Two settings, or a setting and a capability path, may name the same item; it is waited for
    // and counted once.
    if (mPendingItems.contains(uid))
        return;
    if (!fetch && state == KxQItem::Requested)
        return;
    // Listed and connected before getValue(), so that an answer arriving during that call is not
    // missed.
    mPendingItems.append(uid);
    // clear() leaves connections in place, so an item may still be connected from an earlier
    // fetch; a second connection would count its answer twice.
    connect(item, &KxQItem::stateChanged, this, &SettingsFetch::onStateChanged,
            Qt::UniqueConnection);
    if (fetch)
        item->getValue();
    ++mRequested;
    emit requestedChanged();
    tcInfo(lcSettings) << "Item" << path << "requested, items left:" << mPendingItems.size();
}

void SettingsFetch::onStateChanged(KxQItem::State state)
{
    if (state != KxQItem::Synchronized && state != KxQItem::Offline)
        return;
    auto* item = qobject_cast<KxQItem*>(sender());
    if (!item)
        return;
    disconnect(item, &KxQItem::stateChanged, this, &SettingsFetch::onStateChanged);
    const QString uid = item->uniqueId();
    mPendingItems.removeAll(uid);
    ++mFetched;
    emit fetchedChanged();
    tcDebug(lcSettings) << "Item synchronized:" << uid;
    tcDebug(lcSettings) << "Items pending to fetch: " << mPendingItems.size() << uid;
    // With two items pending, the first answer leaves one and stops here; the second empties the
    // list and opens the gates. If those add items, their answers come back through here.
    if (!mPendingItems.isEmpty() || mCollecting || readBehindGates())
        return;

    const KxQItem* serviceItem = item->producer() ? item->producer()->services() : nullptr;
    const QString service = serviceItem ? serviceItem->uniqueId() : QString();
    tcDebug(lcSettings) << "All settings fetched for" << service;
    emit done(service);
}
