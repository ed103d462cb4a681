// The reference for bench_startup: about the least a Qt Quick Controls
// application can be, an ApplicationWindow with one Label in the Material
// style the program uses. With TAMSELO_REPORT_FIRST_FRAME set it prints the
// program's first-frame line, measured the same way.
//
// Built a second time with TC_BARE_WEB_VIEW, it also readies the web-view
// module before the application object: that module brings the web engine's
// libraries in while the application object is made. The program no longer
// does this at start (its web engine loads with the first web page); the
// figure shows what that saves.
//
// With "--spinner" its window is the program's size and spins a 48 px busy
// indicator where the device list has its scan spinner, until it is ended:
// the reference of bench_scan_spinner.

#include "app/startup/ProcessClock.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickWindow>
#include <QtQuickControls2/QQuickStyle>
#ifdef TC_BARE_WEB_VIEW
#include <QtCore/QCoreApplication>
#include <QtQuick/QSGRendererInterface>
#include <QtWebView/QtWebView>
#endif

namespace {

const char kMainQml[] = R"(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1024
    height: 720
    visible: true
    title: "bare"

    Label {
        anchors.centerIn: parent
        text: "Hello"
    }
}
)";

const char kSpinnerQml[] = R"(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 800
    height: 600
    visible: true
    title: "bare"

    BusyIndicator {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 48
        height: 48
        running: true
    }
}
)";

} // namespace

int main(int argc, char* argv[])
{
#ifdef TC_BARE_WEB_VIEW
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QtWebView::initialize();
#endif
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    const bool spinner = QGuiApplication::arguments().contains(QStringLiteral("--spinner"));
    engine.loadData(QByteArray(spinner ? kSpinnerQml : kMainQml));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    if (!qEnvironmentVariableIsEmpty("TAMSELO_REPORT_FIRST_FRAME")) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] { ProcessClock::reportFirstFrame("TAMSELO_REPORT_FIRST_FRAME"); },
            static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    }
    return QGuiApplication::exec();
}
