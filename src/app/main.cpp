#include "app/startup/CommandLine.h"
#include "app/startup/ServiceRun.h"
#include "app/startup/StartupCommon.h"
#include "app/startup/WindowRun.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtQml/QQmlExtensionPlugin>

#include <cstring>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

// "-service" as the first argument, and only there, picks the headless run.
int main(int argc, char* argv[])
{
    qputenv("QT_ANDROID_DISABLE_ACCESSIBILITY", "1");
    qputenv("QML_XHR_ALLOW_FILE_READ", "1");

    // Help and version before anything needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Startup::setApplicationNames();
    if (Startup::readEarlyCommandLine(arguments).outcome == Startup::CommandLine::Outcome::Exit) {
        // Read again with an application object: the help names the program.
        QCoreApplication app(argc, argv);
        return Startup::reportAndExit(Startup::readEarlyCommandLine(QCoreApplication::arguments()));
    }

    if (argc >= 2 && std::strcmp(argv[1], "-service") == 0) {
        Startup::prepareWebEngine();
        QCoreApplication app(argc, argv);
        const Startup::CommandLine commandLine =
            Startup::readCommandLine(QCoreApplication::arguments());
        if (commandLine.outcome == Startup::CommandLine::Outcome::Exit)
            return Startup::reportAndExit(commandLine);
        return runService();
    }
    return runWindow(argc, argv);
}
