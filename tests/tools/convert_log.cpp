// Converts one gateway log database with the real controller, for the tests
// that read the workbook back in Python: prints the result signal and leaves
// with 0 on success, 1 on an error (its text on stdout), 2 when cancelled.
#include "tools/PRAVIKSQLiteQueueToXLSController.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        QTextStream(stderr) << "usage: convert_log <database> <output.xlsx>\n";
        return 64;
    }
    PRAVIKSQLiteQueueToXLSController controller;
    QTextStream out(stdout);
    QList<int> progress;
    QObject::connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalProgress,
                     [&](int percent) { progress.append(percent); });
    const auto finish = [&](int code, const QString& text) {
        QStringList values;
        for (int p : progress)
            values.append(QString::number(p));
        out << "progress " << values.join(u',') << "\n" << text << "\n";
        out.flush();
        QMetaObject::invokeMethod(
            &app, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    };
    QObject::connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalSuccess,
                     [&] { finish(0, QStringLiteral("success")); });
    QObject::connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalError,
                     [&](const QString& error) { finish(1, QStringLiteral("error ") + error); });
    QObject::connect(&controller, &PRAVIKSQLiteQueueToXLSController::signalCancelled,
                     [&] { finish(2, QStringLiteral("cancelled")); });
    controller.start(args.at(1), args.at(2));
    return app.exec();
}
