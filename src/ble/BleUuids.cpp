#include "ble/BleUuids.h"

namespace BleUuids {

namespace {
QBluetoothUuid uuidFromText(const char* text)
{
    return QBluetoothUuid(QString::fromLatin1(text));
}
} // namespace

const QBluetoothUuid tamseloProductUuid = uuidFromText("cd540000-880b-425b-b167-81ed6a15e913");
const QBluetoothUuid tamseloBootloaderUuid = uuidFromText("0a2b0000-8614-4bdb-8f54-d8cf510aa17b");
const QBluetoothUuid legacyDfuUuid = uuidFromText("00001530-1212-efde-1523-785feabcd123");
const QBluetoothUuid kxTextBaseUuid = uuidFromText("885f0000-1e4a-41c4-a36e-a13649e0df27");

const QBluetoothUuid kxServiceUuid = uuidFromText("97580001-ddf1-48be-b73e-182664615d8e");
const QBluetoothUuid kxDeviceInfoUuid = uuidFromText("97580002-ddf1-48be-b73e-182664615d8e");
const QBluetoothUuid kxPinCodeUuid = uuidFromText("97580003-ddf1-48be-b73e-182664615d8e");
const QBluetoothUuid kxStartDfuUuid = uuidFromText("97580004-ddf1-48be-b73e-182664615d8e");
const QBluetoothUuid kxPukCode24Uuid = uuidFromText("97580006-ddf1-48be-b73e-182664615d8e");

const QBluetoothUuid daRaruzServiceUuid0 = uuidFromText("306b0001-b081-4037-83dc-e59fcc3cdfd0");
const QBluetoothUuid daRaruzServiceUuid1 = uuidFromText("306b0001-b081-4037-83dc-e59fcc3cdfd1");

const QBluetoothUuid dfuServiceUuid = uuidFromText("68c10001-b17f-4d3a-a290-34ad6499937c");
const QBluetoothUuid dfuControlUuid = uuidFromText("68c10002-b17f-4d3a-a290-34ad6499937c");
const QBluetoothUuid dfuDataUuid = uuidFromText("68c10003-b17f-4d3a-a290-34ad6499937c");

const QBluetoothUuid legacyDfuControlUuid = uuidFromText("00001531-1212-efde-1523-785feabcd123");
const QBluetoothUuid legacyDfuPacketUuid = uuidFromText("00001532-1212-efde-1523-785feabcd123");

bool isKxTextService(const QBluetoothUuid& uuid)
{
    // The first group's last four digits are the service's own number; the
    // rest must match the base exactly.
    const QByteArray a = uuid.toRfc4122();
    const QByteArray b = kxTextBaseUuid.toRfc4122();
    return a.left(2) == b.left(2) && a.mid(4) == b.mid(4);
}

} // namespace BleUuids
