/*
 * Defines the logging category that the start-up code writes to.
 */
#include "app/startup/StartupLog.h"

Q_LOGGING_CATEGORY(lcMain, "kx.app.startup")
