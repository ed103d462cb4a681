#pragma once

#include <QtCore/QStringList>

class KxbusSimulator;

// A pseudo terminal carries no break and no rate: every bus port the bus
// libraries open gets operations that also tell the simulator what the real
// line would have done. Install once per process; point it at the
// simulator of the moment (nullptr: the calls only go to the line).
namespace kxbuswiring {

void install();
void setSimulator(KxbusSimulator* sim);
// "break", "clear" and each rate set, in order, since the last clearCalls().
const QStringList& calls();
void clearCalls();

} // namespace kxbuswiring
