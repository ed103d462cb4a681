#include "firmware/library/DetachedUpdateFinderHandler.h"

#include "firmware/formats/FirmwareLog.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>

DetachedUpdateFinderWorker::DetachedUpdateFinderWorker(QString folder, QObject* parent)
    : QObject(parent), applicationFolder(std::move(folder))
{
    tcDebug(lcDetachedFinder) << "DetachedUpdateFinderWorker"
                              << "constructed"
                              << "|" << applicationFolder;
}

void DetachedUpdateFinderWorker::setMandatoryUpdateDecider(const UpdateFinderBase::Decider& decider)
{
    tcDebug(lcDetachedFinder) << "setMandatoryUpdateDecider";
    dupUpdateFinder.mandatoryUpdateDecider = decider;
    xupUpdateFinder.mandatoryUpdateDecider = decider;
    evcsUpdateFinder.mandatoryUpdateDecider = decider;
    bleUpdateFinder.mandatoryUpdateDecider = decider;
}

void DetachedUpdateFinderWorker::cancel()
{
    dupUpdateFinder.cancelIndexing();
    xupUpdateFinder.cancelIndexing();
    evcsUpdateFinder.cancelIndexing();
    bleUpdateFinder.cancelIndexing();
}

void DetachedUpdateFinderWorker::setFirmwarePaths(FirmwarePaths paths)
{
    QElapsedTimer timer;
    timer.start();
    tcDebug(lcDetachedFinder) << "Setting firmware paths";
    index(paths, [this](const QString& folder) {
        return QList<UpdateFinderBase::PathInfo>{{folder, true, true},
                                                 {applicationFolder, false, false}};
    });
    tcDebug(lcDetachedFinder) << "Setting firmware paths took" << timer.elapsed() << "ms";
}

void DetachedUpdateFinderWorker::indexApplicationFolder()
{
    tcDebug(lcDetachedFinder) << "Indexing the application folder only" << applicationFolder;
    FirmwarePaths folders;
    folders.dupFolder = folders.xupFolder = folders.evcsFolder = folders.bleFolder =
        applicationFolder;
    index(folders, [](const QString& folder) {
        return QList<UpdateFinderBase::PathInfo>{{folder, false, false}};
    });
}

void DetachedUpdateFinderWorker::index(
    const FirmwarePaths& folders,
    const std::function<QList<UpdateFinderBase::PathInfo>(const QString&)>& infos)
{
    if (!folders.dupFolder.isEmpty())
        dupUpdateFinder.setPathInfos(infos(folders.dupFolder));
    if (!folders.xupFolder.isEmpty())
        xupUpdateFinder.setPathInfos(infos(folders.xupFolder));
    if (!folders.evcsFolder.isEmpty())
        evcsUpdateFinder.setPathInfos(infos(folders.evcsFolder));
    if (!folders.bleFolder.isEmpty())
        bleUpdateFinder.setPathInfos(infos(folders.bleFolder));
}

DetachedUpdateFinderHandler::DetachedUpdateFinderHandler(QString applicationFolder, QObject* parent)
    : QObject(parent), mThread(new QThread)
{
    mWorker = new DetachedUpdateFinderWorker(applicationFolder);
    tcDebug(lcDetachedFinderHandler) << "DetachedUpdateFinderHandler"
                                     << "constructed"
                                     << "|" << applicationFolder;
    qRegisterMetaType<FirmwarePaths>("FirmwarePaths");
    connect(mThread, &QThread::finished, mWorker, &QObject::deleteLater);
    mWorker->moveToThread(mThread);
    mThread->start(QThread::LowPriority);
}

DetachedUpdateFinderHandler::~DetachedUpdateFinderHandler()
{
    stop();
    mWorker->cancel();
    mThread->quit();
    if (mThread->wait(QuitWaitMs)) {
        delete mThread;
        return;
    }
    // A file read that does not return: leave thread and worker to end on
    // their own rather than block the quit.
    tcWarning(lcDetachedFinderHandler) << "finder thread did not stop in time";
    connect(mThread, &QThread::finished, mThread, &QObject::deleteLater);
}

void DetachedUpdateFinderHandler::setFirmwarePaths(const FirmwarePaths& paths)
{
    if (mStopped)
        return;
    DetachedUpdateFinderWorker* worker = mWorker;
    QMetaObject::invokeMethod(
        worker, [worker, paths] { worker->setFirmwarePaths(paths); }, Qt::QueuedConnection);
}

void DetachedUpdateFinderHandler::setMandatoryUpdateDecider(
    const UpdateFinderBase::Decider& decider)
{
    mWorker->setMandatoryUpdateDecider(decider);
}

void DetachedUpdateFinderHandler::indexApplicationFolder()
{
    if (mStopped)
        return;
    QMetaObject::invokeMethod(mWorker, &DetachedUpdateFinderWorker::indexApplicationFolder,
                              Qt::QueuedConnection);
}

void DetachedUpdateFinderHandler::stop()
{
    tcDebug(lcDetachedFinderHandler) << "stop";
    // Later reports of the firmware library no longer reach the worker.
    mStopped = true;
    QMetaObject::invokeMethod(mWorker, &DetachedUpdateFinderWorker::stop, Qt::QueuedConnection);
}
