#include "kxbus_common/KxbusFrames.h"

#include "kxbus_common/KxBusLog.h"
#include "kxbus_common/KxbusCheckByte.h"

#include <cstring>
#include <initializer_list>

KxbusDevice devices[KxbusDevicePoolSize];
KxbusDevice* freeList = nullptr;
KxbusSystem kxbusSystem;
KxbusDiscovery kxbusDiscovery;
uint32_t jd2Version = 0;
uint8_t jd3KxbusDriverStatus = 0;
void (*jd2CommandDone)() = nullptr;
void (*kxbusDeviceFound)(const KxbusDevice& device) = nullptr;

namespace {

constexpr const char* DiscoveryModule = "kxbusfr_address_discovery";

uint32_t le32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

uint16_t le16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | bytes[1] << 8);
}

} // namespace

Jd2TxFrame* kxbusInterfaceCommand(std::initializer_list<uint8_t> payload, uint8_t attempts)
{
    Jd2TxFrame* frame = jd2FhTakeFrame();
    if (!frame)
        return nullptr;
    frame->data[0] = uint8_t(payload.size());
    int i = 1;
    for (const uint8_t byte : payload)
        frame->data[i++] = byte;
    frame->addChecksum = 1;
    frame->attempts = attempts;
    return frame;
}

Jd2TxFrame* kxbusBusFrame(uint32_t id, std::initializer_list<uint8_t> command, uint8_t attempts)
{
    Jd2TxFrame* frame = jd2FhTakeFrame();
    if (!frame)
        return nullptr;
    uint8_t* d = frame->data;
    d[0] = uint8_t(5 + command.size());
    d[1] = 0x21;
    for (int i = 0; i < 4; ++i)
        d[2 + i] = uint8_t(id >> (8 * i));
    int at = 6;
    for (const uint8_t byte : command)
        d[at++] = byte;
    // In the check byte's place: the frame layer sends it as it is.
    d[at] = kxbusCheckByte(d);
    frame->attempts = attempts;
    return frame;
}

int kxbusFrSendOnlyHandler(int event, uint8_t*)
{
    return event == Jd2FrameSent ? 0 : 1;
}

void kxbusQueue(Jd2TxFrame* frame, int (*handler)(int, uint8_t*), void (*done)(), void* result)
{
    if (!frame)
        return;
    frame->handler = handler;
    frame->done = done;
    frame->result = result;
    jd2FhQueueFrame(frame);
}

namespace {

Jd2TxFrame* interfaceCommand(std::initializer_list<uint8_t> payload, uint8_t attempts = 5)
{
    return kxbusInterfaceCommand(payload, attempts);
}

Jd2TxFrame* busFrame(uint32_t id, std::initializer_list<uint8_t> command, uint8_t attempts = 5)
{
    return kxbusBusFrame(id, command, attempts);
}

bool isInterfaceReply(const uint8_t* f, uint8_t letter, int minLength)
{
    return f && f[0] >= minLength && f[1] == 0xFF && f[2] == letter;
}

} // namespace

int jd2GetVersionHandler(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || !isInterfaceReply(f, 0x56, 7))
        return 1;
    jd2Version = le32(f + 3);
    if (f[7] != jd2.interfaceAddress) {
        logI("jd2", "reset?");
        jd2.interfaceAddress = f[7];
    }
    return 0;
}

namespace {

int jd2GetStateHandler(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || !isInterfaceReply(f, 0x44, 7))
        return 1;
    // Bytes past the frame's own length read as 0, never as stale data.
    uint8_t b[11] = {};
    std::memcpy(b, f, f[0] + 1 < 11 ? f[0] + 1 : 11);
    jd2.iface.state = b[3];
    jd2.iface.stateWord = le16(b + 4);
    jd2.iface.further[0] = b[6];
    jd2.iface.further[1] = b[7];
    jd2.iface.further[2] = b[9];
    jd2.iface.extraFlags = b[8];
    jd2.iface.lastState = b[10];
    logI("jd2", "++++ got JD2 settings ++++");
    return 0;
}

int setJd2StateHandler(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || !isInterfaceReply(f, 0x53, 2))
        return 1;
    logI("jd2", "---- jd2 state set done ----");
    return 0;
}

int setAddressHandler(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || !isInterfaceReply(f, 0x41, 4))
        return 1;
    jd2.interfaceAddress = f[4];
    return 0;
}

int jd3GetKxbusDriverStatusHandler(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || !isInterfaceReply(f, 0x45, 5) || f[3] != 0x53 || f[4] != 0x56)
        return 1;
    jd3KxbusDriverStatus = f[5] & 1;
    return 0;
}

int jd3KxbusBreakHandler(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || !isInterfaceReply(f, 0x45, 4) || f[3] != 0x53 || f[4] != 0x42)
        return 1;
    return 0;
}

