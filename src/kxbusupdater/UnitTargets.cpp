// The update targets: the units found through their running application,
// then through their bootloaders after the bus break, merged into the bus
// system's device list; the units a file was given for become the targets,
// kept in the pending-targets file while they are being written.
#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusFrames.h"
#include "kxbusupdater/UnitUpdateMachine.h"
#include "kxbusupdater/VffFile.h"
#include "platform/wholefile/WholeFile.h"

#include <cstring>

namespace {

constexpr const char* DiscModule = "kxbus_bl_addr_disc";
constexpr uint16_t BlDiscoveryTicks = 4;

bool isDorvaModel(uint32_t versionNumber)
{
    const uint32_t model = (versionNumber & 0xFFFFFF) / 1000;
    return (model >= 1900 && model <= 2099) || (model >= 2600 && model <= 2999);
}

int mainHid()
{
    return partInt(um.mainCPI, "Version", 0) / 1000;
}

const UnitUpdateFile* fileForHid(uint32_t hid)
{
    for (int i = 0; i < um.fileCount; ++i)
        if (um.files[i].hid == hid)
            return &um.files[i];
    return nullptr;
}

KxbusDevice* nextVersionRecord(KxbusDevice* from)
{
    for (KxbusDevice* d = from; d; d = d->next)
        if (isDorvaModel(d->versionNumber))
            return d;
    return nullptr;
}

void versionFetchDone();

void requestVersion(KxbusDevice* device)
{
    um.versionWalk = device;
    logI("winmon", "requesting target version");
    // Without a free request nothing goes out and the state's time-out decides.
    kxbusGetDeviceVersion(device, versionFetchDone);
}

void versionFetchDone()
{
    KxbusDevice* device = um.versionWalk;
    if (!device)
        return;
    logI(UnitModule, "update model and revision to = %d", int(device->version));
    device->versionNumber = device->version;
    if (KxbusDevice* next = nextVersionRecord(device->next))
        requestVersion(next);
    else
        p18knFirmwareUpdateState(UnitDone);
}

void readJd2State()
{
    if (um.host.progress)
        um.host.progress(2);
    logI(UnitModule, "get the JD2 state");
    jd2GetState();
    unitEnter(13, 10);
}

void kxbusBlSendIds(uint32_t tid, uint8_t first)
{
    logI(DiscModule, "Request to send ids");
    blCommand({0x03, 0x00, 0x00, uint8_t(tid), uint8_t(tid >> 8), uint8_t(tid >> 16),
               uint8_t(tid >> 24), first});
}

void blDiscoveryDone()
{
    um.disc.state = 0;
    um.blDiscoveryActive = false;
    p18knFirmwareUpdateState(UnitDone);
}

void blRetry()
{
    if (++um.disc.retryCount > 5) {
        logI(DiscModule, "No response to request. Quitting");
        um.disc.state = 2;
        kxbusBlSendIds(0, 1);
        return;
    }
    logI(DiscModule, "Retry");
    kxbusBlSendIds(um.disc.currentTid, um.disc.count == 0 ? 1 : 0);
}

uint32_t le32(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void kxbusBlDiscoverUpdateState()
{
    const uint8_t* r = um.reply;
    logI(DiscModule, "Got send id read reply");
    logI("kxbus_bl_address_discovery", "rx = 0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x,0x%x",
         r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9]);
    if (!(replyIs('I') && um.replyLength == 10)) {
        logI(DiscModule, "Response error");
        um.disc.timeout = BlDiscoveryTicks;
        blRetry();
        return;
    }
    const uint32_t tid = le32(r + 1);
    const uint16_t hid = uint16_t(r[7] | r[8] << 8);
    BlDiscovery& d = um.disc;
    if (tid != d.currentTid) {
        d.currentTid = tid;
        d.retryCount = 0;
        kxbusBlSendIds(tid, 0);
        return;
    }
    if (tid == 0) {
        d.result = 1;
        d.retryCount = 0;
        kxbusBlSendIds(0, 0);
        return;
    }
    for (int i = 0; i < d.count; ++i) {
        if (d.found[i].tid == tid) {
            logI(DiscModule, "Single device bootloader rev 0 discovered");
            d.result = 2;
            blDiscoveryDone();
            return;
        }
    }
    if (d.count < UnitMaxTargets) {
        logI(DiscModule, "Added tid 0x%x with hid %d", tid, hid);
        d.found[d.count++] = {tid, hid};
    }
    d.result = 1;
    d.currentTid = 0;
    d.retryCount = 0;
    kxbusBlSendIds(0, 0);
}

} // namespace

