#pragma once

#include <QtCore/QString>

// What the simulator programs (vuravisim, kxbussim) share around their own
// switches.
namespace simmain {

// SIGINT and SIGTERM blocked, to arrive through a descriptor in the event
// loop: the pty and its link are then closed by ordinary destructors. Call
// first in main, before any thread exists.
void blockStopSignals();
// Quits the application on either signal; call once the application exists.
// The descriptor lives as long as the process.
void quitOnStopSignals();
// A hexadecimal number with or without "0x".
bool parseHex(const QString& text, quint32* value);

} // namespace simmain
