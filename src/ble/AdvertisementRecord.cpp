#include "ble/AdvertisementRecord.h"

#include "ble/Encryption.h"
#include "transport/KxRegisterIds.h"

#include <cstring>

namespace AdvertisementRecord {

namespace {

// The registers the records carry.
namespace Reg = KxReg;

enum class Conv : quint8 {
    Raw,
    Temperature, // 7 bits: t - 40 degC as 0.01 K
    Times10,
    Times100,
    Negate,        // consumed charge: the record counts it up, the register down
    Plus170,       // 0.01 V above 1.70 V
    SensorTemp,    // 0.1 degC above -60 degC, published in 0.01 degC
    TxPower,       // one bit: 6.0 dBm or 0
    SunTime,       // a piecewise time code in minutes
    Cell,          // `extra` is the cell's index
    AuxKind,       // remembered for the auxiliary value
    AuxValue,      // spread over three registers by the kind
    AuxValueNoMid, // the same, but kind 1 (mid-point) is not carried
    ActiveInput,   // remembered for the input power
    AcInPower,     // spread over the two inputs by the active one; `extra` the type
    TailGate,      // the sensor's optional tail: stop unless it is there
};

struct Row
{
    quint8 bit;
    quint8 width;
    bool isSigned;
    quint16 reg;
    quint8 size;
    Conv conv;
    quint32 absent;
    bool hasNa = false;
    quint32 na = 0;    // the field's own not-available pattern
    quint32 naOut = 0; // what the register says for it
    quint8 extra = 0;
};

constexpr Row u(quint8 bit, quint8 width, quint16 reg, quint8 size, quint32 absent,
                Conv conv = Conv::Raw)
{
    return Row{bit, width, false, reg, size, conv, absent};
}
constexpr Row s(quint8 bit, quint8 width, quint16 reg, quint8 size, quint32 absent)
{
    return Row{bit, width, true, reg, size, Conv::Raw, absent};
}
constexpr Row na(Row row, quint32 pattern, quint32 out)
{
    row.hasNa = true;
    row.na = pattern;
    row.naOut = out;
    return row;
}
constexpr Row temperature(quint8 bit, quint16 reg = Reg::BatTemperature)
{
    return na(u(bit, 7, reg, 2, 0xFFFF, Conv::Temperature), 0x7F, 0xFFFF);
}
constexpr Row state(quint8 bit = 0)
{
    return u(bit, 8, Reg::DeviceState, 1, 0xFF);
}
constexpr Row error(quint8 bit = 8, quint32 absent = 0xFF)
{
    return u(bit, 8, Reg::ChrErrorCode, 1, absent);
}
constexpr Row volts(quint8 bit)
{
    return s(bit, 16, Reg::DcChannel1Voltage, 2, 0x7FFF);
}
constexpr Row amps(quint8 bit)
{
    return s(bit, 16, Reg::DcChannel1Current, 2, 0x7FFF);
}
constexpr Row pvPower(quint8 bit, quint8 width = 16)
{
    const quint32 pattern = width == 16 ? 0xFFFFu : 0xFFFFFu;
    return na(u(bit, width, Reg::DcInputPower, 4, 0xFFFFFFFF, Conv::Times100), pattern, 0xFFFFFFFF);
}
constexpr Row yield(quint8 bit, quint8 width = 16)
{
    const quint32 pattern = width == 16 ? 0xFFFFu : 0xFFFFFu;
    return na(u(bit, width, Reg::ChrTodayYield, 4, 0xFFFFFFFF), pattern, 0xFFFFFFFF);
}
constexpr Row acOutPower(quint8 bit, quint8 width = 16)
{
    const quint32 pattern = width == 16 ? 0x7FFFu : 0x3FFFFu;
    return na(Row{bit, width, true, Reg::AcOutRealPower, 4, Conv::Raw, 0x7FFFFFFF}, pattern,
              0x7FFFFFFF);
}
constexpr Row activeInput()
{
    return u(46, 2, Reg::AcInActive, 1, 0xFF, Conv::ActiveInput);
}
constexpr Row acInPower(quint8 type, quint8 width = 16)
{
    const quint32 pattern = width == 16 ? 0x7FFFu : 0x3FFFFu;
    Row row = na(Row{48, width, true, Reg::AcIn1RealPower, 4, Conv::AcInPower, 0x7FFFFFFF}, pattern,
                 0x7FFFFFFF);
    row.extra = type;
    return row;
}
constexpr Row cell(quint8 index)
{
    Row row = u(quint8(48 + 7 * index), 7, Reg::BatteryCellVoltage, 4, 0, Conv::Cell);
    row.extra = index;
    return row;
}

const Row testApplication[] = {
    na(u(0, 30, Reg::Uptime, 4, 0xFFFFFFFF), 0x3FFFFFFF, 0xFFFFFFFF),
    temperature(30),
};
const Row solarCharger[] = {
    state(),
    error(),
    volts(16),
    amps(32),
    yield(48),
    pvPower(64),
    na(u(80, 9, Reg::DcOutputCurrent, 2, 0xFFFF), 0x1FF, 0xFFFF),
};
const Row batteryMonitor[] = {
    u(0, 16, Reg::Ttg, 2, 0xFFFF),
    volts(16),
    na(u(88, 20, Reg::Cah, 4, 0x7FFFFFFF, Conv::Negate), 0xFFFFF, 0x7FFFFFFF),
    na(s(66, 22, Reg::DcChannel1CurrentMa, 4, 0x7FFFFFFF), 0x1FFFFF, 0x7FFFFFFF),
    na(u(108, 10, Reg::Soc, 2, 0xFFFF, Conv::Times10), 0x3FF, 0xFFFF),
    u(32, 16, Reg::AlarmReason, 2, 0),
    u(64, 2, KxReg::AuxInput, 1, 3, Conv::AuxKind),
    u(48, 16, 0, 2, 0, Conv::AuxValue),
};
const Row inverter[] = {
    state(),
    u(8, 16, Reg::AlarmReason, 2, 0),
    volts(24),
    na(u(40, 16, Reg::AcOutApparentPower, 4, 0x7FFFFFFF), 0xFFFF, 0x7FFFFFFF),
    u(56, 15, Reg::AcOutVoltage, 2, 0x7FFF),
    na(u(71, 11, Reg::AcOutCurrent, 2, 0x7FFF), 0x7FF, 0x7FFF),
};
const Row dcDcConverter[] = {
    state(),
    error(),
    u(16, 16, Reg::DcInputVoltage, 2, 0xFFFF),
    volts(32),
    u(48, 32, Reg::DeviceOffReason2, 4, 0),
};
const Row lithiumBattery[] = {
    u(0, 32, Reg::BmsFlags, 4, 0),
    u(32, 16, Reg::BatteryErrorFlags, 4, 0),
    cell(0),
    cell(1),
    cell(2),
    cell(3),
    cell(4),
    cell(5),
    cell(6),
    cell(7),
    na(u(104, 12, Reg::DcChannel1Voltage, 2, 0x7FFF), 0xFFF, 0x7FFF),
    na(u(116, 4, Reg::BalancerStatus, 1, 0xFF), 0xF, 0xFF),
    temperature(120),
};
const Row inverterRs[] = {
    state(), error(), volts(16), amps(32), pvPower(48), yield(64), acOutPower(80),
};
const Row acCharger[] = {
    state(),
    error(),
    na(u(16, 13, Reg::DcChannel1Voltage, 2, 0x7FFF), 0x1FFF, 0x7FFF),
    na(u(29, 11, Reg::DcChannel1Current, 2, 0x7FFF), 0x7FF, 0x7FFF),
    na(u(40, 13, Reg::DcChannel2Voltage, 2, 0x7FFF), 0x1FFF, 0x7FFF),
    na(u(53, 11, Reg::DcChannel2Current, 2, 0x7FFF), 0x7FF, 0x7FFF),
    na(u(64, 13, Reg::DcChannel3Voltage, 2, 0x7FFF), 0x1FFF, 0x7FFF),
    na(u(77, 11, Reg::DcChannel3Current, 2, 0x7FFF), 0x7FF, 0x7FFF),
    temperature(88),
    na(u(95, 9, Reg::AcActiveInputL1Current, 2, 0x7FFF), 0x1FF, 0x7FFF),
};
const Row loadDisconnect[] = {
    state(),
    u(8, 8, Reg::DcOutputStatus, 1, 0xFF),
    error(16),
    u(24, 16, Reg::AlarmReason, 2, 0),
    u(40, 16, Reg::WarningReason, 2, 0),
    volts(56),
    u(72, 16, Reg::DcOutputVoltage, 2, 0xFFFF),
    u(88, 32, Reg::DeviceOffReason2, 4, 0),
};
const Row smartBattery[] = {
    u(0, 8, Reg::BmsError, 1, 0),
    u(8, 16, Reg::Ttg, 2, 0xFFFF),
    volts(24),
    amps(40),
    na(u(90, 10, Reg::Soc, 2, 0xFFFF, Conv::Times10), 0x3FF, 0xFFFF),
    u(56, 16, Reg::BmsIo, 4, 0),
    u(72, 18, Reg::BmsWarningsAlarms, 4, 0),
    na(u(100, 20, Reg::Cah, 4, 0x7FFFFFFF, Conv::Negate), 0xFFFFF, 0x7FFFFFFF),
    temperature(120),
};
const Row multiCharger[] = {
    state(),        error(),       na(u(32, 14, Reg::DcChannel1Voltage, 2, 0x7FFF), 0x3FFF, 0x7FFF),
    amps(16),       pvPower(80),   yield(96),
    acOutPower(64), activeInput(), acInPower(11),
};
const Row busInverterCharger[] = {
    state(),
    u(8, 8, Reg::KxBusError, 1, 0xFF),
    na(u(32, 14, Reg::DcChannel1Voltage, 2, 0x7FFF), 0x3FFF, 0x7FFF),
    amps(16),
    acOutPower(67, 19),
    activeInput(),
    acInPower(12, 19),
    temperature(88),
    na(u(95, 7, Reg::Soc, 2, 0xFFFF, Conv::Times100), 0x7F, 0xFFFF),
};
const Row energyMeter[] = {
    s(0, 16, Reg::MonitorMode, 2, 0x7FFF),
    volts(16),
    na(s(66, 22, Reg::DcChannel1CurrentMa, 4, 0x7FFFFFFF), 0x1FFFFF, 0x7FFFFFFF),
    u(32, 16, Reg::AlarmReason, 2, 0),
    u(64, 2, KxReg::AuxInput, 1, 3, Conv::AuxKind),
    u(48, 16, 0, 2, 0, Conv::AuxValueNoMid),
};
const Row batteryProtect[] = {
    error(0),
    u(8, 16, Reg::AlarmReason, 2, 0),
    volts(24),
    s(40, 16, Reg::DcChannel2Voltage, 2, 0x7FFF),
    u(56, 16, Reg::DcInputVoltage, 2, 0xFFFF),
    u(72, 8, Reg::DcOutputCurrentPercentage, 1, 0xFF),
    u(80, 16, Reg::BmsIo, 4, 0),
    u(96, 16, Reg::BmsWarningsAlarms, 4, 0),
};
const Row dcDcIsolated[] = {
    state(),
    error(8, 0),
    u(80, 32, Reg::DeviceOffReason2, 4, 0),
    u(48, 16, Reg::DcInputVoltage, 2, 0xFFFF),
    u(64, 16, Reg::DcInputCurrent, 2, 0xFFFF),
    volts(16),
    amps(32),
};
const Row multiHighVoltage[] = {
    state(),        error(),
    amps(16),       na(u(32, 14, Reg::DcChannel1HighVoltage, 2, 0x7FFF), 0x3FFF, 0x7FFF),
    activeInput(),  acInPower(16),
    acOutPower(64), pvPower(80),
    yield(96),
};
const Row alternator[] = {
    u(0, 16, Reg::AlternatorVoltage, 2, 0xFFFF),
    u(16, 16, Reg::AlternatorTemperature, 2, 0xFFFF),
    u(32, 16, Reg::AlternatorSpeed, 2, 0xFFFF),
};
const Row irradianceSensor[] = {
    u(0, 32, Reg::WarningsAlarms, 4, 0xFFFFFFFF),
    error(32),
    pvPower(40, 20),
    yield(60, 20),
    na(u(80, 14, Reg::Irradiance, 2, 0xFFFF), 0x3FFF, 0xFFFF),
    na(u(94, 11, Reg::InternalTemperature, 2, 0x7FFF, Conv::SensorTemp), 0x7FF, 0x7FFF),
    u(105, 1, 0, 0, 0, Conv::TailGate),
    na(u(106, 8, Reg::DcChannel1Voltage, 2, 0x7FFF, Conv::Plus170), 0xFF, 0x7FFF),
    u(114, 1, Reg::BleTxRadioPower, 1, 60, Conv::TxPower),
    na(u(115, 7, Reg::TimeSinceLastSun, 2, 0xFFFF, Conv::SunTime), 0x7F, 0xFFFF),
};

struct Layout
{
    quint16 type;
    quint8 maxLength;
    const char* name;
    const Row* rows;
    int count;
};

template <int N>
constexpr Layout layout(quint16 type, quint8 maxLength, const char* name, const Row (&rows)[N])
{
    return Layout{type, maxLength, name, rows, N};
}

const Layout layouts[] = {
    layout(0, 9, "TestApplication", testApplication),
    layout(1, 16, "SolarCharger", solarCharger),
    layout(2, 19, "BatteryMonitor", batteryMonitor),
    layout(3, 15, "Inverter", inverter),
    layout(4, 14, "DcDcConverter", dcDcConverter),
    layout(5, 20, "Pramel", lithiumBattery),
    layout(6, 16, "RodavaviDA", inverterRs),
    layout(8, 17, "AcCharger", acCharger),
    layout(9, 19, "Guldren", loadDisconnect),
    layout(10, 20, "TavokRezurOVA", smartBattery),
    layout(11, 18, "DorvaQF", multiCharger),
    layout(12, 17, "ZI.Var", busInverterCharger),
    layout(13, 15, "DcEnergyMeter", energyMeter),
    layout(14, 18, "rezurOva", batteryProtect),
    layout(15, 18, "Quendo XS", dcDcIsolated),
    layout(16, 18, "DorvaHS", multiHighVoltage),
    layout(17, 10, "Alternator", alternator),
    layout(0xFF00, 9, "TestApplication", testApplication),
    layout(0xFF01, 20, "Brevan", irradianceSensor),
};

const Layout* findLayout(quint16 type)
{
    for (const Layout& l : layouts)
        if (l.type == type)
            return &l;
    return nullptr;
}

// Bits [bit, bit + width) of the payload, least significant first. The
// caller has checked that the highest byte lies inside the record.
quint32 field(const quint8* payload, int bit, int width)
{
    quint64 v = 0;
    for (int i = (bit + width - 1) / 8; i >= bit / 8; --i)
        v = (v << 8) | payload[i];
    v >>= bit % 8;
    return quint32(v & ((quint64(1) << width) - 1));
}

bool present(const Row& row, int length)
{
    return length > HeaderLength + (row.bit + row.width - 1) / 8;
}

quint32 convert(const Row& row, quint32 raw)
{
    if (row.hasNa && raw == row.na)
        return row.naOut;
    switch (row.conv) {
    case Conv::Temperature:
        return 100 * raw + 23315;
    case Conv::Times10:
        return raw * 10;
    case Conv::Times100:
        return raw * 100;
    case Conv::Negate:
        return quint32(-qint32(raw));
    case Conv::Plus170:
        return raw + 170;
    case Conv::SensorTemp:
        return quint32(qint32(raw) * 10 - 6000);
    case Conv::TxPower:
        return raw ? 60 : 0;
    case Conv::SunTime:
        return raw <= 29 ? 2 * raw : raw <= 95 ? 10 * raw - 240 : 30 * raw - 2160;
    default:
        break;
    }
    if (row.isSigned && row.width < 32 && (raw & (quint32(1) << (row.width - 1))))
        return raw | ~((quint32(1) << row.width) - 1);
    return raw;
}

void add(Values& values, quint16 reg, quint8 size, quint32 number)
{
    Value v;
    v.registerId = reg;
    v.size = size;
    for (int i = 0; i < size; ++i)
        v.bytes[size_t(i)] = quint8(number >> (8 * i));
    values.append(v);
}

quint8 activeInputByte(quint32 raw)
{
    static constexpr quint8 map[] = {0, 1, 0xF0, 0xFF};
    return map[raw & 3];
}

void acInPowers(Values& values, quint8 type, quint8 active, quint32 power)
{
    constexpr quint32 none = 0x7FFFFFFF;
    const bool second = active == 1;
    if (type == 16) {
        add(values, Reg::AcIn1RealPower, 4, second ? none : power);
        return;
    }
    const bool neither = type == 12 && (active == 0xF0 || active == 0xFF);
    add(values, Reg::AcIn1RealPower, 4, second || neither ? none : power);
    add(values, Reg::AcIn2RealPower, 4, second && !neither ? power : none);
}

void auxValues(Values& values, quint32 kind, bool hasValue, quint32 value, bool midPoint)
{
    if (!midPoint && kind == 1)
        kind = 3;
    add(values, Reg::DcChannel2Voltage, 2, hasValue && kind == 0 ? value : 0x7FFF);
    add(values, Reg::BatteryMidPointVoltage, 2, hasValue && kind == 1 ? value : 0xFFFF);
    add(values, Reg::BatTemperature, 2, hasValue && kind == 2 ? value : 0xFFFF);
}

} // namespace

quint32 Value::number() const
{
    quint32 n = 0;
    for (int i = size - 1; i >= 0; --i)
        n = (n << 8) | bytes[size_t(i)];
    return n;
}

quint16 typeNumber(const quint8* record, int size)
{
    if (size <= 0 || (size & 0xFF) == 0)
        return NoType;
    if (record[0] != 0xFF)
        return record[0];
    return size >= HeaderLength ? quint16(ExtendedBase + record[3]) : NoType;
}

int maxLength(quint16 type)
{
    const Layout* l = findLayout(type);
    return l ? l->maxLength : 0;
}

const char* typeName(quint16 type)
{
    const Layout* l = findLayout(type);
    return l ? l->name : nullptr;
}

Values decodeFields(quint16 type, const quint8* working, int length)
{
    Values values;
    const Layout* l = findLayout(type);
    if (!l)
        return values;
    const quint8* payload = working + HeaderLength;
    quint32 auxKind = 3;
    quint8 active = 0xFF;
    for (int i = 0; i < l->count; ++i) {
        const Row& row = l->rows[i];
        const bool here = present(row, length);
        const quint32 raw = here ? field(payload, row.bit, row.width) : 0;
        switch (row.conv) {
        case Conv::Cell:
            if (here && raw != 0x7F)
                add(values, row.reg, 4, quint32(row.extra) << 8 | (260 + raw) << 16);
            break;
        case Conv::AuxKind:
            auxKind = here ? raw : row.absent;
            add(values, row.reg, row.size, auxKind);
            break;
        case Conv::AuxValue:
        case Conv::AuxValueNoMid:
            auxValues(values, auxKind, here, raw, row.conv == Conv::AuxValue);
            break;
        case Conv::ActiveInput:
            active = here ? activeInputByte(raw) : quint8(row.absent);
            add(values, row.reg, row.size, active);
            break;
        case Conv::AcInPower:
            acInPowers(values, row.extra, active, here ? convert(row, raw) : row.absent);
            break;
        case Conv::TailGate:
            if (!here || !raw)
                return values;
            break;
        default:
            add(values, row.reg, row.size, here ? convert(row, raw) : row.absent);
            break;
        }
    }
    return values;
}

Decoded decode(const quint8* record, int size, const Key* key)
{
    Decoded d;
    d.type = typeNumber(record, size);
    const int max = maxLength(d.type);
    if (!max)
        return d;
    const bool encrypted = isEncrypted(d.type);
    if (encrypted) {
        if (!key) {
            d.status = Status::NeedsKey;
            return d;
        }
        if (size < HeaderLength) {
            d.status = Status::NoKeyCheck;
            return d;
        }
        if (record[3] != (*key)[0]) {
            d.status = Status::KeyMismatch;
            return d;
        }
    }
    quint8 working[MaxLength] = {};
    const int length = qMin(size, max);
    std::memcpy(working, record, size_t(length));
    if (encrypted && length != HeaderLength) {
        const quint8 nonce[2] = {working[1], working[2]};
        quint8 counter[14] = {};
        Encryption::generic_aes_ctr<14>(Encryption::aes128Block, key->data(), nonce, counter,
                                        working + HeaderLength);
    }
    d.values = decodeFields(d.type, working, length);
    d.status = Status::Decoded;
    return d;
}

} // namespace AdvertisementRecord
