#include "registers/translate/KxregTranslators.h"

#include "registers/families/KxregFamilyTranslators.h"
#include "registers/support/Cbor.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>
#include <QtCore/QCborStreamWriter>
#include <QtCore/QCborValue>
#include <QtCore/QDataStream>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// ---------------------------------------------------------------------------
// Generic integers

struct IntType
{
    int width; // bytes
    bool signed_;
};

std::optional<IntType> intType(const QString& type)
{
    static const QHash<QString, IntType> types = {
        {QStringLiteral("un8"), {1, false}},  {QStringLiteral("un16"), {2, false}},
        {QStringLiteral("un32"), {4, false}}, {QStringLiteral("un64"), {8, false}},
        {QStringLiteral("sn8"), {1, true}},   {QStringLiteral("sn16"), {2, true}},
        {QStringLiteral("sn32"), {4, true}},  {QStringLiteral("sn64"), {8, true}},
    };
    const auto it = types.constFind(type);
    if (it == types.constEnd())
        return std::nullopt;
    return *it;
}

quint64 unsignedMax(int width)
{
    return width >= 8 ? std::numeric_limits<quint64>::max() : (quint64(1) << (8 * width)) - 1;
}

qint64 signedMax(int width)
{
    return width >= 8 ? std::numeric_limits<qint64>::max() : (qint64(1) << (8 * width - 1)) - 1;
}

qint64 signedMin(int width)
{
    return -signedMax(width) - 1;
}

// The raw field, sign-extended for signed types; the not-available pattern is
// all ones unsigned and the largest positive value signed.
QList<QVariant> decodeInt(IntType t, unsigned short scale, const uchar* data, ushort length)
{
    if (!data || length < t.width)
        return {QVariant()};
    quint64 raw = 0;
    for (int i = t.width - 1; i >= 0; --i)
        raw = (raw << 8) | data[i];

    if (!t.signed_) {
        if (raw == unsignedMax(t.width))
            return {QVariant()};
        if (scale != 0)
            return {QVariant(double(raw) / scale)};
        if (t.width <= 2)
            return {QVariant(int(raw))};
        if (t.width == 4)
            return {QVariant(uint(raw))};
        return {QVariant(quint64(raw))};
    }

    if (raw == quint64(signedMax(t.width)))
        return {QVariant()};
    qint64 value = 0;
    if (t.width >= 8) {
        value = qint64(raw);
    } else {
        const quint64 signBit = quint64(1) << (8 * t.width - 1);
        value = (raw & signBit) ? qint64(raw) - qint64(signBit << 1) : qint64(raw);
    }
    if (scale != 0)
        return {QVariant(double(value) / scale)};
    if (t.width <= 4)
        return {QVariant(int(value))};
    return {QVariant(qint64(value))};
}

bool isFloating(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float;
}

bool isSignedInteger(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::SChar:
    case QMetaType::Char:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray;
}

// A floating value rounds (halves away from zero) into [lo, hi] or is refused.
std::optional<qint64> roundInto(double d, double lo, double hi)
{
    if (!std::isfinite(d))
        return std::nullopt;
    const double r = std::round(d);
    if (r < lo || r > hi)
        return std::nullopt;
    return qint64(r);
}

// The raw number an unscaled write puts into the field, or nothing when the
// field cannot hold it: a value out of range must never wrap into a
// different setting (300 into an 8-bit register would become 44).
std::optional<quint64> unscaledRaw(IntType t, const QVariant& v)
{
    if (!t.signed_) {
        const quint64 max = unsignedMax(t.width);
        if (isFloating(v)) {
            // Rounded here rather than by the variant, which is not defined
            // for negative numbers on an unsigned target.
            const double r = std::round(v.toDouble());
            if (!std::isfinite(r) || r < 0.0 || r >= double(max) + 1.0)
                return std::nullopt;
            if (r >= 18446744073709551615.0)
                return std::nullopt;
            return quint64(r);
        }
        if (isSignedInteger(v) && v.toLongLong() < 0)
            return std::nullopt;
        if (isText(v)) {
            bool ok = false;
            const qlonglong asSigned = v.toLongLong(&ok);
            if (ok && asSigned < 0)
                return std::nullopt;
        }
        const quint64 u = v.toULongLong();
        if (u > max)
            return std::nullopt;
        return u;
    }

    const qint64 min = signedMin(t.width);
    const qint64 max = signedMax(t.width);
    qint64 s = 0;
    if (isFloating(v)) {
        const auto r = roundInto(v.toDouble(), double(min), double(max));
        if (!r)
            return std::nullopt;
        s = *r;
    } else if (v.metaType().id() == QMetaType::ULongLong || v.metaType().id() == QMetaType::UInt ||
               v.metaType().id() == QMetaType::ULong) {
        const quint64 u = v.toULongLong();
        if (u > quint64(max))
            return std::nullopt;
        s = qint64(u);
    } else {
        s = v.toLongLong();
    }
    if (s < min || s > max)
        return std::nullopt;
    return quint64(s);
}

