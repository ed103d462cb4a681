#pragma once

#include <QtCore/QString>

// The key of a device's settings-lock password row: the serial from its first
// "HQ" on. Some networks put a unique id of their own in front of the serial;
// cutting there gives the same key whichever way the device was reached. A
// serial without "HQ" has no key (the empty text).
inline QString settingsLockDeviceId(const QString& serial)
{
    const qsizetype at = serial.indexOf(QLatin1String("HQ"));
    return at < 0 ? QString() : serial.mid(at);
}
