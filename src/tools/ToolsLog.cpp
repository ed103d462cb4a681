/*
 * Gives the kx.tools logging category the definition that its header only declares.
 */
#include "tools/ToolsLog.h"

Q_LOGGING_CATEGORY(lcKxTools, "kx.tools")
