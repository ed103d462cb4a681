#pragma once

#include "devices/store/KxBleStorageInterface.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantList>

class ProductDbConnection;

// The store's Bluetooth tables: the MAC address learnt for each platform
// address, and the advertisement key of each MAC address, both as
// hexadecimal text.
class ProductDbBluetooth
{
public:
    using Mac = KxBleStorageInterface::Mac;
    using Key = KxBleStorageInterface::Key;

    explicit ProductDbBluetooth(ProductDbConnection& connection) : mConnection(connection) {}

    bool getStoredMacAddress(const QString& address, Mac& mac);
    void storeMacAddress(const QString& address, const Mac& mac);
    void deleteMacAddress(const QString& macText);
    bool getStoredAdvertisementKey(Mac& mac, Key& key);
    void storeAdvertisementKey(const Mac& mac, const Key& key);
    void deleteAdvertisementKey(const Mac& mac);
    // BleAdvertisementKey values: the one of `macAddress`, and all by MAC.
    QVariant getAdvertisementKey(const QString& macAddress);
    QVariantList getAdvertisementKeys();

private:
    ProductDbConnection& mConnection;
};
