#pragma once

#include "BleUpdaterError.h"

#include <QtCore/QObject>
#include <QtCore/QString>

class DfuService;
class KxService;

// The Bluetooth firmware-update client of a smart device. This least form
// loads no file and stays Idle: the device can hold it, hand it its services
// and disconnections, and ask it to start, and nothing is ever updated.
class Updater : public QObject
{
    Q_OBJECT
public:
    enum State {
        Idle = 0,
        FileLoaded = 1,
        WaitingForKxService = 2,
        KxServiceAvailable = 3,
        ProcessingBlocks = 4,
        CheckInApplication = 5,
    };
    Q_ENUM(State)

    enum FirmwareUpdateState {
        FirmwareUpdateIdle = 0,
        WaitingForStartDfuWritten = 4,
        WaitingForDisconnected1 = 5,
        Disconnected = 6,
        WaitingForKxServiceAndBootloader = 7,
        KxServiceAndBootloader = 8,
        WaitingForDfuServiceAvailable = 9,
        DfuServiceAvailable = 10,
        WaitingForDisconnected2 = 22,
        Disconnected2 = 23,
        FirmwareUpdateDone = 24,
    };
    Q_ENUM(FirmwareUpdateState)

    using Error = BleUpdaterError::Error;

    explicit Updater(QObject* parent = nullptr);
    ~Updater() override;

    State state() const { return mState; }
    int progress() const { return mProgress; }
    Error error() const { return mError; }

    void setFileName(const QString& fileName);
    void start();
    void setState(State state);
    void action();
    void handleUpdateFinished(BleUpdaterError::Error error);
    void setService(KxService* service);
    void setService(DfuService* service);
    // The device's link went down.
    void deviceDisconnected();

signals:
    void updateFinished(bool success);
    void progressChanged(int perc);
    void stateChanged(Updater::State state);
    void errorChanged(BleUpdaterError::Error error);
    void fileNameChanged(QString fileName);
    void disconnect();

private:
    State mState = Idle;
    int mProgress = 0;
    Error mError = BleUpdaterError::NoError;
    KxService* mKxService = nullptr;
    DfuService* mDfuService = nullptr;
};
