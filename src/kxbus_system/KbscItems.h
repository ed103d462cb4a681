#pragma once

#include "kxbus_system/KbscState.h"

#include <cstddef>
#include <cstdint>

// The items of the bus system configuration: the value rules they share,
// their formatters, the setters that turn a write into a request for the
// state machine, and their creation below the service's root C item.

enum KbscStatus : uint32_t {
    StatusInitializing = 10,
    StatusDiscovering = 11,
    StatusGettingConfig = 12,
    StatusSettingConfig = 13,
    StatusReady = 14,
    StatusReadyLoaded = 15,
    StatusReadySaved = 16,
    StatusResetting = 40,
};

// A number of decimals and a unit text, the context of kxVariantFmt.
struct KxUnit
{
    int decimals;
    const char* text;
};
extern const KxUnit kxUnitNone;

bool kxVariantIsValid(const KxVariant& value);
// To unsigned or signed 32 bits in place; other kinds stay as they are.
void kxVariantToN32(KxVariant* value);

size_t stateToString(KxVariant* value, void* context, char* out, size_t size);
size_t trueFalseToString(KxVariant* value, void* context, char* out, size_t size);
size_t typeToString(KxVariant* value, void* context, char* out, size_t size);
size_t hexString(KxVariant* value, void* context, char* out, size_t size);
size_t productIdString(KxVariant* value, void* context, char* out, size_t size);
size_t productNameString(KxVariant* value, void* context, char* out, size_t size);
size_t kxVariantFmt(KxVariant* value, void* context, char* out, size_t size);

bool kxItemExitProgram(KxItem* item, void* context, KxVariant* value);
bool kxItemResetSystem(KxItem* item, void* context, KxVariant* value);
bool kxItemReReadAll(KxItem* item, void* context, KxVariant* value);
bool kxItemWriteConfigToAll(KxItem* item, void* context, KxVariant* value);
bool kxItemSetFlashLeds(KxItem* item, void* context, KxVariant* value);
bool kxItemWriteConfig(KxItem* item, void* context, KxVariant* value);
bool kxItemSetInvertRedundancy(KxItem* item, void* context, KxVariant* value);
bool kxItemSetChargeRedundancy(KxItem* item, void* context, KxVariant* value);
bool kxItemSetExpectedDevices(KxItem* item, void* context, KxVariant* value);
bool kxItemSetRelativePhase(KxItem* item, void* context, KxVariant* value);
bool kxItemSetMultiPhase(KxItem* item, void* context, KxVariant* value);
bool kxItemSetShortId(KxItem* item, void* context, KxVariant* value);

// The item at `path` below the service root, or null.
KxItem* kbscItem(const char* path);
void kbscSetStatus(uint32_t status);
// Published only when the item exists.
void kbscPublishIfPresent(const char* path, KxVariant value);
void kbscCreateServiceItems();
// Every device of the list numbered in list order, its working copy taken
// from its configuration block and its items created or refreshed; then the
// count and the two system-wide write items.
void kbscPublishDevices();
// The working copy from the configuration block, as a read left it.
void kbscCopyConfigToWorking(KbscDevice& record);
// The working copy, the parallel id and the tools level of one device to its
// configuration items.
void kbscPublishConfig(const KxbusDevice* device);
// The program path behind "Mgmt/ProcessName"; no caller sets it.
extern const char* kbscProgramPath;
