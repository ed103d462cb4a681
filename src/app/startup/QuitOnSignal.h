#pragma once

#include <memory>
#include <vector>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a service manager's stop,
// Ctrl+C, the terminal it was started from closed) into the quit a closed
// window asks for, so that the orderly end runs: settings written, serial
// ports closed, the program's own temporary files removed.
// The handlers are the process's while the object lives; a signal ignored
// when the program started stays ignored. It needs the application object.
// A signal that comes before the event loop runs takes effect once it does.
// With windows, the signal closes them as a person would: a window that
// refuses (a firmware update would be broken off) stays and asks, and the
// program ends only once every window has closed.
class QuitOnSignal
{
public:
    enum class Ending { Quit, CloseWindows };

    explicit QuitOnSignal(Ending ending = Ending::Quit);
    ~QuitOnSignal();

    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    std::unique_ptr<QSocketNotifier> mNotifier;
    std::vector<int> mCaught;
};
