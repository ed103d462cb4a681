/*
 * Keeps the last synchronized value aside, so that reading an Idle item produces it again and
 * leaves the item synchronized.
 */
#include "settings/DemoDeviceItem.h"

QVariant DemoDeviceItem::getValue()
{
    if (state() == Idle && mHolds)
        produceValue(mHeld, Synchronized);
    return getLocalValue();
}

void DemoDeviceItem::produceValue(const QVariant& value, State state, bool forceChange)
{
    if (state == Synchronized) {
        mHeld = value;
        mHolds = true;
    }
    KxQItemLocal::produceValue(value, state, forceChange);
}
