/*
 * Wraps three operations of a bus port when the opened hook runs: each wrapper logs its call,
 * tells the current simulator if one is set, then runs the port's own operation and returns its
 * result. A port opened before install() stays unwrapped. The log, the simulator pointer and the
 * saved operations are shared by the whole process.
 */
#include "tests/sim/KxbusPortWiring.h"

#include "kxbus_common/KxSerialPort.h"
#include "tests/sim/KxbusSimulator.h"

namespace {

KxbusSimulator* portSim = nullptr;
int (*realBreak)(KxSerialPortS*) = nullptr;
int (*realBreakClear)(KxSerialPortS*) = nullptr;
int (*realSetBaud)(KxSerialPortS*, uint32_t) = nullptr;
QStringList portCalls;

int testBreak(KxSerialPortS* port)
{
    portCalls.append(QStringLiteral("break"));
    if (portSim)
        portSim->setLineBreak(true);
    return realBreak(port);
}

int testBreakClear(KxSerialPortS* port)
{
    portCalls.append(QStringLiteral("clear"));
    if (portSim)
        portSim->setLineBreak(false);
    return realBreakClear(port);
}

int testSetBaud(KxSerialPortS* port, uint32_t baud)
{
    portCalls.append(QString::number(baud));
    if (portSim)
        portSim->setBaud(baud);
    return realSetBaud(port, baud);
}

// The port must come here unwrapped: wrapping it twice would save testBreak as its own real
// operation and recurse without end.
void wrapPort(KxSerialPortS& port)
{
    realBreak = port.setBreak;
    realBreakClear = port.breakClear;
    realSetBaud = port.setBaud;
    port.setBreak = testBreak;
    port.breakClear = testBreakClear;
    port.setBaud = testSetBaud;
}

} // namespace

namespace kxbuswiring {

void install()
{
    kxPortOpenedHook = wrapPort;
}

void setSimulator(KxbusSimulator* sim)
{
    portSim = sim;
}

const QStringList& calls()
{
    return portCalls;
}

void clearCalls()
{
    portCalls.clear();
}

} // namespace kxbuswiring
