/*
 * Blocks SIGINT and SIGTERM and reads them back from a signalfd inside the Qt event loop, and
 * parses hexadecimal text. Both functions build the same signal set, since the descriptor only
 * yields signals that stay blocked.
 */
#include "tests/sim/SimulatorMain.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

namespace simmain {

void blockStopSignals()
{
    const sigset_t set = stopSignals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
}

void quitOnStopSignals()
{
    const sigset_t set = stopSignals();
    const int fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
        signalfd_siginfo info;
        // Empties the non-blocking descriptor, so the notifier does not fire again for signals
        // already seen.
        while (::read(fd, &info, sizeof info) > 0) {
        }
        QCoreApplication::quit();
    });
}

bool parseHex(const QString& text, quint32* value)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits.remove(0, 2);
    // " 0X1F " gives 31; empty text or more than 32 bits gives false and stores 0.
    bool ok = false;
    *value = digits.toUInt(&ok, 16);
    return ok;
}

} // namespace simmain
