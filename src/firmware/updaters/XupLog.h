#pragma once

// The module name under which the .xup updater and its parts log.
inline constexpr const char* XupdaterModule = "xupdater";