void startApplicationDiscovery()
{
    logI(UnitModule, "Start ZI.Var device discovery from firmware");
    unitEnter(11, 1200);
    if (!kxbusDiscovery.active)
        kxbusDiscoverSystemCommon(0, jd2CommandDoneCb);
}

void afterApplicationDiscovery()
{
    if (!kxbusSystem.devices) {
        logI(UnitModule, "No device found through running application. Could be that they are in "
                         "bootloader mode");
        readJd2State();
        return;
    }
    if (um.discoveryOnly) {
        readJd2State();
        return;
    }
    unitEnter(12, 1200);
    KxbusDevice* first = mainHid() > 2599 ? nextVersionRecord(kxbusSystem.devices) : nullptr;
    if (!first) {
        readJd2State();
        return;
    }
    requestVersion(first);
}

int p18knCheckIds()
{
    const int version = partInt(um.mainCPI, "Version", 0);
    logI(UnitModule, "Firmware version in file = %d", version);
    const bool newGeneration = uint16_t(version / 1000) > 2599;
    int count = 0;
    for (KxbusDevice* d = kxbusSystem.devices; d; d = d->next) {
        d->flags = 0;
        const uint16_t hid = uint16_t(d->versionNumber / 1000);
        if (fileForHid(hid)) {
            d->flags = 1;
            ++count;
        } else if (hid > 2599 && newGeneration) {
            logE(UnitModule, "No firmware for HID = %d supplied", hid);
            return -1;
        }
    }
    return count;
}

void savePendingTIDs()
{
    logI(UnitModule, "Open pending TIDs file");
    QByteArray text = "{\"PendingTargets\":{\n\"Version\":\"1.01\",";
    int n = 0;
    for (KxbusDevice* d = kxbusSystem.devices; d && n < UnitMaxTargets; d = d->next) {
        if (!d->flags)
            continue;
        um.tids[n] = d->id;
        um.hids[n] = d->versionNumber;
        if (n > 0)
            text += ',';
        text += "\n\"Tid\":\"0x" + QByteArray::number(d->id, 16) + "\",";
        text += "\n\"Hid\":\"" + QByteArray::number(d->versionNumber) + "\"";
        ++n;
    }
    um.tids[n] = 0;
    text += "\n}}";
    // Written whole or not at all; the program's own data folder.
    if (unitPendingTargetsPath.isEmpty() || !wholefile::write(unitPendingTargetsPath, text))
        logE(UnitModule, "Pending TIDs file open failed");
}

void emptyPendingTIDs()
{
    if (unitPendingTargetsPath.isEmpty() || !wholefile::write(unitPendingTargetsPath, {}))
        logE(UnitModule, "Pending TIDs file open failed");
}

void startBlDiscovery()
{
    logI(DiscModule, "Start kxbus discovery");
    BlDiscovery& d = um.disc;
    d = BlDiscovery{};
    d.result = 3;
    d.timeout = BlDiscoveryTicks;
    d.state = 1;
    kxbusBlSendIds(0, 1);
}

void blDiscoveryTick()
{
    BlDiscovery& d = um.disc;
    if (d.timeout != 0 && --d.timeout == 0) {
        if (d.state == 1) {
            logI(DiscModule, "Request timed out");
            d.timeout = BlDiscoveryTicks;
            blRetry();
        } else {
            blDiscoveryDone();
            return;
        }
    }
    if (!um.rx.dataReady)
        return;
    um.rx.dataReady = false;
    um.replyLength = um.rx.rxBufPos;
    std::memcpy(um.reply, um.rx.rxBuffer, sizeof um.reply);
    if (d.state == 1)
        kxbusBlDiscoverUpdateState();
    else
        blDiscoveryDone();
}

