#include "ShellLog.h"

Q_LOGGING_CATEGORY(lcShell, "kx.app.shell")
