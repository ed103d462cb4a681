/*
 * Plays one GATT service from memory: requests come in through the BleService methods, and their
 * results go out as signals from the event loop. A write is logged and announced through written()
 * at once, so a peer model connected to that signal reacts inside the call, and only then is the
 * confirmation queued. Whatever that reaction queues, such as a notification, therefore arrives
 * before the confirmation. Queued steps carry a UUID and look the characteristic up in
 * mCharacteristics when they run.
 */
#include "ble/sim/SimBleService.h"

#include <QtCore/QJsonArray>

namespace {
const QBluetoothUuid simCccd(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
}

SimBleService::SimBleService(const QBluetoothUuid& uuid,
                             const QList<BleCharacteristic>& characteristics, QObject* parent)
    : BleService(parent), mUuid(uuid), mCharacteristics(characteristics)
{
}

QList<BleCharacteristic> SimBleService::characteristicsFromJson(const QJsonObject& table)
{
    static const QHash<QString, QLowEnergyCharacteristic::PropertyType> names = {
        {QStringLiteral("read"), QLowEnergyCharacteristic::Read},
        {QStringLiteral("write"), QLowEnergyCharacteristic::Write},
        {QStringLiteral("writeNoResponse"), QLowEnergyCharacteristic::WriteNoResponse},
        {QStringLiteral("notify"), QLowEnergyCharacteristic::Notify},
        {QStringLiteral("indicate"), QLowEnergyCharacteristic::Indicate},
    };
    QList<BleCharacteristic> out;
    const QJsonArray all = table.value(QLatin1String("characteristics")).toArray();
    for (const QJsonValue& v : all) {
        const QJsonObject c = v.toObject();
        BleCharacteristic ch;
        ch.uuid = QBluetoothUuid(c.value(QLatin1String("uuid")).toString());
        const QJsonArray props = c.value(QLatin1String("properties")).toArray();
        // A name missing from the table maps to Unknown, which is 0 and so adds no property.
        for (const QJsonValue& p : props)
            ch.properties |= names.value(p.toString(), QLowEnergyCharacteristic::Unknown);
        ch.value = QByteArray::fromHex(c.value(QLatin1String("value")).toString().toLatin1());
        // Two zero bytes mean that notifications and indications are off. The descriptor is there
        // by default; "notifyDescriptor": false leaves it out.
        if (c.value(QLatin1String("notifyDescriptor")).toBool(true) &&
            (ch.properties &
             (QLowEnergyCharacteristic::Notify | QLowEnergyCharacteristic::Indicate)))
            ch.descriptors.append(BleDescriptor{simCccd, QByteArray(2, '\0'), ch.uuid});
        out.append(ch);
    }
    return out;
}

// The pointer leads into mCharacteristics, so changes through it are seen by later reads. The
// non-const loop detaches the list, so copies handed out earlier by characteristics() keep their
// old values.
BleCharacteristic* SimBleService::find(const QBluetoothUuid& uuid)
{
    for (BleCharacteristic& c : mCharacteristics) {
        if (c.uuid == uuid)
            return &c;
    }
    return nullptr;
}

void SimBleService::setState(QLowEnergyService::ServiceState state)
{
    if (mState == state)
        return;
    mState = state;
    emit stateChanged(state);
}

// Sets the state without emitting stateChanged(). Since discoverDetails() acts only on
// RemoteService, passing false lets discovery run again.
void SimBleService::setDiscovered(bool discovered)
{
    mState =
        discovered ? QLowEnergyService::RemoteServiceDiscovered : QLowEnergyService::RemoteService;
}

void SimBleService::discoverDetails()
{
    if (mState != QLowEnergyService::RemoteService)
        return;
    setState(QLowEnergyService::RemoteServiceDiscovering);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The state can have changed since this was queued: an invalidate() called before
            // discoverDetails() runs first, and its InvalidService must not be overwritten.
            if (mState == QLowEnergyService::RemoteServiceDiscovering)
                setState(QLowEnergyService::RemoteServiceDiscovered);
        },
        Qt::QueuedConnection);
}

void SimBleService::writeCharacteristic(const BleCharacteristic& characteristic,
                                        const QByteArray& value, QLowEnergyService::WriteMode mode)
{
    if (mState == QLowEnergyService::InvalidService)
        return;
    writes.append(Write{characteristic.uuid, value, mode});
    emit written(characteristic.uuid, value);
    if (mode != QLowEnergyService::WriteWithResponse)
        return;
    // The fault is taken here, not when the confirmation runs, so it hits this write and not a
    // later one. Writes without response have returned above and leave it pending. A failing write
    // is already logged and announced, so listeners to written() have acted on it.
    const bool fail = mFailNextWrite;
    mFailNextWrite = false;
    QMetaObject::invokeMethod(
        this,
        [this, uuid = characteristic.uuid, value, fail] {
            if (fail) {
                emit errorOccurred(QLowEnergyService::CharacteristicWriteError);
                return;
            }
            if (BleCharacteristic* c = find(uuid))
                emit characteristicWritten(*c, value);
        },
        Qt::QueuedConnection);
}

void SimBleService::writeDescriptor(const BleCharacteristic& characteristic,
                                    const BleDescriptor& descriptor, const QByteArray& value)
{
    // The new value is stored only when this runs, just before its signal. An unknown
    // characteristic or descriptor produces no signal.
    QMetaObject::invokeMethod(
        this,
        [this, uuid = characteristic.uuid, descriptorUuid = descriptor.uuid, value] {
            BleCharacteristic* c = find(uuid);
            if (!c)
                return;
            for (BleDescriptor& d : c->descriptors) {
                if (d.uuid == descriptorUuid) {
                    d.value = value;
                    emit descriptorWritten(d, value);
                }
            }
        },
        Qt::QueuedConnection);
}

void SimBleService::readCharacteristic(const BleCharacteristic& characteristic)
{
    QMetaObject::invokeMethod(
        this,
        [this, uuid = characteristic.uuid] {
            if (BleCharacteristic* c = find(uuid))
                emit characteristicRead(*c, c->value);
        },
        Qt::QueuedConnection);
}

void SimBleService::notify(const QBluetoothUuid& characteristic, const QByteArray& value)
{
    QMetaObject::invokeMethod(
        this,
        [this, characteristic, value] {
            if (BleCharacteristic* c = find(characteristic)) {
                c->value = value;
                emit characteristicChanged(*c, value);
            }
        },
        Qt::QueuedConnection);
}

void SimBleService::setValue(const QBluetoothUuid& characteristic, const QByteArray& value)
{
    if (BleCharacteristic* c = find(characteristic))
        c->value = value;
}

// Being queued, this lets notifications and confirmations that were queued earlier go out while
// the service is still valid.
void SimBleService::invalidate()
{
    QMetaObject::invokeMethod(
        this, [this] { setState(QLowEnergyService::InvalidService); }, Qt::QueuedConnection);
}
