#include "settings/AppVersion.h"

namespace kx {

namespace {

constexpr quint32 kMarkBits = 0xF00000;
constexpr quint32 kNarrowMask = 0x0FFFFF;
// With a wide mark bits 12-15 belong to the mark, not to the minor version.
constexpr quint32 kWideMask = 0x0F0FFF;

bool isMarked(quint32 comparable)
{
    return (comparable & kMarkBits) != 0;
}

bool hasWideMark(quint32 comparable)
{
    return isMarked(comparable) && ((comparable >> 12) & 0xF) >= 0xA;
}

} // namespace

AppVersion AppVersion::fromHexText(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    return AppVersion(ok ? value : 0);
}

quint32 AppVersion::comparable() const
{
    if ((mNumber >> 16) != 0)
        return mNumber;
    return (((mNumber >> 8) & 0xFF) << 16) | ((mNumber & 0xFF) << 8) | 0xFF;
}

bool AppVersion::isNewerThan(AppVersion other) const
{
    const quint32 c = comparable();
    const quint32 f = other.comparable();
    const bool thisMarked = isMarked(c);
    const bool otherMarked = isMarked(f);

    if (!thisMarked && !otherMarked)
        return c > f;
    if (!thisMarked) {
        // A plain release ranks above a marked build of the same number.
        const quint32 mask = hasWideMark(f) ? kWideMask : kNarrowMask;
        return (c & mask) >= (f & mask);
    }
    if (!otherMarked) {
        const quint32 mask = hasWideMark(c) ? kWideMask : kNarrowMask;
        return (c & mask) > (f & mask);
    }
    const quint32 mask = (hasWideMark(c) || hasWideMark(f)) ? kWideMask : kNarrowMask;
    if ((c & mask) != (f & mask))
        return (c & mask) > (f & mask);
    const quint32 markMask = ~mask & Unset;
    return (c & markMask) > (f & markMask);
}

} // namespace kx
