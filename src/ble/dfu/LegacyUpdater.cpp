#include "ble/dfu/LegacyUpdater.h"

#include "ble/dfu/DfuLog.h"
#include "ble/dfu/DfuService.h"

#include <QtCore/QFile>
#include <QtCore/QMetaEnum>
#include <QtCore/QtEndian>

namespace ble::dfu::Legacy {

namespace {

QString legHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}
} // namespace

Updater::Updater(const QString& imagePath, QObject* parent) : QObject(parent), mImagePath(imagePath)
{
    tcInfo(lcBleLegacyUpdater) << "Legacy Updater created";
    responseTimer.setSingleShot(true);
    responseTimer.setInterval(ResponseTimeoutMs);
    connect(&responseTimer, &QTimer::timeout, this, &Updater::responseTimerTimeout);
}

Updater::~Updater() = default;

void Updater::setService(Legacy::DfuService* service)
{
    tcDebug(lcBleLegacyUpdater) << "setService; dfuService:" << static_cast<void*>(service);
    if (dfuService && dfuService != service)
        dropServiceConnections();
    dfuService = service;
    if (service) {
        connect(service, &DfuService::startDfuNotify, this, &Updater::startDfuNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::initPacketNotify, this, &Updater::initPacketNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::packetNotify, this, &Updater::packetNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::imageSendNotify, this, &Updater::imageSendNotify,
                Qt::UniqueConnection);
        connect(service, &DfuService::validateNotify, this, &Updater::validateNotify,
                Qt::UniqueConnection);
    }
    loadImage();
}

bool Updater::imageFormatOk(const QByteArray& image)
{
    // The processor starts an image from its vector table: first the initial
    // stack pointer, a word address in RAM, then the reset address, a code
    // address below RAM whose low bit selects the processor's compact
    // instruction set. A text, an empty file or a cut one has neither; sent
    // as a boot loader, it would leave the dongle without one that starts.
    if (image.size() < 8 || image.size() % 4 != 0)
        return false;
    const quint32 stack = qFromLittleEndian<quint32>(image.constData());
    const quint32 reset = qFromLittleEndian<quint32>(image.constData() + 4);
    return stack > RamStart && stack <= RamEnd && stack % 4 == 0 && (reset & 1) != 0 &&
           reset < RamStart;
}

void Updater::loadImage()
{
    if (mState != Idle)
        return;
    tcInfo(lcBleLegacyUpdater) << "Openening file" << mImagePath;
    QFile file(mImagePath);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!imageFormatOk(bytes)) {
        if (bytes.isEmpty())
            tcCritical(lcBleLegacyUpdater) << "Error opening file" << mImagePath;
        else
            tcCritical(lcBleLegacyUpdater) << "Not a boot-loader image, refused:" << mImagePath;
        tcDebug(lcBleLegacyUpdater) << "new error:" << BleUpdaterError::FileError;
        setError(BleUpdaterError::FileError);
        return;
    }
    mImage = bytes;
    crc = ble::dfu::DfuService::crc16(mImage);
    setState(ImageLoaded);
}

void Updater::setState(Legacy::Updater::State state)
{
    tcDebug(lcBleLegacyUpdater) << "new state:" << int(state);
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
}

void Updater::setProgress(int progress)
{
    if (mProgress == progress)
        return;
    mProgress = progress;
    emit progressChanged(progress);
}

void Updater::setError(BleUpdaterError::Error error)
{
    if (mError == error)
        return;
    mError = error;
    emit errorChanged(error);
}

void Updater::writeControl(const QByteArray& bytes, const char* what)
{
    tcDebug(lcBleLegacyUpdater) << what << legHex(bytes);
    dfuService->writeCharacteristic(dfuService->control, bytes);
}

void Updater::writePacket(const QByteArray& bytes, const char* what)
{
    tcDebug(lcBleLegacyUpdater) << what << legHex(bytes);
    dfuService->writeCharacteristic(dfuService->packet, bytes);
}

void Updater::start()
{
    if (mState == Idle)
        return;
    if (!dfuService) {
        tcCritical(lcBleLegacyUpdater) << "No DFU service to start the update with";
        setError(BleUpdaterError::NoDfuService);
        setState(Aborted);
        return;
    }
    tcInfo(lcBleLegacyUpdater) << "Send start dfu  size:" << mImage.size();
    tcDebug(lcBleLegacyUpdater) << "new error:" << BleUpdaterError::NoError;
    setError(BleUpdaterError::NoError);
    setProgress(1);
    writeControl(DfuService::startRequest(mImage.isEmpty() ? DfuService::NoImage
                                                           : DfuService::BootloaderImage),
                 "start dfu control: ");
    writePacket(DfuService::imageSizes(0, quint32(mImage.size()), 0), "start dfu packet: ");
    responseTimer.start();
    setState(StartDfuSent);
}

