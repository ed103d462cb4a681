#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <functional>

class VuraviSimulator;

// The emergency charge of a simulated DC-DC converter: a write of 3 to the
// control register (request and allowed) charges for 900 s (state 0xF3),
// then waits 300 s (state 0xF2) before the converter returns to the state it
// had; a write of 2 stops the charge or skips the wait. A request without
// the allowed bit is dropped (bit 0 cleared). The countdown registers follow
// a clock the test may replace, and every change is reported at once.
class VuraviEmergencyCharge : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>; // milliseconds

    static constexpr quint8 kCharging = 0xF3;
    static constexpr quint8 kBlocked = 0xF2;
    static constexpr int kChargeSeconds = 900;
    static constexpr int kBlockSeconds = 300;

    explicit VuraviEmergencyCharge(VuraviSimulator& device, QObject* parent = nullptr);

    // Whether the device's table has the registers this needs.
    static bool tableHasEmergencyCharge(const VuraviSimulator& device);

    // Replaces the wall clock; the periodic tick stops, so time moves only
    // when the test calls tick().
    void setClock(Clock clock);
    // Brings the countdowns and the state up to the clock's time.
    void tick();

private:
    void onWritten(quint16 id, const QByteArray& value);
    void setByte(quint16 id, quint8 value);
    void setCountdown(quint16 id, int seconds);
    void finish();
    int secondsLeft(qint64 end) const;

    VuraviSimulator& mDevice;
    Clock mClock;
    QTimer mTimer;
    quint16 mControl = 0;
    quint16 mState = 0;
    quint16 mChargingCountdown = 0;
    quint16 mBlockedCountdown = 0;
    quint8 mStateBefore = 0;
    qint64 mChargeEnd = 0;
    qint64 mBlockEnd = 0;
};
