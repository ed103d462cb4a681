#pragma once

#include <cstdint>

class VffFile;

// The JD3 interface's own firmware update: into its bootloader (through the
// running firmware, or with the access string after a reset), the bootblock
// checked and replaced when too old, the EEPROM read, merged with the file's
// image so calibrated bytes survive and written back, the code lines
// written and the new application started. Ticked by the updater's 50 ms
// timer; ends once through its result callback.

constexpr int Jd3AccessSize = 16;
// What the bootloader answers right after a reset; the simulator knows it too.
inline constexpr uint8_t jd3BootloaderAccess[Jd3AccessSize] = {
    0x5A, 0xA5, 0x3C, 0xC3, 0x69, 0x96, 0x0F, 0xF0, 0x4B, 0xB4, 0x2D, 0xD2, 0x78, 0x87, 0x1E, 0xE1};

enum Jd3Event : unsigned {
    Jd3StartAfterReset = 0,
    Jd3StartWithAccess = 1,
    Jd3StartFromApplication = 2,
    Jd3Timeout = 3,
    Jd3Reply = 6,
};

struct Jd3UpdateSetup
{
    void (*resultCallback)(int failed);
    const VffFile* file;
    int mainPart;
    int rebooterPart;
};

// Asks the running interface firmware to start its bootloader.
void jd3StartReprogram();
void jd3UpdateStart(const Jd3UpdateSetup& setup, unsigned event);
void jd3FirmwareUpdateState(unsigned event);
void jd3FirmwareTick();
bool jd3UpdateBusy();
void jd3RxUpdateRxByte(uint8_t byte);
// The last end code (0 success, 1 failure, 2 bootblock, 3 calibration map,
// 6 EEPROM lines, 7 no access).
int jd3LastCode();
int jd3State();
