// The preparation before any bootloader is spoken to (states 4-17): the
// interface is found and its kind told, a JD3 gets its hardware lines, the
// bus is checked for a BMS and a FYR, the units' ids are discovered and
// saved, the interface is kept from blocking and every unit is reset twice
// before the bus break.
#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusFrames.h"
#include "kxbusupdater/Jd3Update.h"
#include "kxbusupdater/UnitUpdateMachine.h"

namespace {

// The limit is inclusive: this version is still refused.
constexpr uint32_t LastIncompatibleBms = 1146099;

// States 7 and 8 go on when their request is done or their time is up: a
// JD3 first gets its hardware lines, then the bus is checked for a BMS.
void busChecksStep()
{
    // Both a finished request and a timeout lead here, so a missing answer in state 7 or 8 does
    // not end the run. Host break mode goes directly to the bus break and skips the BMS and FYR
    // checks, the discovery and the resets.
    if (um.updateState == 7 && um.hostBreakMode) {
        logI(UnitModule, "Device started from break, skip application discovery");
        um.tidIndex = 0;
        unitBreakStep();
    } else if (um.updateState == 7 && um.jdxInterfaceType == 3) {
        // State 8 comes back to this function, and since the first two conditions ask for state 7
        // it then falls through to the BMS check.
        jd3SetHardwareLines(0x00, jd2CommandDoneCb);
        unitEnter(8, 200);
    } else {
        kxbusCheckBmsPresence();
        unitEnter(10, 200);
    }
}

bool onDone()
{
    switch (um.updateState) {
    case 4: {
        logI(UnitModule, "Jd2 interface detected (version = %d)", int(jd2Version));
        // The thousands give the kind and the rest the revision: 1170208 is a JD3 with revision
        // 208, the lowest accepted. An unknown kind leaves the type at 0 and the run goes on.
        const uint32_t kind = jd2Version / 1000;
        um.jdxInterfaceType = 0;
        if (kind == 1131 || kind == 1130) {
            um.jdxInterfaceType = 2;
        } else if (kind == 1170) {
            um.jdxInterfaceType = 3;
            if (jd2Version % 1000 < 208) {
                logE(UnitModule, "JD3 version %d is not compatible (should be >= 208)",
                     int(jd2Version % 1000));
                updateResult(28);
                return true;
            }
        }
        unitEnter(7, 1);
        return true;
    }
    case 5:
        // The search is not repeated at once; state 6 waits first, and its timeout asks for the
        // version again.
        unitEnter(6, 8);
        return true;
    case 7:
    case 8:
        busChecksStep();
        return true;
    case 10:
        // A word of 0 does not match, so a bus without a BMS answer passes.
        if (kxbusSystem.bmsWord >= 1 && kxbusSystem.bmsWord <= LastIncompatibleBms) {
            unitFail(25, "Incompatible BMS detected. Updates can not complete this version BMS "
                         "connected. Please disconnect and try again");
            return true;
        }
        kxbusCheckFyrPresence();
        unitEnter(9, 200);
        return true;
    case 9:
        if (kxbusSystem.fyrWord != 0) {
            // The BMS word must be known by now, which is why state 10 comes before state 9.
            // Versions from 1 up to the limit have already ended the run, so here the test catches
            // a FYR without any BMS.
            if (kxbusSystem.bmsWord <= LastIncompatibleBms) {
                unitFail(26, "FYR detected. Updates can not complete with a FYR connected. Please "
                             "disconnect and try again");
                return true;
            }
            logW(UnitModule, "FYR and BMS V2 detected. FYR must be connected to the remote panel "
                             "input of the BMS");
        }
        um.tidIndex = 0;
        startApplicationDiscovery();
        return true;
    case 11:
        afterApplicationDiscovery();
        return true;
    case 12:
        if (p18knCheckIds() < 0) {
            updateResult(23);
            return true;
        }
        logI(UnitModule, "ZI.Var device discovery done, save TIDs to file.");
        // The ids are saved before any unit is sent into its bootloader. They are cleared again in
        // state 63, when the run ends without an error.
        savePendingTIDs();
        unitProgress(2);
        logI(UnitModule, "get the JD2 state");
        // The state must be read before it is changed: state 13 adds its flags to the values in
        // jd2.iface and sends them back.
        jd2GetState();
        unitEnter(13, 10);
        return true;
    case 13:
        logI(UnitModule, "ZI.Var device get jd2 state done, set jd2 state (prevent blocking, reset "
                         "on break).");
        // This flag is set for a JD2 alone, while the extension flag below is set for every
        // interface.
        if (unitIsJd2())
            jd2.iface.stateFlags |= 0x04;
        jd2.iface.extensionFlags |= 0x08;
        jd2SetState(jd2CommandDoneCb);
        unitEnter(14, 6);
        return true;
    case 14:
        logI(UnitModule, "JD2/JD3 Prevent blocking done, block busactivity for control devices, "
                         "panels and bms.");
        // The block stays in force during the update; the recovery lifts it with the same call and
        // a value of 0.
        kxbusFrSendBlockBusActivity(240);
        unitEnter(15, 6);
        return true;
    case 15:
        logI(UnitModule, "blocking done, Reset all Dorvas");
        kxbusResetDevices();
        unitEnter(16, 6);
        return true;
    case 16:
        logI(UnitModule, "Reset command send, send a second time to have a determined time before "
                         "applying a break");
        kxbusResetDevices();
        // The end of this request is handled in the recovery code, where state 17 starts the bus
        // break. Its timeout is in the table below.
        unitEnter(17, 6);
        return true;
    default:
        return false;
    }
}

// The waits that end the run when their time is up.
struct TimeoutFailure
{
    int state;
    int code;
    const char* message;
};
// States 6, 7 and 8 are absent because onTimeout handles them before it searches this table. A
// state found in neither place is reported as not handled.
constexpr TimeoutFailure TimeoutFailures[] = {
    {4, 2, "Timed out!!!. No response from frame handler, "},
    {5, 22, "Jd2 not responding"},
    {10, 2, "Check for BMS presence timed out"},
    {9, 2, "Check for FYR presence timed out"},
    {11, 2, "ZI.Var address discovery timed out"},
    {12, 2, "ZI.Var get actual version timed out"},
    {13, 22, "Get JD2 state timed out"},
    {14, 22, "Set JD2 state timed out"},
    {15, 22, "Send blocking command timed out"},
    {16, 22, "Send Dorva reset command timed out"},
    {17, 22, "Send Dorva reset command take 2 timed out"},
};

bool onTimeout()
{
    switch (um.updateState) {
    case 6:
        // Each new search is counted, whatever its outcome.
        ++um.retryCount;
        unitFindInterface();
        unitEnter(4, 200);
        return true;
    case 7:
    case 8:
        busChecksStep();
        return true;
    default:
        break;
    }
    for (const TimeoutFailure& failure : TimeoutFailures) {
        if (failure.state == um.updateState) {
            unitFail(failure.code, failure.message);
            return true;
        }
    }
    return false;
}

} // namespace

void unitFindInterface()
{
    logI(UnitModule, "Find the Jd2 interface");
    // This only sends the request; the caller must enter state 4, where the version is evaluated.
    jd2GetVersion();
}

bool unitPreparationStep(int event)
{
    return unitStep(event, onDone, onTimeout);
}
