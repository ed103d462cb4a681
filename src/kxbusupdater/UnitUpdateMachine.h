#pragma once

// The unit update's state, shared by the files that make up the machine:
// the states themselves, the bootloader commands, the discovery of the
// targets and the EEPROM image. Not part of the library's interface.

#include "kxbusupdater/BootloaderLink.h"
#include "kxbusupdater/UnitEepromImage.h"
#include "kxbusupdater/UnitUpdate.h"

#include <cstdint>
#include <initializer_list>

struct KxbusDevice;

constexpr int UnitMaxTargets = 32;
constexpr const char* UnitModule = "p18kn_upd";
constexpr const char* CnbModule = "p18kn_upd(cnb)";

struct BootBlockVersionInfo
{
    uint8_t reprogramVersion;
    uint8_t functionVersion;
    uint16_t type;
    uint8_t revision;
    uint8_t kept;
};

struct BlDiscoveredDevice
{
    uint32_t tid;
    uint16_t hid;
};

// The bootloader discovery: who answers the open id request, confirmed one
// by one.
struct BlDiscovery
{
    int state;
    uint32_t currentTid;
    uint16_t timeout;
    uint8_t retryCount;
    BlDiscoveredDevice found[UnitMaxTargets];
    uint8_t count;
    int result;
};

struct UnitMachine
{
    int updateState;
    uint16_t updateTimeout;
    int updateError;
    int error;
    bool runVersionCompatibilityChecks;
    bool hostBreakFirst;
    bool hostBreakAllowed;
    bool hostBreakMode;
    uint16_t hostBreakRxCount;
    bool discoveryOnly;
    bool blDiscoveryActive;
    bool programRebooter;
    int mainCPI;
    int rebooterCPI;
    int connectionBoardCPI;
    int activeCPI;
    VffFile* file;
    UnitUpdateHost host;
    const UnitUpdateFile* files;
    int fileCount;
    int jdxInterfaceType;
    int retryCount;
    int updateSubstateIndex;
    int linesSent;
    int linesTotal;
    uint32_t tids[UnitMaxTargets + 1];
    uint32_t hids[UnitMaxTargets];
    int tidIndex;
    uint8_t idsFromTarget[8];
    BootBlockVersionInfo bootBlock;
    uint8_t deviceEepromPermanentBlockData[64];
    uint8_t deviceEepromData[256];
    UnitEepromImage eeprom;
    int eepromLineCounter;
    int nextEepromLine;
    int nextCodeLine;
    // The last complete bootloader reply, taken out of the receiver.
    uint8_t reply[128];
    int replyLength;
    BlReceiver rx;
    BlDiscovery disc;
    KxbusDevice* versionWalk;
};

extern UnitMachine um;
extern QString unitPendingTargetsPath;

void unitEnter(int state, uint16_t ticks);
void updateResult(int code);
// Ends the run with the code at once; the units stay where they are.
void unitFail(int code, const char* message);
// Ends the run after leading the units out of their bootloaders.
void unitAbort(int code, const char* message);
// As unitAbort, from a target already selected: every unit is selected and
// started again first.
void unitResetAbort(int code);
void unitProgress(int percent);
bool unitIsJd2();
bool unitSelectTarget(int next);
// The next target, or every unit started when all are written.
void unitSelectNextDevice();
void reportLineSent();
bool replyIs(char letter);

// The line: a bus break, frames for the interface or bytes for the
// bootloaders, the autobaud string, a byte past the frame layer.
void unitPortBreak(bool on);
void unitFrameMode();
void unitBootloaderMode();
void unitAutobaud(bool skipEcho);
void unitWriteRaw(uint8_t byte);

// Bootloader commands.
void p18knBlSendCommand(uint8_t* buffer, int n);
void p18knBlSendJd3BlCommandNoEcho(std::initializer_list<uint8_t> bytes);
void blCommand(std::initializer_list<uint8_t> bytes);
// False when the part has no nonce: the run has then ended with 3.
bool setupKeysAndResponseType(uint32_t tid, uint16_t value, int partIndex, bool single);
void sendEepromLine();
void startSendCode(int partIndex);
void sendNextCodeLine();
bool correctFirmwareLoaded();
int partInt(int part, const char* name, int fallback);

// The compatibility checks of the selected target's version and permanent
// block replies.
void unitCheckBootBlock();
void unitCheckPermanentBlock();

// The shape every part of the machine shares: true when the part took the
// event, a reply or finished request or the end of the wait, in its state.
inline bool unitStep(int event, bool (*onDone)(), bool (*onTimeout)())
{
    if (event == UnitDone)
        return onDone();
    if (event == UnitTimeout)
        return onTimeout();
    return false;
}

// The interface and the bus made ready (states 4-17).
void unitFindInterface();
bool unitPreparationStep(int event);
// Into the bootloaders and back out (states 17-28 and 56-63).
void unitBreakStep();
bool unitRecoveryStep(int event);
// The connection board (states 40-55).
bool unitConnectionBoardStep(int event);

// Targets.
void startApplicationDiscovery();
void afterApplicationDiscovery();
int p18knCheckIds();
void savePendingTIDs();
void emptyPendingTIDs();
void startBlDiscovery();
void blDiscoveryTick();
void afterBlDiscovery();
