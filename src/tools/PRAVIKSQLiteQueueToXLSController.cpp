#include "tools/PRAVIKSQLiteQueueToXLSController.h"

#include "tools/PRAVIKSQLiteQueueToXLS.h"
#include "tools/PRAVIKSQLiteQueueToXLSExceptions.h"
#include "tools/ToolsLog.h"

#include <QtCore/QCoreApplication>

using namespace PRAVIKSQLiteQueueToXLSExceptions;

PRAVIKSQLiteQueueToXLSController::PRAVIKSQLiteQueueToXLSController(QObject* parent)
    : QObject(parent)
{
    // A conversion still running at exit is cancelled, so that neither a
    // half-written workbook nor a running thread outlives the program.
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &PRAVIKSQLiteQueueToXLSController::stop);
}

PRAVIKSQLiteQueueToXLSController::~PRAVIKSQLiteQueueToXLSController()
{
    stop();
    cleanup();
}

// Each result is passed on only after the thread has ended, in the same
// delivery: whoever hears it may start the next conversion at once.
void PRAVIKSQLiteQueueToXLSController::onSuccess()
{
    cleanup();
    emit signalSuccess();
}

void PRAVIKSQLiteQueueToXLSController::onError(QString error)
{
    cleanup();
    emit signalError(error);
}

void PRAVIKSQLiteQueueToXLSController::onProgress(int percent)
{
    qCDebug(lcKxTools) << "Decoding Sqlite progress: " << percent;
}

void PRAVIKSQLiteQueueToXLSController::start(QString filepath, QString outputFilePath)
{
    if (workerThread.isRunning()) {
        // The running conversion goes on and reports by itself.
        emit signalError(
            PRAVIKSQLiteQueueToXLS::tr("Starting thread with an already active thread."));
        return;
    }
    PRAVIKSQLiteQueueToXLS* next = nullptr;
    try {
        next = new PRAVIKSQLiteQueueToXLS();
        worker = next;
        connect(&workerThread, &QThread::finished, next, &QObject::deleteLater);
        // One connection per result: a second one, forwarding it apart from
        // the clean-up, could be delivered before the clean-up is even posted.
        connect(next, &PRAVIKSQLiteQueueToXLS::signalSuccess, this,
                &PRAVIKSQLiteQueueToXLSController::onSuccess);
        connect(next, &PRAVIKSQLiteQueueToXLS::signalError, this,
                &PRAVIKSQLiteQueueToXLSController::onError);
        connect(next, &PRAVIKSQLiteQueueToXLS::signalProgress, this,
                &PRAVIKSQLiteQueueToXLSController::onProgress);
        connect(next, &PRAVIKSQLiteQueueToXLS::signalProgress, this,
                &PRAVIKSQLiteQueueToXLSController::signalProgress);
        // A cancel is only heard after stop() has ended the thread.
        connect(next, &PRAVIKSQLiteQueueToXLS::signalCancelled, this,
                &PRAVIKSQLiteQueueToXLSController::signalCancelled);
        next->setXLSXOutputFile(outputFilePath);
        next->openDatabaseFile(filepath);
        next->moveToThread(&workerThread);
        // Run from the thread's start, before its event loop: a stop() that
        // comes before the conversion begins still finds it, so the package
        // is removed and signalCancelled follows.
        connect(&workerThread, &QThread::started, next, &PRAVIKSQLiteQueueToXLS::doWork);
        workerThread.start(QThread::InheritPriority);
    } catch (const AnnotatedException& e) {
        if (next) {
            next->removeOutput();
            next->deleteLater();
        }
        cleanup();
        emit signalError(e.toString());
    }
}

void PRAVIKSQLiteQueueToXLSController::stop()
{
    if (!worker)
        return;
    worker->doCancel();
    if (workerThread.isRunning()) {
        worker->deleteLater();
        cleanup();
    }
}

void PRAVIKSQLiteQueueToXLSController::cleanup()
{
    workerThread.quit();
    workerThread.wait();
}
