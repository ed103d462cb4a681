import QtQml
import qml

// The data items of the load-disconnect switch: its live values and the
// output's state and off reasons, the output mode, operation, system voltage,
// under-voltage preset and relay settings, and the six alarm items that
// raise the page's alerts with the error code. A locked switch keeps every
// setting locked.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsSmartGuldren alarmsAndErrors: AlarmsAndErrorsSmartGuldren {}

    onLockSettingsControllerChanged: {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = []
    }
    // Alerts that changed while the link was down are brought up to date.
    onConnectedChanged: {
        if (!connected)
            return
        checkAlarms()
        alarmsAndErrors.notifyGRTErrors(live_data.errorCode.value)
    }

    function _p(path) {
        return Utils.path(root.bindPrefix, path)
    }

    function checkAlarms() {
        var list = [alarms.alarms, alarms.shortCircuitAlarm, alarms.highTemperatureAlarm, alarms.lowVoltageAlarm,
                    alarms.highVoltageAlarm, alarms.bmsLockoutAlarm, alarms.highStarterVoltageAlarm]
        for (var i = 0; i < list.length; ++i)
            alarmsAndErrors.notifyAlarms(list[i])
    }

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem state: ZUdiItem { bind: _p("/State") }
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: _p("/Dc/0/Voltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: _p("/Dc/0/Temperature")
            unit: "°C"
            decimals: 0
        }
        readonly property ZUdiItem outputState: ZUdiItem { bind: _p("/Load/State") }
        readonly property ZUdiItem deviceOffReason: ZUdiItem { bind: _p("/DeviceOffReason") }
        readonly property ZUdiItem internalTemperature: ZUdiItem {
            bind: _p("/SmartGuldren/InternalTemperature")
            unit: "°C"
            decimals: 0
        }
        readonly property ZUdiItem uptime: ZUdiItem {
            bind: _p("/Uptime")
            text: Utils.secondsToString(value)
        }
        readonly property ZUdiItem errorCode: ZUdiItem {
            bind: _p("/ErrorCode")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyGRTErrors(value)
        }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        readonly property ZUdiItem mode: ZUdiItem { bind: _p("/Mode"); isUserSetting: true }
        readonly property ZUdiItem modeSetting: ZUdiItem { bind: _p("/Settings/GrtMode"); isUserSetting: true }
        readonly property ZUdiItem batteryVoltageSetting: ZUdiItem {
            bind: _p("/Settings/BatteryVoltage")
            isUserSetting: true
        }
        readonly property ZUdiItem batteryVoltageSettingSet: ZUdiItem {
            bind: _p("/Settings/BatteryVoltageSetting")
            isUserSetting: true
        }
        readonly property ZUdiItem batteryProfile: ZUdiItem { bind: _p("/Settings/GrtProfile"); isUserSetting: true }
        readonly property ZUdiItem relayLowVoltage: ZUdiItem {
            bind: _p("/Settings/Relay/0/LowVoltage")
            isUserSetting: true
        }
        readonly property ZUdiItem relayLowVoltageClear: ZUdiItem {
            bind: _p("/Settings/Relay/0/LowVoltageClear")
            isUserSetting: true
        }
        readonly property ZUdiItem relayMode: ZUdiItem { bind: _p("/Settings/Relay/0/Mode"); isUserSetting: true }
    }

    readonly property ZUdiItemGroup relay_settings: ZUdiItemGroup {
        readonly property ZUdiItem relayLowVoltage: ZUdiItem {
            bind: _p("/Settings/Relay/0/LowVoltage")
            isUserSetting: true
        }
        readonly property ZUdiItem relayLowVoltageClear: ZUdiItem {
            bind: _p("/Settings/Relay/0/LowVoltageClear")
            isUserSetting: true
        }
        readonly property ZUdiItem relayMode: ZUdiItem { bind: _p("/Settings/Relay/0/Mode"); isUserSetting: true }
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem alarms: ZUdiItem { bind: _p("/Alarms/Alarm") }
        readonly property ZUdiItem shortCircuitAlarm: ZUdiItem {
            bind: _p("/Alarms/ShortCircuit")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highTemperatureAlarm: ZUdiItem {
            bind: _p("/Alarms/HighTemperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem lowVoltageAlarm: ZUdiItem {
            bind: _p("/Alarms/LowVoltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highVoltageAlarm: ZUdiItem {
            bind: _p("/Alarms/HighVoltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem bmsLockoutAlarm: ZUdiItem {
            bind: _p("/Alarms/BmsLockout")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highStarterVoltageAlarm: ZUdiItem {
            bind: _p("/Alarms/HighStarterVoltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
    }
}
