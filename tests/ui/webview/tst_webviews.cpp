// Quick tests of the web view items and the remote console view, with the
// real platform web view: it has to be set up before the application object
// exists, which the stock test main does not allow.
#include "QuickPageSetup.h"

#include <QtCore/QByteArray>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickTest/QtQuickTest>
#include <QtQuick/QQuickWindow>
#include <QtWebView/QtWebView>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { quickpage::prepareApplication(QStringLiteral("tst_webviews")); }

    void qmlEngineAvailable(QQmlEngine* engine) { quickpage::prepareEngine(*engine, m_colorScheme); }

private:
    DesktopColorScheme m_colorScheme{false};
};

int main(int argc, char** argv)
{
    // The web engine refuses to run as root without this; the tests run in
    // containers as root.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web engine draws into the scene through OpenGL, as in the program.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QtWebView::initialize();
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "tst_webviews", TC_WEBVIEW_TESTS_DIR, &setup);
}

#include "tst_webviews.moc"