void Updater::startDfuNotify(Legacy::DfuService::Status stat)
{
    setProgress(2);
    setState(InitPacketSent);
    if (stat != DfuService::Status::Succes) {
        tcCritical(lcBleLegacyUpdater) << "start dfu:" << stat;
        return;
    }
    writeControl(DfuService::initParams(false), "init param control: ");
    writePacket(DfuService::initPacket(crc), "init param packet: ");
    writeControl(DfuService::initParams(true), "init param control: ");
    responseTimer.start();
}

void Updater::initPacketNotify(Legacy::DfuService::Status stat)
{
    setProgress(3);
    if (stat != DfuService::Status::Succes) {
        tcCritical(lcBleLegacyUpdater) << "init packet:" << stat;
        return;
    }
    setState(ImageSending);
    offset = 0;
    packetsPerNotification = PacketsPerNotification;
    writeControl(DfuService::receiptRequest(quint16(packetsPerNotification)),
                 "send image control: ");
    writeControl(QByteArray(1, char(DfuService::ReceiveImage)), "send image control: ");
    sendPackets();
}

void Updater::packetNotify(quint32 count)
{
    tcDebug(lcBleLegacyUpdater) << "notify:" << count;
    if (mState != ImageSending)
        return;
    if (count == quint32(offset)) {
        sendPackets();
        return;
    }
    tcCritical(lcBleLegacyUpdater) << "packet notify";
}

void Updater::sendPackets()
{
    if (!dfuService)
        return;
    for (int sent = 0; offset < mImage.size() && sent < packetsPerNotification; ++sent) {
        const QByteArray bytes = mImage.mid(offset, PacketSize);
        tcDebug(lcBleLegacyDfu) << "sendData" << legHex(bytes);
        dfuService->writeCharacteristic(dfuService->packet, bytes);
        // Also after the last, shorter packet: the device's count then
        // differs and the image-send response takes over.
        offset += PacketSize;
    }
    if (!mImage.isEmpty())
        setProgress(int(qint64(offset) * 90 / mImage.size()) + 5);
    tcDebug(lcBleLegacyUpdater) << "send:" << offset;
    responseTimer.start();
}

void Updater::imageSendNotify(Legacy::DfuService::Status stat)
{
    setProgress(98);
    if (stat != DfuService::Status::Succes) {
        tcCritical(lcBleLegacyUpdater) << "image send:" << stat;
        return;
    }
    setState(ValidateSent);
    writeControl(QByteArray(1, char(DfuService::Validate)), "validate control: ");
    responseTimer.start();
}

void Updater::validateNotify(Legacy::DfuService::Status stat)
{
    setProgress(99);
    if (stat != DfuService::Status::Succes) {
        tcCritical(lcBleLegacyUpdater) << "validate:" << stat;
        return;
    }
    setState(ActivateSent);
    writeControl(QByteArray(1, char(DfuService::ActivateAndReset)), "activate control: ");
    // The restart that ends the update is a dropped link: it is awaited too.
    responseTimer.start();
}

void Updater::responseTimerTimeout()
{
    if (mState <= ImageLoaded || mState >= Finished)
        return;
    tcCritical(lcBleLegacyUpdater) << "No answer from the boot loader in state" << int(mState);
    setError(BleUpdaterError::ResponseTimeout);
    setState(Aborted);
}

void Updater::dropServiceConnections()
{
    if (!dfuService)
        return;
    QObject::disconnect(dfuService, &DfuService::startDfuNotify, this, &Updater::startDfuNotify);
    QObject::disconnect(dfuService, &DfuService::initPacketNotify, this,
                        &Updater::initPacketNotify);
    QObject::disconnect(dfuService, &DfuService::packetNotify, this, &Updater::packetNotify);
    QObject::disconnect(dfuService, &DfuService::imageSendNotify, this, &Updater::imageSendNotify);
    QObject::disconnect(dfuService, &DfuService::validateNotify, this, &Updater::validateNotify);
}

void Updater::deviceDisconnected()
{
    tcDebug(lcBleLegacyUpdater) << "Device disconnected";
    responseTimer.stop();
    if (mState > ImageLoaded)
        setState(mState == ActivateSent ? Finished : Aborted);
    dropServiceConnections();
    dfuService = nullptr;
}

} // namespace ble::dfu::Legacy
