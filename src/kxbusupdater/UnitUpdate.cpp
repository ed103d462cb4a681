#include "kxbusupdater/UnitUpdate.h"

#include "kxbus_common/Jd2FrameHandler.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusBootBlock.h"
#include "kxbus_common/KxbusFrames.h"
#include "kxbusupdater/Jd3Update.h"
#include "kxbusupdater/UnitUpdateMachine.h"
#include "kxbusupdater/VffFile.h"

#include <cstring>

UnitMachine um;
QString unitPendingTargetsPath;

namespace {

void applyHostBreak()
{
    logI(UnitModule, "Apply break, waiting for the device to be switched on");
    um.hostBreakMode = true;
    um.hostBreakRxCount = 0;
    // Any byte now tells that a unit was switched on.
    unitBootloaderMode();
    unitPortBreak(true);
    unitEnter(2, 0);
}

void codeDone()
{
    logI(UnitModule, "Code programming done");
    if (um.activeCPI == um.rebooterCPI && um.activeCPI != um.mainCPI) {
        blCommand({0x07});
        unitEnter(37, 300);
    } else if (um.activeCPI == um.connectionBoardCPI && um.activeCPI != um.mainCPI) {
        logI(CnbModule, "Connection board programming done, issue CNB run command");
        blCommand({0x07});
        unitEnter(40, 2);
    } else if (um.connectionBoardCPI < 0) {
        unitSelectNextDevice();
    } else {
        logI(UnitModule, "Connection board firmware found. Connect to board");
        um.activeCPI = um.connectionBoardCPI;
        blCommand({0x07, 0x00, 0x00, 0x00, 0xFF});
        unitEnter(41, 10);
    }
}

// Event 4 with a bootloader reply or a finished request.
void onDone()
{
    switch (um.updateState) {
    case 26:
        afterBlDiscovery();
        break;
    case 31:
        logI(UnitModule, "Setup key and response type done, get version");
        blCommand({0x05});
        unitEnter(29, 6);
        break;
    case 29:
        if (replyIs('V'))
            unitCheckBootBlock();
        else
            unitAbort(9, "RX data checksum error, or unexpected response");
        break;
    case 33:
        if (replyIs('O') && um.replyLength >= 66) {
            unitCheckPermanentBlock();
        } else {
            logE(UnitModule, "Get EEPROM permanent values response error");
            unitResetAbort(15);
        }
        break;
    case 30:
        if (!replyIs('I') || um.replyLength != 10) {
            unitAbort(14, "Get target ids response error");
            break;
        }
        std::memcpy(um.idsFromTarget, um.reply + 1, 8);
        logI(UnitModule, "got ids, get eeprom values");
        um.updateSubstateIndex = 0;
        blCommand({0x08, 0x00, 0x00});
        unitEnter(34, 5);
        break;
    case 34:
        if (!replyIs('O') || um.replyLength < 66) {
            unitAbort(15, "Get EEPROM values response error");
            break;
        }
        std::memcpy(um.deviceEepromData + 64 * um.updateSubstateIndex, um.reply + 1, 64);
        if (++um.updateSubstateIndex < 4) {
            blCommand({0x08, uint8_t(64 * um.updateSubstateIndex), 0x00});
            unitEnter(34, 5);
            break;
        }
        logI(UnitModule, "got eepromValues map, get calibration map");
        um.updateSubstateIndex = 0;
        blCommand({0x04});
        unitEnter(35, 4);
        break;
    case 35: {
        if (!replyIs('C') || um.replyLength < 6) {
            unitAbort(16, "Get calibration map response error");
            break;
        }
        const int r =
            unitPrepareEepromImage(um.eeprom, *um.file, um.activeCPI, um.reply, um.replyLength - 1,
                                   um.deviceEepromData, um.tids[um.tidIndex]);
        if (r != 0) {
            um.error = r;
            unitEnter(57, 1);
            break;
        }
        um.eepromLineCounter = 0;
        um.updateSubstateIndex = um.eeprom.lineCount;
        um.nextEepromLine = 0;
        um.updateState = 36;
        sendEepromLine();
        break;
    }
    case 36:
        if (!replyIs('N')) {
            unitAbort(19, "EEPROM write response error");
            break;
        }
        if (--um.updateSubstateIndex > 0) {
            sendEepromLine();
        } else if (um.programRebooter) {
            logI(UnitModule, "EEPROM programming done, setup rebooter");
            um.activeCPI = um.rebooterCPI;
            unitSelectTarget(32);
        } else {
            logI(UnitModule, "EEPROM programming done, send program code");
            startSendCode(um.activeCPI);
        }
        break;
    case 32:
        logI(UnitModule, "Setup rebooter done, send rebooter code");
        startSendCode(um.rebooterCPI);
        break;
    case 38:
        if (!replyIs('N')) {
            unitAbort(21, "Code write response error");
            break;
        }
        if (--um.updateSubstateIndex > 0) {
            sendNextCodeLine();
            um.updateTimeout = 64;
        } else {
            codeDone();
        }
        break;
    case 37:
        if (replyIs('N')) {
            logI(UnitModule, "New bootloader started");
            unitEnter(64, 5);
        } else {
            unitAbort(12, "Bootloader start failed");
        }
        break;
    default:
        break;
    }
}

void onTimeout()
{
    switch (um.updateState) {
    case 39:
        unitSelectTarget(31);
        break;
    case 31:
        unitAbort(8, "Setup key and response type timed out");
        break;
    case 32:
        logE(UnitModule, "Setup key and response type timed out");
        um.error = 8;
        unitEnter(57, 1);
        break;
    case 29:
        unitAbort(9, "Get version failed. Setup Keys and response type could have failed");
        break;
    case 33:
        unitAbort(15, "Get EEPROM permanent values timed out");
        break;
    case 30:
        unitAbort(14, "Get target ids timed out");
        break;
    case 34:
        unitAbort(15, "Get EEPROM values timed out");
        break;
    case 35:
        unitAbort(16, "Get calibration map timed out");
        break;
    case 36:
        unitAbort(18, "EEPROM programming timed out");
        break;
    case 38:
        unitAbort(20, "Code programming timed out");
        break;
    case 37:
        unitAbort(12, "Bootloader start timed out");
        break;
    case 64:
        logI(UnitModule, "Rebooter programming wait after next cmd done");
        um.programRebooter = false;
        um.activeCPI = um.mainCPI;
        if (unitSelectTarget(31))
            um.updateTimeout = 5;
        break;
    default:
        break;
    }
}

void onStart()
{
    if (um.updateState > 1) {
        // The only start a running machine takes: continue after the
        // switch-on under the host break.
        if (um.updateState != 3)
            return;
        logI(UnitModule, "Release break, force the Jd2 out of bootblock");
        unitPortBreak(false);
        unitFrameMode();
        jd2ForceJdxOutOfBootBlockLoop();
        unitEnter(5, 100);
        return;
    }
    um.error = 0;
    um.linesSent = 0;
    um.linesTotal = 0;
    unitProgress(0);
    um.retryCount = 0;
    if (um.hostBreakAllowed && um.hostBreakFirst) {
        applyHostBreak();
        return;
    }
    unitFindInterface();
    unitEnter(4, 200);
}

void onNoResponse()
{
    if (um.updateState == 4) {
        if (um.retryCount <= 1) {
            logI(UnitModule, "Jd2 not responding, try to force out of bootblock");
            jd2ForceJdxOutOfBootBlockLoop();
            unitEnter(5, 100);
        } else if (um.hostBreakAllowed && !um.hostBreakMode) {
            logI(UnitModule, "Jd2 not responding, ZI.Var might be unpowered");
            applyHostBreak();
        } else {
            unitFail(22, "Jd2 not responding, giving up ");
        }
    } else if (um.updateState == 12) {
        unitFail(22, "Jd2 not responding, giving up ");
    }
}

void commandDone()
{
    p18knFirmwareUpdateState(UnitDone);
}

} // namespace

