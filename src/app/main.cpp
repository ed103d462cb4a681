#include "LogHandler.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QUrl>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuickControls2/QQuickStyle>
#include <QtWidgets/QApplication>

Q_IMPORT_QML_PLUGIN(qmlPlugin)

int main(int argc, char* argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("Tamselo Energy"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("tamselo.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Tamselo Connect"));
    LogHandler::instance();
    QLoggingCategory::setFilterRules(QStringLiteral("qt.bluetooth*=true"));

    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));

    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    return app.exec();
}
