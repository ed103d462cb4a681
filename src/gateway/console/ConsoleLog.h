#pragma once

#include "platform/logcore/TaggedCategory.h"

// The console builds kept on disk, the controller and its loopback server.
Q_DECLARE_LOGGING_CATEGORY(lcConsoleAssets)
TC_DECLARE_TAGGED_CATEGORY(lcRemoteConsole, "[RemoteConsole]")
TC_DECLARE_TAGGED_CATEGORY(lcRemoteConsoleServer, "[RemoteConsoleServer]")
