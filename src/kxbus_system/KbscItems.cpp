/*
 * Publishes the state of the bus system and the settings of its devices as items, and turns writes
 * to them into requests for the state machine. kbscPublishDevices walks the device list and builds
 * one row of items per device, whose formatters render the values as text. A write to a setting
 * goes through deviceFor into the device's working copy; only kxItemWriteConfig packs that copy
 * into the configuration block and raises the request flag. kbscPublishDevices has to run before
 * kbscPublishConfig, since it assigns the item index and fills the slots.
 */
#include "kxbus_system/KbscItems.h"

#include "devices/products/KxProductTable.h"
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusVersionNumber.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const KxUnit kxUnitNone = {0, ""};
const char* kbscProgramPath = "";

namespace {

constexpr const char* ItemsModule = "items";

// The device record an item's context cell names.
struct KbscItemContext
{
    KxbusDevice* device;
};

size_t emit(char* out, size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));

// Returns the length the whole text needs, as vsnprintf counts it, not the length stored: a result
// of `size` or more means the text was cut. A formatting error counts as length 0.
size_t emit(char* out, size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, size, format, args);
    va_end(args);
    return n < 0 ? 0 : size_t(n);
}

// A buffer of size 0 is left untouched, since it has no room even for the terminator.
size_t emptyText(char* out, size_t size)
{
    if (size > 0)
        out[0] = '\0';
    return 0;
}

bool isNumber(uint8_t type)
{
    return (type >= KxVtUn8 && type <= KxVtFloat) || type == KxVtBit ||
           (type >= KxVtBitsFirst && type <= KxVtBitsLast);
}

// Indexed by KbscDeviceItem, like the setters, formatters and values in kbscPublishDevices and the
// columns of kbscSlots; a new item needs its entry at the same position in each. The strings
// become item paths, so changing a spelling moves the item for whoever reads it.
const char* const DeviceItemPaths[KbscItemsPerDevice] = {
    "UniqueNumber",
    "ProductId",
    "ProductName",
    "FirmwareVersion",
    "Type",
    "FlashLeds",
    "Config/InvertRedundacy",
    "Config/ChargeRedundacy",
    "Config/ExpectedDevices",
    "Config/RelativePhase",
    "Config/MultiPhase",
    "Config/ShortId",
    "Config/parallelCompatibilityId",
    "Config/kxbusToolsConfigLevel",
    "Config/WriteConfig",
};

// One context record per device item slot, kept with the slots: an item
// keeps the record its cell points at for as long as the library lives, and
// nothing of the procedural interface would free one taken from the heap.
KbscItemContext kbscContexts[KxbusDevicePoolSize][KbscItemsPerDevice];

// The item's cell holds the address of the record, not of the device, so a later publish can point
// the same item at another device by rewriting the record.
void setContext(KxItem* item, KbscItemContext* context, KxbusDevice* device)
{
    *kxItemCtx(item) = context;
    context->device = device;
}

// Steps 1 to 3 of every device setter: the device, and the value as 32 bits.
KxbusDevice* deviceFor(KxItem* item, KxVariant* value, const char* setter)
{
    if (!item || !value || !kxVariantIsValid(*value))
        return nullptr;
    // The cell stays null until setContext has run for the item, so a write to an item without a
    // device is logged and refused.
    auto* context = static_cast<KbscItemContext*>(*kxItemCtx(item));
    if (!context || !context->device) {
        logE(ItemsModule, "%s no dev associated with item", setter);
        return nullptr;
    }
    // Converts the caller's variant in place, and the setters rely on that when they read un32
    // afterwards. Texts, buffers and arrays come through unchanged and are turned away by the
    // isNumber test that follows.
    kxVariantToN32(value);
    if (!isNumber(value->type))
        return nullptr;
    return context->device;
}

// Shared by the one-byte settings; `field` selects the member of the working copy to write.
// Nothing is requested from the bus yet: the change waits there until kxItemWriteConfig.
bool setByte(KxItem* item, KxVariant* value, const char* setter, uint8_t KbscWorking::*field)
{
    KxbusDevice* device = deviceFor(item, value, setter);
    if (!device)
        return false;
    // Keeps the low eight bits, so 300 is stored as 44. The item is then given the stored byte
    // rather than the written number, so both agree.
    const uint8_t byte = uint8_t(value->value.un32);
    kbscOf(device).working.*field = byte;
    kxItemOwnerSet(item, kxVariantUn32(byte));
    return true;
}

