#pragma once

#include <QtBluetooth/QBluetoothUuid>

// The fixed identifiers through which the maker's devices are recognised and
// spoken to. Built once from their text form; every other place uses the name.
namespace BleUuids {

// The maker's Bluetooth company identifier, under which its devices put their
// manufacturer data; a setting of the build (TC_BLE_COMPANY_ID).
constexpr quint16 companyId = TC_BLE_COMPANY_ID;

// Advertised by the current devices in their application and in their boot loader.
extern const QBluetoothUuid tamseloProductUuid;
extern const QBluetoothUuid tamseloBootloaderUuid;
// The chip vendor's legacy DFU service, advertised by older dongles that wait
// for a firmware update.
extern const QBluetoothUuid legacyDfuUuid;
// Base of the older dongles' own services: equal except for the last four
// hexadecimal digits of the first group.
extern const QBluetoothUuid kxTextBaseUuid;

// The device service: device information, PIN, firmware start, PUK.
extern const QBluetoothUuid kxServiceUuid;
extern const QBluetoothUuid kxDeviceInfoUuid;
extern const QBluetoothUuid kxPinCodeUuid;
extern const QBluetoothUuid kxStartDfuUuid;
extern const QBluetoothUuid kxPukCode24Uuid;

// The request/response service in its two variants; the device's information
// decides which one is opened, and its characteristics derive from it.
extern const QBluetoothUuid daRaruzServiceUuid0;
extern const QBluetoothUuid daRaruzServiceUuid1;

// The firmware-update service of the current devices.
extern const QBluetoothUuid dfuServiceUuid;
extern const QBluetoothUuid dfuControlUuid;
extern const QBluetoothUuid dfuDataUuid;

// The legacy DFU service's control point and packet characteristics.
extern const QBluetoothUuid legacyDfuControlUuid;
extern const QBluetoothUuid legacyDfuPacketUuid;

// Whether a discovered service is one of the older dongles' own.
bool isKxTextService(const QBluetoothUuid& uuid);

} // namespace BleUuids
