#pragma once

#include <QtCore/QFlags>
#include <QtCore/QtGlobal>

// Marks on the items of a device service that are not plain register values.
enum class KxregItemProperty : quint32 {
    // Not a register of the device: never requested from it; a write is kept
    // locally or handled by the device service itself.
    LocalItem = 1,
    // A Synchronized value survives a disconnect, and the item is not set back
    // to Idle when the device connects again.
    KeepOnDisconnect = 2,
};
using KxregItemProperties = QFlags<KxregItemProperty>;
Q_DECLARE_OPERATORS_FOR_FLAGS(KxregItemProperties)
