#pragma once

#include "kxbus_common/KxbusFrames.h"
#include "platform/kxqitems/KxItemC.h"

#include <cstdint>

// The records of the bus system configuration: what it keeps per unit
// beside the discovery record, the system record of the state machine, and
// the item handles per item index. One of each per process.

constexpr int KbscConfigSize = 9;
constexpr int KbscNameSize = 50;
constexpr int KbscItemsPerDevice = 15;

// Request flags: the number of an action is its flag's bit number.
enum KbscAction : uint8_t {
    KbscNone = 0,
    KbscReset = 1,
    KbscReRead = 2,
    KbscExit = 3,
    KbscFlashLeds = 4,
    KbscWriteConfig = 5,
    KbscReadConfig = 6,
};

constexpr uint8_t kbscFlag(KbscAction action)
{
    return uint8_t(1u << action);
}

struct KbscWorking
{
    uint8_t invertRedundancy;
    uint8_t chargeRedundancy;
    uint32_t expectedDevices;
    uint8_t relativePhase;
    uint8_t multiPhase;
    uint8_t shortId;
};

struct KbscDevice
{
    char name[KbscNameSize];
    uint8_t type;
    // Invert redundancy, charge redundancy, expected devices (4 bytes,
    // little-endian), relative phase, multi-phase flag, short id.
    uint8_t config[KbscConfigSize];
    KbscWorking working;
    uint8_t flags;
    uint8_t itemIndex;
    uint8_t flashState;
};

// The configuration library's fields of a pooled device record.
KbscDevice& kbscOf(const KxbusDevice* device);

struct KbscSystem
{
    uint8_t flags;
    void (*postVersion)();
    KxbusDevice* readCursor;
    uint8_t currentAction;
    KxbusDevice* currentDevice;
};

extern KbscSystem kbsc;
extern bool allowOtherMessage;
extern uint8_t kbscDelayTicks;
extern void (*kbscDelayed)();
extern int jd2GenerationSeen;
// The device whose configuration is being read.
extern KxbusDevice* pKxbusDevice;

// The service's root C item and the item handles of each item index.
extern KxItem kbscRoot;
enum KbscDeviceItem {
    ItemUniqueNumber,
    ItemProductId,
    ItemProductName,
    ItemFirmwareVersion,
    ItemType,
    ItemFlashLeds,
    ItemInvertRedundancy,
    ItemChargeRedundancy,
    ItemExpectedDevices,
    ItemRelativePhase,
    ItemMultiPhase,
    ItemShortId,
    ItemParallelId,
    ItemToolsLevel,
    ItemWriteConfig,
};
extern KxItem* kbscSlots[KxbusDevicePoolSize][KbscItemsPerDevice];

// The whole state back to the start: records, pool, frame layer.
void kbscResetState();
// Devices back to the pool and the system record cleared.
void kbscResetStatus();
