#include "BleController.h"

BleController::~BleController() = default;