int jd3SetHardwareLinesHandler(int event, uint8_t* f)
{
    if (event != Jd2FrameReceived || !isInterfaceReply(f, 0x48, 3))
        return 1;
    logI("jd3", "--- Set panel detect and standby line levels 0x%x", f[3]);
    return 0;
}

int sendOnlyHandler(int event, uint8_t* f)
{
    return kxbusFrSendOnlyHandler(event, f);
}

int presenceHandler(int event, uint8_t* f, uint8_t command, uint32_t& word, const char* found,
                    const char* absent)
{
    if (event == Jd2ReplyTimeout) {
        logI("aux_devices", "%s", absent);
        return 0;
    }
    if (event != Jd2FrameReceived || f[0] < 10 || f[1] != 0x20 || f[6] != command)
        return 1;
    word = le32(f + 7);
    logI("aux_devices", "%s", found);
    return 0;
}

int bmsHandler(int event, uint8_t* f)
{
    return presenceHandler(event, f, 0x83, kxbusSystem.bmsWord, "BMS found", "no BMS found");
}

int fyrHandler(int event, uint8_t* f)
{
    return presenceHandler(event, f, 0x80, kxbusSystem.fyrWord, "FYR found", "no FYR found");
}

void queue(Jd2TxFrame* frame, int (*handler)(int, uint8_t*), void (*done)(), void* result = nullptr)
{
    kxbusQueue(frame, handler, done, result);
}

void selectNoDevice()
{
    if (jd2.selectedAddress != 0xFF) {
        jd2.selectedAddress = 0xFF;
        jd2SetAddress(0xFF);
    }
}

// Two-part version query.
int versionPart1Handler(int event, uint8_t* f);

int versionPart0Handler(int event, uint8_t* f)
{
    Jd2TxFrame* request = jd2.txQueue;
    if (event != Jd2FrameReceived || !request || f[0] < 4 || f[1] != 0xFF ||
        f[2] != request->data[2] || f[3] != 0x82)
        return 1;
    auto* device = static_cast<KxbusDevice*>(request->result);
    if (!device)
        return 0;
    if (f[0] <= 6) {
        device->version = le16(f + 4);
        Jd2TxFrame* second = jd2MsgXYZ(jd2.interfaceAddress, 6);
        if (!second)
            return 1;
        second->handler = versionPart1Handler;
        second->done = request->done;
        second->result = request->result;
        second->attempts = request->attempts;
        request->done = nullptr;
        jd2FhQueueFrame(second);
        return 0;
    }
    device->version = uint32_t(f[4]) | uint32_t(f[5]) << 8 | uint32_t(f[6]) << 16;
    device->infoFlags |= 1;
    // A received frame holds at most 13 extra bytes.
    int extra = f[0] - 7;
    if (extra > 13)
        extra = 13;
    device->extraCount = uint8_t(extra);
    std::memcpy(device->extra, f + 8, size_t(extra));
    if (extra >= 4)
        device->extraCopy = device->extra[3];
    if (extra >= 6)
        device->derivedNumber = le16(device->extra + 4) + 2200000u;
    return 0;
}

int versionPart1Handler(int event, uint8_t* f)
{
    Jd2TxFrame* request = jd2.txQueue;
    if (event != Jd2FrameReceived || !request || f[0] < 4 || f[1] != 0xFF ||
        f[2] != request->data[2] || f[3] != 0x83)
        return 1;
    if (auto* device = static_cast<KxbusDevice*>(request->result))
        device->version |= uint32_t(le16(f + 4)) << 16;
    return 0;
}

// Discovery.
int kxbusDiscoverIdentHandler(int event, uint8_t* f);

int kxbusDiscoverSetIdentBSingleHandler(int event, uint8_t*)
{
    if (event != Jd2FrameSent)
        return 1;
    kxbusFrSendIdentRequest();
    return 0;
}

int kxbusDiscoverSetIdentBAllHandler(int event, uint8_t*)
{
    if (event != Jd2FrameSent)
        return 1;
    if (++kxbusDiscovery.retryCount <= 1) {
        kxbusFrSetIdentBehaviour(0, 1, kxbusDiscoverSetIdentBAllHandler);
    } else {
        kxbusDiscovery.retryCount = 0;
        kxbusFrSendIdentRequest();
    }
    return 0;
}

bool isDorvaModel(uint32_t model)
{
    return (model >= 1900 && model <= 2099) || (model >= 2600 && model <= 2999);
}

