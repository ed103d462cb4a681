#pragma once

#include <cstdint>

// The port as the procedural bus layers see it: a record of operations, so
// that a test can put its own port (one that records breaks and baud
// changes a pseudo terminal cannot carry) where the Qt port normally sits.
struct KxSerialPortS
{
    char* deviceName = nullptr;
    void (*rxCallback)(KxSerialPortS* port, const uint8_t* bytes, int count) = nullptr;
    void (*errorCallback)(KxSerialPortS* port, int code, const char* message) = nullptr;
    uint32_t baud = 0;
    // Non-zero: received data is refused; neither library sets it.
    uint8_t threaded = 0;
    int (*close)(KxSerialPortS* port) = nullptr;
    int (*putByte)(KxSerialPortS* port, uint8_t byte) = nullptr;
    int (*putBuf)(KxSerialPortS* port, const uint8_t* bytes, int count) = nullptr;
    int (*setBaud)(KxSerialPortS* port, uint32_t baud) = nullptr;
    int (*setBreak)(KxSerialPortS* port) = nullptr;
    int (*breakClear)(KxSerialPortS* port) = nullptr;
    int (*setEol)(KxSerialPortS* port, char character) = nullptr;
    void* handle = nullptr;
    uint8_t open = 0;
};

extern KxSerialPortS jd2port;
// Told of every port opened: a pseudo terminal carries no break, so a test
// puts operations that also tell its simulator around the real ones.
extern void (*kxPortOpenedHook)(KxSerialPortS& port);

// Stores the rate, and sets it on the line only while the port is open.
void kxPortSetBaud(uint32_t baud);
// Empties the record (its name freed); the handle is the caller's.
void kxPortClear(KxSerialPortS& port);