void unitFail(int code, const char* message)
{
    logE(UnitModule, "%s", message);
    updateResult(code);
}

void unitResetAbort(int code)
{
    um.error = code;
    logE(UnitModule, "On error select all Dorva's and start the unit application");
    um.updateState = 56;
    setupKeysAndResponseType(0, 0, um.activeCPI, false);
}

void unitProgress(int percent)
{
    if (um.host.progress)
        um.host.progress(percent);
}

bool unitIsJd2()
{
    return um.jdxInterfaceType == 2;
}

bool unitSelectTarget(int next)
{
    if (!setupKeysAndResponseType(um.tids[um.tidIndex], 0, um.activeCPI, true))
        return false;
    um.updateState = next;
    return true;
}

void unitSelectNextDevice()
{
    um.activeCPI = um.mainCPI;
    ++um.tidIndex;
    if (um.tids[um.tidIndex] != 0) {
        unitEnter(39, 1);
        um.eepromLineCounter = 0;
        if (!correctFirmwareLoaded()) {
            logE(UnitModule, "No firmware voor HID %d supplied", int(um.hids[um.tidIndex] / 1000));
            updateResult(23);
        }
        return;
    }
    logI(UnitModule, "Select all Dorva's and start the unit application");
    um.updateState = 56;
    setupKeysAndResponseType(0, 0, um.activeCPI, false);
}

void unitEnter(int state, uint16_t ticks)
{
    um.updateState = state;
    um.updateTimeout = ticks;
}

