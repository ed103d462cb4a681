#include "transport/KxDirectKeepAlive.h"

#include "transport/KxDirectTicks.h"

#include <utility>

KxDirectKeepAlive::KxDirectKeepAlive(quint8 firstPingDelay, Link link)
    : mLink(std::move(link)), mFirstPingDelay(firstPingDelay)
{
}

void KxDirectKeepAlive::stop()
{
    mKeepAlive = 0;
    mLinkLoss = 0;
}

void KxDirectKeepAlive::activity()
{
    mLinkLoss = LinkLossTicks;
    mKeepAlive = KeepAliveTicks;
}

bool KxDirectKeepAlive::tick(bool connected)
{
    // A ping the line refused is tried again a whole period later; one that
    // went out waits for traffic to rearm the timer.
    if (expired(mKeepAlive) && mLink.mayPing() && !mLink.ping())
        mKeepAlive = connected ? KeepAliveTicks : mFirstPingDelay;
    return connected && expired(mLinkLoss);
}

int KxDirectKeepAlive::ticksToDue(bool connected) const
{
    // The link-loss count runs only while a device is connected.
    return KxDirectTicks::soonest({mKeepAlive, connected ? mLinkLoss : 0});
}

bool KxDirectKeepAlive::tunnelTick()
{
    return expired(mLinkLoss);
}
