#pragma once

#include "platform/kxqitems/KxQItem.h"
#include "registers/translate/KxregDictionary.h"
#include "transport/KxIf.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

// A device's acknowledgement of a write (register 0x0002): the register it
// acknowledges, the result and, after an update, either the names of the
// settings that were not restored or the note that the failed update erased
// nothing and left the device running its previous firmware. Each item that
// shows the acknowledged register gets the result as "<path>Result", the
// names as "<path>ResultNotRestored" and the note as
// "<path>ResultPreviousFirmware" (true or false) below the device's service
// item.
class KxregAcknowledgement
{
public:
    // What an update's acknowledgement carries after its status, in place
    // of the names, for the previous-firmware note; no list of labels begins
    // with '='.
    static constexpr char PreviousFirmwareNote[] = "=previous-firmware";

    // The dictionary must outlive this object; `rootItem` is not owned.
    KxregAcknowledgement(const KxregDictionary& dictionary, KxQItem* rootItem);

    // The payload of a notification of the acknowledgement register.
    void take(const KxIf::Message& message) const;
    void take(ushort ackedId, int result, const QString& notRestored,
              bool runsPreviousFirmware) const;

private:
    // Sets the item at `path` to `value`, making it first when `create`.
    void produceBeforeResult(const QString& path, const QVariant& value, bool create) const;

    const KxregDictionary& mDictionary;
    KxQItem* mRootItem = nullptr;
};
