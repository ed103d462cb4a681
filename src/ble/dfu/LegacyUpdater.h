#pragma once

#include "BleUpdaterError.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>

namespace Legacy {

class DfuService;

// The firmware-update client of an older dongle: it takes the image built
// into the program when a DFU service is handed to it, and sends it when
// started.
class Updater : public QObject
{
    Q_OBJECT
public:
    enum State {
        NoImage = 0,
        ImageLoaded = 1,
        Started = 2,
        StartAcknowledged = 3,
        InitPacketAcknowledged = 4,
        ImageSent = 5,
        ImageValidated = 6,
        Finished = 7,
        Failed = 8,
    };
    Q_ENUM(State)

    static const QString imagePath;

    Updater();
    ~Updater() override;

    State state() const { return mState; }
    int progress() const { return mProgress; }
    BleUpdaterError::Error error() const { return mError; }

    void start();
    void deviceDisconnected();
    void setService(Legacy::DfuService* service);

signals:
    void stateChanged(Legacy::Updater::State state);
    void progressChanged(int perc);
    void errorChanged(BleUpdaterError::Error error);

public slots:
    void startDfuNotify(const QByteArray& value);
    void initPacketNotify(const QByteArray& value);
    void packetNotify(const QByteArray& value);
    void imageSendNotify(const QByteArray& value);
    void validateNotify(const QByteArray& value);

private:
    void setState(State state);
    void setError(BleUpdaterError::Error error);
    void disconnectService();

    State mState = NoImage;
    int mProgress = 0;
    BleUpdaterError::Error mError = BleUpdaterError::NoError;
    QPointer<DfuService> mService;
    QByteArray mImage;
};

} // namespace Legacy
