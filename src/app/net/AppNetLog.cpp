/*
 * Defines the one logging category behind the header's declaration, kx.app.net.
 */
#include "app/net/AppNetLog.h"

Q_LOGGING_CATEGORY(lcKxAppNet, "kx.app.net")
