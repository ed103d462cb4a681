#pragma once

#include <QtCore/QStringList>

class KxbusSimulator;

// A pseudo terminal carries no break and no rate. A test that drives the bus
// updater through its shared library, whose port hooks are hidden, links
// this: it takes the place of the C library calls that carry them (ioctl
// for the break, tcsetattr for the rate, close to forget a line; the
// library calls them through the dynamic linker, which finds this program's
// definitions first), does what they would, and tells the simulator of the
// moment what the real line would have done.
namespace kxbusline {

// nullptr: the calls only go to the line.
void setSimulator(KxbusSimulator* sim);
// "break", "clear" and each rate set on an open port, in order, since the
// last clearCalls().
const QStringList& calls();
void clearCalls();

} // namespace kxbusline
