#include "registers/families/KxregIdentityTranslators.h"

#include "registers/families/KxregFamilyFields.h"
#include "registers/support/KxregCodec.h"
#include "registers/support/NetworkingAddress.h"

#include <QtCore/QString>

#include <cmath>
#include <limits>
#include <optional>

namespace KxregFamily {

namespace {

// Hundredths of a kelvin at 0 degrees Celsius.
constexpr int zeroCelsius = 27315;

// Flag registers carry at most this many bytes of fields.
constexpr int maxFlagBytes = 4;
// The bit-pair encoders pack into one 64-bit integer: 32 fields.
constexpr qsizetype maxBitPairs = 32;

QByteArray littleEndianBytes(quint64 number, int count)
{
    QByteArray payload(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        payload[i] = char(number >> (8 * i));
    return payload;
}

// Field k of byte i (bits 2k and 2k+1) is value 4i + k; at most four bytes.
template <typename Map> QList<QVariant> decodeBitPairs(const uchar* data, ushort length, Map map)
{
    QList<QVariant> values;
    values.reserve(4 * maxFlagBytes);
    for (int i = 0; i < maxFlagBytes && i < length; ++i)
        for (int k = 0; k < 4; ++k)
            values << map((data[i] >> (2 * k)) & 3);
    values.resize(4 * maxFlagBytes);
    return values;
}

// Pairs 01 yes (1), 10 no (0), the others unknown.
QVariant yesNoPair(int pair)
{
    return pair == 1 ? QVariant(1) : pair == 2 ? QVariant(0) : QVariant();
}

QString addressText(quint32 value, const char* fallback)
{
    char text[12];
    Networking::Address{value}.toString(text, fallback);
    return QString::fromLatin1(text);
}

} // namespace

QList<QVariant> translateProductId(const uchar* data, ushort length)
{
    if (length < 3)
        return notAvailable(1);
    return {QVariant(u16At(data, 1))};
}

QList<QVariant> translateProductRevision(const uchar* data, ushort length)
{
    if (length < 3 || u16At(data, 1) == 0xFFFF)
        return notAvailable(1);
    return {QVariant(u16At(data, 1))};
}

QList<QVariant> translateAppVersion(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(1);
    return {QVariant(uint(u24At(data, 1)))};
}

QList<QVariant> translateUdfVersion(const uchar* data, ushort length)
{
    return {length >= 3 ? QVariant(uint(u24At(data, 0))) : QVariant(),
            length >= 4 ? QVariant(bool(data[3] & 1)) : QVariant()};
}

QList<QVariant> updateAvailable(const uchar* data, ushort length)
{
    if (length < 10)
        return notAvailable(4);
    // A longer offer is of a layout this program does not know: no update.
    if (length > 10)
        return {QVariant(false), QVariant(false), QVariant(0u), QVariant(0u)};
    return {QVariant(bool(data[0] & 1)), QVariant(bool(data[0] & 2)),
            QVariant(uint(u24At(data, 3))), QVariant(uint(u24At(data, 7)))};
}

QList<QVariant> kelvinToCelsius(const uchar* data, ushort length)
{
    if (length < 2 || u16At(data, 0) == 0xFFFF)
        return notAvailable(1);
    return {QVariant((u16At(data, 0) - zeroCelsius) / 100.0)};
}

QByteArray celsiusToKelvin(const QList<QVariant>& values)
{
    if (values.isEmpty())
        return {};
    const double hundredths = std::round(values.first().toDouble() * 100);
    // Outside the field (below absolute zero, above 382.2 degrees) or the
    // not-available pattern 0xFFFF: no temperature the device would read back.
    if (!(hundredths >= -zeroCelsius && hundredths < 0xFFFF - zeroCelsius))
        return {};
    QByteArray payload(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(quint16(int(hundredths) + zeroCelsius), payload.data());
    return payload;
}

QList<QVariant> ttgToSeconds(const uchar* data, ushort length)
{
    if (length < 2 || u16At(data, 0) == 0xFFFF)
        return notAvailable(1);
    return {QVariant(u16At(data, 0) * 60)};
}

QList<QVariant> translateIpAddress(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(1);
    return {QVariant(
        QStringLiteral("%1.%2.%3.%4").arg(data[0]).arg(data[1]).arg(data[2]).arg(data[3]))};
}

QList<QVariant> deviceRtcFromKxReg(const uchar* data, ushort length)
{
    if (length != 8)
        return notAvailable(2);
    const qint32 offset = s32At(data, 4);
    return {fromBytes<quint32>(data, 1),
            offset == std::numeric_limits<qint32>::max() ? QVariant() : QVariant(double(offset))};
}

QByteArray deviceRtcToKxReg(const QList<QVariant>& values)
{
    // The clock is written as a pair: UTC seconds and the local offset.
    const QList<QVariant> clock = values.isEmpty() ? QList<QVariant>() : values.first().toList();
    if (clock.size() < 2)
        return {};
    const std::optional<qint64> utc =
        wholeNumber(clock.at(0), 0, std::numeric_limits<quint32>::max());
    const std::optional<qint64> offset = wholeNumber(
        clock.at(1), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!utc || !offset)
        return {};
    QByteArray payload(8, Qt::Uninitialized);
    qToLittleEndian<quint32>(quint32(*utc), payload.data());
    qToLittleEndian<qint32>(qint32(*offset), payload.data() + 4);
    return payload;
}

QList<QVariant> nslog(const uchar* data, ushort length)
{
    if (length < 8)
        return notAvailable(2);
    return {fromBytes<quint32>(data, 1), fromBytes<quint32>(data + 4, 1)};
}

QList<QVariant> streetLightFromBytes(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(3);
    // A longer event is of a layout this program does not know.
    if (length > 4)
        return {QVariant(0), QVariant(0), QVariant(0)};
    return {QVariant(u8At(data, 2)), QVariant(s16At(data, 0)), QVariant(u8At(data, 3))};
}

QByteArray streetLightToBytes(const QList<QVariant>& values)
{
    const std::optional<qint64> anchor = wholeNumber(elementAt(values, 0), 0, 0xFF);
    const std::optional<qint64> offset =
        wholeNumber(elementAt(values, 1), std::numeric_limits<qint16>::min(),
                    std::numeric_limits<qint16>::max());
    const std::optional<qint64> dimLevel = wholeNumber(elementAt(values, 2), 0, 0xFF);
    if (!anchor || !offset || !dimLevel)
        return {};
    QByteArray payload(4, Qt::Uninitialized);
    qToLittleEndian<qint16>(qint16(*offset), payload.data());
    payload[2] = char(*anchor);
    payload[3] = char(*dimLevel);
    return payload;
}

QList<QVariant> translateChargerVoltageRange(const uchar* data, ushort length)
{
    if (length < 2)
        return notAvailable(2);
    return {QVariant(u8At(data, 0)), QVariant(u8At(data, 1))};
}

QList<QVariant> yesNo(const uchar* data, ushort length)
{
    QList<QVariant> values;
    values.reserve(8 * maxFlagBytes);
    for (int i = 0; i < maxFlagBytes && i < length; ++i)
        for (int k = 0; k < 8; ++k)
            values << QVariant((data[i] >> k) & 1);
    values.resize(8 * maxFlagBytes);
    return values;
}

QList<QVariant> yesNoNotAvailable(const uchar* data, ushort length)
{
    return decodeBitPairs(data, length, yesNoPair);
}

QByteArray yesNoNotAvailableToKxReg(const QList<QVariant>& values)
{
    // Fields past the 32 that fit are not silently dropped: the write is refused.
    if (values.size() > maxBitPairs)
        return {};
    quint64 fields = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Anything but yes, unknown included, is written as no.
        const quint64 pair = values.at(i).toULongLong() == 1 ? 1 : 2;
        fields |= pair << (2 * i);
    }
    return littleEndianBytes(fields, int(values.size() / 4));
}

QList<QVariant> warningsAlarmsFromKxreg(const uchar* data, ushort length)
{
    // Pairs 01 none, 10 warning, 11 alarm; 00 is not in use.
    return decodeBitPairs(data, length,
                          [](int pair) { return pair == 0 ? QVariant() : QVariant(pair - 1); });
}

QByteArray warningsAlarmsToKxreg(const QList<QVariant>& values)
{
    quint32 word = 0;
    if (!values.isEmpty()) {
        // Only none (0), warning (1) and alarm (2) have a pair.
        const std::optional<qint64> level = wholeNumber(values.first(), 0, 2);
        if (!level)
            return {};
        word = quint32(*level + 1);
    }
    return littleEndianBytes(word, 4);
}

QList<QVariant> alarmReason(const uchar* data, ushort length)
{
    if (length < 2)
        return notAvailable(16);
    // A set bit is an alarm: 2, the alarm level of the warning/alarm items.
    const int reasons = u16At(data, 0);
    QList<QVariant> values;
    values.reserve(16);
    for (int k = 0; k < 16; ++k)
        values << QVariant((reasons >> k) & 1 ? 2 : 0);
    return values;
}

QList<QVariant> pvEnabledFromKxreg(const uchar* data, ushort length)
{
    if (length < 1)
        return notAvailable(4);
    return decodeBitPairs(data, 1, yesNoPair).mid(0, 4);
}

QByteArray pvEnabledToKxreg(const QList<QVariant>& values)
{
    quint32 fields = 0;
    for (int k = 0; k < 4; ++k) {
        // A tracker is visible only when asked for; unknown ones are hidden.
        const quint32 pair = elementAt(values, k).toULongLong() == 1 ? 1 : 2;
        fields |= pair << (2 * k);
    }
    return littleEndianBytes(fields, 1);
}

QList<QVariant> bitsPairFromKxreg(const uchar* data, ushort length)
{
    QList<QVariant> values;
    values.reserve(4 * length);
    const bool readable = length == 1 || length == 2 || length == 4 || length == 8;
    quint64 codes = 0;
    if (readable) {
        for (int i = 0; i < length; ++i)
            codes |= quint64(data[i]) << (8 * i);
    }
    for (int i = 0; i < 4 * length; ++i)
        values << QVariant(readable ? qulonglong((codes >> (2 * i)) & 3) : qulonglong(0));
    return values;
}

QByteArray bitsPairToKxreg(const QList<QVariant>& values)
{
    if (values.size() > maxBitPairs)
        return {};
    quint64 codes = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // A code above 3 would spill into the next field.
        const std::optional<qint64> code = wholeNumber(values.at(i), 0, 3);
        if (!code)
            return {};
        codes |= quint64(*code) << (2 * i);
    }
    return littleEndianBytes(codes, int(values.size() / 4));
}

QList<QVariant> translateBleTransmitingKxregs(const uchar* data, ushort length)
{
    constexpr int records = 10;
    QList<QVariant> values;
    if (length >= 30) {
        for (int i = 0; i < records; ++i) {
            const uchar* record = data + 3 * i;
            if (u16At(record, 0) == 0xFFFF)
                break;
            values << QVariant(u16At(record, 0)) << QVariant(u8At(record, 2));
        }
    }
    values.resize(2 * records);
    return values;
}

QList<QVariant> translateBleReceivingKxregs(const uchar* data, ushort length)
{
    constexpr int records = 4;
    QList<QVariant> values;
    if (length >= 32) {
        for (int i = 0; i < records; ++i) {
            const uchar* record = data + 8 * i;
            if (u16At(record, 0) == 0xFFFF)
                break;
            values << QVariant(u16At(record, 0)) << QVariant(u8At(record, 2))
                   << QVariant(u8At(record, 3)) << QVariant(addressText(u32At(record, 4), "---"));
        }
    }
    values.resize(4 * records);
    return values;
}

QList<QVariant> translateBleDevicesInRange(const uchar* data, ushort length)
{
    constexpr int records = 2;
    constexpr int recordSize = 16;
    // A format byte and two whole records; anything shorter is not a list
    // the device finished writing, so none of it is trusted.
    constexpr int payloadSize = 1 + records * recordSize;
    QList<QVariant> values;
    if (length >= payloadSize) {
        values << QVariant(u8At(data, 0));
        for (int i = 0; i < records; ++i) {
            const uchar* record = data + 1 + recordSize * i;
            const quint32 address = u32At(record, 0);
            if (address == 0xFFFFFFFF)
                break;
            values << QVariant(addressText(address, "")) << QVariant(u16At(record, 4))
                   << QVariant(u8At(record, 6)) << QVariant(uint(u32At(record, 7)))
                   << QVariant(int(qint8(record[11])));
        }
    }
    // The register's list has 12 values; the last is not filled by any record.
    values.resize(12);
    return values;
}

} // namespace KxregFamily
