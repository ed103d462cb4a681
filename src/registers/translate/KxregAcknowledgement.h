#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "registers/translate/KxregDictionary.h"
#include "transport/KxIf.h"

#include <QtCore/QString>

// A device's acknowledgement of a write (register 0x0002): the register it
// acknowledges, the result and, after an update's settings write-back, the
// names of the settings that were not restored. Each item that shows the
// acknowledged register gets the result as "<path>Result" and the names as
// "<path>ResultNotRestored" below the device's service item.
class KxregAcknowledgement
{
public:
    // The dictionary must outlive this object; `rootItem` is not owned.
    KxregAcknowledgement(const KxregDictionary& dictionary, KxQItem* rootItem);

    // The payload of a notification of the acknowledgement register.
    void take(const KxIf::Message& message) const;
    void take(ushort ackedId, int result, const QString& notRestored) const;

private:
    const KxregDictionary& mDictionary;
    KxQItem* mRootItem = nullptr;
};
