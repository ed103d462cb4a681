#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

// The program's command line: "-service" as the first argument for the
// headless run, or a link of the program's own scheme as the first argument
// for the window run, and --help, -h and --version.
namespace Startup {

struct CommandLine
{
    enum class Outcome { Window, Service, Exit };
    Outcome outcome = Outcome::Window;
    int exitCode = 0;
    QString link;    // for the window run; empty without one
    QString message; // before exiting: standard output with code 0, else standard error
};

// Before any application object exists, so that they need no display: only
// --help, -h and --version are answered. Qt's own options are not taken out
// yet, so nothing is refused here.
CommandLine readEarlyCommandLine(const QStringList& arguments);

// With the application object made and Qt's own options taken out: the run,
// its link, or why the arguments are refused (exit code 2).
CommandLine readCommandLine(const QStringList& arguments);

// Prints the message where it belongs and returns the exit code.
int reportAndExit(const CommandLine& commandLine);

} // namespace Startup
