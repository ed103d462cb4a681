#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QThread>

class PRAVIKSQLiteQueueToXLS;

// What the gateway log conversion page talks to ("PravikSqliteToXls"): starts
// one conversion at a time on its own worker thread, cancels it, and passes
// on its progress and its one result signal, once it is ready for the next.
class PRAVIKSQLiteQueueToXLSController : public QObject
{
    Q_OBJECT

public:
    explicit PRAVIKSQLiteQueueToXLSController(QObject* parent = nullptr);
    ~PRAVIKSQLiteQueueToXLSController() override;

signals:
    void signalSuccess();
    void signalCancelled();
    void signalError(QString error);
    void signalProgress(int percent);

public slots:
    void onSuccess();
    void onError(QString error);
    void onProgress(int percent);
    void start(QString filepath, QString outputFilePath);
    void stop();

private:
    void cleanup();

    QThread workerThread;
    QPointer<PRAVIKSQLiteQueueToXLS> worker;
};
