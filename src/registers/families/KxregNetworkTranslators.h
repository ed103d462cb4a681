#pragma once

// The gateway's network-manager registers: CBOR payloads holding the version
// information of its server, the Wi-Fi and Ethernet services, the properties
// of one service, and the writes that answer the network agent or set one
// service property.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariant>

namespace KxregFamily {

QList<QVariant> fromNetworkVersion(const uchar* data, ushort length);
QList<QVariant> fromWifiServices(const uchar* data, ushort length);
QList<QVariant> fromEthernetService(const uchar* data, ushort length);
QList<QVariant> fromServiceProperties(const uchar* data, ushort length);
QByteArray toAgentResponse(const QList<QVariant>& values);
QByteArray toSetServiceProperties(const QList<QVariant>& values);

} // namespace KxregFamily
