#include "ble/dfu/Updater.h"

#include "ble/dfu/BupDeviceMatch.h"
#include "ble/dfu/DfuLog.h"

#include <QtCore/QMetaEnum>

#include <algorithm>

namespace ble::dfu {

Updater::Updater(QObject* parent) : QObject(parent), bupFile(this)
{
    for (QTimer* t : {&startDfuWrittenTimer, &disconnectedTimer, &kxServiceTimer, &dfuServiceTimer,
                      &responseTimer, &shortResponseTimer})
        t->setSingleShot(true);
    setTimeouts(Timeouts{});
    const std::pair<QTimer*, BleUpdaterError::Error> waits[] = {
        {&startDfuWrittenTimer, BleUpdaterError::StartDfuWrittenTimeout},
        {&disconnectedTimer, BleUpdaterError::NoDisconnect},
        {&kxServiceTimer, BleUpdaterError::KxServiceTimeout},
        {&dfuServiceTimer, BleUpdaterError::DfuServiceTimeout},
        {&responseTimer, BleUpdaterError::ResponseTimeout},
    };
    for (const auto& [timer, error] : waits)
        connect(timer, &QTimer::timeout, this, [this, error = error] { timedOut(error); });
    connect(&shortResponseTimer, &QTimer::timeout, this, [this] {
        tcCritical(lcBleUpdater) << "No response for too long. Sending next packets";
        action();
    });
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
    startDfuWrittenTimer.setInterval(timeouts.startDfuWritten);
    disconnectedTimer.setInterval(timeouts.disconnected);
    kxServiceTimer.setInterval(timeouts.kxService);
    dfuServiceTimer.setInterval(timeouts.dfuService);
    responseTimer.setInterval(timeouts.response);
    shortResponseTimer.setInterval(timeouts.shortResponse);
}

void Updater::setFileName(const QString& fileName)
{
    if (mState != Idle && mState != FileLoaded)
        return;
    blockIdx = -1;
    currentBlock = nullptr;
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
    currentBlock = nullptr;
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

void Updater::setFirmwareUpdateState(FirmwareUpdateState state)
{
    mFirmwareUpdateState = state;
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
        const FirmwareUpdateState stepBefore = mFirmwareUpdateState;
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
            firmwareUpdateAction();
            break;
        case CheckInApplication:
            handleUpdateFinished(deviceInBootloader() ? BleUpdaterError::NotInApplication
                                                      : BleUpdaterError::NoError);
            break;
        }
        tcDebug(lcBleUpdater) << "action" << dfuKey(before) << "->" << dfuKey(mState)
                              << dfuKey(stepBefore) << "->" << dfuKey(mFirmwareUpdateState);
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
            currentBlock = blocks[blockIdx];
            setFirmwareUpdateState(FirmwareUpdateIdle);
            baseProgress = endProgress;
            endProgress = baseProgress + (100 - baseProgress) / int(blocks.size() - blockIdx);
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
    currentBlock = nullptr;
    setState(CheckInApplication);
}

void Updater::handleUpdateFinished(BleUpdaterError::Error error)
{
    // A second report of the same end (a failing service whose link then
    // drops, say) would acknowledge the update twice.
    if (mState == Idle && finishReported) {
        tcDebug(lcBleUpdater) << "update already finished; not reporting" << dfuKey(error);
        return;
    }
    setFirmwareUpdateState(FirmwareUpdateIdle);
    stopTimers();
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

void Updater::stopTimers()
{
    for (QTimer* t : {&startDfuWrittenTimer, &disconnectedTimer, &kxServiceTimer, &dfuServiceTimer,
                      &responseTimer, &shortResponseTimer})
        t->stop();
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
        connect(service, &KxService::startDfuWritten, this, &Updater::kxServiceStartDfuWritten,
                Qt::UniqueConnection);
        if (mState == WaitingForTamseloService) {
            action();
        } else if (service->state() == BleServiceBase::Available) {
            if (mFirmwareUpdateState == WaitingForKxServiceAndBootloader)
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
    tcDebug(lcBleUpdater) << "setService, dfuService:" << bool(service);
    dfuService = service;
    if (service) {
        connect(service, &DfuService::activateNotify, this, &Updater::dfuActivateNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::dataNotify, this, &Updater::dfuDataNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::general, this, &Updater::dfuGeneral, Qt::UniqueConnection);
        connect(service, &DfuService::resetNotify, this, &Updater::dfuResetNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::runNotify, this, &Updater::dfuRunNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::startNotify, this, &Updater::dfuStartNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::validateNotify, this, &Updater::dfuValidateNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::stateChanged, this, &Updater::dfuServiceStateChanged,
                Qt::UniqueConnection);
        if (mFirmwareUpdateState == WaitingForDfuServiceAvailable) {
            tcInfo(lcBleUpdater) << "DfuService not yet available. Waiting for Available";
            if (service->state() == BleServiceBase::Available) {
                setFirmwareUpdateState(DfuServiceAvailable);
                action();
            }
        }
        return;
    }
    if (mState < TamseloServiceAvailable)
        return;
    // Before the device has restarted into its boot loader it runs its
    // application, which has no such service (the next block of a file
    // starts that way): only the boot-loader steps need it.
    if (mFirmwareUpdateState < WaitingForDfuServiceAvailable || mFirmwareUpdateState > RunAcked) {
        tcDebug(lcBleUpdater) << "No dfuService received but we are already waiting for "
                                 "disconnected, so wait for that";
        return;
    }
    tcCritical(lcBleUpdater) << "No dfuService received while in update! Update finished!";
    handleUpdateFinished(BleUpdaterError::NoDfuService);
}

void Updater::deviceDisconnected()
{
    tcDebug(lcBleUpdater) << "device disconnected";
    kxService = nullptr;
    dfuService = nullptr;
    startDfuWrittenTimer.stop();
    disconnectedTimer.stop();
    responseTimer.stop();
    shortResponseTimer.stop();
    switch (mFirmwareUpdateState) {
    case FirmwareUpdateIdle:
        return;
    case WaitingForDisconnected2:
        setFirmwareUpdateState(Disconnected2);
        action();
        return;
    case WaitingForStartDfuWritten:
        tcInfo(lcBleUpdater)
            << "We got a disconnected before the startDfuWritten ack... Continuing "
               "like nothing happened.";
        setFirmwareUpdateState(Disconnected);
        action();
        return;
    case WaitingForDisconnected1:
    case Disconnected:
    case WaitingForKxServiceAndBootloader:
    case KxServiceAndBootloader:
    case WaitingForDfuServiceAvailable:
        setFirmwareUpdateState(Disconnected);
        action();
        return;
    default:
        tcCritical(lcBleUpdater) << "Unexpected disconnection.";
        handleUpdateFinished(BleUpdaterError::UnexpectedDisconnect);
        return;
    }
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
    if (mState <= WaitingForTamseloService || state != BleServiceBase::Available ||
        mFirmwareUpdateState != WaitingForKxServiceAndBootloader)
        return;
    if (deviceInBootloader()) {
        setFirmwareUpdateState(KxServiceAndBootloader);
        action();
        return;
    }
    tcWarning(lcBleUpdater) << "Not in bootloader while we should.";
    handleUpdateFinished(BleUpdaterError::NotInBootloader);
}

void Updater::kxServiceWriteError()
{
    if (sender() && sender() != kxService.data())
        return;
    tcCritical(lcBleUpdater) << "Write error.";
    handleUpdateFinished(BleUpdaterError::WriteError);
}

void Updater::kxServiceStartDfuWritten(bool dummy)
{
    tcDebug(lcBleUpdater) << "StartDfu written:" << (dummy ? "true" : "false");
    startDfuWrittenTimer.stop();
    if (mState != ProcessingBlocks)
        return;
    if (dummy && mFirmwareUpdateState == WaitingForDummyDfuWritten)
        setFirmwareUpdateState(StartingDfu);
    else
        setFirmwareUpdateState(WaitingForDisconnected1);
    action();
}

void Updater::dfuServiceStateChanged(DfuService::State newState)
{
    if (sender() && sender() != dfuService.data())
        return;
    if (newState == BleServiceBase::Available &&
        mFirmwareUpdateState == WaitingForDfuServiceAvailable) {
        setFirmwareUpdateState(DfuServiceAvailable);
        action();
    }
}

bool Updater::dfuStatusOk(DfuService::Status status)
{
    if (status == DfuService::Status::Succes)
        return true;
    const int code = std::min(BleUpdaterError::DfuStatusBase + int(status), 255);
    tcCritical(lcBleUpdater) << "boot loader status" << int(status);
    handleUpdateFinished(BleUpdaterError::Error(code));
    return false;
}

void Updater::dfuGeneral(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuGeneral. status:" << int(stat);
    if (mState == ProcessingBlocks)
        dfuStatusOk(stat);
}

void Updater::dfuStartNotify(DfuService::Status status, quint8 packets, quint8 packetSize)
{
    tcDebug(lcBleUpdater) << "dfuStartNotify. status:" << int(status) << packets << packetSize;
    if (mState != ProcessingBlocks)
        return;
    responseTimer.stop();
    if (!dfuStatusOk(status))
        return;
    transfer.setPacketing(packets, packetSize);
    setFirmwareUpdateState(UpdateStarted);
    action();
}

void Updater::dfuDataNotify(DfuService::Status status, quint32 count)
{
    tcDebug(lcBleUpdater) << "dfuDataNotify. status:" << int(status) << " bytesReceived:" << count;
    // A receipt outside the transfer would send the image's end requests again.
    if (mState != ProcessingBlocks ||
        (mFirmwareUpdateState != PacketsSent && mFirmwareUpdateState != PacketsNotified))
        return;
    responseTimer.stop();
    shortResponseTimer.stop();
    if (!dfuStatusOk(status))
        return;
    transfer.received(count);
    setFirmwareUpdateState(PacketsNotified);
    action();
}

void Updater::dfuAnswered(DfuService::Status status, FirmwareUpdateState next)
{
    if (mState != ProcessingBlocks)
        return;
    responseTimer.stop();
    if (!dfuStatusOk(status))
        return;
    setFirmwareUpdateState(next);
    action();
}

void Updater::dfuValidateNotify(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuValidateNotify. status:" << int(stat);
    dfuAnswered(stat, ValidateAcked);
}

void Updater::dfuActivateNotify(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuActivateNotify. status:" << int(stat);
    dfuAnswered(stat, ActivateAcked);
}

void Updater::dfuRunNotify(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuRunNotify. status:" << int(stat);
    dfuAnswered(stat, RunAcked);
}

void Updater::dfuResetNotify(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuResetNotify. status:" << int(stat);
    dfuAnswered(stat, mFirmwareUpdateState);
}

void Updater::timedOut(BleUpdaterError::Error error)
{
    if (mState == Idle)
        return;
    tcCritical(lcBleUpdater) << "time-out:" << dfuKey(error);
    handleUpdateFinished(error);
}

} // namespace ble::dfu
