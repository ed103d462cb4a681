#pragma once

#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtCore/QtGlobal>

// How a current-generation product announces itself: a manufacturer-data
// block under the maker's company identifier (kind 0x10, flags, product id,
// then an encrypted record), or, without that block, a service UUID of the
// product or boot-loader family whose first group carries shape and product id.
class DaRaruzAdvertisement
{
public:
    enum Mode : qint32 { None = 0, Bootloader = 1, EndProduct = 2, Gateway = 3, Gateway4 = 4 };

    static constexpr quint8 ProductBlockKind = 0x10;

    static bool validAdvertisement(const QBluetoothDeviceInfo& info);
    // Writes what the advertisement determines; the rest keeps the caller's
    // values. The service-UUID form never overrides a mode already known.
    static void parseAdvertisingData(const QBluetoothDeviceInfo& info, Mode& mode,
                                     quint16& productId, bool& connectable);

    // The maker's block when it is a product advertisement, else empty.
    static QByteArray productBlock(const QBluetoothDeviceInfo& info);
    // Mode and product id of a family UUID; None for any other UUID.
    static Mode uuidMode(const QBluetoothUuid& uuid, quint16& productId);
};
