#include "registers/helpers/ConnManCodec.h"

#include "registers/support/Cbor.h"

#include <QtCore/QDataStream>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QVariantMap>

Q_LOGGING_CATEGORY(lcConnMan, "kx.registers.connman")

namespace {

const char* const TAG = "[CMCBOR]";

// Register ids of the gateway's network-manager block.
enum : ushort {
    NetworkVersion = 0xE3D0,
    TriggerScan = 0xE3D1,
    WifiScanState = 0xE3D2,
    WifiServices = 0xE3D3,
    ServiceProperties = 0xE3D8,
    SetServiceProperties = 0xE3D9,
    AgentInputRequest = 0xE3DA,
    AgentResponse = 0xE3DB,
    AccessPointState = 0xE3DD,
    EthernetService = 0xE3E0,
};

// The first data item of a payload; bytes after it are ignored. The reader
// stops at the end of the data, so a truncated payload gives what it could
// gather and never reads past the buffer.
Cbor readItem(const uchar* data, ushort length)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(length));
    QDataStream stream(bytes);
    Cbor item;
    item.read(stream);
    return item;
}

int kindOf(const Cbor& item)
{
    return int(item.kind());
}

} // namespace

namespace ConnMan {

bool isWifi(const QByteArray& serviceId)
{
    return serviceId.size() > 17 && serviceId.startsWith("wifi_") && serviceId.at(17) == '_';
}

QByteArray getHexSSID(const QByteArray& serviceId)
{
    const qsizetype end = serviceId.indexOf('_', 18);
    return end < 0 ? serviceId.mid(18) : serviceId.mid(18, end - 18);
}

bool hasSecurity(const QByteArray& serviceId)
{
    return !serviceId.endsWith("_none");
}

QString getAPName(const QByteArray& serviceId)
{
    const QByteArray hex = getHexSSID(serviceId);
    if (hex == "hidden")
        return QString();
    return QString::fromUtf8(QByteArray::fromHex(hex));
}

namespace Deserialization {

QList<QVariant> networkVersion(const uchar* data, ushort length)
{
    const Cbor item = readItem(data, length);
    if (item.kind() != Cbor::Map) {
        qCCritical(lcConnMan) << TAG << "network version is not a map " << kindOf(item);
        return {QStringLiteral("error")};
    }
    return {item.toQVariant()};
}

QList<QVariant> triggerScanError(const uchar* data, ushort length)
{
    return {QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(length))};
}

QList<QVariant> toQvariant(const uchar* data, ushort length)
{
    return {readItem(data, length).toQVariant()};
}

QList<QVariant> getServicesWithDetails(const uchar* data, ushort length)
{
    const Cbor item = readItem(data, length);
    if (item.kind() != Cbor::Array) {
        qCCritical(lcConnMan) << TAG << "service handles is not an array" << kindOf(item);
        return {QStringLiteral("error")};
    }
    QVariantList services;
    const QList<Cbor> entries = item.toArray();
    for (const Cbor& entry : entries) {
        // An entry that is not an array of id, state, strength and favourite
        // carries no usable service; it is skipped like a non-Wi-Fi one.
        const QList<Cbor> fields = entry.toArray();
        if (fields.size() < 4)
            continue;
        const QByteArray id = fields.at(0).toByteArray();
        if (!isWifi(id))
            continue;
        QVariantMap service;
        service.insert(QStringLiteral("networkHandle"), id);
        service.insert(QStringLiteral("apName"), getAPName(id));
        service.insert(QStringLiteral("hasSecurity"), hasSecurity(id));
        service.insert(QStringLiteral("state"), fields.at(1).toString());
        service.insert(QStringLiteral("strength"), qint64(fields.at(2).toSigned()));
        service.insert(QStringLiteral("favorite"), fields.at(3).toSigned() == 1);
        services.append(service);
    }
    // Wrapped explicitly: braces around a list alone may copy the list
    // instead of making it the one value.
    return {QVariant(services)};
}

QList<QVariant> getServiceProperties(const uchar* data, ushort length)
{
    const Cbor item = readItem(data, length);
    if (item.kind() != Cbor::Array) {
        qCCritical(lcConnMan) << TAG << "service properties is not an array" << kindOf(item);
        return {};
    }
    const QList<Cbor> fields = item.toArray();
    if (fields.size() < 2) {
        qCCritical(lcConnMan) << TAG << "service properties array length < 2" << fields.size();
        return {};
    }
    return {QVariantMap{{QStringLiteral("networkHandle"), fields.at(0).toByteArray()},
                        {QStringLiteral("properties"), fields.at(1).toQVariant()}}};
}

QList<QVariant> getEthernetService(const uchar* data, ushort length)
{
    const Cbor item = readItem(data, length);
    if (item.kind() != Cbor::Array) {
        qCCritical(lcConnMan) << TAG << "ethernet service is not an array" << kindOf(item);
        return {};
    }
    // Without an id and a state there is nothing to show: no value, as for
    // a payload of the wrong type.
    const QList<Cbor> fields = item.toArray();
    if (fields.size() < 2) {
        qCCritical(lcConnMan) << TAG << "ethernet service array length < 2" << fields.size();
        return {};
    }
    return {QVariantMap{{QStringLiteral("networkHandle"), fields.at(0).toByteArray()},
                        {QStringLiteral("state"), fields.at(1).toString()}}};
}

QHash<ushort, KxregDecoder> CreateDeserializationMap()
{
    return {
        {NetworkVersion, networkVersion},
        {TriggerScan, triggerScanError},
        {WifiScanState, toQvariant},
        {WifiServices, getServicesWithDetails},
        {ServiceProperties, getServiceProperties},
        {AgentInputRequest, toQvariant},
        {EthernetService, getEthernetService},
    };
}

} // namespace Deserialization

namespace Serialization {

// A written list shorter than the encoder takes is read with empty texts
// (and undefined for the property value) in place of the missing entries;
// nothing is read past the list.

QByteArray toSetPropertyArray(const QList<QVariant>& values)
{
    const QVariantList fields = values.value(0).toList();
    const QList<Cbor> array{Cbor(fields.value(0).toString()), Cbor(fields.value(1).toString()),
                            Cbor(fields.value(2))};
    return Cbor::encode(Cbor(array));
}

QByteArray toAgentResponseMap(const QList<QVariant>& values)
{
    const QVariantList fields = values.value(0).toList();
    QMap<Cbor, Cbor> map;
    map.insert(Cbor(fields.value(0).toString()), Cbor(fields.value(1).toString()));
    return Cbor::encode(Cbor(map));
}

QByteArray toAPState(const QList<QVariant>& values)
{
    return QByteArray(1, values.value(0).toBool() ? '\x01' : '\x00');
}

QHash<ushort, KxregEncoder> CreateSerializationMap()
{
    return {
        {SetServiceProperties, toSetPropertyArray},
        {AgentResponse, toAgentResponseMap},
        {AccessPointState, toAPState},
    };
}

} // namespace Serialization

} // namespace ConnMan
