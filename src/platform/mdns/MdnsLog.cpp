/*
 * Defines the category behind the engine's log lines, filterable as kx.platform.mdns.
 */
#include "platform/mdns/MdnsLog.h"

Q_LOGGING_CATEGORY(lcMdnsEngine, "kx.platform.mdns")
