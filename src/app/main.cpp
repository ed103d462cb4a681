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
    // Every change to the environment comes here, before any thread starts:
    // setenv may move the table that a getenv on another thread (the font
    // configuration read at start-up) is walking.
    qputenv("QT_ANDROID_DISABLE_ACCESSIBILITY", "1");
    qputenv("QML_XHR_ALLOW_FILE_READ", "1");
    // The default media back end lacks the decoders for the tutorial clips
    // here and crashes on a bare player; the choice is read once, early.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");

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
