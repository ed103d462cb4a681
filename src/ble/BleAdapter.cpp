#include "ble/BleAdapter.h"

BleAdapter::~BleAdapter() = default;

std::chrono::nanoseconds BleAdapter::now() const
{
    return std::chrono::steady_clock::now().time_since_epoch();
}
