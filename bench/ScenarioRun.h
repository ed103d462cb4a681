#pragma once

// What the scenario benchmarks (a main of their own, no benchmark library)
// share: a positive whole-number option and an event loop run until a
// condition holds.

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace scenario {

// "--name=N" from the command line, at least 1; fallback when absent.
inline int parseOption(int argc, char** argv, const char* prefix, int fallback)
{
    const size_t length = std::strlen(prefix);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, length) == 0)
            return std::max(1, std::atoi(argv[i] + length));
    }
    return fallback;
}

template <typename Condition> bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace scenario
