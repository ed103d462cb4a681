/*
 * Declares matching decoders and encoders that the family table offers by name. Decoders turn
 * register bytes into a list of values, and encoders go the other way, returning an empty array
 * for values they refuse.
 */
#pragma once

// Identity and version registers, unit conversions, the device clock and
// lighting events, flag registers in which every bit or bit pair is one item,
// and the lists of the Bluetooth networking registers.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariant>

namespace KxregFamily {

QList<QVariant> translateProductId(const uchar* data, ushort length);
QList<QVariant> translateProductRevision(const uchar* data, ushort length);
QList<QVariant> translateAppVersion(const uchar* data, ushort length);
QList<QVariant> translateUdfVersion(const uchar* data, ushort length);
QList<QVariant> updateAvailable(const uchar* data, ushort length);

QList<QVariant> kelvinToCelsius(const uchar* data, ushort length);
// Rounds to hundredths before adding the offset: 25.0 becomes 2500 + 27315 = 29815.
QByteArray celsiusToKelvin(const QList<QVariant>& values);
QList<QVariant> ttgToSeconds(const uchar* data, ushort length);
QList<QVariant> translateIpAddress(const uchar* data, ushort length);
QList<QVariant> deviceRtcFromKxReg(const uchar* data, ushort length);
// Expects one value that is itself a list of UTC seconds and offset, not two separate values.
QByteArray deviceRtcToKxReg(const QList<QVariant>& values);
QList<QVariant> nslog(const uchar* data, ushort length);
QList<QVariant> streetLightFromBytes(const uchar* data, ushort length);
// Values come as anchor, offset, dim level, but the offset is stored first, in bytes 0 and 1.
QByteArray streetLightToBytes(const QList<QVariant>& values);
QList<QVariant> translateChargerVoltageRange(const uchar* data, ushort length);

QList<QVariant> yesNo(const uchar* data, ushort length);
QList<QVariant> yesNoNotAvailable(const uchar* data, ushort length);
QByteArray yesNoNotAvailableToKxReg(const QList<QVariant>& values);
QList<QVariant> warningsAlarmsFromKxreg(const uchar* data, ushort length);
// Not a mirror of the decoder: only the first value is used, and it goes into the lowest pair of
// four bytes.
QByteArray warningsAlarmsToKxreg(const QList<QVariant>& values);
QList<QVariant> alarmReason(const uchar* data, ushort length);
QList<QVariant> pvEnabledFromKxreg(const uchar* data, ushort length);
QByteArray pvEnabledToKxreg(const QList<QVariant>& values);
// Gives four values per byte; lengths other than 1, 2, 4 or 8 yield zeros.
QList<QVariant> bitsPairFromKxreg(const uchar* data, ushort length);
QByteArray bitsPairToKxreg(const QList<QVariant>& values);

QList<QVariant> translateBleTransmitingKxregs(const uchar* data, ushort length);
QList<QVariant> translateBleReceivingKxregs(const uchar* data, ushort length);
QList<QVariant> translateBleDevicesInRange(const uchar* data, ushort length);

} // namespace KxregFamily
