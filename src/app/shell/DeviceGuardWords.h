#pragma once

// The words devices want in a register before they open a guarded mode, for
// the pages that write them. The device simulators read the same definitions,
// so a page and a simulated device cannot drift apart.
namespace DeviceGuardWords {

// Makes the singleton "DeviceGuardWords" of the module "com.tamselo.kxlib"
// 1.0: `tavokShuntTestMode` holds the bytes (an ArrayBuffer) that put the
// legacy shunt into its calibration test mode; `energyMeterCountersReset` the
// eight hexadecimal digits of the word that clears an energy meter's
// counters. Call before the first QML file is loaded.
void registerQmlSingleton();

} // namespace DeviceGuardWords
