#pragma once

#include "platform/kxqitems/KxQItemLocal.h"

// An item of a demo device. The device is its settings file: the value that
// the file, or a write since, gave the item as the device's is what the
// device holds. A reader that asks for it afresh (a page reading again what
// was in the tree before it opened) gets it back at once, synchronized, as
// from a unit that answers with what it holds; a plain local item would stay
// Idle for good. An item the file gave nothing, not even the lack of a
// value, stays as it is.
class DemoDeviceItem : public KxQItemLocal
{
    Q_OBJECT

public:
    using KxQItemLocal::KxQItemLocal;

    using KxQItemLocal::getValue;
    QVariant getValue() override;
    void produceValue(const QVariant& value, State state = Synchronized,
                      bool forceChange = false) override;

private:
    // What the device holds: not a value staged over it from a settings file.
    QVariant mHeld;
    bool mHolds = false;
};
