#pragma once

#include <QtCore/QDebug>
#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace kx {

// A 24-bit firmware version: major, minor and build byte (0xFF for a
// release). Two older forms share the field: a zero major byte holds a
// legacy two-byte version, and a non-zero high nibble of the major byte marks
// a special build. isNewerThan() knows both; == and < compare the raw number
// only and serve containers.
class AppVersion
{
public:
    static constexpr quint32 Unset = 0xFFFFFF;

    AppVersion() = default;
    explicit AppVersion(quint32 number) : mNumber(number & Unset) {}

    // A hexadecimal version text ("0x161FF", "161ff"); 0 when it is not an
    // unsigned 32-bit hexadecimal number.
    static AppVersion fromHexText(const QString& text);

    quint32 number() const { return mNumber; }
    bool isUnset() const { return mNumber == Unset; }
    // The number a legacy version orders as: 0x000161 compares like 0x0161FF.
    quint32 comparable() const;
    // The version one below this one's number (0 wraps to Unset); "x is at
    // least m" is x.isNewerThan(m.previous()).
    AppVersion previous() const { return AppVersion(mNumber - 1); }
    bool isAtLeast(AppVersion minimum) const { return isNewerThan(minimum.previous()); }

    bool isNewerThan(AppVersion other) const;

    friend bool operator==(AppVersion a, AppVersion b) { return a.mNumber == b.mNumber; }
    friend bool operator!=(AppVersion a, AppVersion b) { return a.mNumber != b.mNumber; }
    friend bool operator<(AppVersion a, AppVersion b) { return a.mNumber < b.mNumber; }

private:
    quint32 mNumber = Unset;
};

inline QDebug operator<<(QDebug debug, AppVersion version)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << version.number();
    return debug;
}

} // namespace kx
