#pragma once

#include <cstdint>

// Registers that the transports, the item service, the firmware updaters and
// the device simulators all name. Each id is written here once; every
// other place uses the name. Free of Qt, so that the engine's code and the
// simulator can include it as they are.
namespace KxReg {

// A device may answer a set with this register, carrying the id of the one
// it set.
constexpr std::uint16_t Ack = 0x0002;
// A device restarts into its update firmware on a set of UpdateEnable, and
// back into its application on one of UpdateEnd.
constexpr std::uint16_t UpdateEnable = 0x0010;
constexpr std::uint16_t UpdateEnd = 0x0011;
constexpr std::uint16_t UpdateData = 0x0012;
// The last of the update group that starts at UpdateEnable.
constexpr std::uint16_t UpdateBegin = 0x0013;
// The firmware file the program offers the device, and the progress of an
// update under way.
constexpr std::uint16_t UpdateAvailable = 0x0018;
constexpr std::uint16_t UpdateProgress = 0x0019;
constexpr std::uint16_t UpdateStart = 0x001A;
// The raw line, lent to a requester (device 0 or 1).
constexpr std::uint16_t Tunnel = 0x0030;
constexpr std::uint16_t Connect = 0x0060;
constexpr std::uint16_t Connectable = 0x0092;
// A Bluetooth peer keeps its link while this is written now and then.
constexpr std::uint16_t KeepAlive = 0x0093;

// Identity: what identification reads and what a device keeps.
constexpr std::uint16_t ProductId = 0x0100;
// What the product id reads as on a device, or in a file, that names no product.
constexpr std::uint16_t UnknownProductId = 0xFFFF;
constexpr std::uint16_t AppVersion = 0x0102;
// The oldest application version the device accepts.
constexpr std::uint16_t AppVersionMin = 0x0103;
// The group a device belongs to in a Bluetooth network of devices.
constexpr std::uint16_t GroupId = 0x0104;
// The serial number as eight bytes, as the hub's device id.
constexpr std::uint16_t UniqueId = 0x0109;
// The serial number as text.
constexpr std::uint16_t SerialNumber = 0x010A;
// The description: of device 0, the interface's name.
constexpr std::uint16_t Description = 0x010C;
constexpr std::uint16_t Description2 = 0x010D;
// The update firmware's (boot loader's) version.
constexpr std::uint16_t UdfVersion = 0x0110;
// Per processor i of a device, 0 to InstanceCount - 1: the application's and
// the update firmware's versions at the base plus i.
constexpr std::uint16_t AppVersionInstance0 = 0x0160;
constexpr std::uint16_t UdfVersionInstance0 = 0x0180;
constexpr int InstanceCount = 16;
// The capability flags of a solar charger (load output, rotary encoder ...).
constexpr std::uint16_t Capabilities = 0x0140;
constexpr std::uint16_t Capabilities2 = 0x0141;
constexpr std::uint16_t Capabilities3 = 0x0142;

// The line speed, a register of device 0 (the transport).
constexpr std::uint16_t LineSpeed = 0xE800;
// The model text of the older battery monitors that send no product id.
constexpr std::uint16_t Model = 0xEC04;
constexpr std::uint16_t Puk = 0xEC11;
// A gateway's portal id and its IPv4 address, as its MQTT service reports them.
constexpr std::uint16_t MqttPortalId = 0xEC0E;
constexpr std::uint16_t MqttIpv4 = 0xEC0F;
// A Bluetooth device's own MAC address and the signal strength it hears.
constexpr std::uint16_t MacAddress = 0xEC66;
constexpr std::uint16_t Rssi = 0xEC7F;
// An EV charging station's Ethernet and network (WiFi) status: CBOR arrays
// that carry the station's address on each network.
constexpr std::uint16_t EvcsEthernetStatus = 0xE374;
constexpr std::uint16_t EvcsNetworkStatus = 0xE3B4;
// A Bluetooth device's PIN and the key of its advertisement records: secrets
// that never reach a log.
constexpr std::uint16_t PinCode = 0xEC10;
constexpr std::uint16_t BleAdvertisementKey = 0xEC65;
// More secrets: an inverter's grid-code password, and a charging station's
// Wi-Fi settings (passwords and passphrase), web credentials and gateway
// pairing command (the gateway's password).
constexpr std::uint16_t GridCodePassword = 0xF85F;
constexpr std::uint16_t EvcsNetworkSettings = 0xE3B3;
constexpr std::uint16_t EvcsAccess = 0xE392;
constexpr std::uint16_t EvcsPairCommand = 0xE37F;
constexpr std::uint16_t AuxInput = 0xEEF8;

// Stored trends: per trend its configuration and sub-trend time references
// (TrendConfig0 + n, TrendTimeRefs0 + n), the device's sample clock, the push
// request and its reply, the clear, the register list, the active time tuple
// and the tuple and reboot lists. Writing TrendClearCommand to TrendClear
// erases the stored history.
constexpr std::uint16_t TrendConfig0 = 0xEC4A;
constexpr std::uint16_t TrendTimeRefs0 = 0xEC52;
constexpr std::uint16_t TrendLastTimeRef = 0xEC5A;
constexpr std::uint16_t TrendPush = 0xEC5B;
constexpr std::uint16_t TrendClear = 0xEC5C;
constexpr std::uint8_t TrendClearCommand = 0x01;
constexpr std::uint16_t TrendAvailableKxregs = 0xEC5D;
constexpr std::uint16_t TrendActiveTimeTuple = 0xEC5F;
constexpr std::uint16_t TrendTimeTupleList = 0xEC63;
constexpr std::uint16_t TrendRebootList = 0xEC64;
constexpr std::uint16_t HasTrendsSupport = 0xF1A3;

// The settings lock: the capability bit in CapabilitiesBle, the password
// (Key), its removal with the recovery code (Recover), the time of the last
// change, the unlock and the lock state.
constexpr std::uint16_t CapabilitiesBle = 0x0150;
constexpr std::uint32_t CapabilitySettingsLock = 256;
constexpr std::uint16_t SettingsLockKey = 0x01A0;
constexpr std::uint16_t SettingsLockRecover = 0x01A1;
constexpr std::uint16_t SettingsLockTimeStamp = 0x01A2;
constexpr std::uint16_t SettingsLockUnlock = 0x01A3;
constexpr std::uint16_t SettingsLockStatus = 0x01A4;

// The legacy shunt's voltage calibration: the shunt takes a new gain for its
// voltage input only in test mode, which a write of the guard word (its four
// ASCII bytes, no terminator) to TestMode enters and its restart leaves.
constexpr std::uint16_t TestMode = 0xF456;
constexpr std::uint16_t TestAdcCalGain1 = 0xF458;
constexpr char TestModeGuardWord[] = "KCAL";
constexpr int TestModeGuardWordSize = sizeof(TestModeGuardWord) - 1;

// Values of the device families, as the dictionary names them: what the
// Bluetooth advertisement records carry and the serial stack's product quirks
// read. A channel current in mA (CurrentMa) has its counterpart in 0.1 A
// three registers up.
constexpr std::uint16_t Uptime = 0x0120;
constexpr std::uint16_t DeviceState = 0x0201;
constexpr std::uint16_t AcInActive = 0x0204;
constexpr std::uint16_t DeviceOffReason2 = 0x0207;
constexpr std::uint16_t AcActiveInputL1Current = 0x0234;
constexpr std::uint16_t WarningsAlarms = 0x031A;
constexpr std::uint16_t WarningReason = 0x031C;
constexpr std::uint16_t AlarmReason = 0x031E;
constexpr std::uint16_t BatteryCellVoltage = 0x0381;
constexpr std::uint16_t BatteryMidPointVoltage = 0x0382;
constexpr std::uint16_t Ttg = 0x0FFE;
constexpr std::uint16_t Soc = 0x0FFF;
constexpr std::uint16_t Irradiance = 0x10C0;
constexpr std::uint16_t BleTxRadioPower = 0x10C4;
constexpr std::uint16_t TimeSinceLastSun = 0x10C5;
constexpr std::uint16_t AlternatorVoltage = 0x1200;
constexpr std::uint16_t AlternatorTemperature = 0x1201;
constexpr std::uint16_t AlternatorSpeed = 0x1202;
constexpr std::uint16_t BmsFlags = 0x2100;
constexpr std::uint16_t BmsError = 0x2101;
constexpr std::uint16_t BmsWarningsAlarms = 0x2107;
constexpr std::uint16_t BmsIo = 0x2108;
constexpr std::uint16_t AcOutVoltage = 0x2200;
constexpr std::uint16_t AcOutCurrent = 0x2201;
constexpr std::uint16_t AcOutRealPower = 0x2204;
constexpr std::uint16_t AcOutApparentPower = 0x2205;
constexpr std::uint16_t AcIn1RealPower = 0x2234;
constexpr std::uint16_t AcIn2RealPower = 0x2244;
constexpr std::uint16_t KxBusError = 0xE40B;
constexpr std::uint16_t BalancerStatus = 0xEA15;
constexpr std::uint16_t BatteryErrorFlags = 0xEC80;
constexpr std::uint16_t InternalTemperature = 0xECA1;
constexpr std::uint16_t DcChannel3CurrentMa = 0xED6C;
constexpr std::uint16_t DcChannel3Voltage = 0xED6D;
constexpr std::uint16_t DcChannel3Current = 0xED6F;
constexpr std::uint16_t DcChannel2CurrentMa = 0xED7C;
constexpr std::uint16_t DcChannel2Voltage = 0xED7D;
constexpr std::uint16_t DcChannel2Current = 0xED7F;
constexpr std::uint16_t DcChannel1HighVoltage = 0xED8A;
constexpr std::uint16_t DcChannel1CurrentMa = 0xED8C;
constexpr std::uint16_t DcChannel1Voltage = 0xED8D;
constexpr std::uint16_t DcChannel1Current = 0xED8F;
constexpr std::uint16_t DcOutputStatus = 0xEDA8;
constexpr std::uint16_t DcOutputVoltage = 0xEDA9;
constexpr std::uint16_t DcOutputCurrent = 0xEDAD;
constexpr std::uint16_t DcOutputCurrentPercentage = 0xEDB0;
constexpr std::uint16_t DcInputVoltage = 0xEDBB;
constexpr std::uint16_t DcInputPower = 0xEDBC;
constexpr std::uint16_t DcInputCurrent = 0xEDBD;
constexpr std::uint16_t ChrTodayYield = 0xEDD3;
// A solar charger's battery voltage and current (the current includes the
// load output's).
constexpr std::uint16_t ChrBatteryVoltage = 0xEDD5;
constexpr std::uint16_t ChrBatteryCurrent = 0xEDD7;
constexpr std::uint16_t ChrErrorCode = 0xEDDA;
constexpr std::uint16_t BatTemperature = 0xEDEC;
constexpr std::uint16_t MonitorMode = 0xEEB8;
constexpr std::uint16_t Cah = 0xEEFF;

// The energy meter clears all of its energy counters on a write of this
// guard word (four ASCII bytes, no terminator) to EnergyCountersReset and
// ignores any other value, so a stray write cannot wipe the readings.
constexpr std::uint16_t EnergyCountersReset = 0xFD80;
constexpr char EnergyCountersResetGuardWord[] = "RSTC";
constexpr int EnergyCountersResetGuardWordSize = sizeof(EnergyCountersResetGuardWord) - 1;

} // namespace KxReg
