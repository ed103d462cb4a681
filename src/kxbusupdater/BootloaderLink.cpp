#include "kxbusupdater/BootloaderLink.h"

#include "kxbus_common/KxBusLog.h"

int blFrame(const uint8_t* command, int n, uint8_t* out)
{
    int at = 0;
    out[at++] = 0x00;
    out[at++] = uint8_t(0x80 | n);
    uint8_t sum = 0;
    for (int i = 0; i <= n; ++i) {
        const uint8_t byte = i < n ? command[i] : uint8_t(0x100 - sum);
        sum = uint8_t(sum + byte);
        out[at++] = byte;
        if (byte == 0x00)
            out[at++] = 0x80;
    }
    return at;
}

void BlReceiver::arm()
{
    rxBufPos = 0;
    bytesExpected = 0;
    receivedStartChar = false;
    receivedEscapeChar = false;
    dataReady = false;
    dataExpected = true;
}

void BlReceiver::feed(uint8_t byte, const char* module)
{
    if (!dataExpected)
        return;
    if (receivedStartChar) {
        logI(module, "receivedStartChar");
        if (byte < 0x80)
            return;
        receivedStartChar = false;
        bytesExpected = uint8_t((byte & 0x7F) + 1);
        logI(module, "bytesExpected = %d", bytesExpected);
        return;
    }
    if (bytesExpected == 0) {
        if (byte == 0x00)
            receivedStartChar = true;
        return;
    }
    if (receivedEscapeChar && byte == 0x80) {
        byte = 0x00;
    } else if (byte == 0x00) {
        receivedEscapeChar = true;
        return;
    }
    rxBuffer[rxBufPos++] = byte;
    receivedEscapeChar = false;
    if (rxBufPos >= sizeof rxBuffer) {
        logE(module, "input rxBuffer overflow");
        bytesExpected = 0;
        rxBufPos = 0;
        return;
    }
    if (--bytesExpected == 0) {
        logI(module, "dataReady");
        dataReady = true;
        dataExpected = false;
    }
}

bool BlReceiver::valid() const
{
    if (rxBufPos == 0)
        return false;
    uint8_t sum = 0;
    for (int i = 0; i < rxBufPos; ++i)
        sum = uint8_t(sum + rxBuffer[i]);
    return sum == 0;
}
