/*
 * Defines the logging category that filter rules address as kx.net.
 */
#include "platform/net/NetLog.h"

Q_LOGGING_CATEGORY(lcKxNet, "kx.net")