QByteArray encodeInt(IntType t, unsigned short scale, const QList<QVariant>& values)
{
    quint64 raw = 0;
    if (values.isEmpty() || !values.first().isValid()) {
        raw = t.signed_ ? quint64(signedMax(t.width)) : unsignedMax(t.width);
    } else if (scale == 0) {
        const auto r = unscaledRaw(t, values.first());
        if (!r)
            return {};
        raw = *r;
    } else {
        // The scaled raw number is a signed 32-bit quantity; it must also fit
        // the field itself.
        const double lo = t.signed_ ? double(qMax<qint64>(signedMin(t.width), INT32_MIN)) : 0.0;
        const double hi = t.signed_ ? double(qMin<qint64>(signedMax(t.width), INT32_MAX))
                                    : double(qMin<quint64>(unsignedMax(t.width), INT32_MAX));
        const auto r = roundInto(double(scale) * values.first().toDouble(), lo, hi);
        if (!r)
            return {};
        raw = quint64(*r);
    }
    QByteArray out(t.width, Qt::Uninitialized);
    for (int i = 0; i < t.width; ++i)
        out[i] = char((raw >> (8 * i)) & 0xFF);
    return out;
}

// The byte limit of "bytearrayN" / "stringN" types; 0 means no limit.
int typeLimit(const QString& type, int prefixLength)
{
    bool ok = false;
    const int n = QStringView(type).mid(prefixLength).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QList<QVariant> untypedFrom(const uchar*, ushort)
{
    return {QVariant()};
}

QByteArray untypedTo(const QList<QVariant>&)
{
    return {};
}

// Doubles become ints (rounded by the variant conversion) at any depth:
// devices read the list's numbers as integers only.
QVariantList convertlist(const QVariantList& list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const QVariant& v : list) {
        if (v.metaType().id() == QMetaType::QVariantList)
            out.append(QVariant(convertlist(v.toList())));
        else if (v.metaType().id() == QMetaType::Double)
            out.append(QVariant(v.toInt()));
        else
            out.append(v);
    }
    return out;
}

const char* const kFamilyNames[] = {
    // identity, unit, flag and list records
    "productid", "product_revision", "app_version", "udf_version", "update_available",
    "kelvin_to_celsius", "ttg_to_seconds", "ip_address", "device_rtc", "streetlight_event",
    "charger_voltage_range", "nslog", "yes_no", "yes_no_not_available", "warnings_alarms",
    "alarm_reason", "pv_enabled", "bitsPairArray", "ble_transmitting_kxregs",
    "ble_receiving_kxregs", "ble_devices_in_range",
    // history and trend records
    "history_day", "history_mppt_day", "history_total", "history_cycle", "history_cumulative",
    "long_history_config", "long_history_status", "long_history_push", "trend_config",
    "trends_timerefs", "trends_push", "trends_push_time_tuple", "trends_push_reboot",
    "active_time_tuple", "trend_kxregs",
    // battery, cell and distribution records
    "battery_configuration", "battery_cell_voltage", "battery_capacity_n", "battery_voltage_n",
    "battery_current_n", "battery_temperature_n", "battery_serial_n", "battery_fw_version_n",
    "battery_status_n", "battery_cell_voltage_n", "battery_cell_status_n", "min_max_cell_id",
    "voltage_min_max", "temperature_K_min_max", "last_errors", "pramel_balancer_update_progress",
    "distributor_status", "distributor_fuse_status",
    // gateway network settings
    "orlin_network_version", "orlin_network_wifi_services", "orlin_network_ethernet_service",
    "orlin_network_service_properties", "orlin_network_agent_response",
    "orlin_network_set_service_properties",
    // DC distribution box channels
    "lestrane_output_status", "lestrane_output_cfg_mode", "lestrane_output_cfg_limits",
    "lestrane_output_ui_config", "lestrane_input_status", "lestrane_input_cfg_mode",
    "lestrane_input_ui_config"};