// The value comes last, when the formatter and setter are already in place. A null setter leaves
// the item without one.
void createServiceItem(const char* path, KxVariant value, KxItemFormatter formatter,
                       KxItemSetter setter)
{
    KxItem* item = kxItemGetOrCreateUid(&kbscRoot, path);
    kxItemSetFmt(item, formatter, nullptr);
    if (setter)
        kxItemSetSetter(item, setter, nullptr);
    kxItemOwnerSet(item, value);
}

// Accepts both kinds of slash: "/opt/bus/tool" gives "tool", and a path ending in a slash gives an
// empty text. The result points into `path` and is good only as long as that is.
const char* baseName(const char* path)
{
    const char* base = path ? path : "";
    for (const char* p = base; *p; ++p)
        if (*p == '/' || *p == '\\')
            base = p + 1;
    return base;
}

} // namespace

bool kxVariantIsValid(const KxVariant& value)
{
    // Negative means a type the library does not know, which is logged; both that and 0 count as
    // not valid.
    const int validity = kxVariantValidity(value);
    if (validity < 0)
        logE("Variant", "kxVariantIsValid: Unknown type!");
    return validity == 1;
}

void kxVariantToN32(KxVariant* v)
{
    // Validity and the raw bits are taken before the switch, because the cases overwrite the type
    // and value they are read from.
    const bool valid = kxVariantValidity(*v) == 1;
    const uint32_t n = v->value.un32;
    switch (v->type) {
    case KxVtUn8:
    case KxVtUn16:
    case KxVtBit:
        v->type = KxVtUn32;
        // An invalid value keeps a marker after widening: all bits set for unsigned results, the
        // largest positive number for signed ones.
        v->value.un32 = valid ? n : 0xFFFFFFFFu;
        return;
    case KxVtSn8:
        v->type = KxVtSn32;
        // The narrowing cast brings back the sign from the low byte: 0xFE becomes -2, where the
        // plain bits would give 254.
        v->value.sn32 = valid ? int32_t(int8_t(n)) : 0x7FFFFFFF;
        return;
    case KxVtSn16:
        v->type = KxVtSn32;
        v->value.sn32 = valid ? int32_t(int16_t(n)) : 0x7FFFFFFF;
        return;
    case KxVtFloat: {
        const float f = v->value.f;
        v->type = KxVtSn32;
        // Cuts towards zero, so 2.7 gives 2 and -2.7 gives -2. NaN has no integer counterpart and
        // takes the signed marker for invalid.
        v->value.sn32 = std::isnan(f) ? 0x7FFFFFFF : int32_t(std::trunc(f));
        return;
    }
    case KxVtUn32:
    case KxVtSn32:
        return;
    default:
        if (v->type >= KxVtBitsFirst && v->type <= KxVtBitsLast) {
            v->type = KxVtUn32;
            v->value.un32 = valid ? n : 0xFFFFFFFFu;
            return;
        }
        logE("Variant", "kxVariantToN32 unknown type: %d", v->type);
    }
}

size_t stateToString(KxVariant* value, void*, char* out, size_t size)
{
    if (!kxVariantIsValid(*value))
        return emptyText(out, size);
    const char* text = "Unknown";
    switch (value->value.un32) {
    case StatusInitializing:
        text = "Initializing";
        break;
    case StatusDiscovering:
        text = "Discovering Kxbus products";
        break;
    case StatusGettingConfig:
        text = "Getting configuration";
        break;
    case StatusSettingConfig:
        text = "Setting configuration";
        break;
    case StatusReady:
        text = "Ready";
        break;
    case StatusReadyLoaded:
        text = "Ready (loaded config)";
        break;
    case StatusReadySaved:
        text = "Ready (saved config)";
        break;
    case StatusResetting:
        text = "Resetting Kxbus products";
        break;
    default:
        break;
    }
    return emit(out, size, "%s", text);
}

size_t trueFalseToString(KxVariant* value, void*, char* out, size_t size)
{
    if (!kxVariantIsValid(*value))
        return emptyText(out, size);
    return emit(out, size, "%s", value->value.un32 != 0 ? "True" : "False");
}

