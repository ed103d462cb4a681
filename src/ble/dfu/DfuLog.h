#pragma once

#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaEnum>

// The firmware-update services and updaters of the Bluetooth devices; each
// line also carries its class tag ("[DFUSRV]", "[LEGDSV]", "[UPDATE]",
// "[LEGUPD]").
Q_DECLARE_LOGGING_CATEGORY(lcBleDfu)

// The name of an enumerator, for the log.
template <typename E> const char* dfuKey(E value)
{
    return QMetaEnum::fromType<E>().valueToKey(int(value));
}