const char* const kCborNames[] = {"cbor-value-un8", "cbor-value-float", "cbor-value-string",
                                  "cbor-list", "array-to-map"};

} // namespace

// ---------------------------------------------------------------------------
// Generic translators

namespace KxregGeneric {

QList<QVariant> floatFromBytes(const uchar* data, ushort length)
{
    if (!data || length < 4)
        return {QVariant()};
    const quint32 bits = qFromLittleEndian<quint32>(data);
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return {QVariant(f)};
}

QByteArray floatToBytes(const QList<QVariant>& values)
{
    const float f = values.isEmpty() ? 0.0f : values.first().toFloat();
    quint32 bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(bits, out.data());
    return out;
}

QList<QVariant> byteArrayFromBytes(const uchar* data, ushort length)
{
    if (!data)
        return {QVariant(QByteArray())};
    return {QVariant(QByteArray(reinterpret_cast<const char*>(data), length))};
}

QByteArray byteArrayToBytes(const QList<QVariant>& values)
{
    return values.isEmpty() ? QByteArray() : values.first().toByteArray();
}

QList<QVariant> stringFromBytes(const uchar* data, ushort length)
{
    if (!data)
        return {QVariant(QString())};
    int n = length;
    while (n > 0 && data[n - 1] == 0)
        --n;
    return {QVariant(QString::fromUtf8(reinterpret_cast<const char*>(data), n))};
}

QByteArray stringToBytes(const QList<QVariant>& values, int limit)
{
    if (values.isEmpty())
        return {};
    const QByteArray utf8 = values.first().toString().toUtf8();
    if (limit <= 0 || utf8.size() <= limit)
        return utf8;

    // Cut at a character boundary so the device never receives half a
    // character.
    int end = 0;
    while (end < limit) {
        const uchar lead = uchar(utf8.at(end));
        int continuations = 0;
        if (lead == 0)
            break;
        if (lead < 0x80)
            continuations = 0;
        else if ((lead & 0xE0) == 0xC0)
            continuations = 1;
        else if ((lead & 0xF0) == 0xE0)
            continuations = 2;
        else if ((lead & 0xF8) == 0xF0)
            continuations = 3;
        else
            break;
        bool whole = true;
        for (int k = 1; k <= continuations; ++k) {
            const int at = end + k;
            if (at >= limit || (uchar(utf8.at(at)) & 0xC0) != 0x80) {
                whole = false;
                break;
            }
        }
        if (!whole)
            break;
        end += 1 + continuations;
    }
    return utf8.left(end);
}

} // namespace KxregGeneric

// ---------------------------------------------------------------------------
// CBOR translators

namespace KxregCbor {

QList<QVariant> fromCbor(const uchar* data, ushort length)
{
    // Reading past the end yields zero bytes, so a short payload still gives
    // one (possibly meaningless) value rather than stopping anything.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), data ? length : 0);
    QDataStream stream(bytes);
    Cbor value;
    value.read(stream);
    return {value.toQVariant()};
}

QByteArray variantToCbor(const QList<QVariant>& values)
{
    const uint v = values.isEmpty() ? 0u : values.first().toUInt();
    return QCborValue(qint64(v)).toCbor();
}

QByteArray variantToCborFloat(const QList<QVariant>& values)
{
    const float f = values.isEmpty() ? 0.0f : values.first().toFloat();
    QByteArray out;
    QCborStreamWriter writer(&out);
    writer.append(f);
    return out;
}

QByteArray variantToCborString(const QList<QVariant>& values)
{
    const QString text = values.isEmpty() ? QString() : values.first().toString();
    return QCborValue(text).toCbor();
}

QByteArray variantListToCborArray(const QList<QVariant>& values)
{
    const QVariantList list =
        convertlist(values.isEmpty() ? QVariantList() : values.first().toList());
    QCborArray array;
    for (const QVariant& v : list)
        array.append(QCborValue::fromVariant(v));
    return QCborValue(array).toCbor();
}

QList<QVariant> cborToEncodedKeyMap(const uchar* data, ushort length)
{
    QVariantMap map;
    const QCborValue value = QCborValue::fromCbor(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), data ? length : 0));
    if (value.isMap()) {
        const QCborMap cborMap = value.toMap();
        for (auto it = cborMap.constBegin(); it != cborMap.constEnd(); ++it) {
            const QString key = QString::fromLatin1(it.key().toCbor().toBase64());
            map.insert(key, it.value().toVariant());
        }
    }
    return {QVariant(map)};
}