size_t typeToString(KxVariant* value, void*, char* out, size_t size)
{
    if (!kxVariantIsValid(*value))
        return emptyText(out, size);
    const char* text = "Unknown";
    switch (value->value.un32) {
    case 2:
        text = "Dorva";
        break;
    case 3:
        text = "Felmar";
        break;
    case 4:
        text = "Inverter";
        break;
    case 17:
        text = "Compact";
        break;
    case 35:
        text = "No parallel, No multi phase";
        break;
    case 47:
        text = "Dorva Grid (No Parallel)";
        break;
    default:
        break;
    }
    return emit(out, size, "%s", text);
}

// Changes the caller's variant to 32 bits before printing. A negative value therefore shows all
// eight digits: a signed byte of -1 prints as FFFFFFFF.
size_t hexString(KxVariant* value, void*, char* out, size_t size)
{
    if (!kxVariantIsValid(*value))
        return emptyText(out, size);
    kxVariantToN32(value);
    return emit(out, size, "%X", value->value.un32);
}

size_t productIdString(KxVariant* value, void*, char* out, size_t size)
{
    if (!kxVariantIsValid(*value))
        return emptyText(out, size);
    const uint32_t id = value->value.un32;
    // Ids from 0x1900 to 0x19FF carry the prefix, so 0x1912 prints as "(26)1912" and 0x2612 as
    // "2612".
    return emit(out, size, id >= 0x1900 && id <= 0x19FF ? "(26)%X" : "%X", id);
}

// Needs the raw version number as its value and the device as its context. The variant is replaced
// by the name found, so a caller sees a text in it afterwards; running the formatter again on that
// text would give an empty result.
size_t productNameString(KxVariant* value, void* context, char* out, size_t size)
{
    auto* device = static_cast<KxbusDevice*>(context);
    if (!device || !kxVariantIsValid(*value) || !isNumber(value->type))
        return emptyText(out, size);
    // For example, 2612345 gives product id 0x2612. 1902315 is in the older range with firmware
    // digits 315, so it is lifted to 2602315 and gives 0x2602.
    const uint32_t productId = kxbusversion::productId(value->value.un32);
    const char* row = productId <= 0xFFFF ? kxProductGetName(uint16_t(productId)) : nullptr;
    const char* name = row && *row ? row : "ZI.var device";
    KbscDevice& record = kbscOf(device);
    constexpr const char* Plus = "DorvaPlus";
    const size_t plusLength = std::strlen(Plus);
    // Units of type 4 whose table name starts with the prefix are renamed, keeping the text up to
    // the second slash: "DorvaPlus 48/3000/35" would become "Alvest Inverter 48/3000". A name with
    // fewer than two slashes stays as the table has it.
    if (record.type == 4 && row && std::strncmp(row, Plus, plusLength) == 0) {
        const char* first = std::strchr(row + plusLength, '/');
        const char* second = first ? std::strchr(first + 1, '/') : nullptr;
        if (second) {
            const int n = std::snprintf(record.name, sizeof record.name, "Alvest Inverter%.*s",
                                        int(second - (row + plusLength)), row + plusLength);
            // The new name is built in the device record because the variant goes on pointing at
            // it after this function returns. If it does not fit, the table name is used instead
            // of a cut one.
            if (n >= 0 && size_t(n) < sizeof record.name)
                name = record.name;
            else
                logE("inv_name", "Inverter product name output buffer too small");
        }
    }
    *value = kxVariantText(name);
    return emit(out, size, "%s", name);
}

