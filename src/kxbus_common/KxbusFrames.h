#pragma once

#include "kxbus_common/Jd2FrameHandler.h"

#include <cstdint>
#include <initializer_list>

// The requests sent through the frame layer: interface commands (0xFF and a
// letter, check byte added by the frame layer), bus frames (0x21, a device
// id and a command, with a bus check byte of their own), the two-part
// version query of one device and the discovery of the devices on the bus.

constexpr int KxbusDevicePoolSize = 32;

struct KxbusDevice
{
    // Version record, filled by the two-part version query.
    uint32_t version;
    uint8_t infoFlags;
    uint8_t extraCount;
    uint8_t extra[15];
    uint8_t extraCopy;
    uint32_t derivedNumber;
    // Filled by discovery.
    uint32_t id;
    uint8_t shortAddress;
    uint8_t parallelId;
    uint8_t toolsLevel;
    uint32_t versionNumber;
    // Kept by the device update.
    uint8_t flags;
    KxbusDevice* next;
};

struct KxbusSystem
{
    KxbusDevice* devices;
    uint32_t bmsWord;
    uint32_t fyrWord;
};

struct KxbusDiscovery
{
    uint8_t active;
    uint8_t retryCount;
    uint8_t modelFilter;
    void (*done)();
    KxbusSystem* system;
};

extern KxbusDevice devices[KxbusDevicePoolSize];
extern KxbusDevice* freeList;
extern KxbusSystem kxbusSystem;
extern KxbusDiscovery kxbusDiscovery;
extern uint32_t jd2Version;
extern uint8_t jd3KxbusDriverStatus;
// What the update machine runs when one of its commands has finished.
extern void (*jd2CommandDone)();
// Told of every device that discovery meets, before it is filtered.
extern void (*kxbusDeviceFound)(const KxbusDevice& device);

void jd2CommandDoneCb();

// All 32 records on the free list, each once; the device list emptied.
void kxbusDevicesInit();
void kxbusReleaseDevices(KxbusSystem& system);

// (-(sum of the bytes before it) - 18 - swap(id byte 1) - swap(id byte 3))
// modulo 256, over a bus frame whose length byte is frame[0].
uint8_t kxbusCheckByte(const uint8_t* frame);
// 1 (JD2), 3 (JD3) or 0 for an interface firmware number.
int jd2Generation(uint32_t version);

// A request record filled with an interface command (the frame layer adds
// the check byte), or null when none is free.
Jd2TxFrame* kxbusInterfaceCommand(std::initializer_list<uint8_t> payload, uint8_t attempts = 5);
// A bus frame: 0x21, the id little-endian, the command and its data, then
// the bus check byte; null when no record is free.
Jd2TxFrame* kxbusBusFrame(uint32_t id, std::initializer_list<uint8_t> command,
                          uint8_t attempts = 5);
// Finishes a request as soon as it has been written.
int kxbusFrSendOnlyHandler(int event, uint8_t* frame);
// Queues `frame` (nothing for null) with its handler, done callback and result.
void kxbusQueue(Jd2TxFrame* frame, int (*handler)(int, uint8_t*), void (*done)(),
                void* result = nullptr);
// Takes the interface's version reply into jd2Version.
int jd2GetVersionHandler(int event, uint8_t* frame);

void jd2GetVersion();
void jd2GetState();
void jd2SetState(void (*done)());
void jd2SetAddress(uint8_t address);
void jd3GetKxbusDriverStatus();
void jd3KxbusBreakOn();
void jd3SetHardwareLines(uint8_t levels, void (*done)());
void kxbusResetDevices();
void kxbusFrSendBlockBusActivity(uint8_t value);
void kxbusCheckBmsPresence();
void kxbusCheckFyrPresence();
void kxbusFrSetIdentBehaviour(uint32_t id, uint8_t value, int (*handler)(int, uint8_t*));
void kxbusFrSendIdentRequest();
Jd2TxFrame* jd2MsgXYZ(uint8_t address, uint8_t type);
// Queues the type-5 message to `device` with its type-6 follow-up.
void kxbusGetDeviceVersion(KxbusDevice* device, void (*done)());
// Starts discovery into kxbusSystem; `modelFilter` keeps inverter/chargers only.
void kxbusDiscoverSystemCommon(uint8_t modelFilter, void (*done)());
