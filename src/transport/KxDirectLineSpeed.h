#pragma once

#include "transport/KxDirectHex.h"

#include <QtCore/QtGlobal>

#include <functional>

// The line-speed change that a set of device 0's line-speed register asks
// for: the device is told the new rate, the port follows when it agrees, and
// pings at the new rate until one is answered. Without traffic for a while
// the line falls back to 19200, as the device does on its own.
class KxDirectLineSpeed
{
public:
    // What the speed change asks of the stack that owns it.
    struct Link
    {
        // Device 0's line-speed register: four bytes of rate, or none with
        // a failure result.
        std::function<void(const quint8* data, int length, qint32 result)> publish;
        // The driver's port: KxDirectStack::DefaultBaudRate stands for 19200.
        std::function<bool(quint32 rate)> rateSupported;
        std::function<bool(quint32 rate)> setRate;
        // No request waits for an answer any more.
        std::function<void()> ready;
    };

    static constexpr quint8 RevertTicks = 50;
    static constexpr quint8 PingTicks = 25;

    KxDirectLineSpeed(KxDirectHex& hex, Link link);

    // The rate in use; 0 is the default 19200.
    quint32 current() const { return mCurrent; }

    // A set of the line-speed register; false when it has to wait.
    bool request(const quint8* data, int length);
    // The device's answer to the speed command ('1', '9') or its refusal ('4').
    void answer(const KxDirectHex::HexMessage& message);
    void pingAnswered();
    // False when the failed request was no speed command.
    bool requestFailed(unsigned char command, quint16 registerId, qint32 result);
    // Hex traffic is idle: the ping at a new rate waits a whole period again.
    void ready();
    // The device talked: the rate stays.
    void activity() { mRevert = RevertTicks; }
    // The 100 ms step; lost when the link was just found lost.
    void tick(bool lost);
    // How many steps from now the first one that acts comes; 0 when none
    // would.
    int ticksToDue() const;
    void reset();

private:
    bool sendCommand(quint32 rate);
    void publishRate(qint32 result);

    KxDirectHex& mHex;
    Link mLink;
    quint32 mRequested = 0;
    quint32 mCurrent = 0;
    bool mNegotiating = false;
    quint8 mRevert = 0;
    quint8 mPing = 0;
};
