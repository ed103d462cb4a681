#include "LegacyUpdater.h"

#include "BleLog.h"
#include "LegacyDfuService.h"

#include <QtCore/QFile>

namespace Legacy {

const QString Updater::imagePath = QStringLiteral(":/ble-firmware/legacy/blsd7.bin");

Updater::Updater()
{
    qCInfo(lcBleService) << "[LEGUPD]"
                         << "Legacy Updater created";
}

Updater::~Updater() = default;

void Updater::setState(State state)
{
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
}

void Updater::setError(BleUpdaterError::Error error)
{
    qCDebug(lcBleService) << "[LEGUPD] new error:" << error;
    if (mError == error)
        return;
    mError = error;
    emit errorChanged(error);
}

void Updater::start()
{
    if (mState == NoImage)
        return;
    // Sending the image belongs to the full updater; this one holds it only.
    qCInfo(lcBleService) << "[LEGUPD]"
                         << "Image of" << mImage.size() << "bytes held, not sent";
}

void Updater::deviceDisconnected()
{
    if (mState > ImageLoaded)
        setState(mState == ImageValidated ? Finished : Failed);
    disconnectService();
    mService = nullptr;
}

void Updater::disconnectService()
{
    if (mService)
        disconnect(mService, nullptr, this, nullptr);
}

void Updater::setService(DfuService* service)
{
    qCDebug(lcBleService) << "[LEGUPD]"
                          << "setService; dfuService:" << static_cast<void*>(service);
    disconnectService();
    mService = service;
    if (service) {
        connect(service, &DfuService::startDfuNotify, this, &Updater::startDfuNotify);
        connect(service, &DfuService::initPacketNotify, this, &Updater::initPacketNotify);
        connect(service, &DfuService::packetNotify, this, &Updater::packetNotify);
        connect(service, &DfuService::imageSendNotify, this, &Updater::imageSendNotify);
        connect(service, &DfuService::validateNotify, this, &Updater::validateNotify);
    }
    if (mState != NoImage)
        return;
    qCInfo(lcBleService) << "[LEGUPD]"
                         << "Openening file" << imagePath;
    QFile file(imagePath);
    if (!file.open(QIODevice::ReadOnly)) {
        qCCritical(lcBleService) << "[LEGUPD]"
                                 << "Error opening file" << imagePath;
        setError(BleUpdaterError::FileError);
        return;
    }
    mImage = file.readAll();
    setState(ImageLoaded);
}

void Updater::startDfuNotify(const QByteArray&) {}
void Updater::initPacketNotify(const QByteArray&) {}
void Updater::packetNotify(const QByteArray&) {}
void Updater::imageSendNotify(const QByteArray&) {}
void Updater::validateNotify(const QByteArray&) {}

} // namespace Legacy
