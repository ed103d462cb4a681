#pragma once

#include "platform/logcore/TaggedCategory.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The Bluetooth classes log through these categories, each line behind its
// class tag.
TC_DECLARE_TAGGED_CATEGORY(lcBleTransport, "[KXIBLE]")
TC_DECLARE_TAGGED_CATEGORY(lcBleDevice, "[KXBLED]")
TC_DECLARE_TAGGED_CATEGORY(lcBleRaruzDevice, "[KXSMTD]")
TC_DECLARE_TAGGED_CATEGORY(lcBleLegacyDevice, "[LEGDEV]")
TC_DECLARE_TAGGED_CATEGORY(lcBleAutoUpdate, "[AUTOUP]")
TC_DECLARE_TAGGED_CATEGORY(lcBleSim, "[BLESIM]")
TC_DECLARE_TAGGED_CATEGORY(lcBleService, "[KXSRV ]")
TC_DECLARE_TAGGED_CATEGORY(lcBleServiceBase, "[BLESST]")
TC_DECLARE_TAGGED_CATEGORY(lcBleRaruz, "[KXSMRT]")

// Bytes as lower-case hexadecimal without separators.
inline QString bleHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}
