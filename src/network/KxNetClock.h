#pragma once

#include <QtCore/QtGlobal>

#include <chrono>

// Milliseconds on a monotonic clock: the network classes measure silences,
// windows and time-outs with it, so a change of the wall clock (or midnight)
// never shortens or stretches them.
inline qint64 kxNetNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
