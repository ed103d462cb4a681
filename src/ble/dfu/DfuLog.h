#pragma once

#include <QtCore/QLoggingCategory>

// The firmware-update services and updaters of the Bluetooth devices; each
// line also carries its class tag ("[DFUSRV]", "[LEGDSV]", "[UPDATE]",
// "[LEGUPD]").
Q_DECLARE_LOGGING_CATEGORY(lcBleDfu)
