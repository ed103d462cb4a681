#include "settings/PreviewReads.h"

#include "platform/kxqitems/KxQItem.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsLog.h"

#include <utility>

bool PreviewReads::unread(const KxQItem* item)
{
    const KxQItem::State state = item->state();
    return state == KxQItem::Idle || state == KxQItem::Requested || state == KxQItem::Storing;
}

bool PreviewReads::start(const RestoreValues& values, std::function<void()> done)
{
    cancel();
    for (const RestoreValues::Entry& entry : values.entries()) {
        KxQItem* item = entry.item;
        if (!entry.value.isValid() || !item || !unread(item) || mItems.contains(item))
            continue;
        tcInfo(lcSettings) << "Waiting for the device's value of" << entry.path;
        mItems << item;
        mWatches << QObject::connect(item, &KxQItem::stateChanged, item, [this] { check(); });
        mWatches << QObject::connect(item, &QObject::destroyed, item, [this] { check(); });
    }
    if (mItems.isEmpty())
        return false;
    mDone = std::move(done);
    // Copied: an answer given at once ends the wait inside the loop. Read
    // before what the page asked for: the user waits for the preview, and
    // on a slow line the page's reads would hold it back for many seconds.
    const QList<QPointer<KxQItem>> asked = mItems;
    for (const QPointer<KxQItem>& item : asked) {
        if (item && item->state() != KxQItem::Storing)
            item->awaitValue(KxQItem::Waiter::User);
    }
    return true;
}

void PreviewReads::check()
{
    mItems.removeIf([](const QPointer<KxQItem>& item) { return !item || !unread(item); });
    if (!mItems.isEmpty() || !mDone)
        return;
    const std::function<void()> done = std::exchange(mDone, {});
    cancel();
    done();
}

void PreviewReads::cancel()
{
    for (const QMetaObject::Connection& connection : std::as_const(mWatches))
        QObject::disconnect(connection);
    mWatches.clear();
    mItems.clear();
    mDone = {};
}
