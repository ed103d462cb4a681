#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

// What the gateway log conversion page talks to ("PravikSqliteToXls") in the
// program: the signals and slots of PRAVIKSQLiteQueueToXLSController, which
// it loads from the converter's plugin with the first start() and passes
// everything on to.
class LogConverterHandle : public QObject
{
    Q_OBJECT

public:
    explicit LogConverterHandle(QObject* parent = nullptr);

signals:
    void signalSuccess();
    void signalCancelled();
    void signalError(QString error);
    void signalProgress(int percent);

public slots:
    void start(QString filepath, QString outputFilePath);
    void stop();

private:
    // The plugin's controller, a child; null until the first start().
    QObject* mController = nullptr;
};
