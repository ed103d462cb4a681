#include "kxbus_system/KbscStateMachine.h"

#include "kxbus_common/KxBusLog.h"
#include "kxbus_system/KbscItems.h"

#include <cstring>

KbscSystem kbsc;
bool allowOtherMessage = true;
uint8_t kbscDelayTicks = 0;
void (*kbscDelayed)() = nullptr;
int jd2GenerationSeen = 0;
KxbusDevice* pKxbusDevice = nullptr;
KxItem kbscRoot;
KxItem* kbscSlots[KxbusDevicePoolSize][KbscItemsPerDevice];

namespace {

KbscDevice kbscDevices[KxbusDevicePoolSize];
uint8_t sFlagsExt0Backup = 0;
void (*doneCb)() = nullptr;

// Where a dropped request is picked up again.
enum class Phase { StartUp, InitialRead, Actions };
Phase phase = Phase::StartUp;

void readConfigDone();

void actionDone(KbscAction action)
{
    kbsc.currentAction = KbscNone;
    if (action <= KbscExit)
        kbsc.flags &= uint8_t(~kbscFlag(action));
    else if (kbsc.currentDevice)
        kbscOf(kbsc.currentDevice).flags &= uint8_t(~kbscFlag(action));
    logI("kbsc", "kbscActDoneCb");
    queueNextAction(action);
}

void resetSystemDone()
{
    kbscSetStatus(StatusResetting);
    kbscPublishIfPresent("SystemReset", kxVariantSn32(0));
    kbscDelayTicks = 100;
    kbscDelayed = kbscGetConfigFromAll;
    actionDone(KbscReset);
}

void writeConfigDone()
{
    if (KxbusDevice* d = kbsc.currentDevice) {
        KbscDevice& record = kbscOf(d);
        if (KxItem* item = kbscSlots[record.itemIndex][ItemWriteConfig])
            kxItemOwnerSet(item, kxVariantUn32(0));
        record.flags |= kbscFlag(KbscReadConfig);
    }
    actionDone(KbscWriteConfig);
}

void setFlashLedsDone()
{
    if (KxbusDevice* d = kbsc.currentDevice) {
        const KbscDevice& record = kbscOf(d);
        if (KxItem* item = kbscSlots[record.itemIndex][ItemFlashLeds])
            kxItemOwnerSet(item, kxVariantUn32(record.flashState));
    }
    actionDone(KbscFlashLeds);
}

void readConfigDone()
{
    logI("items", "valuesReadConfigDoneCb");
    if (KxbusDevice* d = kbsc.currentDevice) {
        kbscCopyConfigToWorking(kbscOf(d));
        kbscPublishConfig(d);
    }
    // Cleared before the check below: this device's own read is done.
    if (kbsc.currentDevice)
        kbscOf(kbsc.currentDevice).flags &= uint8_t(~kbscFlag(KbscReadConfig));
    bool pending = false;
    for (KxbusDevice* d = kxbusSystem.devices; d; d = d->next)
        pending = pending || (kbscOf(d).flags & kbscFlag(KbscReadConfig));
    if (!pending) {
        kbscSetStatus(StatusReady);
        kbscPublishIfPresent("ReReadAll", kxVariantSn32(0));
    }
    actionDone(KbscReadConfig);
}

// The configuration read of one device, with `done` after it.
void getKxBusSettings(KxbusDevice* device, void (*done)())
{
    pKxbusDevice = device;
    logI("kxbusfr_set", "kxbusFrGetKxBusSettings");
    doneCb = done;
    sFlagsExt0Backup = jd2.iface.extensionFlags;
    if (jd2.iface.extraFlags == 0xFF && (jd2.iface.extensionFlags & 0x04)) {
        kxbusFrGetConfigSendCmd();
        return;
    }
    jd2.iface.extraFlags = 0xFF;
    jd2.iface.extensionFlags |= 0x04;
    jd2SetState(kxbusFrGetConfigSendCmd);
}

void kxbusFrGetConfigDone()
{
    if (doneCb)
        doneCb();
}

void readCursorDevice()
{
    if (kbsc.readCursor)
        kxbusFrFlashLeds(kbsc.readCursor->id, kbscDisableFlashLedsDone, 0);
    else
        kbscGetConfigDone();
}

void reRead()
{
    kbsc.flags &= uint8_t(~kbscFlag(KbscReRead));
    for (auto& slot : kbscSlots)
        for (KxItem* item : slot)
            if (item)
                kxItemInvalidate(item);
    for (const char* path : {"Status", "SystemReset", "NrOfDevices", "WriteConfigToAllDevices"})
        if (KxItem* item = kbscItem(path))
            kxItemInvalidate(item);
    kbscResetState();
    kbscSetStatus(StatusInitializing);
    kbscStartUp();
}

} // namespace

