#include "ble/KxLegacyDevice.h"

#include "ble/BleLog.h"
#include "ble/BleService.h"
#include "ble/BleUuids.h"
#include "ble/KxBleInterface.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QMetaEnum>
#include <QtCore/QtEndian>

#include <cstring>

namespace {
constexpr quint8 LegacyAppFlags = 0xFE;
constexpr quint8 LegacyBootFlags = 0xFF;
constexpr quint8 LegacyConnectingTag = 3;
constexpr quint8 LegacyAddedTag = 4;

bool legacyBootloaderName(const QString& name)
{
    return name.startsWith(QLatin1String("KX.BL"));
}
} // namespace

KxLegacyDevice::KxLegacyDevice(const QBluetoothDeviceInfo& info,
                               const QBluetoothAddress& localAdapter, KxBleInterface& transport,
                               KxIf::SubscriberAbstract* subscriber,
                               KxIf::CtrlSubscriberAbstract* ctrlSubscriber)
    : KxBleDevice(info, localAdapter, transport, subscriber, ctrlSubscriber),
      // Identifier 0, product id, flags.
      productIdValue(QByteArray::fromHex("0084a1fe")),
      udfVersionValue(QByteArray::fromHex("fffffffe")), updater(transport.legacyImagePath())
{
    // Without a real image there is nothing to offer: flags 0 and no
    // versions. With one, flags 3 (available and mandatory), current version
    // 1.0, new version 2.0.
    updater.loadImage();
    updateAvailableValue =
        QByteArray::fromHex(updater.hasImage() ? "03000000000100000002" : "000000ffffff00ffffff");
    connect(&updater, &ble::dfu::Legacy::Updater::progressChanged, this,
            &KxLegacyDevice::updaterProgressChanged);
    connect(&updater, &ble::dfu::Legacy::Updater::stateChanged, this,
            &KxLegacyDevice::updaterStateChanged);
    mDeviceId = transport.registerDevice(this, KxBleInterface::AnyDeviceId);
    if (mDeviceId == KxBleInterface::AnyDeviceId)
        tcCritical(lcBleLegacyDevice) << " No more deviceIds while registering a device";
    tcInfo(lcBleLegacyDevice) << "Legacy Device created: " << addressText()
                              << "Device id: " << mDeviceId;
}

KxLegacyDevice::~KxLegacyDevice()
{
    tcInfo(lcBleLegacyDevice) << "Exit";
    if (controller->state() != QLowEnergyController::UnconnectedState)
        tcCritical(lcBleLegacyDevice)
            << "Device (1) is being deleted while it is still connected:" << addressText();
    reportRemoved();
    bleInterface.unregisterDeviceId(mDeviceId);
    dropService();
}

bool KxLegacyDevice::validAdvertisement(const QBluetoothDeviceInfo& info)
{
    const QString name = info.name();
    if (name.startsWith(QLatin1String("VO.Daruzu VA DA")))
        return true;
    return legacyBootloaderName(name) && info.serviceUuids().contains(BleUuids::legacyDfuUuid);
}

void KxLegacyDevice::control(KxIf::CtrlMessage::Opcode opcode, quint8 progress)
{
    KxIf::CtrlSubscriberAbstract* hub = ctrlSubscriber();
    if (!hub)
        return;
    KxIf::CtrlMessage c;
    c.interfaceId = interfaceId;
    c.deviceId = mDeviceId;
    c.opcode = opcode;
    if (opcode == KxIf::CtrlMessage::Connecting) {
        c.payload[0] = progress;
        c.tag = LegacyConnectingTag;
    } else if (opcode == KxIf::CtrlMessage::Added) {
        c.tag = LegacyAddedTag;
    }
    hub->notify(c);
}

const QByteArray* KxLegacyDevice::value(quint16 reg) const
{
    switch (reg) {
    case KxReg::UpdateAvailable:
        return &updateAvailableValue;
    case KxReg::ProductId:
        return &productIdValue;
    case KxReg::Description:
        return &advertisedName;
    case KxReg::Description2:
        return &description2;
    case KxReg::UdfVersion:
        return &udfVersionValue;
    default:
        return nullptr;
    }
}

