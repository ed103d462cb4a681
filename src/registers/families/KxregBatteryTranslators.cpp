#include "registers/families/KxregBatteryTranslators.h"

#include "registers/families/KxregFamilyFields.h"

#include <QtCore/QString>

namespace KxregFamily {

// The per-battery and per-cell registers may arrive shorter than their record.
// A value whose bytes did not arrive is not available, rather than read as
// zeros: a zero voltage or capacity would look like a measurement.

namespace {

QVariant idAt(const uchar* data, ushort length, int at)
{
    return length > at ? QVariant(u8At(data, at)) : QVariant();
}

// A signed 16-bit reading at byte 1 in units of 1/divisor, 0x7FFF unknown.
QList<QVariant> batterySigned(const uchar* data, ushort length, double divisor)
{
    QVariant reading;
    if (length >= 3) {
        const int raw = s16At(data, 1);
        if (raw != 0x7FFF)
            reading = QVariant(raw / divisor);
    }
    return {idAt(data, length, 0), reading};
}

// A 24-bit field at byte 1, every pattern meaningful.
QList<QVariant> batteryU24(const uchar* data, ushort length)
{
    return {idAt(data, length, 0), length >= 4 ? QVariant(uint(u24At(data, 1))) : QVariant()};
}

// Cell voltage records: two id bytes and a u16 voltage in units of 1/divisor.
QList<QVariant> cellVoltage(const uchar* data, ushort length, double divisor)
{
    QVariant voltage;
    if (length >= 4) {
        const int raw = u16At(data, 2);
        if (raw != 0xFFFF)
            voltage = QVariant(raw / divisor);
    }
    return {idAt(data, length, 0), idAt(data, length, 1), voltage};
}

QVariant kelvinHundredthsToCelsius(const uchar* data, int at)
{
    return QVariant((u16At(data, at) - 27315) * 0.01);
}

// Four 2-bit codes of one byte, bits 0 and 1 first.
void appendBitPairs(QList<QVariant>& values, int byte)
{
    for (int k = 0; k < 4; ++k)
        values << QVariant((byte >> (2 * k)) & 3);
}

} // namespace

QList<QVariant> translateBatteryConfiguration(const uchar* data, ushort length)
{
    if (length < 2)
        return notAvailable(4);
    // Older systems send only the first two bytes: one string of one battery.
    if (length < 4)
        return {QVariant(u8At(data, 0)), QVariant(u8At(data, 1)), QVariant(1), QVariant(1)};
    return {QVariant(u8At(data, 0)), QVariant(u8At(data, 1)), QVariant(u8At(data, 2)),
            QVariant(u8At(data, 3))};
}

QList<QVariant> translateBatteryCellVoltage(const uchar* data, ushort length)
{
    return cellVoltage(data, length, 100);
}

QList<QVariant> translateBatteryCapacityN(const uchar* data, ushort length)
{
    QVariant capacity;
    if (length >= 3 && u16At(data, 1) != 0xFFFF)
        capacity = QVariant(u16At(data, 1));
    return {idAt(data, length, 0), capacity};
}

QList<QVariant> translateBatteryVoltageN(const uchar* data, ushort length)
{
    return batterySigned(data, length, 100);
}

QList<QVariant> translateBatteryCurrentN(const uchar* data, ushort length)
{
    return batterySigned(data, length, 10);
}

QList<QVariant> translateBatteryTemperatureN(const uchar* data, ushort length)
{
    return batterySigned(data, length, 10);
}

QList<QVariant> translateBatterySerialN(const uchar* data, ushort length)
{
    if (length < 2)
        return {idAt(data, length, 0), QVariant()};
    // The serial fills bytes 1 to 11 and ends early at a zero byte; a payload
    // cut short ends it as well.
    const int end = length < 12 ? length : 12;
    int stop = 1;
    while (stop < end && data[stop] != 0)
        ++stop;
    return {QVariant(u8At(data, 0)),
            QVariant(QString::fromUtf8(reinterpret_cast<const char*>(data + 1), stop - 1))};
}

QList<QVariant> translateBatteryFwVersionN(const uchar* data, ushort length)
{
    return batteryU24(data, length);
}

QList<QVariant> translateBatteryStatusN(const uchar* data, ushort length)
{
    return batteryU24(data, length);
}

QList<QVariant> translateBatteryCellVoltageN(const uchar* data, ushort length)
{
    // Millivolts.
    return cellVoltage(data, length, 1000);
}

QList<QVariant> translateBatteryCellStatusN(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(3);
    return {QVariant(u8At(data, 0)), QVariant(u8At(data, 1)), QVariant(u16At(data, 2))};
}

QList<QVariant> translateMinMaxCellId(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(2);
    return {QVariant(u16At(data, 0)), QVariant(u16At(data, 2))};
}

QList<QVariant> translateVoltageMinMax(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(2);
    return {QVariant(u16At(data, 0) * 0.01), QVariant(u16At(data, 2) * 0.01)};
}

QList<QVariant> translateTemperatureKelvinMinMax(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(2);
    return {kelvinHundredthsToCelsius(data, 0), kelvinHundredthsToCelsius(data, 2)};
}

QList<QVariant> translateLastErrors(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(4);
    return {QVariant(u8At(data, 0)), QVariant(u8At(data, 1)), QVariant(u8At(data, 2)),
            QVariant(u8At(data, 3))};
}

QList<QVariant> translatePramelBalancerUpdateProgress(const uchar* data, ushort length)
{
    if (length < 2)
        return notAvailable(2);
    // 0xFF: the balancer is not updating.
    return {QVariant(u8At(data, 0)), data[1] == 0xFF ? QVariant() : QVariant(u8At(data, 1))};
}

QList<QVariant> distributorStatus(const uchar* data, ushort length)
{
    QList<QVariant> values;
    values.reserve(8);
    for (int i = 0; i < 2 && i < length; ++i)
        appendBitPairs(values, data[i]);
    values.resize(8);
    return values;
}

QList<QVariant> distributorFuseStatus(const uchar* data, ushort length)
{
    if (length < 2)
        return notAvailable(8);
    QList<QVariant> values;
    values.reserve(8);
    appendBitPairs(values, data[0]);
    appendBitPairs(values, data[1]);
    return values;
}

} // namespace KxregFamily
