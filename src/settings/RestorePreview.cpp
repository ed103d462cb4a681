#include "settings/RestorePreview.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/kxqitems/KxQItemLoader.h"
#include "settings/RestoreValues.h"
#include "settings/SettingsLog.h"

bool RestorePreview::stage(const RestoreValues& values, KxQItemLoader& loader)
{
    clear();
    bool outOfBounds = false;
    for (const RestoreValues::Entry& entry : values.entries()) {
        // One the device has no item for is not read back: it was not written.
        if (entry.value.isValid() && entry.item)
            mPaths.append(entry.path);
        if (entry.item && entry.item->state() == KxQItem::Offline)
            mAbsent.append(entry.path);
        if (entry.value.isValid() && entry.item && !values.deviceHolds(entry))
            mChanges.insert(entry.path, entry.label.isEmpty() ? entry.path : entry.label);
        outOfBounds = outOfBounds || entry.outOfBounds;
        // What the device holds already is no difference: staged, its row
        // would be marked as one, and applying it writes nothing.
        if (!entry.value.isValid() || !differs(values, entry))
            continue;
        tcInfo(lcSettings) << "Adding value:" << entry.path << entry.value;
        loader.addItem(entry.item, entry.value, entry.writtenAsNoValue);
    }
    return outOfBounds;
}

bool RestorePreview::differs(const RestoreValues& values, const RestoreValues::Entry& entry)
{
    // A value the device has not told (it lacks the setting, or could not
    // answer) may be anything: the file's is shown as a difference.
    return !entry.item || entry.item->state() != KxQItem::Synchronized ||
           !values.deviceHolds(entry);
}

void RestorePreview::clear()
{
    mPaths.clear();
    mChanges.clear();
    mAbsent.clear();
}
