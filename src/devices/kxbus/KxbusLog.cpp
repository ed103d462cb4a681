#include "devices/kxbus/KxbusLog.h"

Q_LOGGING_CATEGORY(lcKxbusInterface, "kx.devices.kxbus")
