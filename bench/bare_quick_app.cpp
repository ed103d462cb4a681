// The reference for bench_startup: about the least a Qt Quick Controls
// application can be, an ApplicationWindow with one Label in the Material
// style the program uses. With TAMSELO_REPORT_FIRST_FRAME set it prints the
// program's first-frame line, measured the same way.

#include "ProcessClock.h"

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickWindow>
#include <QtQuickControls2/QQuickStyle>

#include <cstdio>
#include <ctime>
#include <unistd.h>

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

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    engine.loadData(QByteArray(kMainQml));
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    if (!qEnvironmentVariableIsEmpty("TAMSELO_REPORT_FIRST_FRAME")) {
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [] {
                std::printf("first frame swapped: %.1f ms after process start\n",
                            ProcessClock::secondsSinceProcessStart() * 1000);
                std::fflush(stdout);
            },
            static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    }
    return QGuiApplication::exec();
}
