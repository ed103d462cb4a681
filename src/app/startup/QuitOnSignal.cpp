#include "app/startup/QuitOnSignal.h"

#include "app/startup/StartupLog.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Self-pipe: a signal handler may only write to a descriptor; the event loop
// picks the byte up and quits from normal code. Non-blocking, so that a burst
// of signals filling the pipe cannot stop the thread the handler ran on.
int gSignalPipe[2] = {-1, -1};

// SIGHUP: the terminal the program was started from was closed.
constexpr int QuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onQuitSignal(int number)
{
    const int savedErrno = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[0], &byte, 1);
    errno = savedErrno;
}

// Qt's own quit ends the loop without asking the windows here: each is
// closed, and the first that refuses keeps the program running. The dialogs
// of a window (a file dialog) go first: a window that refuses asks the user
// in its own content, which a dialog left open on top of it would hide.
bool closeWindows()
{
    QWindowList windows = QGuiApplication::topLevelWindows();
    std::stable_partition(windows.begin(), windows.end(), [](const QWindow* window) {
        return window->transientParent() != nullptr;
    });
    for (QWindow* window : std::as_const(windows)) {
        if (window->isVisible() && !window->close())
            return false;
    }
    return true;
}

} // namespace

QuitOnSignal::QuitOnSignal(Ending ending)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0) {
        tcWarning(lcMain) << "No quit on SIGTERM, SIGINT or SIGHUP: no signal pipe";
        return;
    }
    mNotifier = std::make_unique<QSocketNotifier>(gSignalPipe[1], QSocketNotifier::Read);
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, mNotifier.get(), [ending] {
        char byte = 0;
        int number = 0;
        while (::read(gSignalPipe[1], &byte, 1) == 1)
            number = byte;
        if (ending == Ending::CloseWindows && !closeWindows()) {
            tcInfo(lcMain) << "Signal" << number << "asks to close: a window stays open";
            return;
        }
        tcInfo(lcMain) << "Quitting on signal" << number;
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A signal the starter ignores stays ignored: a script's background
    // job ignores SIGINT, so that Ctrl+C on the script leaves it running,
    // and a program started with nohup outlives its terminal.
    for (const int number : QuitSignals) {
        struct sigaction before = {};
        if (::sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(number, &action, nullptr);
        mCaught.push_back(number);
    }
}

QuitOnSignal::~QuitOnSignal()
{
    for (const int number : mCaught)
        std::signal(number, SIG_DFL);
    mNotifier.reset();
    for (int& fd : gSignalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
