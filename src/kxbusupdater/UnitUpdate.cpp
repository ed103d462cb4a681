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

constexpr int MaxReprogramVersion = 118;
constexpr uint32_t LastIncompatibleBms = 1146099;

void fail(int code, const char* message)
{
    logE(UnitModule, "%s", message);
    updateResult(code);
}

void resetAbort(int code)
{
    um.error = code;
    logE(UnitModule, "On error select all Dorva's and start the unit application");
    um.updateState = 56;
    setupKeysAndResponseType(0, 0, um.activeCPI, false);
}

void portBreak(bool on)
{
    if (on && jd2port.setBreak)
        jd2port.setBreak(&jd2port);
    else if (!on && jd2port.breakClear)
        jd2port.breakClear(&jd2port);
}

void frameMode()
{
    jd2port.rxCallback = jd2RxByteStub;
}

void bootloaderMode()
{
    pKxbusDeviceRxUpdateRxByte = p18knRxUpdateRxByte;
    jd2port.rxCallback = kxbusDeviceRxByteUpdateStub;
}

void autobaud(bool skipEcho)
{
    static const uint8_t string[10] = {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    if (skipEcho)
        jd2TxBufIgnoreEcho(string, sizeof string);
    else
        jd2TxBuf(string, sizeof string);
}

void writeRaw(uint8_t byte)
{
    jd2TxBufIgnoreEcho(&byte, 1);
}

void progress(int percent)
{
    if (um.host.progress)
        um.host.progress(percent);
}

void applyHostBreak()
{
    logI(UnitModule, "Apply break, waiting for the device to be switched on");
    um.hostBreakMode = true;
    um.hostBreakRxCount = 0;
    // Any byte now tells that a unit was switched on.
    bootloaderMode();
    portBreak(true);
    unitEnter(2, 0);
}

void findInterface()
{
    logI(UnitModule, "Find the Jd2 interface");
    jd2GetVersion();
}

bool isJd2()
{
    return um.jdxInterfaceType == 2;
}

void breakStep()
{
    if (isJd2()) {
        logI(UnitModule,
             "Dorva reset done, Change baudrate to 19200 (JD2 max supported), set break");
        kxPortSetBaud(19200);
        portBreak(true);
        bootloaderMode();
        unitEnter(24, 60);
    } else {
        logI(UnitModule, "Dorva reset done, set kxbus break");
        jd3KxbusBreakOn();
        unitEnter(19, 30);
    }
}

bool selectTarget(int next)
{
    if (!setupKeysAndResponseType(um.tids[um.tidIndex], 0, um.activeCPI, true))
        return false;
    um.updateState = next;
    return true;
}

void selectNextDevice()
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

// The version reply: the bootblock the target runs must take this firmware.
void checkBootBlock()
{
    const uint8_t* r = um.reply;
    BootBlockVersionInfo& bb = um.bootBlock;
    bb.reprogramVersion = r[1];
    bb.functionVersion = r[2];
    bb.revision = r[3] & 0x0F;
    bb.type = uint16_t((unsigned(r[3]) | unsigned(r[4]) << 8) >> 4);
    bb.kept = r[5];
    logI(UnitModule, "Current bootblock function version = %d", bb.functionVersion);
    logI(UnitModule, "Current bootblock revision = %d", bb.revision);
    logI(UnitModule, "Current bootblock reprogram version = %d", bb.reprogramVersion);
    const int minFunction = partInt(um.activeCPI, "MinBFV", -1);
    if (bb.functionVersion < minFunction) {
        logE(UnitModule, "Bootblock function version (%d) too old, expected version = (%d)",
             bb.functionVersion, minFunction);
        resetAbort(10);
        return;
    }
    if (bb.reprogramVersion > MaxReprogramVersion) {
        logE(UnitModule,
             "Bootblock reprogram version (%d) not supported, max supported version = (%d)",
             bb.reprogramVersion, MaxReprogramVersion);
        resetAbort(11);
        return;
    }
    const int minRevision = partInt(um.activeCPI, "MinBRev", -1);
    if (minRevision >= 0 && bb.revision < minRevision) {
        if (um.activeCPI == um.mainCPI && um.rebooterCPI >= 0) {
            logI(UnitModule,
                 "Bootblock revision (%d) too old, expected revision = (%d). Schedule update",
                 bb.revision, minRevision);
            um.programRebooter = true;
        } else {
            logE(UnitModule, "Bootblock revision (%d) too old, expected revision = (%d)",
                 bb.revision, minRevision);
            resetAbort(11);
            return;
        }
    }
    if (bb.type != 0 && bb.type != 1 && bb.type != 2 && bb.type != 0x11 && bb.type != 0x20) {
        logI(UnitModule, "Incompatible bootblock. Bootblock type = 0x%x", bb.type);
        resetAbort(13);
        return;
    }
    logI(UnitModule, "Get eeprom permanent block values");
    blCommand({0x08, 0xC0, 0x02});
    unitEnter(33, 5);
}

// The permanent block: the lowest revision the target still accepts.
void checkPermanentBlock()
{
    std::memcpy(um.deviceEepromPermanentBlockData, um.reply + 1, 64);
    const uint8_t* block = um.deviceEepromPermanentBlockData;
    logI(UnitModule, "got eeprom permanent values map, check mimimum allowed version ");
    const int fileRevision = partInt(um.activeCPI, "Version", 0) % 1000;
    const unsigned stored = unsigned(block[62]) | unsigned(block[63]) << 8;
    int minimum = -1;
    if (stored >= 100 && stored <= 998) {
        minimum = int(stored) + 1;
        if (minimum <= 552 && block[0] != 0xFF)
            minimum = 553;
    } else if (block[0] == 0xFF) {
        logI(UnitModule, "Minimum allowed firmare revision = %d", 0);
    } else {
        minimum = 553;
    }
    if (minimum >= 0) {
        logI(UnitModule, "Minimum allowed firmare revision = %d", minimum);
        if (fileRevision < minimum) {
            logE(UnitModule, "The device does not accept a lower firmware version than %d",
                 minimum);
            resetAbort(29);
            return;
        }
    }
    if (um.runVersionCompatibilityChecks) {
        um.activeCPI = um.mainCPI;
        ++um.tidIndex;
        const bool passDone = um.tids[um.tidIndex] == 0;
        if (passDone) {
            um.tidIndex = 0;
            um.runVersionCompatibilityChecks = false;
        }
        if (!correctFirmwareLoaded()) {
            logE(UnitModule, "No firmware voor HID %d supplied", int(um.hids[um.tidIndex] / 1000));
            updateResult(23);
            return;
        }
        unitEnter(39, 1);
        if (passDone)
            logI(UnitModule, "Version compatibility checks done. Re-select first device");
        return;
    }
    if (um.activeCPI == um.mainCPI && !um.programRebooter && um.rebooterCPI >= 0) {
        um.linesSent += partInt(um.rebooterCPI, "EL", 0) + partInt(um.rebooterCPI, "CL", 0);
        reportLineSent();
        --um.linesSent;
    }
    logI(UnitModule, "commence upate, get ids");
    blCommand({0x03});
    unitEnter(30, 5);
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
        selectNextDevice();
    } else {
        logI(UnitModule, "Connection board firmware found. Connect to board");
        um.activeCPI = um.connectionBoardCPI;
        blCommand({0x07, 0x00, 0x00, 0x00, 0xFF});
        unitEnter(41, 10);
    }
}

