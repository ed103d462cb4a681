#pragma once

#include "kxbus_system/KbscState.h"

// The state machine of the bus system configuration: it finds the units,
// reads each one's configuration, publishes it, and then serves the request
// flags that the item setters raise (reset, re-read, exit, LED flashing,
// configuration writes and reads), one at a time, sending the bus-block frame
// between them and whenever it has nothing to do. Every step ends by queueing
// a request whose done callback runs the next.

// Asks for the interface version; the post-version step follows.
void jd2CheckVersion();
void jd2GetVersionDone();
// Step one after set-up and after a re-read.
void kbscStartUp();
// A request that used up its tries: the step it belonged to is tried again.
void kbscNoResponse();

void jd2StartDone();
void setHardwareLinesDone();
void kbscDiscoveryDoneCb();
void kbscDisableFlashLedsDone();
void kbscGetConfigDone();
// 0 when it started something for `device` (or a system request), 1 when
// nothing is pending.
int kbscActUpdate(KxbusDevice* device);
void queueNextAction(int finished);
void sendBlockCommandDuringIdleDoneCb();
void kbscGetConfigFromAll();

// The configuration frames.
void kxbusFrFlashLeds(uint32_t id, void (*done)(), uint8_t on);
void kxbusFrGetConfigSendCmd();
void kxbusFrRestoreSFlagsExt0();
int kxbusFrGetConfigHandler(int event, uint8_t* frame);
