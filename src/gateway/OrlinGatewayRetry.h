#pragma once

#include <QtCore/QObject>

#include <functional>

// When a gateway session tries a failed broker connection again: a few times
// after a short delay for the errors a retry can mend, or once the network
// is back when there is none. Each new connect or disconnect of the session
// starts a new attempt, and what was scheduled for an earlier one is
// dropped. The session owns it. GUI thread only.
class OrlinGatewayRetry : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLimit = 3;
    static constexpr int kDelayMs = 2000;
    static constexpr int kNetworkBackDelayMs = 1000;
    static constexpr int kNetworkWaitMs = 30000;

    using QObject::QObject;

    // Tries of earlier attempts are void from now on.
    void newAttempt() { ++mGeneration; }

    // Schedules `reconnect` (or `giveUp` when the network stays away) and
    // counts it in `retries`; false when `errorCode` is not worth a retry or
    // the tries are used up.
    bool retry(int errorCode, int& retries, const std::function<void()>& reconnect,
               const std::function<void()>& giveUp);

private:
    int mGeneration = 0;
};
