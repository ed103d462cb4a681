#include "ble/DaRaruzAdvertisement.h"

#include "ble/BleLog.h"
#include "ble/BleUuids.h"

namespace {
// The 16 bytes of a UUID: the first two give the family, the next two the
// product id, the last twelve must match the family's base.
bool advFamily(const QBluetoothUuid& uuid, const QBluetoothUuid& base, quint16& high, quint16& low)
{
    const QByteArray a = uuid.toRfc4122();
    const QByteArray b = base.toRfc4122();
    if (a.mid(4) != b.mid(4))
        return false;
    high = quint16((quint8(a[0]) << 8) | quint8(a[1]));
    low = quint16((quint8(a[2]) << 8) | quint8(a[3]));
    return true;
}
} // namespace

QByteArray DaRaruzAdvertisement::productBlock(const QBluetoothDeviceInfo& info)
{
    const QByteArray block = info.manufacturerData(BleUuids::companyId);
    if (block.size() > 3 && quint8(block[0]) == ProductBlockKind)
        return block;
    return {};
}

DaRaruzAdvertisement::Mode DaRaruzAdvertisement::uuidMode(const QBluetoothUuid& uuid,
                                                          quint16& productId)
{
    quint16 high = 0;
    quint16 low = 0;
    if (advFamily(uuid, BleUuids::tamseloBootloaderUuid, high, low) && high == 0x0a2b) {
        productId = low;
        return Bootloader;
    }
    if (advFamily(uuid, BleUuids::tamseloProductUuid, high, low) && high >= 0xcd54 &&
        high <= 0xcd57) {
        productId = low;
        return high == 0xcd56 ? Gateway4 : high == 0xcd55 ? Gateway : EndProduct;
    }
    return None;
}

bool DaRaruzAdvertisement::validAdvertisement(const QBluetoothDeviceInfo& info)
{
    if (!productBlock(info).isEmpty())
        return true;
    const QList<QBluetoothUuid> uuids = info.serviceUuids();
    for (const QBluetoothUuid& uuid : uuids) {
        quint16 ignored = 0;
        if (uuidMode(uuid, ignored) != None)
            return true;
    }
    return false;
}

void DaRaruzAdvertisement::parseAdvertisingData(const QBluetoothDeviceInfo& info, Mode& mode,
                                                quint16& productId, bool& connectable)
{
    const QByteArray block = productBlock(info);
    if (!block.isEmpty()) {
        tcDebug(lcBleRaruzDevice) << "   manufacturer data" << bleHex(block);
        const quint8 flags = quint8(block[1]);
        productId = quint16(quint8(block[2]) | (quint8(block[3]) << 8));
        connectable = !(flags & 0x80);
        if (flags & 0x40)
            mode = Bootloader;
        else if ((flags & 0x0F) == 3)
            mode = Gateway4;
        else if ((flags & 0x0F) == 2)
            mode = Gateway;
        else
            mode = EndProduct;
        static const char* const found[] = {"", "      bootloader found!!",
                                            "      end product found!!", "      gateway found!!",
                                            "      gateway4 found!!"};
        tcDebug(lcBleRaruzDevice) << found[mode];
        return;
    }
    const QList<QBluetoothUuid> uuids = info.serviceUuids();
    for (const QBluetoothUuid& uuid : uuids) {
        tcDebug(lcBleRaruzDevice) << "   advertisement uuid" << uuid.toString();
        quint16 id = 0;
        const Mode m = uuidMode(uuid, id);
        if (m == None || mode != None)
            continue;
        mode = m;
        productId = id;
        connectable = true;
    }
}