KbscDevice& kbscOf(const KxbusDevice* device)
{
    return kbscDevices[device - devices];
}

void kbscResetStatus()
{
    kxbusDevicesInit();
    std::memset(kbscDevices, 0, sizeof kbscDevices);
    kbsc = KbscSystem{};
}

void kbscResetState()
{
    kbscDelayTicks = 0;
    kbscDelayed = nullptr;
    allowOtherMessage = true;
    pKxbusDevice = nullptr;
    doneCb = nullptr;
    phase = Phase::StartUp;
    kbscResetStatus();
    jd2FhInit();
    jd2NoResponse = kbscNoResponse;
}

void jd2CheckVersion()
{
    logI("jd2", "---- get jd2 version ----");
    Jd2TxFrame* f = kxbusInterfaceCommand({0xFF, 0x56});
    if (f)
        f->startNow = 1;
    kxbusQueue(f, jd2GetVersionHandler, jd2GetVersionDone, &jd2Version);
}

void jd2GetVersionDone()
{
    jd2GenerationSeen = jd2Generation(jd2Version);
    if (void (*step)() = kbsc.postVersion) {
        kbsc.postVersion = nullptr;
        step();
    }
}

void kbscStartUp()
{
    phase = Phase::StartUp;
    kbsc.postVersion = jd2StartDone;
    jd2.iface.stateFlags = 0x50;
    jd2.iface.extensionFlags = 0x01;
    jd2SetState(jd2CheckVersion);
}

void kbscNoResponse()
{
    logE("task_kbsc", "communication failure");
    switch (phase) {
    case Phase::StartUp:
        kbscStartUp();
        break;
    case Phase::InitialRead:
        readCursorDevice();
        break;
    case Phase::Actions:
        // The request flag is still raised: after one bus-block frame the
        // action step finds it again.
        kbsc.currentAction = KbscNone;
        allowOtherMessage = false;
        queueNextAction(0);
        break;
    }
}

void jd2StartDone()
{
    if (jd2GenerationSeen == 3) {
        logI("task_kbsc", "set JD3 hardware lines");
        jd3SetHardwareLines(0x03, setHardwareLinesDone);
        return;
    }
    setHardwareLinesDone();
}

void setHardwareLinesDone()
{
    kbscSetStatus(StatusDiscovering);
    if (!kxbusDiscovery.active)
        kxbusDiscoverSystemCommon(1, kbscDiscoveryDoneCb);
}

void kbscDiscoveryDoneCb()
{
    logI("task_kbsc", "Discovery done");
    kbscSetStatus(StatusGettingConfig);
    phase = Phase::InitialRead;
    kbsc.readCursor = kxbusSystem.devices;
    readCursorDevice();
}

void kbscDisableFlashLedsDone()
{
    getKxBusSettings(kbsc.readCursor, kbscGetConfigDone);
}

void kbscGetConfigDone()
{
    if (kbsc.readCursor)
        kbsc.readCursor = kbsc.readCursor->next;
    if (kbsc.readCursor) {
        readCursorDevice();
        return;
    }
    kbscPublishDevices();
    kbscSetStatus(StatusReady);
    phase = Phase::Actions;
    queueNextAction(0);
}

int kbscActUpdate(KxbusDevice* device)
{
    kbsc.currentDevice = device;
    const uint8_t system = kbsc.flags;
    if (system & kbscFlag(KbscReset)) {
        Jd2TxFrame* f = kxbusInterfaceCommand({0xFF, 0x46, 0x08, 0x00, 0x00, 0x00, 0x00});
        if (f) {
            kbsc.currentAction = KbscReset;
            logI("kxbus_system", "---- reset all kxbus devices----");
            kxbusQueue(f, kxbusFrSendOnlyHandler, resetSystemDone);
        }
        return 0;
    }
    if (system & kbscFlag(KbscReRead)) {
        reRead();
        return 0;
    }
    if (system & kbscFlag(KbscExit))
        return 0;
    if (!device)
        return 1;
    KbscDevice& record = kbscOf(device);
    if (record.flags & kbscFlag(KbscFlashLeds)) {
        if (jd2.txFree) {
            kbsc.currentAction = KbscFlashLeds;
            kxbusFrFlashLeds(device->id, setFlashLedsDone, record.flashState);
        }
        return 0;
    }
    if (record.flags & kbscFlag(KbscWriteConfig)) {
        const uint8_t* c = record.config;
        Jd2TxFrame* f =
            kxbusBusFrame(device->id, {0x04, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]});
        if (f) {
            kbscSetStatus(StatusSettingConfig);
            kbsc.currentAction = KbscWriteConfig;
            kxbusQueue(f, kxbusFrSendOnlyHandler, writeConfigDone);
        }
        return 0;
    }
    if (record.flags & kbscFlag(KbscReadConfig)) {
        if (jd2.txFree) {
            kbsc.currentAction = KbscReadConfig;
            getKxBusSettings(device, readConfigDone);
        }
        return 0;
    }
    kbsc.currentDevice = nullptr;
    return 1;
}

