/*
 * Decodes history and trend records by fixed byte offsets and builds the payloads that ask for
 * more of them. The record decoders check the length before reading and answer a short record with
 * as many values as a full one would give, so a value's position in the list keeps its meaning.
 * Day records share one rule for the voltage scale, and day and total records share the handling
 * of error codes. The raw block functions at the end pass bytes through without interpreting them.
 */
#include "registers/families/KxregHistoryTranslators.h"

#include "registers/families/KxregFamilyFields.h"
#include "registers/support/KxregCodec.h"

namespace KxregFamily {

namespace {

// Record version 1 counts voltages in tenths, every other version in
// hundredths.
double dayVoltageFactor(const uchar* data)
{
    // Reads the version byte without a check, so callers test the length first. A raw 265 in
    // version 1 and a raw 2650 in another version both stand for 26.5.
    return data[0] == 1 ? 0.1 : 0.01;
}

// Four error bytes, meaningful only when the error database byte says the
// codes are the device's own (0).
void appendLastErrors(QList<QVariant>& values, const uchar* data, int database, int first)
{
    // Four values are appended even when the codes do not apply; otherwise everything after them
    // would move to a wrong index.
    for (int i = 0; i < 4; ++i)
        values.append(data[database] == 0 ? QVariant(u8At(data, first + i)) : QVariant());
}

} // namespace

QList<QVariant> historyDay(const uchar* data, ushort length)
{
    // The last field is the word at bytes 32 and 33, hence 34. This test has to stay ahead of
    // dayVoltageFactor, which reads byte 0.
    if (length < 34)
        return notAvailable(16);
    const double v = dayVoltageFactor(data);
    QList<QVariant> values;
    values.reserve(16);
    values << fromBytes<quint32>(data + 1, 0.01) << fromBytes<quint32>(data + 5, 0.01)
           << fromBytes<quint16>(data + 9, v) << fromBytes<quint16>(data + 11, v);
    // Byte 13 is the error database and bytes 14 to 17 are the codes; they become values 4 to 7.
    appendLastErrors(values, data, 13, 14);
    // The closing 0 is a constant, not a field of the record; it completes the 16 values.
    values << fromBytes<quint16>(data + 18, 1) << fromBytes<quint16>(data + 20, 1)
           << fromBytes<quint16>(data + 22, 1) << fromBytes<quint32>(data + 24, 1)
           << fromBytes<quint16>(data + 28, 0.01) << fromBytes<quint16>(data + 30, v)
           << fromBytes<quint16>(data + 32, 1) << QVariant(0);
    return values;
}

// Values are grouped by quantity, not by tracker: after the leading word come four values from
// byte 3, four from byte 11 and four from byte 19. Tracker 2, counted from 0, is read at bytes 7,
// 15 and 23 and ends up at indices 3, 7 and 11.
QList<QVariant> history_mppt_day(const uchar* data, ushort length)
{
    if (length < 27)
        return notAvailable(13);
    const double v = dayVoltageFactor(data);
    QList<QVariant> values;
    values.reserve(13);
    values << QVariant(u16At(data, 1));
    for (int tracker = 0; tracker < 4; ++tracker)
        values << fromBytes<quint16>(data + 3 + 2 * tracker, 0.01);
    for (int tracker = 0; tracker < 4; ++tracker)
        values << fromBytes<quint16>(data + 11 + 2 * tracker, 1);
    for (int tracker = 0; tracker < 4; ++tracker)
        values << fromBytes<quint16>(data + 19 + 2 * tracker, v);
    return values;
}

QList<QVariant> historyOverall(const uchar* data, ushort length)
{
    // The order of the tests matters: data[0] is read only once at least 19 bytes are known to
    // exist. Version 0 is accepted with 19 bytes, the others need 20.
    if (length < 19 || (data[0] != 0 && length < 20))
        return notAvailable(11);
    const int version = data[0];
    // In this record version 2 is the one that counts in tenths, unlike the day records, so
    // dayVoltageFactor does not fit here.
    const double v = version == 2 ? 0.1 : 0.01;
    QList<QVariant> values;
    values.reserve(11);
    appendLastErrors(values, data, 1, 2);
    values << fromBytes<quint32>(data + 6, 0.01) << fromBytes<quint32>(data + 10, 0.01)
           << fromBytes<quint16>(data + 14, v) << fromBytes<quint16>(data + 16, v);
    // The lowest battery voltage of later versions ends at byte 20, one past the
    // 20 bytes these versions are accepted with: without that byte it is unknown.
    if (version == 0)
        values << QVariant(0);
    else if (length >= 21)
        values << fromBytes<quint16>(data + 19, v);
    else
        values << QVariant();
    // The byte is stored one lower than the value shown: 0 gives 1 and 254 gives 255, while 0xFF
    // means unknown.
    values << (data[18] == 0xFF ? QVariant() : QVariant((data[18] + 1) % 256)) << QVariant(0);
    return values;
}

QList<QVariant> historyCycle(const uchar* data, ushort length)
{
    if (length < 52)
        return notAvailable(16);
    QList<QVariant> values;
    values.reserve(16);
    // Six counters fill bytes 1 to 24, and the five in tenths after them fill bytes 25 to 44.
    for (int i = 0; i < 6; ++i)
        values << fromBytes<quint32>(data + 1 + 4 * i, 1);
    for (int i = 0; i < 5; ++i)
        values << fromBytes<quint32>(data + 25 + 4 * i, 0.1);
    values << fromBytes<quint16>(data + 45, 0.01) << fromBytes<quint16>(data + 47, 0.01)
           << QVariant(u8At(data, 49));
    // Only the low four bits count: 0x35 gives 5, and 0x3F gives unknown.
    const int termination = data[50] & 0x0F;
    values << (termination == 0x0F ? QVariant() : QVariant(termination));
    values << (data[51] == 0xFF ? QVariant() : QVariant(double(data[51])));
    return values;
}

QList<QVariant> historyCumulative(const uchar* data, ushort length)
{
    if (length < 25)
        return notAvailable(6);
    return {fromBytes<quint32>(data + 1, 1),  fromBytes<quint32>(data + 5, 0.1),
            fromBytes<quint32>(data + 9, 1),  fromBytes<quint32>(data + 13, 1),
            fromBytes<quint32>(data + 17, 1), fromBytes<quint32>(data + 21, 1)};
}

QList<QVariant> longHistoryConfig(const uchar* data, ushort length)
{
    if (length < 3)
        return notAvailable(2);
    return {QVariant(u8At(data, 0)), QVariant(u16At(data, 1))};
}

QList<QVariant> longHistoryStatus(const uchar* data, ushort length)
{
    if (length < 5)
        return notAvailable(3);
    return {QVariant(u8At(data, 0)), QVariant(u16At(data, 1)), QVariant(u16At(data, 3))};
}

QList<QVariant> longHistoryPush(const uchar* data, ushort length)
{
    if (length < 25)
        return notAvailable(10);
    // The largest positive 16-bit number marks an unknown value, so it is compared before scaling.
    // A raw -1250 becomes -12.5.
    const auto signedHundredths = [data](int at) {
        const int raw = s16At(data, at);
        return raw == 0x7FFF ? QVariant() : QVariant(raw * 0.01);
    };
    return {data[0] == 0xFF ? QVariant() : QVariant(double(data[0])),
            fromBytes<quint16>(data + 1, 1),
            fromBytes<quint16>(data + 3, 0.1),
            signedHundredths(5),
            signedHundredths(7),
            fromBytes<quint16>(data + 9, 0.01),
            fromBytes<quint16>(data + 11, 0.01),
            fromBytes<quint32>(data + 13, 1),
            fromBytes<quint32>(data + 17, 0.01),
            fromBytes<quint32>(data + 21, 0.01)};
}

QByteArray longHistoryPushSendDayId(const QList<QVariant>& values)
{
    // 0xFFFF asks for no particular day; a day id beyond 16 bits would ask for
    // another day, so it is refused.
    quint16 dayId = 0xFFFF;
    if (!values.isEmpty() && values.first().isValid()) {
        // Without the range check the cast below would wrap: 70000 would ask for day 4464.
        const std::optional<qint64> requested = wholeNumber(values.first(), 0, 0xFFFF);
        if (!requested)
            return {};
        dayId = quint16(*requested);
    }
    // The buffer may start uninitialized because the next line writes both bytes; day 258 is sent
    // as 02 01.
    QByteArray payload(2, Qt::Uninitialized);
    qToLittleEndian<quint16>(dayId, payload.data());
    return payload;
}

QList<QVariant> trendConfig(const uchar* data, ushort length)
{
    if (length < 34)
        return notAvailable(18);
    QList<QVariant> values;
    values.reserve(18);
    values << QVariant(u8At(data, 0)) << QVariant(u8At(data, 1));
    // Each sub-trend takes two words, four bytes in all; the last pair sits at bytes 30 and 32 and
    // ends exactly at 34.
    for (int subTrend = 0; subTrend < 8; ++subTrend)
        values << QVariant(u16At(data, 2 + 4 * subTrend))
               << QVariant(u16At(data, 4 + 4 * subTrend));
    return values;
}

QList<QVariant> trendReferences(const uchar* data, ushort length)
{
    if (length < 32)
        return notAvailable(8);
    QList<QVariant> values;
    values.reserve(8);
    for (int k = 0; k < 8; ++k)
        values << QVariant(uint(u32At(data, 4 * k)));
    return values;
}

QList<QVariant> trendData(const uchar* data, ushort length)
{
    // Exactly 8 bytes is a valid header with an empty sample block. Anything shorter would make
    // length - 8 negative, which QByteArray takes as a request to read up to a zero byte.
    if (length < 8)
        return notAvailable(5);
    // The interval is a 16-bit word: a single byte would break steps of
    // 256 s and more (five-minute trends).
    return {QVariant(u8At(data, 0)), QVariant(uint(u32At(data, 1))), QVariant(u8At(data, 5)),
            QVariant(u16At(data, 6)),
            QVariant(QByteArray(reinterpret_cast<const char*>(data + 8), length - 8))};
}

QList<QVariant> byteArrayFromBytes(const uchar* data, ushort length)
{
    if (!data)
        return {QVariant(QByteArray())};
    // This constructor copies the bytes, so the result does not depend on the caller's buffer.
    return {QVariant(QByteArray(reinterpret_cast<const char*>(data), length))};
}

QByteArray byteArrayToBytes(const QList<QVariant>& values)
{
    // Only the first value is sent. It should already hold a QByteArray, since a number would be
    // converted to its decimal text.
    return values.isEmpty() ? QByteArray() : values.first().toByteArray();
}

} // namespace KxregFamily
