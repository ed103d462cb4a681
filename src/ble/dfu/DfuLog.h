#pragma once

#include "platform/logcore/TaggedCategory.h"

#include <QtCore/QMetaEnum>

// The firmware-update services and updaters of the Bluetooth devices, each
// line behind its class tag.
TC_DECLARE_TAGGED_CATEGORY(lcBleDfu, "[DFUSRV]")
TC_DECLARE_TAGGED_CATEGORY(lcBleLegacyDfu, "[LEGDSV]")
TC_DECLARE_TAGGED_CATEGORY(lcBleUpdater, "[UPDATE]")
TC_DECLARE_TAGGED_CATEGORY(lcBleLegacyUpdater, "[LEGUPD]")

// The name of an enumerator, for the log.
template <typename E> const char* dfuKey(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(value));
}
