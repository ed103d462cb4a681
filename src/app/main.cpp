#include "app/startup/ServiceRun.h"
#include "app/startup/StartupCommon.h"
#include "app/startup/WindowRun.h"

#include <QtCore/QCoreApplication>
#include <QtQml/QQmlExtensionPlugin>

#include <cstring>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

// "-service" as the first argument, and only there, picks the headless run.
int main(int argc, char* argv[])
{
    qputenv("QT_ANDROID_DISABLE_ACCESSIBILITY", "1");
    qputenv("QML_XHR_ALLOW_FILE_READ", "1");

    if (argc >= 2 && std::strcmp(argv[1], "-service") == 0) {
        Startup::prepareWebEngine();
        QCoreApplication app(argc, argv);
        return runService();
    }
    return runWindow(argc, argv);
}
