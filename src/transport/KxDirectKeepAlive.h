#pragma once

#include <QtCore/QtGlobal>

#include <functional>

// Keeps a quiet line talking and notices when it has gone silent: a ping
// after a while without traffic, and the link given up when nothing at all
// was heard for longer. Until a device answers, the first ping waits the
// driver's delay, or never comes when the driver disabled it.
class KxDirectKeepAlive
{
public:
    // What the keep-alive asks of the stack that owns it.
    struct Link
    {
        // The device may be pinged now: it takes pings and no request waits.
        std::function<bool()> mayPing;
        // A ping; false only when the line refused it.
        std::function<bool()> ping;
    };

    // In 100 ms ticks.
    static constexpr quint8 FirstPingTicks = 32;
    static constexpr quint8 KeepAliveTicks = 50;
    static constexpr quint8 LinkLossTicks = 125;

    // firstPingDelay 0: no ping until the device was heard.
    KxDirectKeepAlive(quint8 firstPingDelay, Link link);

    // The line is open, or closed: nothing to keep alive.
    void start() { mKeepAlive = mFirstPingDelay; }
    void stop();
    // The device is gone: the next one is looked for as on a new line.
    void lost() { mKeepAlive = mFirstPingDelay; }
    // The device talked.
    void activity();
    // The tunnel's requester talked: the link-loss time is its time-out.
    void tunnelActivity() { mLinkLoss = LinkLossTicks; }

    // The 100 ms step while a device may be connected; true when it was
    // silent for the link-loss time.
    bool tick(bool connected);
    // The 100 ms step while the tunnel has the line; true when its
    // requester was silent for the link-loss time.
    bool tunnelTick();
    // How many steps from now the first one that acts comes; 0 when none
    // would.
    int ticksToDue(bool connected) const;
    int tunnelTicksToDue() const { return mLinkLoss; }

private:
    static bool expired(quint8& counter) { return counter > 0 && --counter == 0; }

    Link mLink;
    quint8 mFirstPingDelay;
    quint8 mKeepAlive = 0;
    quint8 mLinkLoss = 0;
};