void leaveBootloader()
{
    if (isJd2()) {
        logI(UnitModule, "Leave JD2 transparant mode");
        portBreak(false);
        kxPortSetBaud(115200);
        static const uint8_t leave[4] = {'U', 'U', 'U', 'U'};
        jd2TxBuf(leave, sizeof leave);
        unitEnter(62, 25);
    } else {
        logI(UnitModule, "Exit JD3 fast copy mode");
        kxPortSetBaud(38400);
        writeRaw(0xF8);
        unitEnter(59, 10);
    }
}

// States 7 and 8 go on when their request is done or their time is up: a
// JD3 first gets its hardware lines, then the bus is checked for a BMS.
void busChecksStep()
{
    if (um.updateState == 7 && um.hostBreakMode) {
        logI(UnitModule, "Device started from break, skip application discovery");
        um.tidIndex = 0;
        breakStep();
    } else if (um.updateState == 7 && um.jdxInterfaceType == 3) {
        jd3SetHardwareLines(0x00, jd2CommandDoneCb);
        unitEnter(8, 200);
    } else {
        kxbusCheckBmsPresence();
        unitEnter(10, 200);
    }
}

// Event 4 with a bootloader reply or a finished request.
void onDone()
{
    switch (um.updateState) {
    case 4: {
        logI(UnitModule, "Jd2 interface detected (version = %d)", int(jd2Version));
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
                return;
            }
        }
        unitEnter(7, 1);
        break;
    }
    case 5:
        unitEnter(6, 8);
        break;
    case 7:
    case 8:
        busChecksStep();
        break;
    case 10:
        if (kxbusSystem.bmsWord >= 1 && kxbusSystem.bmsWord <= LastIncompatibleBms) {
            fail(25, "Incompatible BMS detected. Updates can not complete this version BMS "
                     "connected. Please disconnect and try again");
            return;
        }
        kxbusCheckFyrPresence();
        unitEnter(9, 200);
        break;
    case 9:
        if (kxbusSystem.fyrWord != 0) {
            if (kxbusSystem.bmsWord <= LastIncompatibleBms) {
                fail(26, "FYR detected. Updates can not complete with a FYR connected. Please "
                         "disconnect and try again");
                return;
            }
            logW(UnitModule, "FYR and BMS V2 detected. FYR must be connected to the remote panel "
                             "input of the BMS");
        }
        um.tidIndex = 0;
        startApplicationDiscovery();
        break;
    case 11:
        afterApplicationDiscovery();
        break;
    case 12:
        if (p18knCheckIds() < 0) {
            updateResult(23);
            return;
        }
        logI(UnitModule, "ZI.Var device discovery done, save TIDs to file.");
        savePendingTIDs();
        progress(2);
        logI(UnitModule, "get the JD2 state");
        jd2GetState();
        unitEnter(13, 10);
        break;
    case 13:
        logI(UnitModule, "ZI.Var device get jd2 state done, set jd2 state (prevent blocking, reset "
                         "on break).");
        if (isJd2())
            jd2.iface.stateFlags |= 0x04;
        jd2.iface.extensionFlags |= 0x08;
        jd2SetState(jd2CommandDoneCb);
        unitEnter(14, 6);
        break;
    case 14:
        logI(UnitModule, "JD2/JD3 Prevent blocking done, block busactivity for control devices, "
                         "panels and bms.");
        kxbusFrSendBlockBusActivity(240);
        unitEnter(15, 6);
        break;
    case 15:
        logI(UnitModule, "blocking done, Reset all Dorvas");
        kxbusResetDevices();
        unitEnter(16, 6);
        break;
    case 16:
        logI(UnitModule, "Reset command send, send a second time to have a determined time before "
                         "applying a break");
        kxbusResetDevices();
        unitEnter(17, 6);
        break;
    case 17:
        breakStep();
        break;
    case 19:
        logI(UnitModule, "JD3 send break command done, wait until active");
        um.updateSubstateIndex = 0;
        jd3GetKxbusDriverStatus();
        unitEnter(20, 30);
        break;
    case 20:
        logI(UnitModule, "JD3 Kxbus driver status received");
        if (jd3KxbusDriverStatus) {
            logI(UnitModule, "  JD3 Break active, wait for Dorva to reset");
            unitEnter(21, 60);
            break;
        }
        logI(UnitModule, "  JD3 Break not yet active");
        if (um.updateSubstateIndex <= 15) {
            ++um.updateSubstateIndex;
            jd3GetKxbusDriverStatus();
            unitEnter(20, 30);
        } else {
            fail(2, "JD3 failed to set break");
        }
        break;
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
            checkBootBlock();
        else
            unitAbort(9, "RX data checksum error, or unexpected response");
        break;
    case 33:
        if (replyIs('O') && um.replyLength >= 66) {
            checkPermanentBlock();
        } else {
            logE(UnitModule, "Get EEPROM permanent values response error");
            resetAbort(15);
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
            selectTarget(32);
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
    case 50:
        if (replyIs('N'))
            unitEnter(51, 60);
        else
            unitAbort(27, "Apply ZI.Var break response error");
        break;
    case 52:
        if (replyIs('N')) {
            logI(CnbModule, "enter JD3 copy mode");
            p18knBlSendJd3BlCommandNoEcho({0x0A});
            unitEnter(54, 4);
        } else {
            unitAbort(27, "Clear ZI.Var break response error");
        }
        break;
    case 61:
    case 62:
        logI(UnitModule, "Back in JDX application, un-block jd devices");
        frameMode();
        kxPortSetBaud(2400);
        kxbusFrSendBlockBusActivity(0);
        unitEnter(63, 4);
        break;
    case 63:
        logI(UnitModule, "Update completed");
        if (um.error == 0) {
            emptyPendingTIDs();
            progress(100);
        }
        updateResult(um.error);
        break;
    default:
        break;
    }
}

