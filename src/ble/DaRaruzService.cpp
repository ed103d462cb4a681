#include "ble/DaRaruzService.h"

#include <TcProductFamilies.h>

#include "ble/BleLog.h"
#include "transport/KxRegisterIds.h"

#include <QtCore/QMetaEnum>

namespace {
const QBluetoothUuid raruzCccd(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
const QByteArray raruzNotifyOn("\x01\x00", 2);
// A peer whose older firmware announces a chunk size it cannot take.
constexpr quint16 raruzShortChunkProduct = TcProductFamilies::kStrevinC021;
constexpr quint32 raruzShortChunkLastVersion = 0x020500;

// One piece of a chunk: a secret's value may sit in a piece without its
// register id, so pieces are logged by size only.
QString raruzPiece(const QByteArray& bytes)
{
    return QStringLiteral("%1 bytes").arg(bytes.size());
}

QString raruzHexUpper(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}
} // namespace

DaRaruzService::DaRaruzService(BleService& wrapped, quint16 productId, quint32 appVersion)
    : BleServiceBase(wrapped, "[KXSMRT]"), peerProductId(productId), peerAppVersion(appVersion),
      messages(*this, {[this] { keepAliveTimer.start(); },
                       [this] {
                           keepAliveTimer.stop();
                           messagesSinceKeepAlive = -1;
                       }})
{
    freeChunkTimer.setSingleShot(true);
    freeChunkTimer.setInterval(FreeChunkTimeoutMs);
    connect(&freeChunkTimer, &QTimer::timeout, this, &DaRaruzService::freeChunkTimerTimeout);
    keepAliveTimer.setSingleShot(true);
    keepAliveTimer.setInterval(KeepAliveMs);
    connect(&keepAliveTimer, &QTimer::timeout, this, &DaRaruzService::keepAliveTimerTimeout);
    connect(&service, &BleService::stateChanged, this, &DaRaruzService::serviceStateChanged);
    serviceStateChanged(service.state());
}

DaRaruzService::~DaRaruzService() = default;

QString DaRaruzService::dump(const QByteArray& bytes)
{
    // A register id in a message is a CBOR unsigned of two bytes: 19 hi lo.
    for (const quint16 secret : {KxReg::PinCode, KxReg::Puk, KxReg::BleAdvertisementKey}) {
        const char id[3] = {'\x19', char(secret >> 8), char(secret & 0xFF)};
        if (bytes.contains(QByteArray(id, 3)))
            return QStringLiteral("<%1 bytes, secret>").arg(bytes.size());
    }
    return bleHex(bytes);
}

QBluetoothUuid DaRaruzService::derivedUuid(const QBluetoothUuid& serviceUuid, int offset)
{
    QByteArray bytes = serviceUuid.toRfc4122();
    bytes[3] = char(quint8(bytes[3]) + offset);
    return QBluetoothUuid(QUuid::fromRfc4122(bytes));
}

void DaRaruzService::serviceStateChanged(QLowEnergyService::ServiceState newState)
{
    tcInfo(lcBleRaruz) << "Service changed state to"
                       << QMetaEnum::fromType<QLowEnergyService::ServiceState>().valueToKey(
                              int(newState));
    if (newState == QLowEnergyService::InvalidService) {
        tcWarning(lcBleRaruz) << "Service state changed to QLowEnergyService::InvalidService";
        keepAliveTimer.stop();
        setState(NotAvailable);
        return;
    }
    if (newState != QLowEnergyService::RemoteServiceDiscovered)
        return;
    tcInfo(lcBleRaruz) << "get characteristics";
    const QBluetoothUuid own = service.serviceUuid();
    controlCharacteristic = service.characteristic(derivedUuid(own, 1));
    lastDataCharacteristic = service.characteristic(derivedUuid(own, 2));
    dataCharacteristic = service.characteristic(derivedUuid(own, 3));
    if (!controlCharacteristic.isValid() || !lastDataCharacteristic.isValid() ||
        !dataCharacteristic.isValid()) {
        tcCritical(lcBleRaruz) << "One of the characteristics is not valid:"
                               << controlCharacteristic.isValid()
                               << lastDataCharacteristic.isValid() << dataCharacteristic.isValid();
        setState(NotAvailable);
        return;
    }
    const struct
    {
        const BleCharacteristic& c;
        const char* noNotify;
        const char* noDescriptor;
    } checks[] = {
        {controlCharacteristic,
         "Control characteristic is does not have notification or indication:",
         "Control descriptor is not valid"},
        {lastDataCharacteristic,
         "LastData characteristic is does not have notification or indication:",
         "LastData descriptor is not valid"},
        {dataCharacteristic, "Data characteristic is does not have notification or indication:",
         "Data descriptor is not valid"},
    };
    const auto notifying = QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate;
    for (const auto& check : checks) {
        if (!(check.c.properties & notifying)) {
            tcCritical(lcBleRaruz) << check.noNotify << check.c.properties;
            setState(NotAvailable);
            return;
        }
    }
    for (const auto& check : checks) {
        if (!check.c.descriptor(raruzCccd).isValid()) {
            tcCritical(lcBleRaruz) << check.noDescriptor;
            setState(NotAvailable);
            return;
        }
    }
    // Connected once: a second discovery of the same object must not double them.
    connect(&service, &BleService::descriptorWritten, this, &DaRaruzService::descriptorWritten,
            Qt::UniqueConnection);
    connect(&service, &BleService::characteristicChanged, this,
            &DaRaruzService::characteristicChanged, Qt::UniqueConnection);
    connect(&service, &BleService::characteristicRead, this, &DaRaruzService::characteristicRead,
            Qt::UniqueConnection);
    connect(&service, &BleService::characteristicWritten, this,
            &DaRaruzService::characteristicWritten, Qt::UniqueConnection);
    writeNotificationDescriptor(controlCharacteristic, "Writing control notification descriptor.");
}

void DaRaruzService::writeNotificationDescriptor(const BleCharacteristic& characteristic,
                                                 const char* what)
{
    const BleDescriptor d = characteristic.descriptor(raruzCccd);
    tcInfo(lcBleRaruz) << what << "Current value is" << bleHex(d.value);
    service.writeDescriptor(characteristic, d, raruzNotifyOn);
}

void DaRaruzService::descriptorWritten(const BleDescriptor& descriptor, const QByteArray& newValue)
{
    tcDebug(lcBleRaruz) << "descriptor" << descriptor.uuid << "written:" << raruzHexUpper(newValue);
    const QBluetoothUuid& owner = descriptor.characteristicUuid;
    if (descriptor.uuid == raruzCccd && owner == controlCharacteristic.uuid) {
        writeNotificationDescriptor(lastDataCharacteristic,
                                    "Writing LastData notification descriptor.");
    } else if (descriptor.uuid == raruzCccd && owner == lastDataCharacteristic.uuid) {
        writeNotificationDescriptor(dataCharacteristic, "Writing Data notification descriptor.");
    } else if (descriptor.uuid == raruzCccd && owner == dataCharacteristic.uuid) {
        processControlData(service.characteristic(controlCharacteristic.uuid).value);
        if (state() != Available) {
            tcInfo(lcBleRaruz) << "Reading control characteristic";
            service.readCharacteristic(controlCharacteristic);
        }
    } else {
        tcCritical(lcBleRaruz) << "unknown descriptor: " << descriptor.uuid;
    }
}

void DaRaruzService::characteristicRead(const BleCharacteristic& characteristic,
                                        const QByteArray& value)
{
    tcDebug(lcBleRaruz) << "characteristic " << characteristic.uuid
                        << " read: " << raruzHexUpper(value);
    if (characteristic.uuid == controlCharacteristic.uuid) {
        processControlData(value);
        return;
    }
    tcCritical(lcBleRaruz) << "Read data" << bleHex(value) << "on unknown characteristic"
                           << characteristic.uuid;
    setState(NotAvailable);
}

void DaRaruzService::characteristicWritten(const BleCharacteristic& characteristic,
                                           const QByteArray& newValue)
{
    tcDebug(lcBleRaruz) << "characteristic " << characteristic.uuid
                        << "written: " << raruzPiece(newValue);
    const QBluetoothUuid& u = characteristic.uuid;
    if (u == controlCharacteristic.uuid || u == lastDataCharacteristic.uuid ||
        u == dataCharacteristic.uuid)
        return;
    tcCritical(lcBleRaruz) << "Data" << raruzPiece(newValue) << "written to unknown characteristic"
                           << u;
    setState(NotAvailable);
}

void DaRaruzService::processControlData(const QByteArray& bytes)
{
    tcDebug(lcBleRaruz) << "processing control data:" << raruzHexUpper(bytes);
    if (bytes.size() < 5) {
        tcCritical(lcBleRaruz) << "control characteristic data length < 5";
        return;
    }
    const auto u8 = [&](int i) {
        return quint8(bytes[i]);
    };
    flags = u8(0);
    maxInstances = quint16(u8(1) | (u8(2) << 8));
    maxFreeChunks = u8(3);
    chunkSize = u8(4);
    maxAttLength = bytes.size() >= 7 ? quint16(u8(5) | (u8(6) << 8)) : quint16(20);
    if (maxAttLength < 20)
        maxAttLength = 20;
    tcInfo(lcBleRaruz) << "Control characteristics"
                       << "flags:" << flags << "maxInstances:" << maxInstances
                       << "maxFreeChunks:" << maxFreeChunks << "chunkSize:" << chunkSize
                       << "maxAttLength:" << maxAttLength;
    writeControl(QByteArray("\xFA\x80\xFF", 3));
    writeControl(QByteArray("\xF9\x80", 2));
    receivedChunkCount = 0;
    if (chunkSize > maxAttLength && peerProductId == raruzShortChunkProduct &&
        peerAppVersion <= raruzShortChunkLastVersion) {
        tcInfo(lcBleRaruz) << "Adjusting chunkSize to match maxAttLength because of faulty "
                              "Strevin firmware";
        chunkSize = quint8(maxAttLength & 0xFF);
    }
    if (maxAttLength > 29 && chunkSize == maxAttLength && maxFreeChunks > 1) {
        // A full-size first chunk makes the peer's link layer settle on the
        // long packet length before real traffic starts.
        const int fill = maxAttLength - 6;
        QByteArray filler("\x06\x00\x82\x00\x58", 5);
        filler.append(char(fill));
        filler.append(QByteArray(fill, '\0'));
        bufferedChunks.append(filler);
    }
    setState(Available);
}

void DaRaruzService::writeControl(const QByteArray& bytes)
{
    tcDebug(lcBleRaruz) << "Writing to control:" << bleHex(bytes);
    writeCharacteristic(controlCharacteristic, bytes);
}

void DaRaruzService::writeCbor(const QByteArray& message)
{
    if (message.isEmpty() || message.size() > chunkSize)
        return;
    if (messagesSinceKeepAlive >= MessagesPerKeepAlive) {
        keepAliveTimer.stop();
        sendKeepAlive();
    }
    if (messagesSinceKeepAlive >= 0)
        ++messagesSinceKeepAlive;
    if (freeChunks != 0) {
        writeChunkToStack(message);
        return;
    }
    tcDebug(lcBleRaruz) << "No more free cbor chunks for data" << dump(message);
    if (!bufferedChunks.isEmpty() && bufferedChunks.last().size() + message.size() <= chunkSize)
        bufferedChunks.last().append(message);
    else
        bufferedChunks.append(message);
}

void DaRaruzService::writeChunkToStack(const QByteArray& chunk)
{
    if (chunk.isEmpty() || chunk.size() > chunkSize)
        return;
    tcInfo(lcBleRaruz) << "Writing Cbor string" << dump(chunk);
    const int piece = qMax<int>(1, maxAttLength);
    for (int at = 0; at < chunk.size(); at += piece) {
        const QByteArray part = chunk.mid(at, piece);
        if (at + piece < chunk.size()) {
            tcDebug(lcBleRaruz) << "Writing to data:" << raruzPiece(part);
            writeCharacteristic(dataCharacteristic, part);
        } else {
            tcDebug(lcBleRaruz) << "Writing to lastData:" << raruzPiece(part);
            writeCharacteristic(lastDataCharacteristic, part);
        }
    }
    --freeChunks;
    if (freeChunks == 0)
        freeChunkTimer.start();
}

void DaRaruzService::characteristicChanged(const BleCharacteristic& characteristic,
                                           const QByteArray& newValue)
{
    const QBluetoothUuid& u = characteristic.uuid;
    tcDebug(lcBleRaruz) << "characteristic " << u << " changed: "
                        << (u == controlCharacteristic.uuid ? raruzHexUpper(newValue)
                                                            : raruzPiece(newValue));
    if (u == controlCharacteristic.uuid) {
        controlChanged(newValue);
        return;
    }
    if (u == dataCharacteristic.uuid || u == lastDataCharacteristic.uuid) {
        const bool last = u == lastDataCharacteristic.uuid;
        if (maxFreeChunks == 0) {
            tcWarning(lcBleRaruz) << (last ? "Unexpected change of lastData (before max cbor "
                                             "chunks is written)"
                                           : "Unexpected change of data (before max cbor chunks "
                                             "is written)")
                                  << bleHex(newValue);
            return;
        }
        if (receiveBuffer.size() + newValue.size() > MaxReceiveBuffer) {
            // A peer that never ends its chunk must not grow the buffer for ever.
            tcCritical(lcBleRaruz) << "receive buffer overflow, chunk dropped";
            receiveBuffer.clear();
            return;
        }
        receiveBuffer.append(newValue);
        if (!last)
            return;
        const QByteArray chunk = receiveBuffer;
        receiveBuffer.clear();
        ++receivedChunkCount;
        if (receivedChunkCount >= GrantAfterChunks) {
            writeControl(QByteArray(1, char(ReadyToReceive)) + char(receivedChunkCount));
            receivedChunkCount = 0;
        }
        readMessages(chunk);
        return;
    }
    tcCritical(lcBleRaruz) << "Received data" << raruzPiece(newValue) << "on unknown characteristic"
                           << u;
    setState(NotAvailable);
}

void DaRaruzService::controlChanged(const QByteArray& value)
{
    if (value.isEmpty()) {
        tcCritical(lcBleRaruz) << "control characteristic data length < 1";
        return;
    }
    switch (quint8(value[0])) {
    case ResetReceive:
        receiveBuffer.clear();
        return;
    case ReadyToReceive: {
        if (value.size() < 2) {
            tcCritical(lcBleRaruz)
                << "control characteristic data length for Opcode::ReadyToReceive < 2";
            setState(NotAvailable);
            return;
        }
        const quint8 granted = quint8(value[1]);
        int f = freeChunks + granted;
        if (f > maxFreeChunks) {
            tcCritical(lcBleRaruz)
                << "free chunks > max free Chunks:" << maxFreeChunks << f << granted;
            f = maxFreeChunks;
        }
        freeChunks = quint8(f);
        if (f == 0)
            return;
        freeChunkTimer.stop();
        while (freeChunks != 0 && !bufferedChunks.isEmpty())
            writeChunkToStack(bufferedChunks.takeFirst());
        return;
    }
    case ControlError:
        if (value.size() >= 3) {
            emit error(Errors(quint8(value[1]) | (quint8(value[2]) << 8)));
        } else if (value.size() == 2) {
            emit error(Errors(qint8(value[1])));
        } else {
            tcCritical(lcBleRaruz) << "control characteristic data length for Opcode::Error < 2";
            setState(NotAvailable);
        }
        return;
    default:
        tcCritical(lcBleRaruz) << "Unexpected control opcode" << quint8(value[0]) << "with data"
                               << bleHex(value);
    }
}

void DaRaruzService::freeChunkTimerTimeout()
{
    tcCritical(lcBleRaruz) << "Free chunk timeout.";
    if (state() == Available)
        setState(NotAvailable);
}

void DaRaruzService::sendKeepAlive()
{
    tcDebug(lcBleRaruz) << "Sending keep alive";
    messagesSinceKeepAlive = 0;
    setValue(0, KeepAliveRegister, QByteArray("\x10\x27", 2));
    messagesSinceKeepAlive = 0;
}

void DaRaruzService::keepAliveTimerTimeout()
{
    sendKeepAlive();
}

void DaRaruzService::getValues(InstanceId instance, const QList<quint16>& registers)
{
    messages.getValues(instance, registers);
}

bool DaRaruzService::setValues(InstanceId instance, const QList<QPair<quint16, QByteArray>>& values)
{
    return messages.setValues(instance, values);
}

bool DaRaruzService::setValue(InstanceId instance, quint16 reg, const QByteArray& value)
{
    return messages.setValue(instance, reg, value);
}

void DaRaruzService::getPathList(InstanceId instance)
{
    messages.getPathList(instance);
}

void DaRaruzService::getPathValues(InstanceId instance, const QList<PathIndex>& indexes)
{
    messages.getPathValues(instance, indexes);
}

void DaRaruzService::setPathValues(InstanceId instance,
                                   const QList<QPair<PathIndex, QVariant>>& values)
{
    messages.setPathValues(instance, values);
}

void DaRaruzService::readMessages(const QByteArray& chunk)
{
    messages.read(chunk);
}
