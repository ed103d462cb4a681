#pragma once

// The JD3 update's state, shared by the files that make up the machine: the
// steps, the bootloader commands and the EEPROM merge. Not part of the
// library's interface.

#include "kxbusupdater/BootloaderLink.h"

#include <cstdint>

class VffFile;

namespace jd3 {

constexpr const char* Module = "jd3_upd";

struct Ids
{
    uint32_t keyCode;
    uint16_t value1;
    uint16_t value2;
    uint8_t idsCountdown;
    bool idsTimedOut;
};

struct Machine
{
    int updateState;
    uint16_t updateTimeout;
    const VffFile* file;
    int mainPart;
    int rebooterPart;
    void (*resultCallback)(int);
    int updateRetryCount;
    int retransmitCount;
    bool updateFromApp;
    bool programRebooter;
    int updateSubstateIndex;
    // The line record to send next, counted in the part's EEPROM or code lines.
    int nextLine;
    Ids ids;
    uint8_t functionVersion;
    uint8_t revision;
    uint16_t type;
    uint8_t deviceEepromData[256];
    uint8_t deviceCalibrationMap[32];
    uint8_t newCalibrationMap[32];
    uint8_t mergedEepromData[256];
    uint32_t firmwareVersionBeforeUpdate;
    BlReceiver rx;
    int lastCode;
};

extern Machine m;

void enter(int state, uint16_t ticks);
void jd3BlSendCommand(const uint8_t* command, int length);
void fail(const char* message);
void updateResult(int code);
int intParameter(int part, const char* name, int fallback);

// The EEPROM: read in blocks, merged with the file's image so that the
// calibrated bytes survive, written back line by line.
void readEepromBlock();
void sendEepromLine(int k);
// The reply with the device's calibration map: the merge, then the first line.
void calibrationStep();

} // namespace jd3