int kxbusDiscoverIdentHandler(int event, uint8_t* f)
{
    if (event == Jd2ReplyTimeout) {
        logI(DiscoveryModule, "++++ got address discovery read reply timeout ++++");
        if (++kxbusDiscovery.retryCount <= 1) {
            kxbusFrSendIdentRequest();
        } else {
            kxbusDiscovery.active = 0;
            if (kxbusDiscovery.done)
                kxbusDiscovery.done();
        }
        return 0;
    }
    if (event != Jd2FrameReceived || f[0] < 11 || f[1] != 0x20 || (f[6] & ~0x10) != 0x01)
        return 1;
    logI(DiscoveryModule, "++++ got address discovery read reply ++++");
    KxbusDevice found{};
    found.id = le32(f + 2);
    found.shortAddress = f[7];
    found.versionNumber = le32(f + 8);
    found.parallelId = f[0] >= 12 ? f[12] : 0xFF;
    found.toolsLevel = f[0] >= 13 ? f[13] : 0;
    const uint32_t v = found.versionNumber & 0xFFFFFF;
    if (f[0] >= 13 && v % 1000 == 553 && (v / 100000 == 19 || v / 100000 == 20)) {
        found.versionNumber = v | uint32_t(f[13]) << 24;
        found.toolsLevel = 0;
    }
    if (kxbusDeviceFound)
        kxbusDeviceFound(found);
    const uint32_t model = v / 1000;
    KxbusSystem* system = kxbusDiscovery.system;
    if (kxbusDiscovery.modelFilter && !isDorvaModel(model)) {
        logI(DiscoveryModule, "Found and skipped device: 0x%08X (model %d)", found.id, int(model));
    } else {
        bool known = false;
        for (KxbusDevice* d = system ? system->devices : nullptr; d; d = d->next)
            known = known || d->id == found.id;
        logI(DiscoveryModule, "Found device: 0x%08X", found.id);
        if (!known && system) {
            KxbusDevice* record = freeList;
            if (!record)
                return 1;
            freeList = record->next;
            *record = KxbusDevice{};
            record->id = found.id;
            record->shortAddress = found.shortAddress;
            record->parallelId = found.parallelId;
            record->toolsLevel = found.toolsLevel;
            record->versionNumber = found.versionNumber;
            record->next = system->devices;
            system->devices = record;
            logI(DiscoveryModule, "Added device: 0x%08X, shortAddr = %d", found.id,
                 found.shortAddress);
        }
    }
    kxbusFrSetIdentBehaviour(found.id, 0, kxbusDiscoverSetIdentBSingleHandler);
    return 0;
}

} // namespace

void jd2CommandDoneCb()
{
    if (jd2CommandDone)
        jd2CommandDone();
}

void kxbusDevicesInit()
{
    std::memset(devices, 0, sizeof devices);
    for (int i = 0; i < KxbusDevicePoolSize; ++i)
        devices[i].next = i + 1 < KxbusDevicePoolSize ? &devices[i + 1] : nullptr;
    freeList = &devices[0];
    kxbusSystem = KxbusSystem{};
    kxbusDiscovery = KxbusDiscovery{};
}

void kxbusReleaseDevices(KxbusSystem& system)
{
    while (KxbusDevice* d = system.devices) {
        system.devices = d->next;
        d->next = freeList;
        freeList = d;
    }
}

uint8_t kxbusCheckByte(const uint8_t* frame)
{
    static_assert(kxbusframe::MaxLength == Jd2MaxLength, "one longest frame for both layers");
    return kxbusframe::busCheckByte(frame);
}

int jd2Generation(uint32_t version)
{
    const uint32_t rounded = version / 1000 * 1000;
    if (rounded == 1130000 || rounded == 1131000)
        return 2;
    if (rounded == 1170000)
        return 3;
    logE("jd2", "Unknown product ID %d (/1000)", int(rounded));
    return 0;
}

void jd2GetVersion()
{
    logI("jd2", "---- get jd2 version ----");
    Jd2TxFrame* f = interfaceCommand({0xFF, 0x56});
    if (f)
        f->startNow = 1;
    queue(f, jd2GetVersionHandler, jd2CommandDoneCb, &jd2Version);
}

void jd2GetState()
{
    logI("jd2", "---- get JD2 settings ----");
    Jd2TxFrame* f = interfaceCommand({0xFF, 0x44});
    if (f)
        f->startNow = 1;
    queue(f, jd2GetStateHandler, jd2CommandDoneCb, &jd2.iface);
}

void jd2SetState(void (*done)())
{
    const Jd2StateBlock& s = jd2.iface;
    if (s.stateFlags & 0x10)
        logI("jd2", "----  set jd2 state ---- (no state, %d)", s.stateWord);
    else
        logI("jd2", "----  set jd2 state ---- (%d, %d)", s.state, s.stateWord);
    Jd2TxFrame* f =
        interfaceCommand({0xFF, 0x53, s.state, uint8_t(s.stateWord), uint8_t(s.stateWord >> 8),
                          0x01, uint8_t(s.stateFlags | 0x80), s.extraFlags, s.extensionFlags});
    if (f)
        f->startNow = 1;
    queue(f, setJd2StateHandler, done);
}

