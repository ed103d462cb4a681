#pragma once

namespace kxdirect {
class ZcmSerial;
}

// After a serial update that failed with nothing erased: a device left in
// its boot loader charges nothing until the user tries again, so while its
// application is untouched it is restarted into that.
class PreviousFirmwareRestart
{
public:
    // A boot loader still on the line is restarted into the application the
    // device had; true when that application answers after the restart.
    static bool restart(kxdirect::ZcmSerial& serial);
};
