#pragma once

#include "ble/dfu/BleUpdaterError.h"
#include "ble/dfu/LegacyDfuService.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

namespace ble::dfu::Legacy {

// Updates an older dongle: whatever the device, it sends the one boot-loader
// image built into the program through the legacy firmware-update service,
// has it validated and activated, and counts the device's restart (the
// dropped link) as the end. The device object that owns it hands over the
// service, starts it and reports the disconnection.
//
// The source tree carries no such image: a build that is to update these
// dongles puts the real one at resources/ble-firmware/legacy/blsd7.bin. An
// image that fails the format check is never taken, so nothing is written
// to a dongle without a real one.
class Updater : public QObject
{
    Q_OBJECT
public:
    enum State {
        Idle = 0,
        ImageLoaded = 1,
        StartDfuSent = 2,
        InitPacketSent = 3,
        ImageSending = 4,
        ValidateSent = 5,
        ActivateSent = 6,
        Finished = 7,
        Aborted = 8,
    };
    Q_ENUM(State)

    static constexpr char ImagePath[] = ":/ble-firmware/legacy/blsd7.bin";
    // Where the dongle's processor has its RAM: an image's initial stack
    // pointer lies in it.
    static constexpr quint32 RamStart = 0x20000000;
    static constexpr quint32 RamEnd = 0x20040000;
    static constexpr int PacketSize = 20;
    static constexpr int PacketsPerNotification = 10;
    // The longest wait for an answer of the boot loader, or for its restart.
    static constexpr int ResponseTimeoutMs = 30000;

    // The image is read from `imagePath` when it is first needed.
    explicit Updater(const QString& imagePath = QString::fromLatin1(ImagePath),
                     QObject* parent = nullptr);
    ~Updater() override;

    // Whether `image` is a boot-loader image for the dongle's processor at
    // all: whole 32-bit words that begin with its vector table.
    static bool imageFormatOk(const QByteArray& image);

    State state() const { return mState; }
    int progress() const { return mProgress; }
    BleUpdaterError::Error error() const { return mError; }
    const QByteArray& image() const { return mImage; }
    bool hasImage() const { return !mImage.isEmpty(); }
    quint16 imageCrc() const { return crc; }

    // Also loads the image the first time.
    void setService(Legacy::DfuService* service);
    // An image that cannot be read or fails the format check leaves the
    // updater Idle with FileError.
    void loadImage();
    void setState(Legacy::Updater::State state);
    void setResponseTimeout(int ms) { responseTimer.setInterval(ms); }

signals:
    void updateFinished(bool success);
    void progressChanged(int perc);
    void stateChanged(Legacy::Updater::State state);
    void errorChanged(BleUpdaterError::Error error);
    void fileLoadedChanged(bool loaded);

public slots:
    void start();
    void deviceDisconnected();

private slots:
    void startDfuNotify(Legacy::DfuService::Status stat);
    void initPacketNotify(Legacy::DfuService::Status stat);
    void imageSendNotify(Legacy::DfuService::Status stat);
    void validateNotify(Legacy::DfuService::Status stat);
    void packetNotify(quint32 count);
    void responseTimerTimeout();

private:
    void sendPackets();
    void setProgress(int progress);
    void setError(BleUpdaterError::Error error);
    void writeControl(const QByteArray& bytes, const char* what);
    void writePacket(const QByteArray& bytes, const char* what);
    void dropServiceConnections();

    QPointer<Legacy::DfuService> dfuService;
    const QString mImagePath;
    QByteArray mImage;
    State mState = Idle;
    BleUpdaterError::Error mError = BleUpdaterError::NoError;
    int offset = 0;
    int packetsPerNotification = PacketsPerNotification;
    quint16 crc = 0xFFFF;
    int mProgress = 0;
    QTimer responseTimer;
};

} // namespace ble::dfu::Legacy