void KxLegacyDevice::publishDevice()
{
    if (!addedReported)
        control(KxIf::CtrlMessage::Added);
    addedReported = true;
    const QBluetoothDeviceInfo& info = deviceInfo.info();
    advertisedName = info.name().toLocal8Bit();
    description2 = "BLE " + info.address().toString().toLocal8Bit();
    udfVersionValue = QByteArray::fromHex("900000");
    udfVersionValue.append(
        char(legacyBootloaderName(info.name()) ? LegacyBootFlags : LegacyAppFlags));
    for (const quint16 reg : {KxReg::ProductId, KxReg::UdfVersion, KxReg::Description,
                              KxReg::Description2, KxReg::UpdateAvailable})
        notifyValue(mDeviceId, reg, *value(reg));
}

void KxLegacyDevice::reportRemoved()
{
    if (addedReported)
        control(KxIf::CtrlMessage::Removed);
    addedReported = false;
}

void KxLegacyDevice::reDiscovered()
{
    publishDevice();
}

bool KxLegacyDevice::isReDiscovered(const QBluetoothDeviceInfo& info)
{
    return validAdvertisement(info);
}

void KxLegacyDevice::advertisementUpdate(const QBluetoothDeviceInfo&) {}

bool KxLegacyDevice::isUpdating() const
{
    return updater.state() > ble::dfu::Legacy::Updater::ImageLoaded;
}

int KxLegacyDevice::updateProgress() const
{
    return updater.progress();
}

void KxLegacyDevice::setUpdateContent(const QByteArray&) {}
void KxLegacyDevice::setRootItem(unsigned short, KxQItem*) {}

bool KxLegacyDevice::publishRequest(const KxIf::Message& request)
{
    if (const QByteArray* v = value(request.registerId))
        notifyValue(mDeviceId, request.registerId, *v);
    else
        notifyValue(mDeviceId, request.registerId, {}, KxIf::Message::UnknownRegister);
    return true;
}

bool KxLegacyDevice::setRequest(const KxIf::Message& request)
{
    if (request.registerId != KxReg::UpdateStart)
        return false;
    if (!updater.hasImage()) {
        tcWarning(lcBleLegacyDevice) << "No boot-loader image to update" << addressText() << "with";
        QByteArray ack(4, '\0');
        qToLittleEndian<quint16>(KxReg::UpdateStart, ack.data());
        qToLittleEndian<quint16>(quint16(0x8000 + BleUpdaterError::FileError), ack.data() + 2);
        notifyValue(mDeviceId, KxReg::Ack, ack);
        return true;
    }
    tcInfo(lcBleLegacyDevice) << "Starting update for device" << addressText();
    updateRequested = true;
    updater.start();
    return true;
}

int KxLegacyDevice::read(KxIf::Message& message)
{
    // Only the fixed-size registers can be read into the caller's room.
    const quint16 reg = message.registerId;
    if (!message.data ||
        (reg != KxReg::ProductId && reg != KxReg::UdfVersion && reg != KxReg::UpdateAvailable))
        return 0;
    const QByteArray* v = value(reg);
    const int n = qMin(int(message.length), int(v->size()));
    std::memcpy(const_cast<quint8*>(message.data), v->constData(), size_t(n));
    return n;
}

void KxLegacyDevice::connectToDevice(unsigned short id)
{
    tcInfo(lcBleLegacyDevice) << "connectToDevice" << addressText() << "for deviceId" << id;
    if (controller->state() != QLowEnergyController::UnconnectedState)
        return;
    tcInfo(lcBleLegacyDevice) << " connecting to device";
    control(KxIf::CtrlMessage::Connecting, 25);
    controller->connectToDevice();
}

