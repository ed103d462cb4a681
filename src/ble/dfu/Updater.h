#pragma once

#include "ble/KxService.h"
#include "ble/dfu/BleUpdaterError.h"
#include "ble/dfu/DfuService.h"
#include "firmware/formats/BupFile.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <memory>

namespace ble::dfu {

class BlockSteps;

// Brings the firmware of one current-generation Bluetooth device up to date
// from a .bup file: for each block that applies to the device as it is at
// that moment, it restarts the device into its boot loader, sends the image
// over the boot loader's firmware-update service, has it validated,
// activated and run, and waits for the device to come back with its new
// device information. The device object that owns it hands over the services
// as they appear and disappear and the disconnections. The steps of one
// block are a part of their own; this class takes the file, chooses the
// blocks and runs the update's states around them.
class Updater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(BleUpdaterError::Error error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(bool fileLoaded READ fileLoaded NOTIFY fileLoadedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)
public:
    enum State {
        Idle = 0,
        FileLoaded = 1,
        WaitingForTamseloService = 2,
        TamseloServiceAvailable = 3,
        ProcessingBlocks = 4,
        CheckInApplication = 5,
    };
    Q_ENUM(State)

    enum FirmwareUpdateState {
        FirmwareUpdateIdle = 0,
        SendDummyDfu = 1,
        WaitingForDummyDfuWritten = 2,
        StartingDfu = 3,
        WaitingForStartDfuWritten = 4,
        WaitingForDisconnected1 = 5,
        Disconnected = 6,
        WaitingForKxServiceAndBootloader = 7,
        KxServiceAndBootloader = 8,
        WaitingForDfuServiceAvailable = 9,
        DfuServiceAvailable = 10,
        StartingUpdate = 11,
        UpdateStarted = 12,
        SendingPackets = 13,
        PacketsSent = 14,
        PacketsNotified = 15,
        SendValidate = 16,
        ValidateAcked = 17,
        SendActivate = 18,
        ActivateAcked = 19,
        SendRun = 20,
        RunAcked = 21,
        WaitingForDisconnected2 = 22,
        Disconnected2 = 23,
        FirmwareUpdateDone = 24,
    };
    Q_ENUM(FirmwareUpdateState)

    // How long each wait may last, in milliseconds.
    struct Timeouts
    {
        int startDfuWritten = 30000;
        int disconnected = 25000;
        int kxService = 30000;
        int dfuService = 15000;
        int response = 30000;
        // A lost data receipt: the next burst goes out anyway.
        int shortResponse = 1000;
    };

    explicit Updater(QObject* parent = nullptr);
    ~Updater() override;

    State state() const { return mState; }
    BleUpdaterError::Error error() const { return mError; }
    QString fileName() const { return bupFile.fileName(); }
    bool fileLoaded() const { return bupFile.error() == BupFile::NoError; }
    bool busy() const { return mState > FileLoaded; }
    int progress() const { return mProgress; }
    FirmwareUpdateState firmwareUpdateState() const;
    const BupFile& file() const { return bupFile; }

    void setFileName(const QString& fileName);
    void setFileData(const QByteArray& data);
    void setService(KxService* service);
    void setService(DfuService* service);
    // The connection to the device is gone.
    void deviceDisconnected();
    void handleUpdateFinished(BleUpdaterError::Error error);
    void setTimeouts(const Timeouts& timeouts);

signals:
    void updateFinished(bool success);
    void progressChanged(int perc);
    void stateChanged(Updater::State state);
    void errorChanged(BleUpdaterError::Error error);
    void fileNameChanged(const QString& fileName);
    void fileLoadedChanged(bool loaded);
    // The updater wants the link dropped.
    void disconnect();

public slots:
    void start();

private slots:
    void kxServiceStateChanged(KxService::State state);
    void kxServiceWriteError();

private:
    void setState(Updater::State state);
    void action();
    void fileTaken();
    bool fileMatchesDevice() const;
    bool deviceInBootloader() const;
    void chooseNextBlock();
    // The block's steps ended with the device back in its new image.
    void blockDone();
    void setProgress(int progress);
    void setError(BleUpdaterError::Error error);
    void timedOut(BleUpdaterError::Error error);

    BupFile bupFile;
    QPointer<KxService> kxService;
    State mState = Idle;
    BleUpdaterError::Error mError = BleUpdaterError::NoError;
    int blockIdx = -1;
    int mProgress = 0;
    int baseProgress = 0;
    int endProgress = 0;
    // Set when an update's end has been reported, cleared when a file is
    // taken or an update starts: one failure is reported once.
    bool finishReported = false;
    // The wait for the device's own service, at the start and after each
    // restart of the device.
    QTimer kxServiceTimer;
    std::unique_ptr<BlockSteps> mSteps;
};

} // namespace ble::dfu
