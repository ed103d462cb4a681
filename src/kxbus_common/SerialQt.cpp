/*
 * Ties a port record of plain function pointers to a Qt serial line. openPort fills the record,
 * puts a heap-allocated SerialQt on its handle and connects the Qt signals; the static operations
 * find that object again through serialOf. Received bytes go the other way, from readyRead through
 * rxData into the record's callback. The record owns the line: sClose deletes it, and the
 * destructor closes the device.
 */
#include "kxbus_common/SerialQt.h"

#include "kxbus_common/KxBusLog.h"
#include "platform/serialport/KxSerialPortOpener.h"

#include <cstdlib>
#include <cstring>

KxSerialPortS jd2port;
void (*kxPortOpenedHook)(KxSerialPortS& port) = nullptr;

// A rate given while the port is not open is only noted in the record, and openPort starts again
// at 2400, so any other rate has to be set after opening.
void kxPortSetBaud(uint32_t baud)
{
    if (jd2port.open && jd2port.setBaud)
        jd2port.setBaud(&jd2port, baud);
    else
        jd2port.baud = baud;
}

// Frees only the name, which must be null or come from malloc or strdup. A line still on the
// handle is not closed here, which is why openPort closes it first.
void kxPortClear(KxSerialPortS& port)
{
    std::free(port.deviceName);
    port = KxSerialPortS{};
}

SerialQt::SerialQt(KxSerialPortS* port) : mPort(port) {}

SerialQt::~SerialQt()
{
    if (isOpen())
        close();
}

bool SerialQt::openPort(KxSerialPortS& port, const char* name,
                        void (*rx)(KxSerialPortS*, const uint8_t*, int))
{
    if (port.handle && port.close)
        port.close(&port);
    kxPortClear(port);
    port.deviceName = strdup(name);
    port.baud = 2400;
    port.rxCallback = rx;
    port.close = &SerialQt::sClose;
    port.putByte = &SerialQt::sPutByte;
    port.putBuf = &SerialQt::sPutBuf;
    port.setBaud = &SerialQt::sSetBaud;
    port.setBreak = &SerialQt::sBreak;
    port.breakClear = &SerialQt::sBreakClear;
    port.setEol = &SerialQt::sSetEol;
    auto* serial = new SerialQt(&port);
    serial->setPortName(QString::fromLatin1(name));
    serial->setBaudRate(2400);
    port.handle = serial;
    const KxSerialOpenFailure failure = KxSerialPortOpener().open(*serial);
    if (failure.kind != KxSerialOpenFailure::None) {
        // The record keeps its operations, so that closing it is as ever.
        logE("qt-serial", "Opening %s failed: %s", name,
             failure.describe().toLocal8Bit().constData());
        return false;
    }
    connect(serial, &KxSerialLine::readyRead, serial, &SerialQt::rxData);
    // A line that hung up or failed reads nothing more: told as a read that
    // brought nothing.
    connect(serial, &KxSerialLine::errorOccurred, serial, [serial](KxSerialLine::Error error) {
        if (error == KxSerialLine::ReadError || error == KxSerialLine::ResourceError)
            serial->rxData();
    });
    // Set before the hook runs, so the hook is handed a port that already counts as open.
    port.open = 1;
    if (kxPortOpenedHook)
        kxPortOpenedHook(port);
    return true;
}

namespace {

SerialQt* serialOf(KxSerialPortS* port)
{
    return port ? static_cast<SerialQt*>(port->handle) : nullptr;
}

} // namespace

int SerialQt::sClose(KxSerialPortS* port)
{
    // Deleting null does nothing and the handle is cleared afterwards, so closing twice, or after
    // a failed open, works.
    delete serialOf(port);
    if (port)
        port->handle = nullptr;
    return 1;
}

int SerialQt::sPutByte(KxSerialPortS* port, uint8_t byte)
{
    return sPutBuf(port, &byte, 1);
}

int SerialQt::sPutBuf(KxSerialPortS* port, const uint8_t* bytes, int count)
{
    SerialQt* serial = serialOf(port);
    if (!serial)
        return 0;
    int written = 0;
    // A write may take fewer bytes than offered, so the rest is offered again from where it
    // stopped. An error returns 0 even when earlier bytes were accepted.
    while (written < count) {
        const qint64 n =
            serial->write(reinterpret_cast<const char*>(bytes) + written, count - written);
        if (n < 0) {
            logE("qt-serial", "serial write error: %s",
                 serial->errorString().toLocal8Bit().constData());
            return 0;
        }
        written += int(n);
    }
    return written;
}

int SerialQt::sSetBaud(KxSerialPortS* port, uint32_t baud)
{
    port->baud = baud;
    if (SerialQt* serial = serialOf(port))
        serial->setBaudRate(qint32(baud));
    return 1;
}

int SerialQt::sBreak(KxSerialPortS* port)
{
    SerialQt* serial = serialOf(port);
    return serial && serial->setBreakEnabled(true) ? 1 : 0;
}

int SerialQt::sBreakClear(KxSerialPortS* port)
{
    SerialQt* serial = serialOf(port);
    return serial && serial->setBreakEnabled(false) ? 1 : 0;
}

int SerialQt::sSetEol(KxSerialPortS*, char)
{
    logW("qt-serial", "Qt doesn't support Eol");
    return 1;
}

void SerialQt::rxData()
{
    const QByteArray bytes = readAll();
    const char* message = nullptr;
    if (bytes.isEmpty()) {
        message = error() != KxSerialLine::NoError
                      ? "serial read failure"
                      : "Ready for reading but read 0 bytes. Device removed?";
    } else if (mPort->rxCallback) {
        // The callback gets a pointer into the local array, so it must copy whatever it wants to
        // keep beyond the call.
        if (!mPort->threaded) {
            mPort->rxCallback(mPort, reinterpret_cast<const uint8_t*>(bytes.constData()),
                              int(bytes.size()));
            return;
        }
        message = "serial thread support is not compiled in";
    } else {
        return;
    }
    logE("serial", "%s", message);
    if (mPort->errorCallback)
        mPort->errorCallback(mPort, 0, message);
}
