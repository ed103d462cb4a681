#pragma once

// The bracketed tags the firmware library writes in front of its log lines.
namespace FirmwareLog {

inline constexpr char Manager[] = "[FM]";
inline constexpr char Database[] = "[FM][FDB]";
inline constexpr char Utils[] = "[FM][FU]";
inline constexpr char Request[] = "[FM][FR]";
inline constexpr char Downloads[] = "[FM][DM]";

} // namespace FirmwareLog
