#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>

#include <array>

// What the Bluetooth transport needs to keep between runs: the MAC address
// the stack's device identifier stands for, and the advertisement key that
// decrypts a device's instant-readout data. The product store implements it;
// tests can put a map in its place.
class KxBleStorageInterface
{
public:
    using Mac = std::array<unsigned char, 6>;
    using Key = std::array<unsigned char, 16>;

    // Out-arguments are written only when the answer is true.
    virtual bool getStoredMacAddress(const QString& address, Mac& mac) = 0;
    virtual void storeMacAddress(const QString& address, const Mac& mac) = 0;
    // The text is matched against the stored MAC text, not the address.
    virtual void deleteMacAddress(const QString& macText) = 0;
    virtual bool getStoredAdvertisementKey(Mac& mac, Key& key) = 0;
    virtual void storeAdvertisementKey(const Mac& mac, const Key& key) = 0;
    virtual void deleteAdvertisementKey(const Mac& mac) = 0;

protected:
    // Never deleted through the interface: the implementing object has its own owner.
    ~KxBleStorageInterface() = default;
};

Q_DECLARE_INTERFACE(KxBleStorageInterface, "KxBleStorageInterface")
