#include "ble/dfu/BlockSteps.h"

#include "ble/dfu/DfuLog.h"

#include <algorithm>
#include <utility>

namespace ble::dfu {

BlockSteps::BlockSteps(QTimer& kxServiceWait, Link link)
    : mKxServiceWait(kxServiceWait), mLink(std::move(link))
{
    for (QTimer* t : {&mStartDfuWrittenTimer, &mDisconnectedTimer, &mDfuServiceTimer,
                      &mResponseTimer, &mShortResponseTimer})
        t->setSingleShot(true);
    const std::pair<QTimer*, BleUpdaterError::Error> waits[] = {
        {&mStartDfuWrittenTimer, BleUpdaterError::StartDfuWrittenTimeout},
        {&mDisconnectedTimer, BleUpdaterError::NoDisconnect},
        {&mDfuServiceTimer, BleUpdaterError::DfuServiceTimeout},
        {&mResponseTimer, BleUpdaterError::ResponseTimeout},
    };
    for (const auto& [timer, error] : waits)
        connect(timer, &QTimer::timeout, this, [this, error = error] { mLink.timedOut(error); });
    connect(&mShortResponseTimer, &QTimer::timeout, this, [this] {
        tcCritical(lcBleUpdater) << "No response for too long. Sending next packets";
        mLink.action();
    });
}

void BlockSteps::setTimeouts(const Updater::Timeouts& timeouts)
{
    mStartDfuWrittenTimer.setInterval(timeouts.startDfuWritten);
    mDisconnectedTimer.setInterval(timeouts.disconnected);
    mDfuServiceTimer.setInterval(timeouts.dfuService);
    mResponseTimer.setInterval(timeouts.response);
    mShortResponseTimer.setInterval(timeouts.shortResponse);
}

void BlockSteps::begin(BupFileBlock* block, int base, int end, quint32 appVersion)
{
    mBlock = block;
    mBase = base;
    mEnd = end;
    mAppVersion = appVersion;
    mStep = Updater::FirmwareUpdateIdle;
}

void BlockSteps::stop()
{
    mStep = Updater::FirmwareUpdateIdle;
    for (QTimer* t : {&mStartDfuWrittenTimer, &mDisconnectedTimer, &mDfuServiceTimer,
                      &mResponseTimer, &mShortResponseTimer})
        t->stop();
}

void BlockSteps::continueWith(Step step)
{
    mStep = step;
    mLink.action();
}

void BlockSteps::run()
{
    for (;;) {
        const Step before = mStep;
        tcDebug(lcBleUpdater) << "firmwareUpdateAction. old state: " << dfuKey(before);
        if (!runStep())
            return; // the update ended
        tcDebug(lcBleUpdater) << "firmwareUpdateAction. new state: " << dfuKey(mStep);
        if (mStep == before)
            break;
    }
    if (mStep != Updater::FirmwareUpdateDone)
        return;
    mStep = Updater::FirmwareUpdateIdle;
    mBlock = nullptr;
    mLink.blockDone();
}

bool BlockSteps::runStep()
{
    const int base = mBase;
    const int end = mEnd;
    // The steps that write need their service; without it the update ends.
    auto needKx = [this] {
        if (mLink.kxService())
            return true;
        mLink.finish(BleUpdaterError::NoTamseloService);
        return false;
    };
    auto needDfu = [this] {
        if (mDfuService && mBlock)
            return true;
        mLink.finish(BleUpdaterError::NoDfuService);
        return false;
    };
    switch (mStep) {
    case Updater::FirmwareUpdateIdle:
        mStep = Updater::SendDummyDfu;
        break;
    case Updater::SendDummyDfu:
    case Updater::StartingDfu: {
        if (mLink.inBootloader()) {
            mStep = Updater::KxServiceAndBootloader;
            break;
        }
        if (!needKx())
            return false;
        const bool dummy = mStep == Updater::SendDummyDfu;
        mStartDfuWrittenTimer.start();
        mLink.kxService()->startDfu(dummy);
        mStep = dummy ? Updater::WaitingForDummyDfuWritten : Updater::WaitingForStartDfuWritten;
        break;
    }
    case Updater::WaitingForDummyDfuWritten:
        mLink.progress(base + 1);
        break;
    case Updater::WaitingForStartDfuWritten:
        mLink.progress(base + 2);
        break;
    case Updater::WaitingForDisconnected1:
        mLink.progress(base + 3);
        mDisconnectedTimer.start();
        break;
    case Updater::Disconnected:
        if (const KxService* kx = mLink.kxService();
            kx && kx->state() == BleServiceBase::Available) {
            mStep = Updater::KxServiceAndBootloader;
        } else {
            mStep = Updater::WaitingForKxServiceAndBootloader;
            if (!mKxServiceWait.isActive())
                mKxServiceWait.start();
        }
        break;
    case Updater::WaitingForKxServiceAndBootloader:
        mLink.progress(base + 4);
        break;
    case Updater::KxServiceAndBootloader:
        mLink.progress(base + 5);
        mKxServiceWait.stop();
        if (mDfuService && mDfuService->state() == BleServiceBase::Available) {
            mStep = Updater::DfuServiceAvailable;
        } else {
            mStep = Updater::WaitingForDfuServiceAvailable;
            mDfuServiceTimer.start();
        }
        break;
    case Updater::WaitingForDfuServiceAvailable:
        mLink.progress(base + 6);
        break;
    case Updater::DfuServiceAvailable:
        mLink.progress(base + 7);
        mDfuServiceTimer.stop();
        mStep = Updater::StartingUpdate;
        break;
    case Updater::StartingUpdate:
        mLink.progress(base + 8);
        if (!needDfu())
            return false;
        mTransfer.begin(&mBlock->firmware);
        mResponseTimer.start();
        mDfuService->writeCharacteristic(mDfuService->control,
                                         DfuService::startRequest(quint32(mTransfer.size())));
        break;
    case Updater::UpdateStarted:
        mLink.progress(base + 9);
        mStep = Updater::SendingPackets;
        break;
    case Updater::SendingPackets:
        if (!needDfu())
            return false;
        sendPackets(1);
        mStep = Updater::PacketsSent;
        mLink.progress(base + 10);
        break;
    case Updater::PacketsSent:
        break;
    case Updater::PacketsNotified: {
        int span = end - base - 25;
        if (span < 0)
            span = 15;
        mLink.progress(base + 10 + mTransfer.share(span));
        if (!mTransfer.complete()) {
            if (!needDfu())
                return false;
            sendPackets(0);
        } else {
            mStep = Updater::SendValidate;
        }
        break;
    }
    case Updater::SendValidate:
        mLink.progress(end - 14);
        if (!needDfu())
            return false;
        mResponseTimer.start();
        mDfuService->writeCharacteristic(mDfuService->control,
                                         DfuService::validateRequest(mTransfer.crc()));
        break;
    case Updater::ValidateAcked:
        mLink.progress(end - 13);
        mStep = Updater::SendActivate;
        break;
    case Updater::SendActivate:
        mLink.progress(end - 12);
        if (!needDfu())
            return false;
        mResponseTimer.start();
        mDfuService->writeCharacteristic(mDfuService->control,
                                         DfuService::activateRequest(mAppVersion));
        break;
    case Updater::ActivateAcked:
        mLink.progress(end - 11);
        mStep = Updater::SendRun;
        break;
    case Updater::SendRun:
        mLink.progress(end - 10);
        if (!needDfu())
            return false;
        mResponseTimer.start();
        mDfuService->writeCharacteristic(mDfuService->control, DfuService::runRequest());
        break;
    case Updater::RunAcked:
        mLink.progress(end - 9);
        mStep = Updater::WaitingForDisconnected2;
        mDisconnectedTimer.start();
        break;
    case Updater::WaitingForDisconnected2:
        mLink.progress(end - 8);
        break;
    case Updater::Disconnected2:
        mLink.progress(end - 7);
        mStep = Updater::FirmwareUpdateDone;
        break;
    case Updater::FirmwareUpdateDone:
        mLink.progress(end - 6);
        break;
    }
    return mLink.processing();
}

void BlockSteps::sendPackets(int extra)
{
    if (!mBlock || !mDfuService)
        return;
    const bool more = mTransfer.sendBurst(*mDfuService, extra);
    mResponseTimer.start();
    if (more)
        mShortResponseTimer.start();
}

void BlockSteps::setDfuService(DfuService* service)
{
    tcDebug(lcBleUpdater) << "setService, dfuService:" << bool(service);
    mDfuService = service;
    if (service) {
        connect(service, &DfuService::activateNotify, this, &BlockSteps::dfuActivateNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::dataNotify, this, &BlockSteps::dfuDataNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::general, this, &BlockSteps::dfuGeneral, Qt::UniqueConnection);
        connect(service, &DfuService::resetNotify, this, &BlockSteps::dfuResetNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::runNotify, this, &BlockSteps::dfuRunNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::startNotify, this, &BlockSteps::dfuStartNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::validateNotify, this, &BlockSteps::dfuValidateNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::stateChanged, this, &BlockSteps::dfuServiceStateChanged,
                Qt::UniqueConnection);
        if (mStep == Updater::WaitingForDfuServiceAvailable) {
            tcInfo(lcBleUpdater) << "DfuService not yet available. Waiting for Available";
            if (service->state() == BleServiceBase::Available)
                continueWith(Updater::DfuServiceAvailable);
        }
        return;
    }
    if (!mLink.started())
        return;
    // Before the device has restarted into its boot loader it runs its
    // application, which has no such service (the next block of a file
    // starts that way): only the boot-loader steps need it.
    if (mStep < Updater::WaitingForDfuServiceAvailable || mStep > Updater::RunAcked) {
        tcDebug(lcBleUpdater) << "No dfuService received but we are already waiting for "
                                 "disconnected, so wait for that";
        return;
    }
    tcCritical(lcBleUpdater) << "No dfuService received while in update! Update finished!";
    mLink.finish(BleUpdaterError::NoDfuService);
}

void BlockSteps::linkLost()
{
    mDfuService = nullptr;
    mStartDfuWrittenTimer.stop();
    mDisconnectedTimer.stop();
    mResponseTimer.stop();
    mShortResponseTimer.stop();
    switch (mStep) {
    case Updater::FirmwareUpdateIdle:
        return;
    case Updater::WaitingForDisconnected2:
        continueWith(Updater::Disconnected2);
        return;
    case Updater::WaitingForStartDfuWritten:
        tcInfo(lcBleUpdater)
            << "We got a disconnected before the startDfuWritten ack... Continuing "
               "like nothing happened.";
        continueWith(Updater::Disconnected);
        return;
    case Updater::WaitingForDisconnected1:
    case Updater::Disconnected:
    case Updater::WaitingForKxServiceAndBootloader:
    case Updater::KxServiceAndBootloader:
    case Updater::WaitingForDfuServiceAvailable:
        continueWith(Updater::Disconnected);
        return;
    default:
        tcCritical(lcBleUpdater) << "Unexpected disconnection.";
        mLink.finish(BleUpdaterError::UnexpectedDisconnect);
        return;
    }
}

void BlockSteps::kxServiceAvailable()
{
    if (mStep != Updater::WaitingForKxServiceAndBootloader)
        return;
    if (mLink.inBootloader()) {
        continueWith(Updater::KxServiceAndBootloader);
        return;
    }
    tcWarning(lcBleUpdater) << "Not in bootloader while we should.";
    mLink.finish(BleUpdaterError::NotInBootloader);
}

void BlockSteps::startDfuWritten(bool dummy)
{
    tcDebug(lcBleUpdater) << "StartDfu written:" << (dummy ? "true" : "false");
    mStartDfuWrittenTimer.stop();
    if (!mLink.processing())
        return;
    if (dummy && mStep == Updater::WaitingForDummyDfuWritten)
        continueWith(Updater::StartingDfu);
    else
        continueWith(Updater::WaitingForDisconnected1);
}

void BlockSteps::dfuServiceStateChanged(DfuService::State newState)
{
    if (sender() && sender() != mDfuService.data())
        return;
    if (newState == BleServiceBase::Available && mStep == Updater::WaitingForDfuServiceAvailable)
        continueWith(Updater::DfuServiceAvailable);
}

bool BlockSteps::statusOk(DfuService::Status status)
{
    if (status == DfuService::Status::Succes)
        return true;
    const int code = std::min(BleUpdaterError::DfuStatusBase + int(status), 255);
    tcCritical(lcBleUpdater) << "boot loader status" << int(status);
    mLink.finish(BleUpdaterError::Error(code));
    return false;
}

void BlockSteps::dfuGeneral(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuGeneral. status:" << int(stat);
    if (mLink.processing())
        statusOk(stat);
}

void BlockSteps::dfuStartNotify(DfuService::Status status, quint8 packets, quint8 packetSize)
{
    tcDebug(lcBleUpdater) << "dfuStartNotify. status:" << int(status) << packets << packetSize;
    if (!mLink.processing())
        return;
    mResponseTimer.stop();
    if (!statusOk(status))
        return;
    mTransfer.setPacketing(packets, packetSize);
    continueWith(Updater::UpdateStarted);
}

void BlockSteps::dfuDataNotify(DfuService::Status status, quint32 count)
{
    tcDebug(lcBleUpdater) << "dfuDataNotify. status:" << int(status) << " bytesReceived:" << count;
    // A receipt outside the transfer would send the image's end requests again.
    if (!mLink.processing() || (mStep != Updater::PacketsSent && mStep != Updater::PacketsNotified))
        return;
    mResponseTimer.stop();
    mShortResponseTimer.stop();
    if (!statusOk(status))
        return;
    mTransfer.received(count);
    continueWith(Updater::PacketsNotified);
}

void BlockSteps::answered(DfuService::Status status, Step next)
{
    if (!mLink.processing())
        return;
    mResponseTimer.stop();
    if (!statusOk(status))
        return;
    continueWith(next);
}

void BlockSteps::dfuValidateNotify(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuValidateNotify. status:" << int(stat);
    answered(stat, Updater::ValidateAcked);
}

void BlockSteps::dfuActivateNotify(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuActivateNotify. status:" << int(stat);
    answered(stat, Updater::ActivateAcked);
}

void BlockSteps::dfuRunNotify(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuRunNotify. status:" << int(stat);
    answered(stat, Updater::RunAcked);
}

void BlockSteps::dfuResetNotify(DfuService::Status stat)
{
    tcDebug(lcBleUpdater) << "dfuResetNotify. status:" << int(stat);
    answered(stat, mStep);
}

} // namespace ble::dfu
