/*
 * Defines the logging category that the shell's messages go through.
 */
#include "app/shell/ShellLog.h"

Q_LOGGING_CATEGORY(lcShell, "kx.app.shell")