size_t kxVariantFmt(KxVariant* value, void* context, char* out, size_t size)
{
    // The context may be null, which means no decimals and no unit, and so may the unit's text.
    const auto* unit = static_cast<const KxUnit*>(context);
    const char* unitText = unit && unit->text ? unit->text : "";
    const KxVariant& v = *value;
    if (!kxVariantIsValid(v))
        return emptyText(out, size);
    switch (v.type) {
    case KxVtUn8:
    case KxVtUn16:
    case KxVtUn32:
        return emit(out, size, "%u%s", v.value.un32, unitText);
    case KxVtSn8:
    case KxVtSn16:
    case KxVtSn32:
        return emit(out, size, "%d%s", v.value.sn32, unitText);
    // The 24-bit types are not printed as numbers: the type is logged and only the unit text comes
    // out.
    case KxVtUn24:
    case KxVtSn24:
        logE("Variant", "kxVariantSprintf unknown type: %d", v.type);
        return emit(out, size, "%s", unitText);
    case KxVtFloat: {
        char format[16];
        // Builds the format for the wanted precision first: two decimals give "%.2f%s", which
        // prints 12.345 with unit "V" as a number with two decimals followed by V.
        std::snprintf(format, sizeof format, "%%.%df%%s", unit ? unit->decimals : 0);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        const int n = std::snprintf(out, size, format, double(v.value.f), unitText);
#pragma GCC diagnostic pop
        return n < 0 ? 0 : size_t(n);
    }
    case KxVtText:
    case KxVtOwnedText:
        return emit(out, size, "%s%s", v.value.text, unitText);
    case KxVtBuffer:
    case KxVtOwnedBuffer:
        return emit(out, size, "buffer (%d bytes)%s", v.count, unitText);
    case KxVtFloatArray:
        return emit(out, size, "float array%s", unitText);
    case KxVtSn32Array:
        return emit(out, size, "sn32 array%s", unitText);
    case KxVtTextArray:
    case KxVtOwnedTextArray:
        return emit(out, size, "string array%s", unitText);
    default:
        // Types without a case of their own, the bit types among them, are shown as hexadecimal.
        return emit(out, size, "%X%s", v.value.un32, unitText);
    }
}

// The written value is not looked at, so writing 0 asks for the exit too. Only the flag is raised
// here; the item keeps its value.
bool kxItemExitProgram(KxItem*, void*, KxVariant*)
{
    kbsc.flags |= kbscFlag(KbscExit);
    return true;
}

bool kxItemResetSystem(KxItem* item, void*, KxVariant* value)
{
    kbsc.flags |= kbscFlag(KbscReset);
    kxItemOwnerSet(item, *value);
    return true;
}

bool kxItemReReadAll(KxItem* item, void*, KxVariant* value)
{
    kbsc.flags |= kbscFlag(KbscReRead);
    kxItemOwnerSet(item, *value);
    return true;
}

// Fans one write out to the write item of every filled slot; rows without a device have null
// handles and are passed over. The value only has to be valid, so 0 triggers it as well.
bool kxItemWriteConfigToAll(KxItem* item, void*, KxVariant* value)
{
    if (!item || !value || !kxVariantIsValid(*value))
        return false;
    for (auto& slot : kbscSlots)
        if (KxItem* write = slot[ItemWriteConfig])
            kxItemSet(write, kxVariantUn32(1));
    // Back to 0, so the item reads False again instead of keeping the written value.
    kxItemOwnerSet(item, kxVariantUn32(0));
    return true;
}

bool kxItemSetFlashLeds(KxItem* item, void*, KxVariant* value)
{
    KxbusDevice* device = deviceFor(item, value, "kxItemSetFlashLeds");
    if (!device)
        return false;
    KbscDevice& record = kbscOf(device);
    // Any non-zero number counts as on. The state is stored before the flag is raised, so whoever
    // takes up the request finds the wanted state.
    record.flashState = value->value.un32 != 0 ? 1 : 0;
    logI(ItemsModule, "set flash leds to %d", record.flashState);
    record.flags |= kbscFlag(KbscFlashLeds);
    return true;
}

// Takes a snapshot of the working copy: settings changed afterwards stay out of the block until
// the next write to this item. Any valid number schedules the write, 0 included.
bool kxItemWriteConfig(KxItem* item, void*, KxVariant* value)
{
    KxbusDevice* device = deviceFor(item, value, "kxItemWriteConfig");
    if (!device)
        return false;
    kxItemOwnerSet(item, *value);
    KbscDevice& record = kbscOf(device);
    const KbscWorking& w = record.working;
    record.config[0] = w.invertRedundancy;
    record.config[1] = w.chargeRedundancy;
    // Lowest byte first, whatever the byte order of the machine: 258, or 0x102, is stored as 02 01
    // 00 00. kbscCopyConfigToWorking reads it back in the same order, so the two must change
    // together.
    for (int i = 0; i < 4; ++i)
        record.config[2 + i] = uint8_t(w.expectedDevices >> (8 * i));
    record.config[6] = w.relativePhase;
    record.config[7] = w.multiPhase;
    record.config[8] = w.shortId;
    logI(ItemsModule, "schedule write config");
    // Raised only once the block is complete, since the flag announces it as ready to send.
    record.flags |= kbscFlag(KbscWriteConfig);
    return true;
}

