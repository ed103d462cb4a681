#pragma once

#include "ble/KxService.h"
#include "ble/dfu/BleUpdaterError.h"
#include "ble/dfu/DfuService.h"
#include "ble/dfu/ImageTransfer.h"
#include "ble/dfu/Updater.h"
#include "firmware/formats/BupFile.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <functional>

namespace ble::dfu {

// The steps of one block: the restart into the boot loader, the image in
// bursts released by the device's receipts, validate, activate and run, and
// the restart into the new image. It holds the boot loader's service and the
// waits of these steps; the updater that owns it runs the blocks one after
// another and hands it the events of the device.
class BlockSteps : public QObject
{
    Q_OBJECT
public:
    using Step = Updater::FirmwareUpdateState;

    // What the steps ask of the updater that owns them.
    struct Link
    {
        std::function<KxService*()> kxService;
        std::function<bool()> inBootloader;
        // A block is being processed: the update has not ended.
        std::function<bool()> processing;
        // The updater has found the device's service and works on blocks.
        std::function<bool()> started;
        // The updater's next move after a step changed from outside.
        std::function<void()> action;
        std::function<void(int progress)> progress;
        std::function<void(BleUpdaterError::Error error)> finish;
        // A wait of the steps ran out.
        std::function<void(BleUpdaterError::Error error)> timedOut;
        // The block ended with the device back in its new image.
        std::function<void()> blockDone;
    };

    // `kxServiceWait` is the updater's wait for the device's own service,
    // which the restarts of a block start over.
    BlockSteps(QTimer& kxServiceWait, Link link);

    Step step() const { return mStep; }
    void setStep(Step step) { mStep = step; }
    void setTimeouts(const Updater::Timeouts& timeouts);

    // The block to process, its progress from `base` to `end`; `appVersion`
    // is what activation tells the boot loader.
    void begin(BupFileBlock* block, int base, int end, quint32 appVersion);
    // The file that held the block is going.
    void forgetBlock() { mBlock = nullptr; }
    // Runs the steps until one waits.
    void run();
    // The update ended: no step waits any more.
    void stop();

    void setDfuService(DfuService* service);
    // The connection to the device is gone.
    void linkLost();
    // The device's own service is available while the steps wait for the
    // device to be back in its boot loader.
    void kxServiceAvailable();

public slots:
    void startDfuWritten(bool dummy);

private slots:
    void dfuServiceStateChanged(DfuService::State newState);
    void dfuGeneral(DfuService::Status stat);
    void dfuValidateNotify(DfuService::Status stat);
    void dfuActivateNotify(DfuService::Status stat);
    void dfuRunNotify(DfuService::Status stat);
    void dfuResetNotify(DfuService::Status stat);
    void dfuStartNotify(DfuService::Status status, quint8 numberOfPackets, quint8 bytesPerPacket);
    void dfuDataNotify(DfuService::Status status, quint32 bytesReceived);

private:
    bool runStep();
    void sendPackets(int extra);
    // An answer to a request: on success the block steps go on at `next`.
    void answered(DfuService::Status status, Step next);
    // Ends with `error` when the status reports a failure; false then.
    bool statusOk(DfuService::Status status);
    void continueWith(Step step);

    QTimer& mKxServiceWait;
    Link mLink;
    QPointer<DfuService> mDfuService;
    Step mStep = Updater::FirmwareUpdateIdle;
    BupFileBlock* mBlock = nullptr;
    int mBase = 0;
    int mEnd = 0;
    quint32 mAppVersion = 0;
    ImageTransfer mTransfer;
    QTimer mStartDfuWrittenTimer;
    QTimer mDisconnectedTimer;
    QTimer mDfuServiceTimer;
    QTimer mResponseTimer;
    QTimer mShortResponseTimer;
};

} // namespace ble::dfu
