#include "network/KxNetworkDevice.h"

#include <QtCore/QList>

#include <limits>

KxNetworkDevice::KxNetworkDevice(const QMap<QByteArray, QByteArray>& deviceData)
{
    parseMdnsDeviceData(deviceData);
}

void KxNetworkDevice::updateDeviceData(const KxNetworkDevice& other)
{
    *this = other;
}

void KxNetworkDevice::parseMdnsDeviceData(const QMap<QByteArray, QByteArray>& deviceData)
{
    for (auto it = deviceData.cbegin(); it != deviceData.cend(); ++it) {
        const QByteArray& key = it.key();
        const QByteArray& value = it.value();
        if (key == "prodid") {
            productId = QString::fromUtf8(value);
        } else if (key == "serial") {
            serial = value;
        } else if (key == "appver") {
            appVersion = value;
        } else if (key == "bootver") {
            bootVersion = value;
        } else if (key == "hostname") {
            hostname = value;
        } else if (key == "mode") {
            mode = value;
        } else if (key == "updatable") {
            updatable = value.trimmed().toUInt() != 0;
        } else if (key == "available") {
            available = value.trimmed().toInt() > 0;
        } else if (key == "tamselo") {
            tamseloDevice = value.trimmed().toUInt() != 0;
        } else if (key == "service") {
            service = value;
        } else if (key == "address") {
            address = QHostAddress(QString::fromUtf8(value));
        } else if (key == "port") {
            port = quint16(value.trimmed().toUInt());
        }
    }
}

QByteArray KxNetworkDevice::productIdPayload() const
{
    bool ok = false;
    const qint64 id = productId.toLongLong(&ok, 16);
    const bool fits =
        ok && id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max();
    const quint16 pid = fits ? quint16(id) : 0;
    QByteArray payload(4, '\0');
    payload[1] = char(pid & 0xFF);
    payload[2] = char(pid >> 8);
    payload[3] = char(0xFE);
    return payload;
}

quint32 KxNetworkDevice::versionNumber(const QByteArray& text)
{
    const QList<QByteArray> parts = text.split('.');
    QList<quint8> bytes;
    for (const QByteArray& part : parts) {
        if (bytes.size() == 4)
            break;
        if (part == "255") {
            bytes.append(0xFF);
            continue;
        }
        bool ok = false;
        const quint32 v = part.toUInt(&ok, 16);
        bytes.append(ok ? quint8(v) : 0);
    }
    quint32 number = 0;
    for (quint8 b : bytes)
        number = (number << 8) | b;
    return number;
}

QByteArray KxNetworkDevice::appVersionPayload() const
{
    const quint32 version = versionNumber(appVersion);
    if (version == 0 || mode != "app")
        return QByteArray::fromHex("00FFFFFF");
    QByteArray payload(1, '\0');
    for (int i = 0; i < 3; ++i)
        payload.append(char((version >> (8 * i)) & 0xFF));
    return payload;
}

QByteArray KxNetworkDevice::bootVersionPayload() const
{
    const quint32 version = versionNumber(bootVersion);
    QByteArray payload;
    for (int i = 0; i < 3; ++i)
        payload.append(char((version >> (8 * i)) & 0xFF));
    payload.append(char(mode == "boot" ? 0xFF : 0xFE));
    return payload;
}

QByteArray KxNetworkDevice::description2Payload() const
{
    return QByteArrayLiteral("MODBUSUDP ") + serial;
}
