#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

Q_DECLARE_LOGGING_CATEGORY(lcKxSerial)

// Logging helpers of the serial transport. Raw line traffic holds register
// payloads (and, while the tunnel is open, the tunnelled bytes), so traffic
// reaches a debug line only through forLog(), which redacts what the
// register marks say is secret.
class KxDirectLog
{
public:
    // The module name of the serial device stack's log lines.
    static constexpr const char* Module = "ZA.Vuravi";

    // True when logI lines are written: the hot paths skip formatting
    // (logI formats before it checks the level).
    static bool debugEnabled();

    // Marks the registers whose payloads this transport never logs in the
    // clear. PIN, PUK and key registers are marked by their owners.
    static void markSecretRegisters();

    // The bytes of one line of traffic as printable text. A hex frame of a
    // secret register keeps its command, register and flags and loses its
    // data; tunnel traffic is redacted whole.
    static QString forLog(const QByteArray& line, bool tunnel);
};
