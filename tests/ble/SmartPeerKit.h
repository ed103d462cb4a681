#pragma once

// A smart peer of the simulated adapter, described as the scenario file
// describes one: its advertisement, its device service with the
// device-information record, its request/response service and the script of
// that service's responder.

#include "ble/BleUuids.h"
#include "ble/DaRaruzService.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace bletest {

struct SmartPeerScript
{
    QString address = QStringLiteral("C0:11:22:33:44:55");
    QString name = QStringLiteral("Smart 1");
    // Kind 0x10, flags (end product, connectable), product id 0xA389.
    QString makerData = QStringLiteral("100089a3");
    // Boot loader 1.2.3, application 2.5.0, sd 0x0100, product 0xA389, group
    // 4, no boot loader of its own, instance 0.
    QString deviceInfo = QStringLiteral("03020100000502000001"
                                        "89a3"
                                        "0400"
                                        "00000000"
                                        "00");
    // Flags, four instances, four credits, 64-byte chunks, 20-byte pieces.
    QString controlData = QStringLiteral("00040004401400");
    QJsonObject raruz;
    // The fields of a firmware-update boot loader that the peer runs; none
    // when empty.
    QJsonObject dfu;

    QJsonObject peer() const
    {
        const QBluetoothUuid r = BleUuids::daRaruzServiceUuid0;
        const QJsonArray notify{"read", "write", "notify"};
        const QJsonObject kx{
            {"uuid", BleUuids::kxServiceUuid.toString()},
            {"characteristics",
             QJsonArray{
                 QJsonObject{{"uuid", BleUuids::kxDeviceInfoUuid.toString()},
                             {"properties", QJsonArray{"read"}},
                             {"value", deviceInfo}},
                 QJsonObject{{"uuid", BleUuids::kxPinCodeUuid.toString()}, {"properties", notify}},
                 QJsonObject{{"uuid", BleUuids::kxStartDfuUuid.toString()},
                             {"properties", QJsonArray{"write"}}},
                 QJsonObject{{"uuid", BleUuids::kxPukCode24Uuid.toString()},
                             {"properties", notify},
                             {"value", "c1c2c3c4c5c6c7c8"}}}}};
        const QJsonObject smart{
            {"uuid", r.toString()},
            {"characteristics",
             QJsonArray{QJsonObject{{"uuid", DaRaruzService::derivedUuid(r, 1).toString()},
                                    {"properties", notify},
                                    {"value", controlData}},
                        QJsonObject{{"uuid", DaRaruzService::derivedUuid(r, 2).toString()},
                                    {"properties", QJsonArray{"write", "notify"}}},
                        QJsonObject{{"uuid", DaRaruzService::derivedUuid(r, 3).toString()},
                                    {"properties", QJsonArray{"write", "notify"}}}}}};
        QJsonObject peer{
            {"address", address}, {"mtu", 23}, {"gatt", QJsonArray{kx, smart}}, {"raruz", raruz}};
        if (!dfu.isEmpty())
            peer.insert(QLatin1String("dfu"), dfu);
        return peer;
    }

    QJsonObject scenario() const
    {
        return QJsonObject{
            {"adapter", "00:00:00:00:00:01"},
            {"peers", QJsonArray{peer()}},
            {"advertisements",
             QJsonArray{
                 QJsonObject{{"at", 0},
                             {"address", address},
                             {"name", name},
                             {"rssi", -60},
                             {"manufacturerData",
                              QJsonObject{{QString::number(BleUuids::companyId), makerData}}}}}}};
    }
};

} // namespace bletest
