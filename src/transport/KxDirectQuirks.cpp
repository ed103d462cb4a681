/*
 * Translates between what certain products send and the registers the rest of the program sees.
 * fromDevice() rescales, hides or renames incoming values, and toDevice() does the reverse scaling
 * for sets. For products that need remapping, a get of the channel 1 current becomes two requests:
 * first the load current, then the battery current, whose difference is published.
 * registerToGet(), getSent(), fromDevice() and failedAnswer() share the flags that track this, so
 * getSent() must be told the register originally asked for.
 */
#include "transport/KxDirectQuirks.h"

#include "transport/KxDirectBytes.h"
#include "transport/KxIf.h"
#include "transport/KxRegisterIds.h"

#include <utility>

namespace {

bool isThresholdRegister(quint16 reg)
{
    return (reg >= 0x0320 && reg <= 0x0327) || (reg >= 0x0350 && reg <= 0x0357);
}

bool isOldFirmwareHiddenRegister(quint16 reg)
{
    return reg == 0x0331 || reg == 0x0332 || reg == 0x0361 || reg == 0x0362;
}

// Milliamperes to tenths of an ampere, rounded half away from zero like
// the text values: a plain (mA + 50) / 100 would make -1500 mA -1.4 A.
qint32 deciAmps(qint32 milliamps)
{
    // Adding 50 near the 32-bit limits would overflow, hence 64 bits. -1500 becomes -1550 / 100 =
    // -15, since division truncates toward zero.
    const qint64 ma = milliamps;
    return qint32((ma >= 0 ? ma + 50 : ma - 50) / 100);
}

// A 16-bit value into the first two bytes of a scratch payload.
template <size_t N> void putWord(quint8 (&scratch)[N], quint16 value)
{
    scratch[0] = quint8(value);
    scratch[1] = quint8(value >> 8);
}

} // namespace

KxDirectQuirks::KxDirectQuirks(Link link) : mLink(std::move(link)) {}

bool KxDirectQuirks::isMilliampsRegister(quint16 registerId)
{
    return registerId == KxReg::DcChannel3CurrentMa || registerId == KxReg::DcChannel2CurrentMa ||
           registerId == KxReg::DcChannel1CurrentMa;
}

bool KxDirectQuirks::thresholdProduct() const
{
    const quint16 id = mLink.productId();
    return (id >= 0x0203 && id <= 0x0210) || (id >= 0xA380 && id <= 0xA38F);
}

bool KxDirectQuirks::oldThresholdFirmware() const
{
    // Only the low 12 bits of the version are compared: 0x1307 counts as 0x307 and is still old,
    // 0x308 is not.
    return thresholdProduct() && (mLink.appVersion() & 0xFFF) <= 0x307;
}

bool KxDirectQuirks::remapProduct() const
{
    const quint16 id = mLink.productId();
    return (id >= 0xA040 && id <= 0xA07F) || (id >= 0xA101 && id <= 0xA11F);
}

bool KxDirectQuirks::hides(quint16 registerId) const
{
    return isOldFirmwareHiddenRegister(registerId) && oldThresholdFirmware();
}

void KxDirectQuirks::publishDeciAmps(quint16 milliampsRegister, qint32 milliamps)
{
    const qint32 amps = deciAmps(milliamps);
    const quint8 bytes[2] = {quint8(amps), quint8(amps >> 8)};
    // The register for tenths of an ampere lies three above its milliampere register.
    mLink.publish(quint16(milliampsRegister + 3), bytes, 2);
}

void KxDirectQuirks::textValue(quint16 registerId, qint32 value)
{
    if (registerId == KxReg::DcOutputCurrent)
        mLoadCurrent = quint16(value);
    else if (isMilliampsRegister(registerId))
        publishDeciAmps(registerId, value);
}

