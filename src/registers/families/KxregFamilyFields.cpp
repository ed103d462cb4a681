#include "registers/families/KxregFamilyFields.h"

#include <cmath>
#include <limits>

namespace KxregFamily {

std::optional<qint64> wholeNumber(const QVariant& value, qint64 low, qint64 high)
{
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double rounded = std::round(value.toDouble());
        // The bounds are exactly representable up to 2^63; NaN fails both tests.
        if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
            return std::nullopt;
        number = qint64(rounded);
        break;
    }
    case QMetaType::ULongLong:
    case QMetaType::ULong: {
        const qulonglong unsignedNumber = value.toULongLong();
        if (unsignedNumber > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        number = qint64(unsignedNumber);
        break;
    }
    default: {
        bool ok = false;
        number = value.toLongLong(&ok);
        if (!ok)
            number = 0;
        break;
    }
    }
    if (number < low || number > high)
        return std::nullopt;
    return number;
}

int levelToPercent(int level)
{
    // level * 100 / 254, halves up (levels are never negative).
    const int percent = (level * 200 + 254) / 508;
    return percent > 100 ? 100 : percent;
}

std::optional<int> percentToLevel(qint64 percent)
{
    if (percent < 0)
        return std::nullopt;
    if (percent > 100)
        return 254;
    // percent * 254 / 100, halves up.
    const int level = int((percent * 508 + 100) / 200);
    return level >= 255 ? 254 : level;
}

} // namespace KxregFamily