void queueNextAction(int finished)
{
    if (!allowOtherMessage) {
        logI("kbsc", "other message is done %d\n%s", finished,
             "=========================================================");
    } else {
        allowOtherMessage = false;
        if (kbsc.currentDevice && kbscActUpdate(kbsc.currentDevice) == 0) {
            logI("task", "allow other message");
            return;
        }
        logI("task", "device was done, checking other devices");
        // With no unit on the bus the system requests still have to be served.
        if (!kxbusSystem.devices && kbscActUpdate(nullptr) == 0) {
            logI("task", "allow other message");
            return;
        }
        for (KxbusDevice* d = kxbusSystem.devices; d; d = d->next) {
            if (kbscActUpdate(d) == 0) {
                logI("task", "allow other message");
                return;
            }
        }
        logI("task", "nothing other to do");
    }
    allowOtherMessage = true;
    logI("jd2_kxbus", "Block bus activity for JD2,JD3,BMS and panels for %d seconds", 10);
    kxbusQueue(kxbusBusFrame(0, {0x90, 0x03, 0x14}), kxbusFrSendOnlyHandler,
               sendBlockCommandDuringIdleDoneCb);
}

void sendBlockCommandDuringIdleDoneCb()
{
    queueNextAction(0);
}

void kbscGetConfigFromAll()
{
    kbscSetStatus(StatusGettingConfig);
    for (KxbusDevice* d = kxbusSystem.devices; d; d = d->next)
        kbscOf(d).flags |= kbscFlag(KbscReadConfig);
    if (!kxbusSystem.devices)
        kbscSetStatus(StatusReady);
}

void kxbusFrFlashLeds(uint32_t id, void (*done)(), uint8_t on)
{
    kxbusQueue(kxbusBusFrame(id, {0x02, uint8_t(on ? 1 : 0)}), kxbusFrSendOnlyHandler, done);
}

void kxbusFrGetConfigSendCmd()
{
    if (!pKxbusDevice)
        return;
    logI("kxbusfr_set", "---- get kxbus config settings ----");
    kxbusQueue(kxbusBusFrame(pKxbusDevice->id, {0x05}), kxbusFrGetConfigHandler,
               kxbusFrRestoreSFlagsExt0, pKxbusDevice);
}

void kxbusFrRestoreSFlagsExt0()
{
    if (sFlagsExt0Backup != jd2.iface.extensionFlags) {
        jd2.iface.extensionFlags = sFlagsExt0Backup;
        jd2SetState(kxbusFrGetConfigDone);
        return;
    }
    kxbusFrGetConfigDone();
}

int kxbusFrGetConfigHandler(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || !f || (f[1] != 0x20 && f[0] != 15))
        return 1;
    const uint8_t type = f[6];
    if (!(type == 2 || type == 3 || type == 4 || (type >= 32 && type <= 47)) || f[0] < 15)
        return 1;
    logI("kxbusfr_set", "++++ got kxbus config settings read reply ++++");
    const uint32_t id =
        uint32_t(f[2]) | uint32_t(f[3]) << 8 | uint32_t(f[4]) << 16 | uint32_t(f[5]) << 24;
    if (!pKxbusDevice || id != pKxbusDevice->id) {
        logI("kxbusfr_set", "Skip this one received target id = 0x%x, expected 0x%x", id,
             pKxbusDevice ? pKxbusDevice->id : 0);
        return 1;
    }
    KbscDevice& record = kbscOf(pKxbusDevice);
    record.type = type;
    std::memcpy(record.config, f + 7, KbscConfigSize);
    return 0;
}
