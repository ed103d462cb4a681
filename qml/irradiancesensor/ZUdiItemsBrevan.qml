import QtQuick
import qml

// The data side of an irradiance sensor's page: live values, the two
// installation settings, today's figures, the long-history registers the
// history tab drives, and the alarm levels. Errors and alarms go to the
// device page's alert drawer; once the settings are in, a clock that has no
// value or is more than five minutes off is set from the host.
ProductZUdiItems {
    id: root

    readonly property AlarmsAndErrorsBrevan alarmsAndErrors: AlarmsAndErrorsBrevan {
        notifications: root._drawer
    }
    // The alert drawer of the device page that made the object, if any.
    readonly property var _drawer: typeof notifications !== "undefined" ? notifications : null

    // Setting rows whose path ends with one of these stay usable while the
    // device's settings are locked.
    readonly property var lockExceptions: ["/BleAdvertisementMode", "/BleMode", "/CustomName",
        "/PinCode", "/PinCodeStatus", "/Settings/Synchronize", "/Settings/TimeToGoAveragingPeriod",
        "/Trends/ClearData"]

    // A clock this far off, or none, is set; exactly this far is left alone.
    readonly property int maxClockDeviationMs: 5 * 60 * 1000

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltage: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/BatteryVoltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem batteryTemperature: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
        }
        readonly property ZUdiItem panelTemperature: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/CellTemperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 1
        }
        readonly property ZUdiItem panelPower: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/InstallationPower")
            unit: "W"
            decimals: 0
        }
        readonly property ZUdiItem irradiance: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Irradiance")
            unit: "W/m2"
            decimals: 1
        }
        readonly property ZUdiItem uptime: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Uptime")
            unit: "s"
            decimals: 0
            text: valid ? Utils.secondsToString(value) : invalidText
        }
        // Held in minutes.
        readonly property ZUdiItem timeSinceLastSun: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/TimeSinceLastSun")
            unit: "m"
            decimals: 0
            text: valid ? Utils.secondsToString(value * 60) : invalidText
        }
        readonly property ZUdiItem txPowerLevel: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/TxPowerLevel")
            unit: "dBm"
            decimals: 0
        }
        readonly property ZUdiItem error: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/ErrorCode")
            onValidChanged: root.alarmsAndErrors.notifyErrors(value)
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyErrors(value)
        }
        // UTC seconds since 1970.
        readonly property ZUdiItem deviceRtcTimestamp: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Time/DeviceRTC/Timestamp")
        }
        readonly property ZUdiItem deviceRtcOffset: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Time/DeviceRTC/Offset")
        }
        // Written with [UTC seconds, local offset seconds].
        readonly property ZUdiItem deviceRtcSet: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Time/DeviceRTC/Set")
        }
    }

    readonly property ZUdiItemGroup settings: ZUdiItemGroup {
        // kWp in steps of 0.01; no value until the user has set it.
        readonly property ZUdiItem pvArrayPower: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Settings/Pv/ArrayPower")
            decimals: 2
        }
        // % per °C.
        readonly property ZUdiItem pvArrayTempCoef: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Settings/TemperatureCoefficient")
            decimals: 2
        }
    }

    readonly property ZUdiItemGroup history: ZUdiItemGroup {
        readonly property ZUdiItem minBatteryVoltage: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/History/MinimumVoltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem maxBatteryVoltage: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/History/MaximumVoltage")
            unit: "V"
            decimals: 2
        }
        readonly property ZUdiItem minBatteryTemperature: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/History/MinimumTemperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
        }
        readonly property ZUdiItem maxBatteryTemperature: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/History/MaximumTemperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
        }
        readonly property ZUdiItem maxIrradianceToday: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Irradiance/Today/Max")
            unit: "W/m2"
            decimals: 2
        }
        readonly property ZUdiItem maxEstimatedPowerToday: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/InstallationPower/Today/Max")
            unit: "W"
            decimals: 2
        }
        readonly property ZUdiItem yieldToday: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/TodaysYield")
            unit: "kWh"
            decimals: 2
        }
        readonly property ZUdiItem yieldUser: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Yield/User")
            unit: "kWh"
            decimals: 2
        }
        readonly property ZUdiItem yieldSystem: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Yield/System")
            unit: "kWh"
            decimals: 2
        }
        // A command: writing it clears the device's history.
        readonly property ZUdiItem clearHistory: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/History/Clear")
        }
    }

    readonly property ZUdiItemGroup long_history: ZUdiItemGroup {
        readonly property ZUdiItem statusType: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/Status/Type")
        }
        readonly property ZUdiItem statusDayId: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/Status/DayId")
        }
        readonly property ZUdiItem statusNumberStoredDays: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/Status/NumberStoredDays")
        }
        readonly property ZUdiItem configType: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/Config/Type")
        }
        readonly property ZUdiItem configMaxStoredDays: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/Config/MaxStoredDays")
        }
        // The history tab asks for day after day: too many to log.
        readonly property ZUdiItem askDay: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/AskDay")
            logSetValueEvent: false
        }
        readonly property ZUdiItem todayChanged: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/TodayChanged")
        }
        readonly property ZUdiItem typeReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/TypeReply")
        }
        readonly property ZUdiItem dayIdReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/DayIdReply")
        }
        readonly property ZUdiItem maxIrradianceReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/MaxIrradianceReply")
        }
        readonly property ZUdiItem minVbatReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/MinVbatReply")
        }
        readonly property ZUdiItem maxVbatReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/MaxVbatReply")
        }
        readonly property ZUdiItem minTempReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/MinTempReply")
        }
        readonly property ZUdiItem maxTempReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/MaxTempReply")
        }
        readonly property ZUdiItem dateReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/DateReply")
        }
        readonly property ZUdiItem estimatedYieldReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/EstimatedYieldReply")
        }
        readonly property ZUdiItem estimatedMaxPowerReply: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/LongHistory/EstimatedMaxPowerReply")
        }
    }

    readonly property ZUdiItemGroup alarms: ZUdiItemGroup {
        readonly property ZUdiItem alarmstatus: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Alarms/AlarmStatus")
        }
        readonly property ZUdiItem alarms: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Alarms/Alarm")
        }
        readonly property ZUdiItem lowVoltageAlarm: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Alarms/LowVoltage")
            text: qsTr("Low voltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highVoltageAlarm: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Alarms/HighVoltage")
            text: qsTr("High voltage")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem highTemperatureAlarm: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Alarms/HighTemperature")
            text: qsTr("High temperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem lowTemperatureAlarm: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Alarms/LowTemperature")
            text: qsTr("Low temperature")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
        readonly property ZUdiItem configurationIncomplete: ZUdiItem {
            bind: Utils.path(root.bindPrefix, "/Alarms/ConfigurationIncomplete")
            text: qsTr("Configuration incomplete")
            alertSource: true
            onValueChanged: root.alarmsAndErrors.notifyAlarms(self)
        }
    }

    function checkDeviceRtcDeviation() {
        var clock = live_data.deviceRtcTimestamp
        if (!clock.valid)
            return true
        var deviceMs = Number(clock.value) * 1000
        return Math.abs(Date.now() - deviceMs) > maxClockDeviationMs
    }

    function setDeviceRtcWithCurrentTime() {
        var now = new Date()
        var utc = Math.round(now.getTime() / 1000)
        // East of UTC is positive; the time-zone offset counts the other way.
        var offset = 0 - now.getTimezoneOffset() * 60
        live_data.deviceRtcSet.setValue([utc, offset])
    }

    function _applyLockExceptions() {
        if (lockSettingsController)
            lockSettingsController.lockExceptions = lockExceptions
    }

    onLockSettingsControllerChanged: _applyLockExceptions()
    onAllSettingsFetchedChanged: {
        if (allSettingsFetched && checkDeviceRtcDeviation())
            setDeviceRtcWithCurrentTime()
    }
    Component.onCompleted: _applyLockExceptions()
}