QByteArray encodedKeyMapToCbor(const QList<QVariant>& values)
{
    // A write without a key and a value has nothing to send; an empty
    // payload is refused by the caller.
    const QVariantList pair = values.isEmpty() ? QVariantList() : values.first().toList();
    if (pair.size() < 2)
        return {};
    const QCborValue key =
        QCborValue::fromCbor(QByteArray::fromBase64(pair.at(0).toString().toLocal8Bit()));
    QCborMap map;
    map.insert(key, QCborValue::fromVariant(pair.at(1)));
    return QCborValue(map).toCbor();
}

} // namespace KxregCbor

// ---------------------------------------------------------------------------
// Lookup

const QHash<QString, KxregTranslation>& kxregNamedTranslators()
{
    static const QHash<QString, KxregTranslation> table = [] {
        QHash<QString, KxregTranslation> t;
        const QHash<QString, KxregTranslation>& families = kxregFamilyTranslators();
        for (const char* name : kFamilyNames) {
            const QString key = QString::fromLatin1(name);
            t.insert(key, families.value(key));
        }
        t.insert(QStringLiteral("cbor-value-un8"),
                 {&KxregCbor::fromCbor, &KxregCbor::variantToCbor});
        t.insert(QStringLiteral("cbor-value-float"),
                 {&KxregCbor::fromCbor, &KxregCbor::variantToCborFloat});
        t.insert(QStringLiteral("cbor-value-string"),
                 {&KxregCbor::fromCbor, &KxregCbor::variantToCborString});
        t.insert(QStringLiteral("cbor-list"),
                 {&KxregCbor::fromCbor, &KxregCbor::variantListToCborArray});
        t.insert(QStringLiteral("array-to-map"),
                 {&KxregCbor::cborToEncodedKeyMap, &KxregCbor::encodedKeyMapToCbor});
        return t;
    }();
    return table;
}

const QStringList& kxregTranslatorNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const char* name : kFamilyNames)
            n.append(QString::fromLatin1(name));
        for (const char* name : kCborNames)
            n.append(QString::fromLatin1(name));
        return n;
    }();
    return names;
}

KxregDecoder getTranslationFromKxreg(const QString& translateFunction, const QString& type,
                                     unsigned short scale)
{
    if (!translateFunction.isEmpty())
        return kxregNamedTranslators().value(translateFunction).fromKxreg;
    if (type.isEmpty())
        return &untypedFrom;
    if (const auto t = intType(type)) {
        const IntType it = *t;
        return [it, scale](const uchar* data, ushort length) {
            return decodeInt(it, scale, data, length);
        };
    }
    if (type == QLatin1String("float"))
        return &KxregGeneric::floatFromBytes;
    if (type.startsWith(QLatin1String("bytearray")))
        return &KxregGeneric::byteArrayFromBytes;
    if (type.startsWith(QLatin1String("string")))
        return &KxregGeneric::stringFromBytes;
    return {};
}

KxregEncoder getTranslationToKxreg(const QString& translateFunction, const QString& type,
                                   unsigned short scale)
{
    if (!translateFunction.isEmpty())
        return kxregNamedTranslators().value(translateFunction).toKxreg;
    if (type.isEmpty())
        return &untypedTo;
    if (const auto t = intType(type)) {
        const IntType it = *t;
        return [it, scale](const QList<QVariant>& values) {
            return encodeInt(it, scale, values);
        };
    }
    if (type == QLatin1String("float"))
        return &KxregGeneric::floatToBytes;
    if (type.startsWith(QLatin1String("bytearray"))) {
        const int limit = typeLimit(type, 9);
        return [limit](const QList<QVariant>& values) {
            if (values.isEmpty())
                return QByteArray();
            const QByteArray bytes = values.first().toByteArray();
            return limit > 0 && bytes.size() > limit ? bytes.left(limit) : bytes;
        };
    }
    if (type.startsWith(QLatin1String("string"))) {
        const int limit = typeLimit(type, 6);
        return [limit](const QList<QVariant>& values) {
            return KxregGeneric::stringToBytes(values, limit);
        };
    }
    return {};
}

bool kxregEncoderRefusesWithEmpty(const QString& translateFunction, const QString& type)
{
    if (!translateFunction.isEmpty()) {
        for (const char* name : kCborNames) {
            if (translateFunction == QLatin1String(name))
                return true;
        }
        return false;
    }
    return intType(type).has_value() || type == QLatin1String("float");
}
