#pragma once

#include <cstdint>

namespace KxReg {

// The energy meter clears all of its energy counters on a write of this
// guard word (four ASCII bytes, no terminator) to EnergyCountersReset and
// ignores any other value, so a stray write cannot wipe the readings.
constexpr std::uint16_t EnergyCountersReset = 0xFD80;
constexpr char EnergyCountersResetGuardWord[] = "RSTC";
constexpr int EnergyCountersResetGuardWordSize = sizeof(EnergyCountersResetGuardWord) - 1;

} // namespace KxReg