void onTimeout()
{
    switch (um.updateState) {
    case 4:
        fail(2, "Timed out!!!. No response from frame handler, ");
        break;
    case 5:
        fail(22, "Jd2 not responding");
        break;
    case 6:
        ++um.retryCount;
        findInterface();
        unitEnter(4, 200);
        break;
    case 7:
    case 8:
        busChecksStep();
        break;
    case 10:
        fail(2, "Check for BMS presence timed out");
        break;
    case 9:
        fail(2, "Check for FYR presence timed out");
        break;
    case 11:
        fail(2, "ZI.Var address discovery timed out");
        break;
    case 12:
        fail(2, "ZI.Var get actual version timed out");
        break;
    case 13:
        fail(22, "Get JD2 state timed out");
        break;
    case 14:
        fail(22, "Set JD2 state timed out");
        break;
    case 15:
        fail(22, "Send blocking command timed out");
        break;
    case 16:
        fail(22, "Send Dorva reset command timed out");
        break;
    case 17:
        fail(22, "Send Dorva reset command take 2 timed out");
        break;
    case 19:
    case 20:
        fail(2, "JD3 break set command timed out");
        break;
    case 21:
        logI(UnitModule, "Wait done, enter JD3 bootloader");
        progress(3);
        jd3StartReprogram();
        bootloaderMode();
        unitEnter(18, 6);
        break;
    case 18:
        logI(UnitModule, "Send JD3 bootloader adapt baudrate cmd.");
        p18knBlSendJd3BlCommandNoEcho({0x09});
        unitEnter(23, 5);
        break;
    case 23:
        logI(UnitModule, "send autobaud string to JD3");
        kxPortSetBaud(115200);
        autobaud(true);
        unitEnter(27, 4);
        break;
    case 27:
        logI(UnitModule, "JD3 autobaud done, clear kxbus break");
        p18knBlSendJd3BlCommandNoEcho({0x0B, 0x00});
        unitEnter(22, 5);
        break;
    case 22:
        logI(UnitModule, "enter JD3 copy mode");
        p18knBlSendJd3BlCommandNoEcho({0x0A});
        unitEnter(28, 5);
        break;
    case 28:
        logI(UnitModule, "send autobaud string to Dorva");
        autobaud(true);
        unitEnter(25, 4);
        break;
    case 24:
        portBreak(false);
        progress(3);
        logI(UnitModule, "stop breaking, send autobaud string");
        autobaud(true);
        unitEnter(25, 4);
        break;
    case 25:
        um.blDiscoveryActive = true;
        unitEnter(26, 0);
        if (um.disc.state == 0)
            startBlDiscovery();
        break;
    case 39:
        selectTarget(31);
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
        if (selectTarget(31))
            um.updateTimeout = 5;
        break;
    case 41:
        if (isJd2()) {
            unitEnter(46, 4);
        } else {
            logI(CnbModule, "need to switch baudrate to 19200 for CNB, leave JD3 copy mode, short "
                            "break");
            kxPortSetBaud(38400);
            writeRaw(0xF8);
            unitEnter(42, 10);
        }
        break;
    case 42:
        logI(CnbModule, "back in JD3 command mode");
        kxPortSetBaud(115200);
        unitEnter(43, 8);
        break;
    case 43:
        logI(CnbModule, "adapt JD3 baudrate");
        p18knBlSendJd3BlCommandNoEcho({0x09});
        unitEnter(44, 2);
        break;
    case 44:
        logI(CnbModule, "send autobaud string for JD3");
        kxPortSetBaud(19200);
        autobaud(true);
        unitEnter(45, 4);
        break;
    case 45:
        logI(CnbModule, "enter JD3 copy mode");
        blCommand({0x0A});
        unitEnter(47, 13);
        break;
    case 47:
        if (setupKeysAndResponseType(0,
                                     uint16_t(partInt(um.connectionBoardCPI, "Version", 0) / 1000),
                                     um.activeCPI, true))
            um.updateState = 31;
        break;
    case 48:
        logI(CnbModule, "send autobaud string to JD3");
        kxPortSetBaud(115200);
        autobaud(true);
        unitEnter(49, 4);
        break;
    case 49:
        logI(CnbModule, "Reset Dorva's, apply ZI.Var break through JD3");
        p18knBlSendJd3BlCommandNoEcho({0x0B, 0x01});
        unitEnter(50, 6);
        break;
    case 50:
        fail(2, "Apply ZI.Var break command timed out");
        break;
    case 51:
        logI(CnbModule, "Stop breaking");
        p18knBlSendJd3BlCommandNoEcho({0x0B, 0x00});
        unitEnter(52, 6);
        break;
    case 52:
        fail(2, "Clear ZI.Var break command timed out");
        break;
    case 54:
        logI(CnbModule, "send autobaud string to Dorva");
        autobaud(true);
        unitEnter(55, 4);
        break;
    case 55:
        logI(CnbModule, "Ready to select next device");
        selectNextDevice();
        break;
    case 56:
        logI(UnitModule, "Selecting all devices done, issue run command");
        blCommand({0x07});
        unitEnter(58, 16);
        break;
    case 59:
        logI(CnbModule, "Short break done, Send autobaud string to JD3");
        kxPortSetBaud(115200);
        autobaud(true);
        unitEnter(60, 6);
        break;
    case 60:
        logI(CnbModule, "Back in JD3 command mode");
        p18knBlSendJd3BlCommandNoEcho({0x07});
        unitEnter(61, 16);
        break;
    case 61:
    case 62:
        onDone();
        break;
    case 63:
        fail(2, "Sending un-block command timed out");
        break;
    default:
        break;
    }
}

