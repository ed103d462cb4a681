#include "gateway/console/ConsoleLog.h"

Q_LOGGING_CATEGORY(lcConsoleAssets, "kx.gateway.console.assets")
Q_LOGGING_CATEGORY(lcRemoteConsole, "kx.gateway.console")
Q_LOGGING_CATEGORY(lcRemoteConsoleServer, "kx.gateway.console.server")
