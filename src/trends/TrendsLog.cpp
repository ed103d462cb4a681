/*
 * Defines the logging category that the trends code writes through.
 */
#include "trends/TrendsLog.h"

Q_LOGGING_CATEGORY(lcTrends, "kx.trends")