void KxLegacyDevice::disconnectFromDevice(unsigned short id)
{
    tcInfo(lcBleLegacyDevice) << "disconnectFromDevice" << addressText() << "for deviceId" << id;
    disconnectFromController();
}

void KxLegacyDevice::ctrlConnected()
{
    tcInfo(lcBleLegacyDevice) << "connected to device (1):" << addressText();
    control(KxIf::CtrlMessage::Connecting, 50);
}

void KxLegacyDevice::ctrlDiscoveryFinished()
{
    tcInfo(lcBleLegacyDevice) << "service discovery finished for device (1):" << addressText();
    control(KxIf::CtrlMessage::Connecting, 75);
    // A dongle whose application offers its own text service is not in its boot loader.
    udfVersionValue[3] = char(LegacyBootFlags);
    const QList<QBluetoothUuid> services = controller->services();
    for (const QBluetoothUuid& uuid : services)
        if (BleUuids::isKxTextService(uuid))
            udfVersionValue[3] = char(LegacyAppFlags);
    notifyValue(mDeviceId, KxReg::UdfVersion, udfVersionValue);

    if (!dfuLowEnergyService)
        dfuLowEnergyService =
            controller->createServiceObject(ble::dfu::Legacy::DfuService::ServiceUuid, this);
    if (!dfuLowEnergyService) {
        tcCritical(lcBleLegacyDevice) << "No Legacy DFU service found";
        disconnectFromDevice(KxBleInterface::AnyDeviceId);
        return;
    }
    if (!dfuService) {
        dfuService = new ble::dfu::Legacy::DfuService(*dfuLowEnergyService, "[LEGDSV]");
        connect(dfuService, &BleServiceBase::stateChanged, this,
                &KxLegacyDevice::dfuServiceStateChanged);
        updater.setService(dfuService);
    } else {
        tcCritical(lcBleLegacyDevice) << "Dfu service already exists";
    }
    control(KxIf::CtrlMessage::Connecting, 100);
}

void KxLegacyDevice::dfuServiceStateChanged(BleServiceBase::State newState)
{
    tcInfo(lcBleLegacyDevice) << "dfuServiceStateChanged" << int(newState);
    if (newState != BleServiceBase::Available)
        return;
    if (updateRequested)
        updater.start();
    else
        control(KxIf::CtrlMessage::Connected);
}

void KxLegacyDevice::ctrlDisconnected()
{
    tcInfo(lcBleLegacyDevice) << "controller disconnected for device (1):" << addressText();
    // Once an update is under way, the dongle restarts on its own: no disconnection to report.
    if (!updateRequested)
        control(KxIf::CtrlMessage::Disconnected);
    updater.deviceDisconnected();
    dropService();
}

void KxLegacyDevice::dropService()
{
    if (dfuService)
        disconnect(dfuService, &BleServiceBase::stateChanged, this,
                   &KxLegacyDevice::dfuServiceStateChanged);
    delete dfuService;
    dfuService = nullptr;
    delete dfuLowEnergyService;
    dfuLowEnergyService = nullptr;
}

void KxLegacyDevice::ctrlError(QLowEnergyController::Error error)
{
    tcInfo(lcBleLegacyDevice) << "controller error"
                              << QMetaEnum::fromType<QLowEnergyController::Error>().valueToKey(
                                     error);
    disconnectFromDevice(KxBleInterface::AnyDeviceId);
}

void KxLegacyDevice::updaterStateChanged(ble::dfu::Legacy::Updater::State state)
{
    tcInfo(lcBleLegacyDevice) << "updaterStateChanged" << int(state);
    if (state != ble::dfu::Legacy::Updater::Finished)
        return;
    reportRemoved();
    bleInterface.unregisterDeviceId(mDeviceId);
    controller->disconnectFromDevice();
    emit destroy(this);
}

void KxLegacyDevice::updaterProgressChanged(int perc)
{
    notifyValue(mDeviceId, KxReg::UpdateProgress, QByteArray(1, char(quint8(perc))));
}
