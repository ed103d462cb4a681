#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtNetwork/QHostAddress>

// What an mDNS announcement tells of one network device. A plain value: the
// transport builds one from every device data map the scanner reports, and
// both connection classes carry one as their second base.
class KxNetworkDevice
{
public:
    explicit KxNetworkDevice(const QMap<QByteArray, QByteArray>& deviceData = {});

    // Every field, including those the newer announcement lacks (they go
    // back to their defaults).
    void updateDeviceData(const KxNetworkDevice& other);
    void parseMdnsDeviceData(const QMap<QByteArray, QByteArray>& deviceData);

    QString productId; // hexadecimal text as announced, e.g. "0xA300"
    QByteArray serial;
    QByteArray appVersion;
    QByteArray bootVersion;
    QByteArray hostname;
    QByteArray mode; // "app" or "boot"
    bool updatable = false;
    bool available = false;
    bool tamseloDevice = false;
    QByteArray service;
    QHostAddress address;
    quint16 port = 0;

    // Register payloads computed from the record.
    QByteArray productIdPayload() const;
    QByteArray appVersionPayload() const;
    QByteArray bootVersionPayload() const;
    QByteArray description2Payload() const;
    static quint32 versionNumber(const QByteArray& text);
};
