#include "ble/BleLog.h"

Q_LOGGING_CATEGORY(lcBleTransport, "kx.ble.transport")
Q_LOGGING_CATEGORY(lcBleDevice, "kx.ble.device")
Q_LOGGING_CATEGORY(lcBleRaruzDevice, "kx.ble.device.raruz")
Q_LOGGING_CATEGORY(lcBleLegacyDevice, "kx.ble.device.legacy")
Q_LOGGING_CATEGORY(lcBleAutoUpdate, "kx.ble.device.autoupdate")
Q_LOGGING_CATEGORY(lcBleSim, "kx.ble.sim")
Q_LOGGING_CATEGORY(lcBleService, "kx.ble.service")
Q_LOGGING_CATEGORY(lcBleServiceBase, "kx.ble.service.base")
Q_LOGGING_CATEGORY(lcBleRaruz, "kx.ble.raruz")
