#pragma once

#include "registers/support/KxregCodec.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

// Codec of the gateway's network-manager registers (0xE3D0 block) whose
// payloads are CBOR. The register translator takes these functions in place
// of the dictionary's translators for the registers of the two tables; the
// functions are pure, and a payload of the wrong shape affects only its own
// notification.
namespace ConnMan {

// Service ids of the network manager: "wifi_" + twelve characters of the
// interface + "_" + the SSID in hexadecimal + "_" + mode and security words.
bool isWifi(const QByteArray& serviceId);
QByteArray getHexSSID(const QByteArray& serviceId);
bool hasSecurity(const QByteArray& serviceId);
QString getAPName(const QByteArray& serviceId);

namespace Deserialization {

QList<QVariant> networkVersion(const uchar* data, ushort length);
QList<QVariant> triggerScanError(const uchar* data, ushort length);
QList<QVariant> toQvariant(const uchar* data, ushort length);
QList<QVariant> getServicesWithDetails(const uchar* data, ushort length);
QList<QVariant> getServiceProperties(const uchar* data, ushort length);
QList<QVariant> getEthernetService(const uchar* data, ushort length);

// Register id to decoder; a new table per call.
QHash<ushort, KxregDecoder> CreateDeserializationMap();

} // namespace Deserialization

namespace Serialization {

QByteArray toSetPropertyArray(const QList<QVariant>& values);
QByteArray toAgentResponseMap(const QList<QVariant>& values);
QByteArray toAPState(const QList<QVariant>& values);

// Register id to encoder; a new table per call.
QHash<ushort, KxregEncoder> CreateSerializationMap();

} // namespace Serialization

} // namespace ConnMan
