#include "ble/dfu/Updater.h"

#include "ble/dfu/BlockSteps.h"
#include "ble/dfu/BupDeviceMatch.h"
#include "ble/dfu/DfuLog.h"

#include <QtCore/QMetaEnum>

#include <algorithm>

namespace ble::dfu {

Updater::Updater(QObject* parent)
    : QObject(parent), bupFile(this),
      mSteps(std::make_unique<BlockSteps>(
          kxServiceTimer, BlockSteps::Link{
                              [this] { return kxService.data(); },
                              [this] { return deviceInBootloader(); },
                              [this] { return mState == ProcessingBlocks; },
                              [this] { return mState >= TamseloServiceAvailable; },
                              [this] { action(); },
                              [this](int progress) { setProgress(progress); },
                              [this](BleUpdaterError::Error error) { handleUpdateFinished(error); },
                              [this](BleUpdaterError::Error error) { timedOut(error); },
                              [this] { blockDone(); },
                          }))
{
    kxServiceTimer.setSingleShot(true);
    setTimeouts(Timeouts{});
    connect(&kxServiceTimer, &QTimer::timeout, this,
            [this] { timedOut(BleUpdaterError::KxServiceTimeout); });
    connect(&bupFile, &BupFile::errorChanged, this,
            [this](BupFile::Error error) { emit fileLoadedChanged(error == BupFile::NoError); });
}

Updater::~Updater()
{
    tcInfo(lcBleUpdater) << "Deconstructing DararuzUpdater";
    if (busy()) {
        // The owner is being destroyed around this member: its slots must
        // not run any more, so the update ends without signals.
        const QSignalBlocker blocker(this);
        handleUpdateFinished(BleUpdaterError::DeviceNotFound);
    }
}

void Updater::setTimeouts(const Timeouts& timeouts)
{
    kxServiceTimer.setInterval(timeouts.kxService);
    mSteps->setTimeouts(timeouts);
}

Updater::FirmwareUpdateState Updater::firmwareUpdateState() const
{
    return mSteps->step();
}

void Updater::setFileName(const QString& fileName)
{
    if (mState != Idle && mState != FileLoaded)
        return;
    blockIdx = -1;
    mSteps->forgetBlock();
    finishReported = false;
    bupFile.fromFile(fileName);
    if (!fileLoaded())
        tcCritical(lcBleUpdater) << "Error opening file " << fileName << " with error "
                                 << bupFile.errorName();
    fileTaken();
}

void Updater::setFileData(const QByteArray& data)
{
    if (mState != Idle && mState != FileLoaded)
        return;
    blockIdx = -1;
    mSteps->forgetBlock();
    finishReported = false;
    bupFile.fromBupData(data);
    if (!fileLoaded())
        tcCritical(lcBleUpdater) << "Error with bup data. Error " << bupFile.errorName();
    fileTaken();
}

void Updater::fileTaken()
{
    emit fileNameChanged(bupFile.fileName());
    if (fileLoaded()) {
        setState(FileLoaded);
        return;
    }
    tcDebug(lcBleUpdater) << "new error:" << dfuKey(BleUpdaterError::FileError);
    setError(BleUpdaterError::FileError);
    handleUpdateFinished(BleUpdaterError::FileError);
}

void Updater::setState(Updater::State state)
{
    tcDebug(lcBleUpdater) << "new state:" << dfuKey(state);
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
}

void Updater::setError(BleUpdaterError::Error error)
{
    if (mError == error)
        return;
    mError = error;
    emit errorChanged(error);
}

void Updater::setProgress(int progress)
{
    if (mProgress == progress)
        return;
    mProgress = progress;
    emit progressChanged(progress);
}

bool Updater::deviceInBootloader() const
{
    return BupDeviceMatch(kxService).inBootloader();
}

bool Updater::fileMatchesDevice() const
{
    return BupDeviceMatch(kxService).fileApplies(bupFile);
}

void Updater::start()
{
    tcDebug(lcBleUpdater) << "Starting " << dfuKey(mState);
    if (mState != FileLoaded)
        return;
    finishReported = false;
    if (!kxService) {
        tcCritical(lcBleUpdater) << "No KxService to start the update with";
        handleUpdateFinished(BleUpdaterError::NoTamseloService);
        return;
    }
    const QList<BupFileBlock*> blocks = bupFile.blocks();
    // An empty image would leave the device with no application at all.
    if (std::any_of(blocks.cbegin(), blocks.cend(),
                    [](const BupFileBlock* b) { return b->firmware.isEmpty(); })) {
        tcCritical(lcBleUpdater) << "File holds an empty image";
        handleUpdateFinished(BleUpdaterError::FileError);
        return;
    }
    if (!fileMatchesDevice()) {
        tcCritical(lcBleUpdater) << "File is not for this product";
        handleUpdateFinished(BleUpdaterError::FirmwareNotForProduct);
        return;
    }
    const bool errorChange = mError != BleUpdaterError::NoError;
    const bool stateChange = mState != WaitingForTamseloService;
    const bool progressChange = mProgress != 1;
    mError = BleUpdaterError::NoError;
    baseProgress = endProgress = 0;
    mState = WaitingForTamseloService;
    kxServiceTimer.start();
    mProgress = 1;
    if (errorChange)
        emit errorChanged(mError);
    if (stateChange)
        emit stateChanged(mState);
    if (progressChange)
        emit progressChanged(mProgress);
    action();
}

void Updater::action()
{
    for (;;) {
        const State before = mState;
        const FirmwareUpdateState stepBefore = mSteps->step();
        switch (mState) {
        case Idle:
        case FileLoaded:
            break;
        case WaitingForTamseloService:
            if (kxService && kxService->state() != BleServiceBase::Initial) {
                kxServiceTimer.stop();
                setState(TamseloServiceAvailable);
            }
            break;
        case TamseloServiceAvailable:
            chooseNextBlock();
            break;
        case ProcessingBlocks:
            mSteps->run();
            break;
        case CheckInApplication:
            handleUpdateFinished(deviceInBootloader() ? BleUpdaterError::NotInApplication
                                                      : BleUpdaterError::NoError);
            break;
        }
        tcDebug(lcBleUpdater) << "action" << dfuKey(before) << "->" << dfuKey(mState)
                              << dfuKey(stepBefore) << "->" << dfuKey(mSteps->step());
        if (mState == before)
            return;
    }
}

void Updater::chooseNextBlock()
{
    const QList<BupFileBlock*> blocks = bupFile.blocks();
    const bool firstBlock = blockIdx < 0;
    if (fileMatchesDevice()) {
        for (++blockIdx; blockIdx < blocks.size(); ++blockIdx) {
            if (!BupDeviceMatch(kxService).blockApplies(*blocks[blockIdx]))
                continue;
            baseProgress = endProgress;
            endProgress = baseProgress + (100 - baseProgress) / int(blocks.size() - blockIdx);
            mSteps->begin(blocks[blockIdx], baseProgress, endProgress, bupFile.appVersion.value);
            tcDebug(lcBleUpdater) << "getBlock. blockIdx: " << blockIdx
                                  << " BaseProgress:" << baseProgress
                                  << " EndProgress:" << endProgress;
            setState(ProcessingBlocks);
            return;
        }
    }
    // Nothing installed yet and nothing to install: ending in the check of
    // the running application would report the untouched device a success.
    if (firstBlock) {
        tcCritical(lcBleUpdater) << "No block of the file is for this device";
        handleUpdateFinished(blocks.isEmpty() ? BleUpdaterError::FileError
                                              : BleUpdaterError::FirmwareNotForProduct);
        return;
    }
    tcDebug(lcBleUpdater) << "getNextBlock done";
    mSteps->forgetBlock();
    setState(CheckInApplication);
}

void Updater::blockDone()
{
    setProgress(endProgress - 5);
    setState(WaitingForTamseloService);
    kxServiceTimer.start();
}

void Updater::handleUpdateFinished(BleUpdaterError::Error error)
{
    // A second report of the same end (a failing service whose link then
    // drops, say) would acknowledge the update twice.
    if (mState == Idle && finishReported) {
        tcDebug(lcBleUpdater) << "update already finished; not reporting" << dfuKey(error);
        return;
    }
    mSteps->stop();
    kxServiceTimer.stop();
    const bool progressChange = mProgress != 100;
    const bool errorChange = mError != error;
    const bool stateChange = mState != Idle;
    mProgress = 100;
    mError = error;
    mState = Idle;
    finishReported = true;
    if (progressChange)
        emit progressChanged(100);
    if (errorChange)
        emit errorChanged(error);
    if (stateChange)
        emit stateChanged(Idle);
    emit updateFinished(error == BleUpdaterError::NoError);
}

void Updater::setService(KxService* service)
{
    tcDebug(lcBleUpdater) << "setService, kxService:" << bool(service);
    kxService = service;
    if (service) {
        connect(service, &KxService::stateChanged, this, &Updater::kxServiceStateChanged,
                Qt::UniqueConnection);
        connect(service, &KxService::writeError, this, &Updater::kxServiceWriteError,
                Qt::UniqueConnection);
        connect(service, &KxService::startDfuWritten, mSteps.get(), &BlockSteps::startDfuWritten,
                Qt::UniqueConnection);
        if (mState == WaitingForTamseloService) {
            action();
        } else if (service->state() == BleServiceBase::Available) {
            if (mSteps->step() == WaitingForKxServiceAndBootloader)
                kxServiceStateChanged(BleServiceBase::Available);
        } else {
            tcInfo(lcBleUpdater) << "KxService not yet available. Waiting for Available";
        }
        return;
    }
    if (mState == WaitingForTamseloService) {
        action();
    } else if (mState == Idle || mState == FileLoaded) {
        tcInfo(lcBleUpdater) << "KxService not yet available. Waiting for Available";
    } else {
        tcCritical(lcBleUpdater) << "No kxService received while in update!";
        handleUpdateFinished(BleUpdaterError::NoTamseloService);
    }
}

void Updater::setService(DfuService* service)
{
    mSteps->setDfuService(service);
}

void Updater::deviceDisconnected()
{
    tcDebug(lcBleUpdater) << "device disconnected";
    kxService = nullptr;
    mSteps->linkLost();
}

void Updater::kxServiceStateChanged(KxService::State state)
{
    // A service of an earlier connection may still report on its way out.
    if (sender() && sender() != kxService.data())
        return;
    if (state == BleServiceBase::NotAvailable) {
        tcCritical(lcBleUpdater) << "Tamselo service is not available";
        handleUpdateFinished(BleUpdaterError::NoTamseloService);
        return;
    }
    if (mState == WaitingForTamseloService) {
        action();
        return;
    }
    if (mState <= WaitingForTamseloService || state != BleServiceBase::Available)
        return;
    mSteps->kxServiceAvailable();
}

void Updater::kxServiceWriteError()
{
    if (sender() && sender() != kxService.data())
        return;
    tcCritical(lcBleUpdater) << "Write error.";
    handleUpdateFinished(BleUpdaterError::WriteError);
}

void Updater::timedOut(BleUpdaterError::Error error)
{
    if (mState == Idle)
        return;
    tcCritical(lcBleUpdater) << "time-out:" << dfuKey(error);
    handleUpdateFinished(error);
}

} // namespace ble::dfu