void unitAbort(int code, const char* message)
{
    logE(UnitModule, "%s", message);
    um.error = code;
    unitEnter(57, 1);
}

bool replyIs(char letter)
{
    if (um.replyLength <= 0)
        return false;
    uint8_t sum = 0;
    for (int i = 0; i < um.replyLength; ++i)
        sum = uint8_t(sum + um.reply[i]);
    return sum == 0 && um.reply[0] == uint8_t(letter);
}

void reportLineSent()
{
    ++um.linesSent;
    int p = 6;
    if (um.linesTotal > 0) {
        p = um.linesSent * 93 / um.linesTotal + 5;
        if (p > 98)
            p = 98;
    }
    unitProgress(p);
}

void updateResult(int code)
{
    um.updateError = code;
    um.updateTimeout = 0;
    logI(UnitModule, code == 0 ? "ok" : "error");
    um.updateState = 0;
    um.blDiscoveryActive = false;
    um.disc.state = 0;
    if (um.hostBreakMode) {
        unitPortBreak(false);
        um.hostBreakMode = false;
    }
    um.hostBreakAllowed = false;
    um.hostBreakFirst = false;
    um.hostBreakRxCount = 0;
    kxPortSetBaud(2400);
    unitFrameMode();
    jd2EchoCount = 0;
    pKxbusDeviceRxUpdateRxByte = nullptr;
    if (jd2CommandDone == commandDone)
        jd2CommandDone = nullptr;
    if (void (*callback)(int) = um.host.resultCallback) {
        um.host.resultCallback = nullptr;
        callback(code != 0 ? 1 : 0);
    }
}

void unitUpdateStart(const UnitUpdateSetup& setup)
{
    std::memset(static_cast<void*>(&um), 0, sizeof um);
    um.host = setup.host;
    um.file = setup.file;
    um.files = setup.files;
    um.fileCount = setup.fileCount;
    um.mainCPI = setup.mainPart;
    um.rebooterCPI = setup.rebooterPart;
    um.connectionBoardCPI = setup.connectionBoardPart;
    um.activeCPI = setup.mainPart;
    um.discoveryOnly = setup.discoveryOnly;
    um.runVersionCompatibilityChecks = !setup.discoveryOnly;
    um.hostBreakAllowed = setup.hostBreakAllowed;
    um.hostBreakFirst = setup.hostBreakFirst;
    unitPendingTargetsPath = setup.pendingTargetsPath;
    pKxbusDeviceRxUpdateRxByte = p18knRxUpdateRxByte;
    jd2CommandDone = commandDone;
    um.updateState = 1;
    p18knFirmwareUpdateState(UnitStart);
}

void p18knFirmwareUpdateState(int event)
{
    if (um.updateState > 64)
        return;
    if (event == UnitStart) {
        if (um.updateState == 1 || um.updateState == 3)
            onStart();
        return;
    }
    if (um.updateState == 0 || unitRecoveryStep(event) || unitConnectionBoardStep(event) ||
        unitPreparationStep(event))
        return;
    if (event == UnitDone)
        onDone();
    else if (event == UnitTimeout)
        onTimeout();
    else if (event == UnitNoResponse)
        onNoResponse();
}

void p18knFirmwareTick()
{
    if (um.blDiscoveryActive)
        blDiscoveryTick();
    if (um.hostBreakRxCount != 0 && um.updateState == 2) {
        logI(UnitModule, "Device switched on (%d bytes received)", um.hostBreakRxCount);
        um.updateState = 3;
    }
    if (um.updateTimeout != 0 && --um.updateTimeout == 0)
        p18knFirmwareUpdateState(UnitTimeout);
    if (um.rx.dataReady && !um.blDiscoveryActive) {
        um.rx.dataReady = false;
        um.replyLength = um.rx.rxBufPos;
        std::memcpy(um.reply, um.rx.rxBuffer, sizeof um.reply);
        p18knFirmwareUpdateState(UnitDone);
    }
}

bool p18knUpdateBusy()
{
    return um.updateState != 0;
}

void p18knNoResponseCallback()
{
    logE(UnitModule, "communication failure");
    p18knFirmwareUpdateState(UnitNoResponse);
}

int p18knState()
{
    return um.updateState;
}

int p18knUpdateError()
{
    return um.updateError;
}

bool p18knStopDetection()
{
    if (um.updateState != 2 && um.updateState != 3)
        return false;
    logI(UnitModule, "Discovery stopped while waiting for the devices");
    um.error = 22;
    updateResult(22);
    return true;
}

bool p18knContinueDetection()
{
    if (um.updateState != 3)
        return false;
    p18knFirmwareUpdateState(UnitStart);
    return true;
}
