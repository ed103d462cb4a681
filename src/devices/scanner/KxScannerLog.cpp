/*
 * Defines the category behind the header's declaration, named kx.devices.scanner for filter rules.
 */
#include "devices/scanner/KxScannerLog.h"

Q_LOGGING_CATEGORY(lcKxScanner, "kx.devices.scanner")