bool kxItemSetInvertRedundancy(KxItem* item, void*, KxVariant* value)
{
    return setByte(item, value, "kxItemSetInvertRedundancy", &KbscWorking::invertRedundancy);
}

bool kxItemSetChargeRedundancy(KxItem* item, void*, KxVariant* value)
{
    return setByte(item, value, "kxItemSetChargeRedundancy", &KbscWorking::chargeRedundancy);
}

// Does not use setByte, because this field takes the full 32 bits.
bool kxItemSetExpectedDevices(KxItem* item, void*, KxVariant* value)
{
    KxbusDevice* device = deviceFor(item, value, "kxItemSetExpectedDevices");
    if (!device)
        return false;
    kbscOf(device).working.expectedDevices = value->value.un32;
    kxItemOwnerSet(item, kxVariantUn32(value->value.un32));
    return true;
}

bool kxItemSetRelativePhase(KxItem* item, void*, KxVariant* value)
{
    return setByte(item, value, "kxItemSetRelativePhase", &KbscWorking::relativePhase);
}

bool kxItemSetMultiPhase(KxItem* item, void*, KxVariant* value)
{
    return setByte(item, value, "kxItemSetMultiPhase", &KbscWorking::multiPhase);
}

bool kxItemSetShortId(KxItem* item, void*, KxVariant* value)
{
    return setByte(item, value, "kxItemSetShortId", &KbscWorking::shortId);
}

KxItem* kbscItem(const char* path)
{
    return kxItemGet(&kbscRoot, path);
}

// Creates the item if it is not there yet, so a status can be set before kbscCreateServiceItems
// has run.
void kbscSetStatus(uint32_t status)
{
    kxItemSet(kxItemGetOrCreateUid(&kbscRoot, "Status"), kxVariantUn32(status));
}

void kbscPublishIfPresent(const char* path, KxVariant value)
{
    if (KxItem* item = kbscItem(path))
        kxItemOwnerSet(item, value);
}

void kbscCreateServiceItems()
{
    createServiceItem("Status", kxVariantUn32(StatusInitializing), stateToString, nullptr);
    createServiceItem("Exit", kxVariantSn32(0), trueFalseToString, kxItemExitProgram);
    createServiceItem("SystemReset", kxVariantSn32(0), trueFalseToString, kxItemResetSystem);
    // The program path is read at this moment, so a path set later does not reach the item.
    createServiceItem("Mgmt/ProcessName", kxVariantText(baseName(kbscProgramPath)), nullptr,
                      nullptr);
    createServiceItem("Mgmt/ProcessVersion", kxVariantText(KXBUS_SYSTEM_VERSION), nullptr, nullptr);
}

