#pragma once

#include <cstdint>

class VffFile;

// The EEPROM lines a unit is written with: the file's first four lines form
// a 256-byte image, the unit's hardware-revision defaults go in, every
// calibrated byte the unit already holds stays, and calibrations that are
// new in this firmware are filled in where the updater knows how; any other
// new calibration refuses the update before the unit is written.
struct UnitEepromImage
{
    static constexpr int MaxLines = 16;
    static constexpr int LineSize = 73;

    uint8_t lines[MaxLines][LineSize];
    int lineCount;
    uint8_t deviceCalibrationMap[32];
    uint8_t newCalibrationMap[32];
    uint32_t firmwareVersionBeforeUpdate;
    uint16_t addedCalibrations[256];
    int addedCount;
};

// Result codes of the preparation beside 0.
enum UnitEepromResult : int {
    NoEepromLines = 4,
    TooManyEepromLines = 5,
    FileMapTooLarge = 6,
    DeviceMapTooLarge = 7,
    UnhandledCalibration = 17,
    CorruptRevisionDefaults = 24,
};

// `calibrationReply` is the unit's "C" reply without its check byte:
// the letter, the firmware version before the update and the unit's map.
int unitPrepareEepromImage(UnitEepromImage& out, const VffFile& file, int part,
                           const uint8_t* calibrationReply, int replyLength,
                           const uint8_t* deviceEeprom, uint32_t tid);

// Puts back every byte that both maps mark as calibrated.
void keepCalibratedBytes(uint8_t* image, const uint8_t* deviceEeprom, const uint8_t* deviceMap,
                         const uint8_t* fileMap, const char* module);
