#include "registers/families/KxregNetworkTranslators.h"

#include "registers/families/KxregFamilyLog.h"
#include "registers/support/Cbor.h"

#include <QtCore/QDataStream>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

namespace KxregFamily {

namespace {

// One CBOR item from the payload. Bytes missing at the end read as zeros, so
// an empty payload is the integer 0.
Cbor readPayload(const uchar* data, ushort length)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), data ? length : 0);
    QDataStream stream(bytes);
    return Cbor(stream);
}

// A service identifier with its handle and state, the two items the Ethernet
// service and the service properties start with.
QList<Cbor> serviceItems(const Cbor& value, const char* notArray, const char* tooShort)
{
    if (value.kind() != Cbor::Array) {
        qCWarning(lcKxRegFamilies) << "[TRNSFN]" << notArray << int(value.kind());
        return {};
    }
    QList<Cbor> items = value.toArray();
    if (items.size() < 2) {
        qCWarning(lcKxRegFamilies) << "[TRNSFN]" << tooShort << items.size();
        // The missing items are undefined: an empty handle, an empty state.
        items.resize(2);
    }
    return items;
}

const QByteArray wifiPrefix = QByteArrayLiteral("wifi_");
// "wifi_", twelve hexadecimal digits of the adapter address, "_".
constexpr int wifiNameStart = 18;

} // namespace

QList<QVariant> fromNetworkVersion(const uchar* data, ushort length)
{
    const Cbor value = readPayload(data, length);
    if (value.kind() != Cbor::Map) {
        qCWarning(lcKxRegFamilies) << "[TRNSFN]"
                                   << "network version is not a map" << int(value.kind());
        return {QVariant(QStringLiteral("error"))};
    }
    return {value.toQVariant()};
}

QList<QVariant> fromWifiServices(const uchar* data, ushort length)
{
    const Cbor value = readPayload(data, length);
    if (value.kind() != Cbor::Array) {
        qCWarning(lcKxRegFamilies) << "[TRNSFN]"
                                   << "service handles is not an array" << int(value.kind());
        return {QVariant(QStringLiteral("error"))};
    }
    QVariantList services;
    const QList<Cbor> elements = value.toArray();
    for (const Cbor& element : elements) {
        // An element is [identifier, state, strength, favorite], possibly tagged.
        QList<Cbor> items;
        if (element.kind() == Cbor::Array || element.kind() == Cbor::Tag)
            items = element.toArray();
        // Items a short element lacks are undefined: no identifier skips the
        // element, no state is an empty text, no numbers are 0.
        items.resize(qMax<qsizetype>(items.size(), 4));

        const QByteArray identifier = items.at(0).toByteArray();
        if (identifier.size() < wifiNameStart || !identifier.startsWith(wifiPrefix) ||
            identifier.at(wifiNameStart - 1) != '_')
            continue;

        qsizetype nameEnd = identifier.indexOf('_', wifiNameStart);
        if (nameEnd < 0)
            nameEnd = identifier.size();
        const QByteArray namePart = identifier.mid(wifiNameStart, nameEnd - wifiNameStart);
        const QString apName =
            namePart == "hidden" ? QString() : QString::fromUtf8(QByteArray::fromHex(namePart));

        QVariantMap service;
        service.insert(QStringLiteral("networkHandle"), identifier);
        service.insert(QStringLiteral("apName"), apName);
        service.insert(QStringLiteral("hasSecurity"), !identifier.endsWith("_none"));
        service.insert(QStringLiteral("state"), items.at(1).toString());
        service.insert(QStringLiteral("strength"), QVariant(qint64(items.at(2).toSigned())));
        service.insert(QStringLiteral("favorite"), items.at(3).toSigned() == 1);
        services.append(service);
    }
    return {QVariant(services)};
}

QList<QVariant> fromEthernetService(const uchar* data, ushort length)
{
    const QList<Cbor> items =
        serviceItems(readPayload(data, length), "ethernet service is not an array",
                     "ethernet service array length < 2");
    if (items.isEmpty())
        return {};
    QVariantMap service;
    service.insert(QStringLiteral("networkHandle"), items.at(0).toByteArray());
    service.insert(QStringLiteral("state"), items.at(1).toString());
    return {QVariant(service)};
}

QList<QVariant> fromServiceProperties(const uchar* data, ushort length)
{
    const QList<Cbor> items =
        serviceItems(readPayload(data, length), "service properties is not an array",
                     "service properties array length < 2");
    if (items.isEmpty())
        return {};
    QVariantMap service;
    service.insert(QStringLiteral("networkHandle"), items.at(0).toByteArray());
    service.insert(QStringLiteral("properties"), items.at(1).toQVariant());
    return {QVariant(service)};
}

QByteArray toAgentResponse(const QList<QVariant>& values)
{
    // [field name, answer]: without both there is nothing to answer with.
    const QVariantList response = values.isEmpty() ? QVariantList() : values.first().toList();
    if (response.size() < 2)
        return {};
    QMap<Cbor, Cbor> pairs;
    pairs.insert(Cbor(response.at(0).toString()), Cbor(response.at(1).toString()));
    return Cbor::encode(Cbor(pairs));
}

QByteArray toSetServiceProperties(const QList<QVariant>& values)
{
    // [service identifier, property name, new value]
    const QVariantList setting = values.isEmpty() ? QVariantList() : values.first().toList();
    if (setting.size() < 3)
        return {};
    const QList<Cbor> items{Cbor(setting.at(0).toString()), Cbor(setting.at(1).toString()),
                            Cbor(setting.at(2))};
    return Cbor::encode(Cbor(items));
}

} // namespace KxregFamily
