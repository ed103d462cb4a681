// The steps of one block: the restart into the boot loader, the image in
// bursts released by the device's receipts, validate, activate and run, and
// the restart into the new image.
#include "ble/dfu/DfuLog.h"
#include "ble/dfu/Updater.h"

namespace ble::dfu {

void Updater::firmwareUpdateAction()
{
    for (;;) {
        const FirmwareUpdateState before = mFirmwareUpdateState;
        tcDebug(lcBleUpdater) << "firmwareUpdateAction. old state: " << dfuKey(before);
        if (!runFirmwareStep())
            return; // the update ended
        tcDebug(lcBleUpdater) << "firmwareUpdateAction. new state: "
                              << dfuKey(mFirmwareUpdateState);
        if (mFirmwareUpdateState == before)
            break;
    }
    if (mFirmwareUpdateState != FirmwareUpdateDone)
        return;
    setFirmwareUpdateState(FirmwareUpdateIdle);
    currentBlock = nullptr;
    setProgress(endProgress - 5);
    setState(WaitingForTamseloService);
    kxServiceTimer.start();
}

bool Updater::runFirmwareStep()
{
    const int base = baseProgress;
    const int end = endProgress;
    // The steps that write need their service; without it the update ends.
    auto needKx = [this] {
        if (kxService)
            return true;
        handleUpdateFinished(BleUpdaterError::NoTamseloService);
        return false;
    };
    auto needDfu = [this] {
        if (dfuService && currentBlock)
            return true;
        handleUpdateFinished(BleUpdaterError::NoDfuService);
        return false;
    };
    switch (mFirmwareUpdateState) {
    case FirmwareUpdateIdle:
        setFirmwareUpdateState(SendDummyDfu);
        break;
    case SendDummyDfu:
    case StartingDfu: {
        if (deviceInBootloader()) {
            setFirmwareUpdateState(KxServiceAndBootloader);
            break;
        }
        if (!needKx())
            return false;
        const bool dummy = mFirmwareUpdateState == SendDummyDfu;
        startDfuWrittenTimer.start();
        kxService->startDfu(dummy);
        setFirmwareUpdateState(dummy ? WaitingForDummyDfuWritten : WaitingForStartDfuWritten);
        break;
    }
    case WaitingForDummyDfuWritten:
        setProgress(base + 1);
        break;
    case WaitingForStartDfuWritten:
        setProgress(base + 2);
        break;
    case WaitingForDisconnected1:
        setProgress(base + 3);
        disconnectedTimer.start();
        break;
    case Disconnected:
        if (kxService && kxService->state() == BleServiceBase::Available) {
            setFirmwareUpdateState(KxServiceAndBootloader);
        } else {
            setFirmwareUpdateState(WaitingForKxServiceAndBootloader);
            if (!kxServiceTimer.isActive())
                kxServiceTimer.start();
        }
        break;
    case WaitingForKxServiceAndBootloader:
        setProgress(base + 4);
        break;
    case KxServiceAndBootloader:
        setProgress(base + 5);
        kxServiceTimer.stop();
        if (dfuService && dfuService->state() == BleServiceBase::Available) {
            setFirmwareUpdateState(DfuServiceAvailable);
        } else {
            setFirmwareUpdateState(WaitingForDfuServiceAvailable);
            dfuServiceTimer.start();
        }
        break;
    case WaitingForDfuServiceAvailable:
        setProgress(base + 6);
        break;
    case DfuServiceAvailable:
        setProgress(base + 7);
        dfuServiceTimer.stop();
        setFirmwareUpdateState(StartingUpdate);
        break;
    case StartingUpdate:
        setProgress(base + 8);
        if (!needDfu())
            return false;
        transfer.begin(&currentBlock->firmware);
        responseTimer.start();
        dfuService->writeCharacteristic(dfuService->control,
                                        DfuService::startRequest(quint32(transfer.size())));
        break;
    case UpdateStarted:
        setProgress(base + 9);
        setFirmwareUpdateState(SendingPackets);
        break;
    case SendingPackets:
        if (!needDfu())
            return false;
        sendPackets(1);
        setFirmwareUpdateState(PacketsSent);
        setProgress(base + 10);
        break;
    case PacketsSent:
        break;
    case PacketsNotified: {
        int span = end - base - 25;
        if (span < 0)
            span = 15;
        setProgress(base + 10 + transfer.share(span));
        if (!transfer.complete()) {
            if (!needDfu())
                return false;
            sendPackets(0);
        } else {
            setFirmwareUpdateState(SendValidate);
        }
        break;
    }
    case SendValidate:
        setProgress(end - 14);
        if (!needDfu())
            return false;
        responseTimer.start();
        dfuService->writeCharacteristic(dfuService->control,
                                        DfuService::validateRequest(transfer.crc()));
        break;
    case ValidateAcked:
        setProgress(end - 13);
        setFirmwareUpdateState(SendActivate);
        break;
    case SendActivate:
        setProgress(end - 12);
        if (!needDfu())
            return false;
        responseTimer.start();
        dfuService->writeCharacteristic(dfuService->control,
                                        DfuService::activateRequest(bupFile.appVersion.value));
        break;
    case ActivateAcked:
        setProgress(end - 11);
        setFirmwareUpdateState(SendRun);
        break;
    case SendRun:
        setProgress(end - 10);
        if (!needDfu())
            return false;
        responseTimer.start();
        dfuService->writeCharacteristic(dfuService->control, DfuService::runRequest());
        break;
    case RunAcked:
        setProgress(end - 9);
        setFirmwareUpdateState(WaitingForDisconnected2);
        disconnectedTimer.start();
        break;
    case WaitingForDisconnected2:
        setProgress(end - 8);
        break;
    case Disconnected2:
        setProgress(end - 7);
        setFirmwareUpdateState(FirmwareUpdateDone);
        break;
    case FirmwareUpdateDone:
        setProgress(end - 6);
        break;
    }
    return mState == ProcessingBlocks;
}

void Updater::sendPackets(int extra)
{
    if (!currentBlock || !dfuService)
        return;
    const bool more = transfer.sendBurst(*dfuService, extra);
    responseTimer.start();
    if (more)
        shortResponseTimer.start();
}

} // namespace ble::dfu
