#include "registers/service/KxQItemService.h"

#include "registers/service/KxregServiceLog.h"

#include "platform/kxqitems/KxQItem.h"
#include "platform/logcore/LogSecret.h"
#include "transport/KxRegisterIds.h"

Q_LOGGING_CATEGORY(lcKxRegService, "kx.registers.service")

namespace {

constexpr ushort InterfaceNameRegister = KxReg::Description;
constexpr int InterfaceNameRoom = 99;
constexpr ushort PukRegister = KxReg::Puk;

const char* opcodeName(quint32 opcode)
{
    return opcode <= KxIf::CtrlMessage::Ready
               ? KxIf::CtrlMessage::opcodeString(KxIf::CtrlMessage::Opcode(opcode))
               : "Unknown";
}

} // namespace

KxQItemService::KxQItemService(KxQItem* root, const KxregDictionary& dictionary,
                               const Updaters& updaters, QObject* parent)
    : QObject(parent), mRoot(root), mDictionary(dictionary), mUpdaters(updaters)
{
    // The PUK travels through this service only; it never reaches a log.
    kxlog::markSecretRegister(PukRegister);
}

KxQItemService::~KxQItemService()
{
    // Children first, so no device service outlives the parent it points to
    // for longer than its own deletion.
    while (!mInterfaces.empty())
        removeInterface(mInterfaces.begin()->first);
}

QString KxQItemService::deviceName(const QString& interfaceName, quint16 deviceId)
{
    if (deviceId == 0)
        return interfaceName;
    return QStringLiteral("%1_%2").arg(interfaceName).arg(deviceId, 5, 10, QLatin1Char('0'));
}

KxQItemServiceDevice* KxQItemService::device(quint8 interfaceId, quint16 deviceId) const
{
    const auto itf = mInterfaces.find(interfaceId);
    if (itf == mInterfaces.end())
        return nullptr;
    const auto dev = itf->second->devices.find(deviceId);
    return dev == itf->second->devices.end() ? nullptr : dev->second.device;
}

QString KxQItemService::interfaceName(quint8 interfaceId) const
{
    const auto itf = mInterfaces.find(interfaceId);
    return itf == mInterfaces.end() ? QString() : itf->second->name;
}

KxIf::Address KxQItemService::addressOf(const QString& uid) const
{
    return mServicesByUid.value(uid, KxIf::Address{255, 65535});
}

KxQItemService::DeviceData* KxQItemService::findDevice(quint8 interfaceId, quint16 deviceId)
{
    const auto itf = mInterfaces.find(interfaceId);
    if (itf == mInterfaces.end())
        return nullptr;
    const auto dev = itf->second->devices.find(deviceId);
    return dev == itf->second->devices.end() ? nullptr : &dev->second;
}

void KxQItemService::notify(const KxIf::Message& message)
{
    const auto itf = mInterfaces.find(message.interfaceId);
    if (itf == mInterfaces.end())
        return;
    const auto dev = itf->second->devices.find(message.deviceId);
    if (dev != itf->second->devices.end() && dev->second.device)
        dev->second.device->notify(message);
}

QString KxQItemService::readInterfaceName(quint8 interfaceId)
{
    int count = 0;
    char buffer[InterfaceNameRoom] = {};
    if (mPublisher) {
        KxIf::Message read;
        read.interfaceId = interfaceId;
        read.deviceId = 0;
        read.registerId = InterfaceNameRegister;
        read.data = reinterpret_cast<quint8*>(buffer);
        read.length = InterfaceNameRoom;
        count = qBound(0, mPublisher->read(read), InterfaceNameRoom);
    }
    return interfaceNameFromDescription(QByteArray(buffer, count), interfaceId);
}

QString KxQItemService::interfaceNameFromDescription(const QByteArray& description,
                                                     quint8 interfaceId)
{
    if (description.isEmpty())
        return QStringLiteral("unknown_%1").arg(interfaceId);
    // Up to the first NUL, as a C string of the register's bytes reads.
    const QByteArray kept = description.left(InterfaceNameRoom);
    return QStringLiteral("%1_%2").arg(QString::fromUtf8(kept.constData())).arg(interfaceId);
}

void KxQItemService::notify(const KxIf::CtrlMessage& message)
{
    qCDebug(lcKxRegService).noquote()
        << "[QISRV ] CtrlMessage received" << message.interfaceId << message.deviceId
        << quint32(message.opcode) << opcodeName(message.opcode);

    switch (quint32(message.opcode)) {
    case KxIf::CtrlMessage::Added: {
        if (message.deviceId == 0) {
            // A second "Added" for an id replaces the record; its device
            // services go with it, or two services would claim the same uids.
            if (mInterfaces.count(message.interfaceId)) {
                qCInfo(lcKxRegService).noquote()
                    << "[QISRV ] Interface added again, dropping its devices:"
                    << message.interfaceId;
                removeInterface(message.interfaceId);
            }
            auto record = std::make_unique<InterfaceData>();
            record->id = message.interfaceId;
            record->name = readInterfaceName(message.interfaceId);
            InterfaceData& interface = *record;
            mInterfaces[message.interfaceId] = std::move(record);
            addDevice(interface, 0, nullptr, interface.name, message);
            return;
        }
        const auto itf = mInterfaces.find(message.interfaceId);
        if (itf == mInterfaces.end())
            return;
        InterfaceData& interface = *itf->second;
        const quint16 parentId = quint16(message.payload[0] | (message.payload[1] << 8));
        const auto parent = interface.devices.find(parentId);
        KxQItemServiceDevice* parentDevice =
            parent != interface.devices.end() ? parent->second.device : nullptr;
        addDevice(interface, message.deviceId, parentDevice,
                  deviceName(interface.name, message.deviceId), message);
        return;
    }
    case KxIf::CtrlMessage::Removed: {
        if (message.deviceId == 0) {
            removeInterface(message.interfaceId);
            return;
        }
        const auto itf = mInterfaces.find(message.interfaceId);
        if (itf == mInterfaces.end())
            return;
        const auto dev = itf->second->devices.find(message.deviceId);
        if (dev == itf->second->devices.end())
            return;
        DeviceData& data = dev->second;
        if (data.postponeRemove) {
            data.removePending = true;
            qCInfo(lcKxRegService).noquote() << "[QISRV ] Postponing remove of"
                                             << (data.device ? data.device->uid() : QString());
            return;
        }
        if (data.device)
            data.device->notify(message);
        eraseDevice(*itf->second, message.deviceId);
        return;
    }
    case KxIf::CtrlMessage::Connecting:
    case KxIf::CtrlMessage::Connected:
    case KxIf::CtrlMessage::Disconnected:
    case KxIf::CtrlMessage::Error:
    case KxIf::CtrlMessage::Busy:
    case KxIf::CtrlMessage::Ready: {
        DeviceData* data = findDevice(message.interfaceId, message.deviceId);
        if (data && data->device)
            data->device->notify(message);
        return;
    }
    default:
        return;
    }
}

