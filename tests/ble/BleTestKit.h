/*
 * Backs the storage interface with public hash maps, so a test can seed them through the store
 * methods and then inspect them directly. Addresses lead to MACs, and MACs, turned to text by
 * macText, lead to keys. Request ties a message to the bytes it points at, so it must outlive
 * whatever reads that message.
 */
#pragma once

// What the Bluetooth tests share: a transport on the simulated adapter whose
// hub is a recorder, and a store of MAC addresses and keys in memory.

#include "ble/QtKxBleStack.h"
#include "ble/sim/SimBleAdapter.h"
#include "devices/store/KxBleStorageInterface.h"
#include "tests/transport/KxSerialTestKit.h"

#include <QtCore/QHash>
#include <QtCore/QString>

namespace bletest {

using kxtest::Recorded;
using kxtest::Recorder;

class MemoryStore : public KxBleStorageInterface
{
public:
    bool getStoredMacAddress(const QString& address, Mac& mac) override
    {
        // A miss returns before the assignment, leaving the caller's mac as it was.
        if (!macs.contains(address))
            return false;
        mac = macs.value(address);
        return true;
    }
    void storeMacAddress(const QString& address, const Mac& mac) override
    {
        macs.insert(address, mac);
    }
    // Only logs the call: macs keeps its entry, so a later lookup still succeeds.
    void deleteMacAddress(const QString& macText) override { deletedMacs.append(macText); }
    bool getStoredAdvertisementKey(Mac& mac, Key& key) override
    {
        if (!keys.contains(macText(mac)))
            return false;
        key = keys.value(macText(mac));
        return true;
    }
    void storeAdvertisementKey(const Mac& mac, const Key& key) override
    {
        keys.insert(macText(mac), key);
    }
    void deleteAdvertisementKey(const Mac& mac) override { keys.remove(macText(mac)); }

    static QString macText(const Mac& mac)
    {
        // Lower-case hex without separators: C0 00 00 00 00 21 gives "c00000000021".
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(mac.data()), int(mac.size())).toHex());
    }

    QHash<QString, Mac> macs;
    QHash<QString, Key> keys;
    QStringList deletedMacs;
};

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    // The cast keeps the low eight bits, so 0xF9 becomes one byte.
    for (int v : values)
        out.append(char(v));
    return out;
}

// A request whose payload lives as long as the message is used.
struct Request
{
    KxIf::Message message;
    QByteArray payload;

    Request(quint16 device, quint16 reg, const QByteArray& data = {}, quint64 context = 0)
        : payload(data)
    {
        message.interfaceId = 2;
        message.deviceId = device;
        message.registerId = reg;
        message.context = context;
        // The default argument is a null array and gives nullptr; an empty but non-null one gives
        // a valid pointer with length 0.
        message.data =
            payload.isNull() ? nullptr : reinterpret_cast<const quint8*>(payload.constData());
        message.length = quint16(payload.size());
    }
};

} // namespace bletest
