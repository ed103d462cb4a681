#include "registers/families/KxregDistributionTranslators.h"

#include "registers/families/KxregFamilyFields.h"

#include <limits>
#include <optional>

namespace KxregFamily {

// The decoders need the bytes they unpack (the status registers use the first
// one or two, the output mode its first three, the others a 32-bit word); a
// shorter payload leaves every value not available.
//
// The encoders re-pack the last values read with one of them edited. A value
// that does not fit its bit field is refused (empty payload) instead of being
// cut to the field, which would set a different setting, or with a shift
// spill into the neighbouring one.

namespace {

constexpr qint64 noUpperBound = std::numeric_limits<qint64>::max();

quint32 bits(quint32 word, int first, int count)
{
    return (word >> first) & ((1u << count) - 1);
}

// Reads the elements of one payload and remembers whether any did not fit.
class FieldPacker
{
public:
    explicit FieldPacker(const QList<QVariant>& values) : m_values(values) {}

    // Element `index` in [low, high]; a missing element counts as not available.
    qint64 ranged(qsizetype index, qint64 low, qint64 high)
    {
        const std::optional<qint64> number = wholeNumber(elementAt(m_values, index), low, high);
        if (!number) {
            m_refused = true;
            return 0;
        }
        return *number;
    }
    // Element `index` as an unsigned field of `width` bits.
    quint32 field(qsizetype index, int width)
    {
        return quint32(ranged(index, 0, (qint64(1) << width) - 1));
    }
    // The dim level of a percentage.
    quint32 level(qint64 percent)
    {
        const std::optional<int> wire = percentToLevel(percent);
        if (!wire) {
            m_refused = true;
            return 0;
        }
        return quint32(*wire);
    }
    bool refused() const { return m_refused; }

private:
    const QList<QVariant>& m_values;
    bool m_refused = false;
};

QByteArray wordPayload(quint32 word)
{
    QByteArray payload(4, Qt::Uninitialized);
    qToLittleEndian<quint32>(word, payload.data());
    return payload;
}

} // namespace

QList<QVariant> lestraneOutputStatus(const uchar* data, ushort length)
{
    if (length < 2)
        return notAvailable(3);
    return {QVariant(levelToPercent(data[0])), QVariant(int(bits(data[1], 0, 2))),
            QVariant(int(bits(data[1], 2, 2)))};
}

QByteArray lestraneOutputStatusToKxreg(const QList<QVariant>& values)
{
    FieldPacker packer(values);
    const quint32 level = packer.level(packer.ranged(0, 0, noUpperBound));
    const quint32 state = packer.field(1, 2);
    if (packer.refused())
        return {};
    // The fuse status is the device's own; its bits are written as ones.
    QByteArray payload(2, Qt::Uninitialized);
    payload[0] = char(level);
    payload[1] = char(state | 0xFC);
    return payload;
}

QList<QVariant> lestraneOutputCfgMode(const uchar* data, ushort length)
{
    if (length < 3)
        return notAvailable(7);
    const quint32 w = u24At(data, 0);
    const bool startupDimmingKept = bits(w, 16, 1);
    const int startupState = int(bits(w, 17, 2));
    return {QVariant(int(bits(w, 0, 2))),
            QVariant(int(bits(w, 2, 3))),
            QVariant(int(bits(w, 5, 3))),
            QVariant(startupDimmingKept ? -1 : levelToPercent(data[1])),
            QVariant(startupState == 3 ? -1 : startupState),
            QVariant(int(bits(w, 19, 1))),
            QVariant(u8At(data, 1))};
}

QByteArray lestraneOutputCfgModeToKxreg(const QList<QVariant>& values)
{
    FieldPacker packer(values);
    const quint32 switchMode = packer.field(0, 2);
    const quint32 dimMode = packer.field(1, 3);
    const quint32 fuseDetection = packer.field(2, 3);
    // -1 as the startup dimming keeps the level from before the power cut: the
    // raw level read with it (element 6) is written back as it was.
    const qint64 startupDimming = packer.ranged(3, -1, noUpperBound);
    const bool startupDimmingKept = startupDimming == -1;
    const quint32 startupLevel =
        startupDimmingKept ? packer.field(6, 8) : packer.level(startupDimming);
    // -1 as the startup state is the pattern 3 (as before the power cut).
    const qint64 startupState = packer.ranged(4, -1, 3);
    const quint32 polarity = packer.field(5, 1);
    if (packer.refused())
        return {};
    const quint32 stateBits = startupState == -1 ? 3 : quint32(startupState);
    const quint32 byte2 = (startupDimmingKept ? 1u : 0u) | stateBits << 1 | polarity << 3 | 0xF0;
    return wordPayload(switchMode | dimMode << 2 | fuseDetection << 5 | startupLevel << 8 |
                       byte2 << 16 | 0xFFu << 24);
}

QList<QVariant> lestraneOutputCfgLimits(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(2);
    return {QVariant(u16At(data, 0)), QVariant(u16At(data, 2))};
}

QByteArray lestraneOutputCfgLimitsToKxreg(const QList<QVariant>& values)
{
    FieldPacker packer(values);
    const quint32 lower = packer.field(0, 16);
    const quint32 upper = packer.field(1, 16);
    if (packer.refused())
        return {};
    return wordPayload(lower | upper << 16);
}

QList<QVariant> lestraneOutputUiConfig(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(5);
    const quint32 w = u32At(data, 0);
    return {QVariant(int(bits(w, 8, 5))), QVariant(int(bits(w, 13, 5))),
            QVariant(int(bits(w, 18, 3))), QVariant(int(bits(w, 0, 8))),
            QVariant(int(bits(w, 21, 11)))};
}

QByteArray lestraneOutputUiConfigToKxreg(const QList<QVariant>& values)
{
    FieldPacker packer(values);
    const quint32 type = packer.field(0, 5);
    const quint32 function = packer.field(1, 5);
    const quint32 show = packer.field(2, 3);
    const quint32 byte0 = packer.field(3, 8);
    // Bits 21-31 are unused by the box and kept as ones unless they were read.
    const quint32 rest = values.size() >= 5 ? packer.field(4, 11) : 0x7FFu;
    if (packer.refused())
        return {};
    return wordPayload(byte0 | type << 8 | function << 13 | show << 18 | rest << 21);
}

QList<QVariant> lestraneInputStatus(const uchar* data, ushort length)
{
    if (length < 1)
        return notAvailable(1);
    // The two input bits both set count as the value 2.
    const int value = int(bits(data[0], 0, 2));
    return {QVariant(value == 3 ? 2 : value)};
}

QList<QVariant> lestraneInputCfgMode(const uchar* data, ushort length)
{
    if (length < 1)
        return notAvailable(2);
    return {QVariant(int(bits(data[0], 0, 4))), QVariant(int(bits(data[0], 4, 1)))};
}

QByteArray lestraneInputCfgModeToKxreg(const QList<QVariant>& values)
{
    FieldPacker packer(values);
    const quint32 mode = packer.field(0, 4);
    const quint32 invert = packer.field(1, 1);
    if (packer.refused())
        return {};
    return wordPayload(mode | invert << 4 | 0xE0u | 0xFFFFFFu << 8);
}

QList<QVariant> lestraneInputUiConfig(const uchar* data, ushort length)
{
    if (length < 4)
        return notAvailable(5);
    const quint32 w = u32At(data, 0);
    return {QVariant(int(bits(w, 8, 5))), QVariant(int(bits(w, 18, 3))),
            QVariant(int(bits(w, 0, 8))), QVariant(int(bits(w, 13, 5))),
            QVariant(int(bits(w, 21, 11)))};
}

QByteArray lestraneInputUiConfigToKxreg(const QList<QVariant>& values)
{
    FieldPacker packer(values);
    const quint32 type = packer.field(0, 5);
    const quint32 show = packer.field(1, 3);
    const quint32 byte0 = packer.field(2, 8);
    // Fields the list does not reach were never read; they are kept as ones.
    const quint32 middle = values.size() > 3 ? packer.field(3, 5) : 0x1Fu;
    const quint32 rest = values.size() >= 5 ? packer.field(4, 11) : 0x7FFu;
    if (packer.refused())
        return {};
    return wordPayload(byte0 | type << 8 | middle << 13 | show << 18 | rest << 21);
}

} // namespace KxregFamily
