#include "ble/BleLog.h"

Q_LOGGING_CATEGORY(lcBleTransport, "kx.ble.transport")
Q_LOGGING_CATEGORY(lcBleDevice, "kx.ble.device")
Q_LOGGING_CATEGORY(lcBleSim, "kx.ble.sim")
Q_LOGGING_CATEGORY(lcBleService, "kx.ble.service")
Q_LOGGING_CATEGORY(lcBleRaruz, "kx.ble.raruz")
