/*
 * Sets a flag in the signal handler and polls it every 100 ms from the event loop, so a stop
 * signal ends the application at the next timer tick, not at once.
 */
#include "tests/sim/StandAloneSim.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

#include <csignal>

namespace {

volatile std::sig_atomic_t gStop = 0;

void onSignal(int)
{
    gStop = 1;
}

} // namespace

StandAloneSim::StandAloneSim(const QString& name) : mName(name)
{
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    connect(&mStopper, &QTimer::timeout, this, [] {
        if (gStop)
            QCoreApplication::quit();
    });
    mStopper.start(100);
}

int StandAloneSim::fail(const QString& why) const
{
    QTextStream(stderr) << mName << ": " << why << '\n';
    return 1;
}
