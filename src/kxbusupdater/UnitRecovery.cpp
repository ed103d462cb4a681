// The way into the units' bootloaders and back out: the bus break that
// sends every unit into its bootloader (through a JD2 directly, through a
// JD3 by its own commands), the autobaud strings that wake the bootloaders,
// and, once the targets are written or the run failed, the run command to
// every unit and the way back to the interface's application with the bus
// un-blocked. A run that fails half-way also ends here, so that no unit is
// left waiting in its bootloader.
#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusFrames.h"
#include "kxbusupdater/Jd3Update.h"
#include "kxbusupdater/UnitUpdateMachine.h"

namespace {

// A JD2 is woken with a short string and goes on in state 62. A JD3 first has to leave copy mode
// and be told to run, through states 59 to 61. Both ways end with un-blocking the bus.
void leaveBootloader()
{
    if (unitIsJd2()) {
        logI(UnitModule, "Leave JD2 transparant mode");
        // The break has to go first, since nothing can be sent while the line is held, and the
        // string must go out at the new rate.
        unitPortBreak(false);
        kxPortSetBaud(115200);
        static const uint8_t leave[4] = {'U', 'U', 'U', 'U'};
        jd2TxBuf(leave, sizeof leave);
        unitEnter(62, 25);
    } else {
        logI(UnitModule, "Exit JD3 fast copy mode");
        kxPortSetBaud(38400);
        unitWriteRaw(0xF8);
        unitEnter(59, 10);
    }
}

bool onDone()
{
    switch (um.updateState) {
    case 17:
        unitBreakStep();
        return true;
    case 19:
        logI(UnitModule, "JD3 send break command done, wait until active");
        // This counts the repeated status requests in state 20 and must start at 0 for each new
        // break.
        um.updateSubstateIndex = 0;
        jd3GetKxbusDriverStatus();
        unitEnter(20, 30);
        return true;
    case 20:
        logI(UnitModule, "JD3 Kxbus driver status received");
        if (jd3KxbusDriverStatus) {
            logI(UnitModule, "  JD3 Break active, wait for Dorva to reset");
            unitEnter(21, 60);
            return true;
        }
        logI(UnitModule, "  JD3 Break not yet active");
        // Counts 0 to 15 each allow one more request, so the run fails when the seventeenth answer
        // still shows no break.
        if (um.updateSubstateIndex <= 15) {
            ++um.updateSubstateIndex;
            jd3GetKxbusDriverStatus();
            unitEnter(20, 30);
        } else {
            unitFail(2, "JD3 failed to set break");
        }
        return true;
    case 61:
    case 62:
        logI(UnitModule, "Back in JDX application, un-block jd devices");
        // The port must be back in frame mode and at 2400 baud before the un-block frame can be
        // sent.
        unitFrameMode();
        kxPortSetBaud(2400);
        kxbusFrSendBlockBusActivity(0);
        unitEnter(63, 4);
        return true;
    case 63:
        logI(UnitModule, "Update completed");
        // After an error the saved ids stay on file and the progress does not reach 100; the
        // result is reported either way.
        if (um.error == 0) {
            emptyPendingTIDs();
            unitProgress(100);
        }
        updateResult(um.error);
        return true;
    default:
        return false;
    }
}

bool onTimeout()
{
    // Most of these timeouts are planned waits, not failures. A JD3 passes through states 21, 18,
    // 23, 27, 22, 28 and 25, and a JD2 through 24 and 25.
    switch (um.updateState) {
    case 19:
    case 20:
        unitFail(2, "JD3 break set command timed out");
        return true;
    case 21:
        logI(UnitModule, "Wait done, enter JD3 bootloader");
        unitProgress(3);
        jd3StartReprogram();
        unitBootloaderMode();
        unitEnter(18, 6);
        return true;
    case 18:
        logI(UnitModule, "Send JD3 bootloader adapt baudrate cmd.");
        // As with the connection board, the command goes out before the port changes rate, which
        // happens in state 23.
        p18knBlSendJd3BlCommandNoEcho({0x09});
        unitEnter(23, 5);
        return true;
    case 23:
        logI(UnitModule, "send autobaud string to JD3");
        kxPortSetBaud(115200);
        unitAutobaud(true);
        unitEnter(27, 4);
        return true;
    case 27:
        logI(UnitModule, "JD3 autobaud done, clear kxbus break");
        // The JD3 itself holds the break, so it is cleared by command, and before copy mode, while
        // the JD3 still takes commands for itself.
        p18knBlSendJd3BlCommandNoEcho({0x0B, 0x00});
        unitEnter(22, 5);
        return true;
    case 22:
        logI(UnitModule, "enter JD3 copy mode");
        p18knBlSendJd3BlCommandNoEcho({0x0A});
        unitEnter(28, 5);
        return true;
    case 28:
        logI(UnitModule, "send autobaud string to Dorva");
        unitAutobaud(true);
        unitEnter(25, 4);
        return true;
    case 24:
        unitPortBreak(false);
        unitProgress(3);
        logI(UnitModule, "stop breaking, send autobaud string");
        unitAutobaud(true);
        unitEnter(25, 4);
        return true;
    case 25:
        // The flag and state 26 are set before the discovery starts, so whatever it triggers finds
        // the machine in its new state. It is started here only if disc.state is 0.
        um.blDiscoveryActive = true;
        unitEnter(26, 0);
        if (um.disc.state == 0)
            startBlDiscovery();
        return true;
    case 56:
        logI(UnitModule, "Selecting all devices done, issue run command");
        // State 58 goes on with leaveBootloader on any event, so a missing answer to the run
        // command does not hold up the way back.
        blCommand({0x07});
        unitEnter(58, 16);
        return true;
    case 59:
        logI(CnbModule, "Short break done, Send autobaud string to JD3");
        kxPortSetBaud(115200);
        unitAutobaud(true);
        unitEnter(60, 6);
        return true;
    case 60:
        logI(CnbModule, "Back in JD3 command mode");
        // The same run command as in state 56, this time for the JD3 itself, which has left copy
        // mode.
        p18knBlSendJd3BlCommandNoEcho({0x07});
        unitEnter(61, 16);
        return true;
    case 61:
    case 62:
        // Silence is treated like an answer, because the bus must be un-blocked even if the
        // interface does not report back.
        onDone();
        return true;
    case 63:
        unitFail(2, "Sending un-block command timed out");
        return true;
    default:
        return false;
    }
}

} // namespace

void unitBreakStep()
{
    // Called when the second reset is done, and directly from the preparation in host break mode.
    // A JD2 is put on break through the port, and its wait is the whole check; a JD3 is asked
    // until it reports the break as active.
    if (unitIsJd2()) {
        logI(UnitModule,
             "Dorva reset done, Change baudrate to 19200 (JD2 max supported), set break");
        // The rate is set ahead of the break, so the port is already at 19200 when state 24
        // releases the line and sends the autobaud string.
        kxPortSetBaud(19200);
        unitPortBreak(true);
        unitBootloaderMode();
        unitEnter(24, 60);
    } else {
        logI(UnitModule, "Dorva reset done, set kxbus break");
        jd3KxbusBreakOn();
        unitEnter(19, 30);
    }
}

bool unitRecoveryStep(int event)
{
    if (um.updateState == 57 || um.updateState == 58) {
        // Whatever happened: the units must leave their bootloaders.
        leaveBootloader();
        return true;
    }
    return unitStep(event, onDone, onTimeout);
}
