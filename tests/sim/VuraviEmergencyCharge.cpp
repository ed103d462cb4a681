/*
 * Plays the emergency charge of a simulated device as a small state machine: idle, charging,
 * blocked, idle. The current state is kept in the device's own state register; this class adds the
 * end times and the state to return to. Writes to the control register start or end a charge
 * through onWritten(), and tick() moves on as time passes. Both change registers through setByte()
 * and setCountdown(), which also send the reports.
 */
#include "tests/sim/VuraviEmergencyCharge.h"

#include "tests/sim/VuraviSimulator.h"

#include <QtCore/QDateTime>
#include <QtCore/QtEndian>

namespace {

std::optional<quint16> emergencyRegisterId(const VuraviSimulator& device, const char* name)
{
    return device.registerIdOf(QString::fromLatin1(name));
}

// The first byte of a register as held now, 0 when it holds none.
quint8 firstByte(const QByteArray& bytes)
{
    return bytes.isEmpty() ? 0 : quint8(bytes.at(0));
}

} // namespace

VuraviEmergencyCharge::VuraviEmergencyCharge(VuraviSimulator& device, QObject* parent)
    : QObject(parent), mDevice(device), mClock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    mControl = emergencyRegisterId(device, "KX_REG_EMERGENCY_CHARGE_CONTROL").value_or(0);
    mState = emergencyRegisterId(device, "KX_REG_DEVICE_STATE").value_or(0);
    mChargingCountdown =
        emergencyRegisterId(device, "KX_REG_EMERGENCY_CHARGE_CHARGING_COUNTDOWN").value_or(0);
    mBlockedCountdown =
        emergencyRegisterId(device, "KX_REG_EMERGENCY_CHARGE_BLOCKED_COUNTDOWN").value_or(0);
    connect(&device, &VuraviSimulator::registerWritten, this, &VuraviEmergencyCharge::onWritten);
    mTimer.setInterval(1000);
    connect(&mTimer, &QTimer::timeout, this, &VuraviEmergencyCharge::tick);
    mTimer.start();
}

bool VuraviEmergencyCharge::tableHasEmergencyCharge(const VuraviSimulator& device)
{
    const std::optional<quint16> control =
        emergencyRegisterId(device, "KX_REG_EMERGENCY_CHARGE_CONTROL");
    return control.has_value() && device.hasRegister(*control);
}

// With a clock set from outside the one-second timer stops, so real time no longer drives tick().
void VuraviEmergencyCharge::setClock(Clock clock)
{
    mClock = std::move(clock);
    mTimer.stop();
}

// Rounds up: 1 ms left counts as 1 second and 1500 ms as 2, so 0 means that the end has been
// reached.
int VuraviEmergencyCharge::secondsLeft(qint64 end) const
{
    const qint64 left = end - mClock();
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

void VuraviEmergencyCharge::setByte(quint16 id, quint8 value)
{
    mDevice.setRegister(id, QByteArray(1, char(value)));
    mDevice.sendAsyncReport(id);
}

// Two bytes, low byte first: 300 is stored as 0x2C 0x01. An unchanged value sends no report,
// unlike in setByte(), which always reports.
void VuraviEmergencyCharge::setCountdown(quint16 id, int seconds)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian<quint16>(quint16(seconds), bytes.data());
    if (mDevice.registerValue(id) == bytes)
        return;
    mDevice.setRegister(id, bytes);
    mDevice.sendAsyncReport(id);
}

// Bit 0 asks for a charge and bit 1 allows it. 0x03 starts one when idle and changes nothing
// during a charge or block; 0x01 is put back to 0x00; 0x02 ends a running charge or block.
void VuraviEmergencyCharge::onWritten(quint16 id, const QByteArray& value)
{
    if (id != mControl || value.isEmpty())
        return;
    const quint8 control = quint8(value.at(0));
    const quint8 state = firstByte(mDevice.registerValue(mState));
    const bool charging = state == kCharging;
    const bool blocked = state == kBlocked;
    if ((control & 0x03) == 0x03 && !charging && !blocked) {
        // Kept for finish(), which puts the device back into this state.
        mStateBefore = state;
        mChargeEnd = mClock() + kChargeSeconds * 1000LL;
        setByte(mState, kCharging);
        setCountdown(mChargingCountdown, kChargeSeconds);
    } else if ((control & 0x01) != 0 && (control & 0x02) == 0) {
        // Not allowed now: the request is dropped.
        setByte(mControl, control & ~0x01);
    } else if (control == 0x02 && (charging || blocked)) {
        finish();
    }
}

// Clears the request bit but keeps the permission, so 0x03 becomes 0x02 and a new request can
// follow.
void VuraviEmergencyCharge::finish()
{
    setCountdown(mChargingCountdown, 0);
    setCountdown(mBlockedCountdown, 0);
    const quint8 control = firstByte(mDevice.registerValue(mControl));
    setByte(mControl, control & ~0x01);
    setByte(mState, mStateBefore);
}

void VuraviEmergencyCharge::tick()
{
    const quint8 state = firstByte(mDevice.registerValue(mState));
    if (state == kCharging) {
        const int left = secondsLeft(mChargeEnd);
        setCountdown(mChargingCountdown, left);
        if (left == 0) {
            // Counted from the planned end of the charge, not from now, so a late tick does not
            // lengthen the block.
            mBlockEnd = mChargeEnd + kBlockSeconds * 1000LL;
            setByte(mState, kBlocked);
            setCountdown(mBlockedCountdown, secondsLeft(mBlockEnd));
        }
    } else if (state == kBlocked) {
        const int left = secondsLeft(mBlockEnd);
        setCountdown(mBlockedCountdown, left);
        if (left == 0)
            finish();
    }
}