void afterBlDiscovery()
{
    BlDiscovery& d = um.disc;
    if (d.result == 3 && !kxbusSystem.devices) {
        logE(UnitModule, "No devices where found during bootloader discovery.");
        logE(UnitModule, "It can be that there are devices that could not be discovered due to an "
                         "incompatible bootloader version.");
        logE(UnitModule, "In that case try updating them one by one. (run updater with one device "
                         "switched on at a time)");
        updateResult(1);
        return;
    }
    bool bootloaderOnly = false;
    logI(UnitModule, "Merge discoverd ids");
    for (int i = 0; i < d.count; ++i) {
        KxbusDevice* record = nullptr;
        for (KxbusDevice* r = kxbusSystem.devices; r && !record; r = r->next)
            if (r->id == d.found[i].tid)
                record = r;
        if (record) {
            record->versionNumber = record->versionNumber % 1000 + d.found[i].hid * 1000u;
            continue;
        }
        bootloaderOnly = true;
        record = freeList;
        if (!record)
            continue;
        freeList = record->next;
        *record = KxbusDevice{};
        record->id = d.found[i].tid;
        record->versionNumber = d.found[i].hid * 1000u;
        record->next = kxbusSystem.devices;
        kxbusSystem.devices = record;
        logI(DiscModule, "Added BL discoverd TID 0x%x to device list", record->id);
    }
    for (KxbusDevice* r = kxbusSystem.devices; r; r = r->next)
        if (r->versionNumber / 100000 == 19 || r->versionNumber / 100000 == 20)
            r->versionNumber += 700000;
    if (!kxbusSystem.devices) {
        logE(UnitModule, "No devices where found");
        updateResult(1);
        return;
    }
    if (um.discoveryOnly) {
        if (um.host.progress)
            um.host.progress(98);
        for (KxbusDevice* r = kxbusSystem.devices; r; r = r->next) {
            if (r->versionNumber >= 1146000 && r->versionNumber <= 1146999) {
                if (um.host.bmsDetected)
                    um.host.bmsDetected();
            } else if (um.host.deviceDiscovered) {
                um.host.deviceDiscovered(r->versionNumber);
            }
        }
        um.updateState = 58;
        if (um.hostBreakMode || (um.hostBreakAllowed && bootloaderOnly)) {
            logI(UnitModule, "Leave the device in bootloader mode");
            um.updateTimeout = 1;
        } else {
            blCommand({0x07});
            um.updateTimeout = 16;
        }
        return;
    }
    const int checked = p18knCheckIds();
    if (checked <= 0) {
        updateResult(23);
        return;
    }
    logI(UnitModule, "save TIDs to file.");
    savePendingTIDs();
    um.tidIndex = 0;
    if (!correctFirmwareLoaded()) {
        logE(UnitModule, "No firmware voor HID %d supplied", int(um.hids[um.tidIndex] / 1000));
        updateResult(23);
        return;
    }
    if (um.host.progress)
        um.host.progress(5);
    um.linesSent = 0;
    um.linesTotal = 0;
    for (int i = 0; i < UnitMaxTargets && um.tids[i] != 0; ++i) {
        const UnitUpdateFile* file = fileForHid(um.hids[i] / 1000);
        const int lines = file ? file->lineCount : 0;
        if (um.host.addUnit)
            um.host.addUnit(lines);
        um.linesTotal += lines;
    }
    if (um.linesTotal == 0)
        logE(UnitModule, "Total program line count is zero. Is "
                         "p18GetProgramLineCountOfHidCallback implemented?");
    if (setupKeysAndResponseType(um.tids[um.tidIndex], 0, um.activeCPI, true))
        um.updateState = 31;
}
