#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QString>

// The Bluetooth classes log through these categories; each line also carries
// its class tag ("[KXIBLE]" transport, "[KXBLED]" device base, "[BLESIM]" the
// simulated adapter).
Q_DECLARE_LOGGING_CATEGORY(lcBleTransport)
Q_DECLARE_LOGGING_CATEGORY(lcBleDevice)
Q_DECLARE_LOGGING_CATEGORY(lcBleSim)
Q_DECLARE_LOGGING_CATEGORY(lcBleService)
Q_DECLARE_LOGGING_CATEGORY(lcBleRaruz)

// Bytes as lower-case hexadecimal without separators.
inline QString bleHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}
