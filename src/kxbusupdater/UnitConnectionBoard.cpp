// The connection board behind a unit: once the unit's own code is written,
// the bootloader is left for the board's (at 19200 baud, through a JD3 by
// leaving its copy mode first), the board is written like any target, and
// the units are reset under a new bus break so the next target can be
// selected.
#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbusupdater/UnitUpdateMachine.h"

namespace {

// States that act on any event.
bool onAnyEvent(int event)
{
    // State 40 starts the reset that follows a written board, state 46 wakes the board behind a
    // JD2, and state 53 ends the break. The event matters in state 53 alone.
    switch (um.updateState) {
    case 40:
        if (unitIsJd2()) {
            logI(CnbModule, "Reset Dorva's");
            unitPortBreak(true);
            unitEnter(53, 60);
        } else {
            logI(CnbModule, "Exit JD3 fast copy mode");
            // The rate is lowered before the raw byte so that its low bits last longer on the
            // line; a bootloader command at the normal rate would not have that effect.
            kxPortSetBaud(9600);
            unitWriteRaw(0xF0);
            unitEnter(48, 2);
        }
        return true;
    case 46:
        logI(UnitModule, "Send autobaud for Dorva");
        unitAutobaud(true);
        unitEnter(47, 13);
        return true;
    case 53:
        logI(CnbModule, "stop breaking");
        unitPortBreak(false);
        // Any event releases the break, but just the timeout sends the autobaud string and moves
        // on, so the units get the full wait first.
        if (event == UnitTimeout) {
            logI(CnbModule, "send autobaud string to Dorva");
            unitAutobaud(true);
            unitEnter(55, 4);
        }
        return true;
    default:
        return false;
    }
}

bool onDone()
{
    // Both states wait for the letter N from the JD3. Another answer ends the run with code 27,
    // while silence is handled in onTimeout with code 2.
    switch (um.updateState) {
    case 50:
        if (replyIs('N'))
            unitEnter(51, 60);
        else
            unitAbort(27, "Apply ZI.Var break response error");
        return true;
    case 52:
        if (replyIs('N')) {
            logI(CnbModule, "enter JD3 copy mode");
            p18knBlSendJd3BlCommandNoEcho({0x0A});
            unitEnter(54, 4);
        } else {
            unitAbort(27, "Clear ZI.Var break response error");
        }
        return true;
    default:
        return false;
    }
}

bool onTimeout()
{
    switch (um.updateState) {
    // A JD2 needs no change of rate here and goes straight to the autobaud in state 46. A JD3
    // takes the longer way through states 42 to 45; both meet again in state 47.
    case 41:
        if (unitIsJd2()) {
            unitEnter(46, 4);
        } else {
            logI(CnbModule, "need to switch baudrate to 19200 for CNB, leave JD3 copy mode, short "
                            "break");
            // With the usual least-significant-bit-first framing, 0xF8 holds the line low for its
            // start bit and three data bits. At 38400 baud that is about 104 microseconds, or
            // twelve bit times at 115200, longer than a whole character there.
            kxPortSetBaud(38400);
            unitWriteRaw(0xF8);
            unitEnter(42, 10);
        }
        return true;
    case 42:
        logI(CnbModule, "back in JD3 command mode");
        kxPortSetBaud(115200);
        unitEnter(43, 8);
        return true;
    case 43:
        logI(CnbModule, "adapt JD3 baudrate");
        // The command still goes out at 115200. The port changes to 19200 one state later, because
        // switching earlier would garble the command.
        p18knBlSendJd3BlCommandNoEcho({0x09});
        unitEnter(44, 2);
        return true;
    case 44:
        logI(CnbModule, "send autobaud string for JD3");
        kxPortSetBaud(19200);
        unitAutobaud(true);
        unitEnter(45, 4);
        return true;
    case 45:
        logI(CnbModule, "enter JD3 copy mode");
        blCommand({0x0A});
        unitEnter(47, 13);
        return true;
    case 47:
        // The hardware number is the board's Version without its last three digits. On success the
        // state is set directly, and from state 31 on the board is handled like any other target.
        if (setupKeysAndResponseType(0,
                                     uint16_t(partInt(um.connectionBoardCPI, "Version", 0) / 1000),
                                     um.activeCPI, true))
            um.updateState = 31;
        return true;
    case 48:
        logI(CnbModule, "send autobaud string to JD3");
        kxPortSetBaud(115200);
        unitAutobaud(true);
        unitEnter(49, 4);
        return true;
    case 49:
        logI(CnbModule, "Reset Dorva's, apply ZI.Var break through JD3");
        // The second byte switches the break: 0x01 applies it here and 0x00 releases it in state
        // 51. State 51 holds it for 60 in between.
        p18knBlSendJd3BlCommandNoEcho({0x0B, 0x01});
        unitEnter(50, 6);
        return true;
    case 50:
        unitFail(2, "Apply ZI.Var break command timed out");
        return true;
    case 51:
        logI(CnbModule, "Stop breaking");
        p18knBlSendJd3BlCommandNoEcho({0x0B, 0x00});
        unitEnter(52, 6);
        return true;
    case 52:
        unitFail(2, "Clear ZI.Var break command timed out");
        return true;
    case 54:
        logI(CnbModule, "send autobaud string to Dorva");
        // The JD3 is in copy mode by now, so this string is meant for the units behind it. The JD2
        // path joins in state 55.
        unitAutobaud(true);
        unitEnter(55, 4);
        return true;
    case 55:
        logI(CnbModule, "Ready to select next device");
        unitSelectNextDevice();
        return true;
    default:
        return false;
    }
}

} // namespace

bool unitConnectionBoardStep(int event)
{
    // This must come first: the states it claims have no entry in onDone or onTimeout.
    if (onAnyEvent(event))
        return true;
    return unitStep(event, onDone, onTimeout);
}