void KxQItemService::addDevice(InterfaceData& interface, quint16 deviceId,
                               KxQItemServiceDevice* parentDevice, const QString& name,
                               const KxIf::CtrlMessage& message)
{
    const auto existing = interface.devices.find(deviceId);
    if (existing != interface.devices.end()) {
        existing->second.removePending = false;
        qCInfo(lcKxRegService).noquote()
            << "[QISRV ] Remove was postponed but device added again:"
            << (existing->second.device ? existing->second.device->uid() : QString());
        return;
    }
    auto* device = new KxQItemServiceDevice(mRoot, mDictionary, parentDevice, interface.id,
                                            deviceId, mPublisher, &mUpdaters, name, this);
    interface.devices[deviceId] = DeviceData{device, false, false};
    connect(device, &KxQItemServiceDevice::rootItemSet, this, &KxQItemService::deviceItemSet);
    device->notify(message);
}

void KxQItemService::eraseDevice(InterfaceData& interface, quint16 deviceId)
{
    const auto dev = interface.devices.find(deviceId);
    if (dev == interface.devices.end())
        return;
    KxQItemServiceDevice* device = dev->second.device;
    interface.devices.erase(dev);
    delete device;
}

void KxQItemService::removeInterface(quint8 interfaceId)
{
    const auto itf = mInterfaces.find(interfaceId);
    if (itf == mInterfaces.end())
        return;
    // The record goes first, so nothing that the deletions below set off can
    // reach it. Devices the transport did not remove before its interface
    // are removed here, as if it had: no message could reach them any more.
    std::unique_ptr<InterfaceData> record = std::move(itf->second);
    mInterfaces.erase(itf);
    for (auto it = record->devices.rbegin(); it != record->devices.rend(); ++it) {
        KxQItemServiceDevice* device = it->second.device;
        if (device && it->first != 0) {
            KxIf::CtrlMessage removed;
            removed.interfaceId = interfaceId;
            removed.deviceId = it->first;
            removed.opcode = KxIf::CtrlMessage::Removed;
            device->notify(removed);
        }
        delete device;
    }
}

void KxQItemService::deviceItemSet(KxQItemServiceDevice* device)
{
    if (!device) {
        qCCritical(lcKxRegService).noquote() << "[QISRV ] deviceItemSet with nullptr";
        return;
    }
    if (!device->serviceItem()) {
        qCCritical(lcKxRegService).noquote() << "[QISRV ] device has no root Item";
        return;
    }
    const QString uid = device->uid();
    qCDebug(lcKxRegService).noquote()
        << "[QISRV ] device item set:" << uid << device->interfaceId() << device->deviceId();
    const KxIf::Address address{device->interfaceId(), device->deviceId()};
    mServicesByUid.insert(uid, address);
    emit deviceRootItemSet(address, device->serviceItem());
}

void KxQItemService::postponeRemove(QString device, bool doPostpone)
{
    const KxIf::Address address = addressOf(device);
    const auto itf = mInterfaces.find(address.interfaceId);
    if (itf == mInterfaces.end()) {
        qCCritical(lcKxRegService).noquote() << "[QISRV ] postponeRemove on unknown interface"
                                             << address.interfaceId << address.deviceId;
        return;
    }
    const auto dev = itf->second->devices.find(address.deviceId);
    if (dev == itf->second->devices.end()) {
        qCCritical(lcKxRegService).noquote() << "[QISRV ] postponeRemove on unknown device"
                                             << address.interfaceId << address.deviceId;
        return;
    }
    qCDebug(lcKxRegService).noquote()
        << "[QISRV ] Setting postponeRemove to" << doPostpone << "for" << device;
    DeviceData& data = dev->second;
    if (data.postponeRemove == doPostpone)
        return;
    data.postponeRemove = doPostpone;
    if (doPostpone || !data.removePending)
        return;
    qCInfo(lcKxRegService).noquote() << "[QISRV ] Postponed remove for" << device;
    KxIf::CtrlMessage removed;
    removed.interfaceId = address.interfaceId;
    removed.deviceId = address.deviceId;
    removed.opcode = KxIf::CtrlMessage::Removed;
    if (data.device)
        data.device->notify(removed);
    eraseDevice(*itf->second, address.deviceId);
}