void jd2SetAddress(uint8_t address)
{
    logI("jd2", "---- setting address: %02X ----", address);
    Jd2TxFrame* f = interfaceCommand({0xFF, 0x41, 0x01, address});
    if (f)
        f->startNow = 1;
    queue(f, setAddressHandler, nullptr);
}

void jd3GetKxbusDriverStatus()
{
    logI("jd3", "---- Get Kxbus driver status ---");
    Jd2TxFrame* f = interfaceCommand({0xFF, 0x45, 0x53, 0x56});
    if (f)
        f->mayFollowOn = 1;
    queue(f, jd3GetKxbusDriverStatusHandler, jd2CommandDoneCb, &jd3KxbusDriverStatus);
}

void jd3KxbusBreakOn()
{
    logI("jd3", "---- Kxbus break %s ---", "enabled");
    queue(interfaceCommand({0xFF, 0x45, 0x53, 0x42, 0x01}), jd3KxbusBreakHandler, jd2CommandDoneCb);
}

void jd3SetHardwareLines(uint8_t levels, void (*done)())
{
    logI("jd3", "---- Set panel detect and standby line levels ----");
    queue(interfaceCommand({0xFF, 0x48, levels}), jd3SetHardwareLinesHandler, done);
}

void kxbusResetDevices()
{
    logI("kxbus_system", "---- reset all kxbus devices----");
    queue(interfaceCommand({0xFF, 0x46, 0x08, 0x00, 0x00, 0x00, 0x00}), sendOnlyHandler,
          jd2CommandDoneCb);
}

void kxbusFrSendBlockBusActivity(uint8_t value)
{
    logI("jd2_kxbus", "Block bus activity for JD2,JD3,BMS and panels for %d seconds", value >> 1);
    queue(busFrame(0, {0x90, 0x03, value}), sendOnlyHandler, jd2CommandDoneCb);
}

void kxbusCheckBmsPresence()
{
    selectNoDevice();
    logI("aux", "check BMS presence");
    queue(busFrame(0xFFFFFFFFu, {0x83}, 2), bmsHandler, jd2CommandDoneCb);
}

void kxbusCheckFyrPresence()
{
    selectNoDevice();
    logI("aux", "check FYR presence");
    queue(busFrame(0xFFFFFFFFu, {0x80}, 2), fyrHandler, jd2CommandDoneCb);
}

void kxbusFrSetIdentBehaviour(uint32_t id, uint8_t value, int (*handler)(int, uint8_t*))
{
    logI("jd2_kxbus", "Setting ident behaviour on device 0x%08X to %d", id, value ^ 1);
    queue(busFrame(id, {0x01, uint8_t(value ^ 1)}), handler, nullptr);
}

void kxbusFrSendIdentRequest()
{
    logI("jd2_kxbus", "Sending ident request");
    queue(busFrame(0, {0x00}), kxbusDiscoverIdentHandler, nullptr);
}

Jd2TxFrame* jd2MsgXYZ(uint8_t address, uint8_t type)
{
    if (address != jd2.selectedAddress) {
        if (!jd2.txFree)
            return nullptr;
        jd2.selectedAddress = address;
        jd2SetAddress(address);
    }
    Jd2TxFrame* f = interfaceCommand({0xFF, uint8_t(jd2.nextLetter), type});
    if (!f)
        return nullptr;
    jd2.nextLetter = jd2.nextLetter == 'Z' ? 'X' : char(jd2.nextLetter + 1);
    return f;
}

void kxbusGetDeviceVersion(KxbusDevice* device, void (*done)())
{
    Jd2TxFrame* f = jd2MsgXYZ(device->shortAddress, 5);
    if (!f)
        return;
    device->version = 0;
    device->infoFlags = 0;
    device->extraCount = 0;
    std::memset(device->extra, 0, sizeof device->extra);
    device->extraCopy = 0;
    device->derivedNumber = 0;
    queue(f, versionPart0Handler, done, device);
}

void kxbusDiscoverSystemCommon(uint8_t modelFilter, void (*done)())
{
    logI(DiscoveryModule, "Start kxbus discovery");
    selectNoDevice();
    kxbusDiscovery.active = 1;
    kxbusDiscovery.retryCount = 0;
    kxbusDiscovery.modelFilter = modelFilter;
    kxbusDiscovery.done = done;
    kxbusDiscovery.system = &kxbusSystem;
    kxbusReleaseDevices(kxbusSystem);
    kxbusFrSetIdentBehaviour(0, 1, kxbusDiscoverSetIdentBAllHandler);
}
