#pragma once

#include "kxbus_common/KxSerialPort.h"

#include "platform/serialport/KxSerialLine.h"

// The serial line behind a port record: its static members are the
// record's operations, and its ready-read slot feeds the record's receive
// callback.
class SerialQt : public KxSerialLine
{
    Q_OBJECT
public:
    explicit SerialQt(KxSerialPortS* port);
    ~SerialQt() override;

    // Clears `port`, names it, and opens a SerialQt on it at 2400 8N1 with
    // `rx` as receive callback, beside other programs' locks as the serial
    // transport opens its ports. False, with the reason in the log, when it
    // did not open: the record is then not open, but can be closed.
    static bool openPort(KxSerialPortS& port, const char* name,
                         void (*rx)(KxSerialPortS*, const uint8_t*, int));

    static int sClose(KxSerialPortS* port);
    static int sPutByte(KxSerialPortS* port, uint8_t byte);
    static int sPutBuf(KxSerialPortS* port, const uint8_t* bytes, int count);
    static int sSetBaud(KxSerialPortS* port, uint32_t baud);
    static int sBreak(KxSerialPortS* port);
    static int sBreakClear(KxSerialPortS* port);
    static int sSetEol(KxSerialPortS* port, char character);

public slots:
    void rxData();

private:
    KxSerialPortS* mPort;
};