void kbscPublishDevices()
{
    // A null entry leaves the item without a setter: the discovery data, the parallel id and the
    // tools level are only published.
    static const KxItemSetter setters[KbscItemsPerDevice] = {
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        kxItemSetFlashLeds,
        kxItemSetInvertRedundancy,
        kxItemSetChargeRedundancy,
        kxItemSetExpectedDevices,
        kxItemSetRelativePhase,
        kxItemSetMultiPhase,
        kxItemSetShortId,
        nullptr,
        nullptr,
        kxItemWriteConfig,
    };
    static const KxItemFormatter formatters[KbscItemsPerDevice] = {
        hexString,         productIdString, productNameString, hexString, typeToString,
        trueFalseToString, hexString,       hexString,         hexString, hexString,
        hexString,         hexString,       hexString,         hexString, trueFalseToString,
    };
    uint32_t count = 0;
    // Stops at the pool size because kbscSlots and kbscContexts have just that many rows.
    for (KxbusDevice* d = kxbusSystem.devices; d && count < KxbusDevicePoolSize; d = d->next) {
        KbscDevice& record = kbscOf(d);
        // Has to come before the values are collected, as they are read from the working copy.
        // Settings changed but not yet put into the block by kxItemWriteConfig are replaced here.
        kbscCopyConfigToWorking(record);
        // Remembers the row, so that kbscPublishConfig can find this device's items without
        // walking the list.
        record.itemIndex = uint8_t(count);
        // In the order of KbscDeviceItem. The product name entry holds the raw version number,
        // which productNameString turns into text, while the product id and firmware entries are
        // already split from it.
        const uint32_t values[KbscItemsPerDevice] = {
            d->id,
            kxbusversion::productId(d->versionNumber),
            d->versionNumber,
            kxbusversion::firmwareVersion(d->versionNumber),
            record.type,
            record.flashState,
            record.working.invertRedundancy,
            record.working.chargeRedundancy,
            record.working.expectedDevices,
            record.working.relativePhase,
            record.working.multiPhase,
            record.working.shortId,
            d->parallelId,
            d->toolsLevel,
            0,
        };
        for (int k = 0; k < KbscItemsPerDevice; ++k) {
            // Gives paths such as "Devices/0/Config/ShortId". The longest name has 30 characters;
            // with "Devices/", ten digits, a slash and the terminator that makes 50, so 64
            // suffice.
            char path[64];
            std::snprintf(path, sizeof path, "Devices/%u/%s", unsigned(count), DeviceItemPaths[k]);
            KxItem* item = kxItemGetOrCreateUid(&kbscRoot, path);
            kbscSlots[count][k] = item;
            // Set before the setter is installed, since deviceFor refuses a write without a
            // device. The two configuration items without a setter get a record as well.
            if (k >= ItemFlashLeds)
                setContext(item, &kbscContexts[count][k], d);
            // Only productNameString uses its context; the other formatters in the table ignore
            // it.
            kxItemSetFmt(item, formatters[k], k == ItemProductName ? d : nullptr);
            if (setters[k])
                kxItemSetSetter(item, setters[k], nullptr);
            kxItemOwnerSet(item, kxVariantUn32(values[k]));
        }
        ++count;
    }
    KxItem* number = kxItemGetOrCreateUid(&kbscRoot, "NrOfDevices");
    // The cast only satisfies the parameter type: kxVariantFmt reads the unit through a const
    // pointer and does not change it.
    kxItemSetFmt(number, kxVariantFmt, const_cast<KxUnit*>(&kxUnitNone));
    kxItemOwnerSet(number, kxVariantUn32(count));
    KxItem* toAll = kxItemGetOrCreateUid(&kbscRoot, "WriteConfigToAllDevices");
    kxItemSetFmt(toAll, trueFalseToString, nullptr);
    kxItemSetSetter(toAll, kxItemWriteConfigToAll, nullptr);
    kxItemOwnerSet(toAll, kxVariantUn32(0));
    KxItem* reRead = kxItemGetOrCreateUid(&kbscRoot, "ReReadAll");
    kxItemSetFmt(reRead, trueFalseToString, nullptr);
    kxItemSetSetter(reRead, kxItemReReadAll, nullptr);
    kxItemOwnerSet(reRead, kxVariantSn32(0));
}

void kbscCopyConfigToWorking(KbscDevice& record)
{
    const uint8_t* c = record.config;
    record.working.invertRedundancy = c[0];
    record.working.chargeRedundancy = c[1];
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit. The bytes 02 01 00 00 give 258.
    record.working.expectedDevices =
        uint32_t(c[2]) | uint32_t(c[3]) << 8 | uint32_t(c[4]) << 16 | uint32_t(c[5]) << 24;
    record.working.relativePhase = c[6];
    record.working.multiPhase = c[7];
    record.working.shortId = c[8];
}

// Publishes the working copy as it stands, so after a fresh read of the block
// kbscCopyConfigToWorking must run first.
void kbscPublishConfig(const KxbusDevice* device)
{
    const KbscDevice& record = kbscOf(device);
    KxItem* const* slot = kbscSlots[record.itemIndex];
    const KbscWorking& w = record.working;
    const uint32_t values[] = {w.invertRedundancy, w.chargeRedundancy, w.expectedDevices,
                               w.relativePhase,    w.multiPhase,       w.shortId,
                               device->parallelId, device->toolsLevel};
    // The values start at ItemInvertRedundancy, hence the offset: ItemShortId is 11 and the first
    // item 6, so it takes entry 5. The array must keep the order of the enum without gaps.
    for (int k = ItemInvertRedundancy; k <= ItemToolsLevel; ++k)
        if (slot[k])
            kxItemOwnerSet(slot[k], kxVariantUn32(values[k - ItemInvertRedundancy]));
}
