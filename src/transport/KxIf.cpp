/*
 * Maps a control opcode to a fixed word by using its number as a table index; others read
 * "Unknown".
 */
#include "transport/KxIf.h"

namespace KxIf {

const char* CtrlMessage::opcodeString(Opcode opcode)
{
    static const char* const names[] = {"Added",        "Removed", "Connecting", "Connected",
                                        "Disconnected", "Error",   "Busy",       "Ready"};
    return opcode < sizeof names / sizeof names[0] ? names[opcode] : "Unknown";
}

} // namespace KxIf