// False means the value is not to be published. After scaling, data points into scratch, so the
// caller must keep that buffer alive while it uses data.
bool KxDirectQuirks::fromDevice(quint16 registerId, const quint8*& data, int& length,
                                quint16& publishAs, quint8 (&scratch)[4])
{
    const auto word = [&] {
        return KxBytes::le32(data, qMin(length, 2));
    };
    if (isThresholdRegister(registerId) && length > 0 && thresholdProduct()) {
        // The device counts thresholds in units ten times larger: 144 on the line is published as
        // 1440.
        putWord(scratch, quint16(word() * 10));
        data = scratch;
        length = 2;
    } else if (hides(registerId)) {
        return false;
    } else if (registerId == KxReg::DcOutputCurrent) {
        // Kept for the subtraction below, so it must be stored before the battery current is asked
        // for. If that second get is not sent, the pending request is dropped.
        mLoadCurrent = length > 0 ? quint16(word()) : 0;
        if (mBatteryCurrentWanted && !mLink.get(KxReg::ChrBatteryCurrent))
            mBatteryCurrentWanted = false;
    } else if (registerId == KxReg::ChrBatteryVoltage) {
        // A get of this very register was sent, so its answer keeps its own name. The mark is used
        // up by one answer; later values are renamed again for remapped products.
        if (mChargerVoltageDirect)
            mChargerVoltageDirect = false;
        else if (remapProduct())
            publishAs = KxReg::DcChannel1Voltage;
    } else if (registerId == KxReg::ChrBatteryCurrent) {
        if (mChargerCurrentDirect) {
            mChargerCurrentDirect = false;
        } else if (remapProduct()) {
            mBatteryCurrentWanted = false;
            // Battery current minus load current, modulo 65536, so a negative result comes out as
            // two's complement: 20 - 50 gives 0xFFE2, which is -30.
            putWord(scratch, quint16(word() - mLoadCurrent));
            data = scratch;
            length = 2;
            publishAs = KxReg::DcChannel1Current;
        }
    }
    return true;
}

bool KxDirectQuirks::mayAskAfter(quint16 registerId) const
{
    // True while the load current is just the first half of a channel 1 current request.
    return registerId == KxReg::DcOutputCurrent && mBatteryCurrentWanted;
}

qint32 KxDirectQuirks::toDevice(quint16 registerId, const quint8*& data, int& length,
                                quint8 (&scratch)[2])
{
    if (isThresholdRegister(registerId) && length > 0 && thresholdProduct()) {
        // A threshold is a 16-bit value; a longer payload is no threshold.
        if (length > 2)
            return KxIf::Message::BadParameter;
        // Rounds to the nearest ten before dividing: 1444 is sent as 144, 1445 as 145.
        putWord(scratch, quint16((KxBytes::le32(data, length) + 5) / 10));
        data = scratch;
        length = 2;
    } else if (hides(registerId)) {
        return KxIf::Message::UnknownRegister;
    }
    return KxIf::Message::Ok;
}

quint16 KxDirectQuirks::registerToGet(quint16 asked) const
{
    if (remapProduct() && asked == KxReg::DcChannel1Voltage)
        return KxReg::ChrBatteryVoltage;
    // The load current comes first; its answer makes fromDevice() ask for the battery current.
    if (remapProduct() && asked == KxReg::DcChannel1Current)
        return KxReg::DcOutputCurrent;
    return asked;
}

void KxDirectQuirks::getSent(quint16 asked)
{
    if (asked == KxReg::DcChannel1Current && remapProduct())
        mBatteryCurrentWanted = true;
    else if (asked == KxReg::ChrBatteryVoltage)
        mChargerVoltageDirect = true;
    else if (asked == KxReg::ChrBatteryCurrent)
        mChargerCurrentDirect = true;
}

// Maps a failed request back to the register its requester is waiting for, and clears the marks
// that belonged to it. If the load current fails during a channel 1 current request, the failure
// is reported for channel 1 current and the second get is not made.
quint16 KxDirectQuirks::failedAnswer(quint16 registerId)
{
    quint16 answer = registerId;
    if (registerId == KxReg::ChrBatteryVoltage) {
        if (!mChargerVoltageDirect && remapProduct())
            answer = KxReg::DcChannel1Voltage;
        mChargerVoltageDirect = false;
    } else if (registerId == KxReg::DcOutputCurrent && mBatteryCurrentWanted) {
        answer = KxReg::DcChannel1Current;
        mBatteryCurrentWanted = false;
    } else if (registerId == KxReg::ChrBatteryCurrent) {
        if (!mChargerCurrentDirect && remapProduct())
            answer = KxReg::DcChannel1Current;
        mChargerCurrentDirect = false;
        mBatteryCurrentWanted = false;
    }
    return answer;
}

void KxDirectQuirks::reset()
{
    // Marks left from an earlier device would make the next one's answers appear under the wrong
    // register.
    mBatteryCurrentWanted = false;
    mChargerCurrentDirect = false;
    mChargerVoltageDirect = false;
}