// States that act on any event.
bool onAnyEvent(int event)
{
    switch (um.updateState) {
    case 40:
        if (isJd2()) {
            logI(CnbModule, "Reset Dorva's");
            portBreak(true);
            unitEnter(53, 60);
        } else {
            logI(CnbModule, "Exit JD3 fast copy mode");
            kxPortSetBaud(9600);
            writeRaw(0xF0);
            unitEnter(48, 2);
        }
        return true;
    case 46:
        logI(UnitModule, "Send autobaud for Dorva");
        autobaud(true);
        unitEnter(47, 13);
        return true;
    case 53:
        logI(CnbModule, "stop breaking");
        portBreak(false);
        if (event == UnitTimeout) {
            logI(CnbModule, "send autobaud string to Dorva");
            autobaud(true);
            unitEnter(55, 4);
        }
        return true;
    case 57:
    case 58:
        leaveBootloader();
        return true;
    default:
        return false;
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
        portBreak(false);
        frameMode();
        jd2ForceJdxOutOfBootBlockLoop();
        unitEnter(5, 100);
        return;
    }
    um.error = 0;
    um.linesSent = 0;
    um.linesTotal = 0;
    progress(0);
    um.retryCount = 0;
    if (um.hostBreakAllowed && um.hostBreakFirst) {
        applyHostBreak();
        return;
    }
    findInterface();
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
            fail(22, "Jd2 not responding, giving up ");
        }
    } else if (um.updateState == 12) {
        fail(22, "Jd2 not responding, giving up ");
    }
}

void commandDone()
{
    p18knFirmwareUpdateState(UnitDone);
}

} // namespace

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
    progress(p);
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
        portBreak(false);
        um.hostBreakMode = false;
    }
    um.hostBreakAllowed = false;
    um.hostBreakFirst = false;
    um.hostBreakRxCount = 0;
    kxPortSetBaud(2400);
    frameMode();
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
    if (um.updateState == 0 || onAnyEvent(event))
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
