#pragma once

#include <QtCore/QString>

#include <cstdint>

class VffFile;

// The firmware update of the units on the bus, and the forced detection of
// units that sit in their bootloaders: through the interface's frames the
// interface and the bus are prepared, a bus break sends every unit into its
// bootloader, and the bootloaders are then spoken to directly, one target
// after the other (a compatibility pass that writes nothing, then the
// programming pass). Ticked by the updater's 50 ms timer; ends once through
// its result callback. All state is static: one run per process.

// The update files as the updater read them at the start.
struct UnitUpdateFile
{
    QString path;
    uint16_t hid = 0;
    uint16_t lineCount = 0;
};

// What the machine reports to its owner.
struct UnitUpdateHost
{
    void (*resultCallback)(int failed) = nullptr;
    void (*progress)(int percent) = nullptr;
    // One unit to update, with the line count of its file.
    void (*addUnit)(int lines) = nullptr;
    void (*deviceDiscovered)(uint32_t versionNumber) = nullptr;
    void (*bmsDetected)() = nullptr;
};

struct UnitUpdateSetup
{
    UnitUpdateHost host;
    // The first file, loaded; the machine loads each target's own into it.
    // None for a detection.
    VffFile* file = nullptr;
    const UnitUpdateFile* files = nullptr;
    int fileCount = 0;
    int mainPart = -1;
    int rebooterPart = -1;
    int connectionBoardPart = -1;
    bool discoveryOnly = false;
    bool hostBreakAllowed = false;
    bool hostBreakFirst = false;
    QString pendingTargetsPath;
};

enum UnitEvent : int {
    UnitStart = 0,
    UnitTimeout = 1,
    UnitDone = 4,
    UnitNoResponse = 5,
};

void unitUpdateStart(const UnitUpdateSetup& setup);
void p18knFirmwareUpdateState(int event);
void p18knFirmwareTick();
bool p18knUpdateBusy();
void p18knNoResponseCallback();
void p18knRxUpdateRxByte(uint8_t byte);
int p18knState();
// The code of the last finished run (0 success).
int p18knUpdateError();
// Both only while the detection waits under the host break.
bool p18knStopDetection();
bool p18knContinueDetection();
