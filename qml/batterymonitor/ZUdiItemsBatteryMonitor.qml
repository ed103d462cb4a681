import QtQml
import qml

// The item set of the battery monitors and Lodrik shunts: the shared groups,
// the first-use setup flag, the alarm table that turns alarm items into
// drawer alerts, and the paths that stay editable behind a closed settings
// lock.
BatteryMonitorItemsBase {
    id: root

    readonly property bool showFirstUseSetup: Number(live_data.firstUseSetupPending.value) === 1 && !_orlinChild
                                              && !_demo && battery_settings.batteryChargedVoltage.valid
                                              && Number(battery_settings.batteryChargedVoltage.value) === 0

    alarmsAndErrors: AlarmsAndErrorsBatteryMonitor {}

    readonly property var lockExceptions: ["/BleAdvertisementMode", "/BleMode", "/CustomName", "/PinCode",
        "/PinCodeStatus", "/Settings/AlarmBuzzer", "/Settings/Alarms/AuxiliaryHighVoltage",
        "/Settings/Alarms/AuxiliaryHighVoltageClear", "/Settings/Alarms/AuxiliaryLowVoltage",
        "/Settings/Alarms/AuxiliaryLowVoltageClear", "/Settings/Alarms/HighBatteryTemperature",
        "/Settings/Alarms/HighBatteryTemperatureClear", "/Settings/Alarms/HighVoltage",
        "/Settings/Alarms/HighVoltageClear", "/Settings/Alarms/LowBatteryTemperature",
        "/Settings/Alarms/LowBatteryTemperatureClear", "/Settings/Alarms/LowSoc", "/Settings/Alarms/LowSocClear",
        "/Settings/Alarms/LowVoltage", "/Settings/Alarms/LowVoltageClear", "/Settings/Alarms/MidVoltage",
        "/Settings/Alarms/MidVoltageClear", "/Settings/CurrentThreshold", "/Settings/Display/BacklightAlwaysOn",
        "/Settings/Display/BacklightIntensity", "/Settings/Display/ScrollSpeed", "/Settings/Display/SetupLock",
        "/Settings/Display/ShowAh", "/Settings/Display/ShowAuxVoltage", "/Settings/Display/ShowCurrent",
        "/Settings/Display/ShowMainVoltage", "/Settings/Display/ShowMidVoltage", "/Settings/Display/ShowPower",
        "/Settings/Display/ShowSoc", "/Settings/Display/ShowTemperature", "/Settings/Display/ShowTimeToGo",
        "/Settings/Display/TemperatureUnit", "/Settings/SocWhenBulkfinished", "/Settings/Synchronize",
        "/Settings/TimeToGoAveragingPeriod", "/Soc", "/Trends/ClearData"]

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = lockExceptions
    }
}
