#include "ble/BleController.h"

BleController::~BleController() = default;
