#include "BleUpdaterError.h"
