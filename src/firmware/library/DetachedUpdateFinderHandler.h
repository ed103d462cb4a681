#pragma once

#include "firmware/finders/DupUpdateFinder.h"
#include "firmware/finders/EvcsUpdateFinder.h"
#include "firmware/finders/UpdateFinder.h"
#include "firmware/finders/VupUpdateFinder.h"
#include "firmware/finders/XupUpdateFinder.h"
#include "firmware/library/FirmwarePaths.h"
#include "kxbusupdater/VffUpdateFinder.h"

#include <QtCore/QObject>
#include <QtCore/QThread>

#include <functional>
#include <memory>

// Owns the update finders and re-indexes them on the finder thread whenever
// the firmware library reports its folders. The finders keep the GUI
// thread's affinity: their tables are read there, and each swaps a new
// table in whole.
class DetachedUpdateFinderWorker : public QObject
{
    Q_OBJECT
public:
    explicit DetachedUpdateFinderWorker(QString applicationFolder, QObject* parent = nullptr);

    void setMandatoryUpdateDecider(const UpdateFinderBase::Decider& decider);
    // From any thread: a running re-index ends at its next file.
    void cancel();
    // The files lying directly in the application's folder, for a run that
    // has no firmware library to report its folders.
    void indexApplicationFolder();

    // The .vff and .vup finders describe single files and are never indexed.
    VffUpdateFinder vffUpdateFinder;
    VupUpdateFinder vupUpdateFinder;
    DupUpdateFinder dupUpdateFinder;
    XupUpdateFinder_Qt xupUpdateFinder;
    EvcsUpdateFinder evcsUpdateFinder;
    UpdateFinder bleUpdateFinder;

public slots:
    void stop() {}
    void setFirmwarePaths(FirmwarePaths paths);

private:
    // Gives each finder whose entry in `folders` is not empty the path list
    // `infos` makes of it; the others keep their tables.
    void index(const FirmwarePaths& folders,
               const std::function<QList<UpdateFinderBase::PathInfo>(const QString&)>& infos);

    const QString applicationFolder;
};

class DetachedUpdateFinderHandler : public QObject
{
    Q_OBJECT
public:
    // How long quitting waits for a re-index to give up.
    static constexpr int QuitWaitMs = 5000;

    explicit DetachedUpdateFinderHandler(QString applicationFolder, QObject* parent = nullptr);
    ~DetachedUpdateFinderHandler() override;

    void setFirmwarePaths(const FirmwarePaths& paths);
    void setMandatoryUpdateDecider(const UpdateFinderBase::Decider& decider);
    // Queues the worker's indexApplicationFolder(); ignored once stopped.
    void indexApplicationFolder();
    void stop();

    VffUpdateFinder* getVffUpdateFinder() const { return &mWorker->vffUpdateFinder; }
    VupUpdateFinder* getVupUpdateFinder() const { return &mWorker->vupUpdateFinder; }
    DupUpdateFinder* getDupUpdateFinder() const { return &mWorker->dupUpdateFinder; }
    XupUpdateFinder_Qt* getXupUpdateFinder() const { return &mWorker->xupUpdateFinder; }
    EvcsUpdateFinder* getEvcsUpdateFinder() const { return &mWorker->evcsUpdateFinder; }
    UpdateFinder* getBleUpdateFinder() const { return &mWorker->bleUpdateFinder; }

private:
    // Heap-held so that a thread which does not stop in time can be left
    // to finish and delete itself instead of blocking the quit.
    QThread* mThread = nullptr;
    DetachedUpdateFinderWorker* mWorker = nullptr;
    bool mStopped = false;
};
