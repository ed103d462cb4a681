// Quick tests of the web view items and the remote console view, with the
// real platform web view: the scene graph has to be set up for it before the
// application object exists, which the stock test main does not allow.
#include "gateway/console/RemoteConsoleController.h"
#include "tests/qml/QuickPageSetup.h"
#include "tests/qml/QuickTestMain.h"
#include "tests/sim/StandInConsoleGateway.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickWindow>
#include <QtQuickTest/QtQuickTest>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        quickpage::prepareApplication(QStringLiteral("tst_webviews"));
        // An address of its own: the gateway console view's test runs its
        // stand-in gateway on the default one, at the same time under ctest.
        m_gateway = std::make_unique<StandInConsoleGateway>(QStringLiteral("127.0.32.1"));
        m_console = std::make_unique<RemoteConsoleController>();
        // A build is known by its module's digest: a cache left by an
        // earlier run would serve that run's stand-in pages.
        QDir(m_console->cacheRoot()).removeRecursively();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        quickpage::prepareEngine(*engine, m_colorScheme);
        // The real console host and a gateway for it, started by the test
        // that needs it.
        engine->rootContext()->setContextProperty(QStringLiteral("RemoteConsole"), m_console.get());
        engine->rootContext()->setContextProperty(QStringLiteral("ConsoleGateway"),
                                                  m_gateway.get());
        // Pictures of the console are saved there when it is set.
        engine->rootContext()->setContextProperty(QStringLiteral("ShotsDir"),
                                                  qEnvironmentVariable("TC_SHOTS_DIR"));
    }

    void cleanupTestCase()
    {
        m_console->close();
        QDir(m_console->cacheRoot()).removeRecursively();
    }

private:
    DesktopColorScheme m_colorScheme{false};
    std::unique_ptr<StandInConsoleGateway> m_gateway;
    std::unique_ptr<RemoteConsoleController> m_console;
};

int main(int argc, char** argv)
{
    // The web engine refuses to run as root without this; the tests run in
    // containers as root.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Set up as the program's window run does: a shared OpenGL context and
    // the OpenGL scene graph, and no web-view initialisation, so the web
    // engine is loaded by the first view these tests make.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return tcQuickTestMain(argc, argv, "tst_webviews", TC_WEBVIEW_TESTS_DIR, &setup);
}

#include "tst_webviews.moc"
