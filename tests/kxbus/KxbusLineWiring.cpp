#include "tests/kxbus/KxbusLineWiring.h"

#include "tests/sim/KxbusSimulator.h"

#include <QtSerialPort/QSerialPort>

#include <cstring>

#include <dlfcn.h>

namespace {

KxbusSimulator* lineSim = nullptr;
QStringList lineCalls;

// The Qt library's own definition, found past this program's.
template <typename Fn> Fn qtSerialPort(const char* symbol)
{
    static_assert(sizeof(Fn) == sizeof(void*));
    void* address = dlsym(RTLD_NEXT, symbol);
    if (!address)
        qFatal("no %s in the Qt serial port library", symbol);
    Fn fn;
    memcpy(&fn, &address, sizeof fn);
    return fn;
}

} // namespace

bool QSerialPort::setBreakEnabled(bool set)
{
    using Fn = bool (*)(QSerialPort*, bool);
    static const Fn real = qtSerialPort<Fn>("_ZN11QSerialPort15setBreakEnabledEb");
    lineCalls.append(set ? QStringLiteral("break") : QStringLiteral("clear"));
    if (lineSim)
        lineSim->setLineBreak(set);
    return real(this, set);
}

bool QSerialPort::setBaudRate(qint32 baudRate, Directions directions)
{
    using Fn = bool (*)(QSerialPort*, qint32, Directions);
    static const Fn real =
        qtSerialPort<Fn>("_ZN11QSerialPort11setBaudRateEi6QFlagsINS_9DirectionEE");
    // The rate a port is opened with is the line's at rest: only the
    // changes count, as the bus layers' own port hook sees them.
    if (isOpen()) {
        lineCalls.append(QString::number(baudRate));
        if (lineSim)
            lineSim->setBaud(quint32(baudRate));
    }
    return real(this, baudRate, directions);
}

namespace kxbusline {

void setSimulator(KxbusSimulator* sim)
{
    lineSim = sim;
}

const QStringList& calls()
{
    return lineCalls;
}

void clearCalls()
{
    lineCalls.clear();
}

} // namespace kxbusline
