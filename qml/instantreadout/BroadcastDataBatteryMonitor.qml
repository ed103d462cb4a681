import QtQml
import qml

// Instant readout of the battery monitors and shunts: voltage, current,
// state of charge, power, remaining time and the auxiliary input's value,
// with the monitor's alarm items.
BroadcastData {
    id: root

    readonly property ZcmCurrentPowerHelper currentPowerHelper: ZcmCurrentPowerHelper {
        bindPrefix: root.bindPrefix
    }
    // Each input counts as 0 while it has no value; valid only while both do.
    readonly property ZUdiItem power: ZUdiItem {
        readonly property ZUdiItem _voltage: root.currentPowerHelper.batteryVoltage
        readonly property ZUdiItem _current: root.currentPowerHelper.batteryCurrent
        value: (_voltage && _voltage.valid ? Number(_voltage.value) : 0)
               * (_current && _current.valid ? Number(_current.value) : 0)
        valid: _voltage !== null && _current !== null && _voltage.valid && _current.valid
        text: Utils.scaleValueToText(value, "W", 1)
    }
    readonly property AlarmsAndErrorsBatteryMonitor alarmsAndErrors: AlarmsAndErrorsBatteryMonitor {
        drawer: null
    }
    readonly property ZUdiItemGroup alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem lowSoc: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowSoc") }
        readonly property ZUdiItem lowVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowVoltage") }
        readonly property ZUdiItem highVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighVoltage") }
        readonly property ZUdiItem lowStarterVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowStarterVoltage") }
        readonly property ZUdiItem highStarterVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighStarterVoltage") }
        readonly property ZUdiItem highTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighTemperature") }
        readonly property ZUdiItem lowTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowTemperature") }
        readonly property ZUdiItem midVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/MidVoltage") }
        readonly property ZUdiItem fuseBlown: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/FuseBlown") }
    }

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, null, null, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Battery voltage")
            item: root.currentPowerHelper.batteryVoltage
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            id: current
            name: qsTr("Current")
            item: root.currentPowerHelper.batteryCurrent
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
        },
        BroadcastDataValue {
            id: soc
            name: qsTr("State of charge")
            bind: Utils.path(root.bindPrefix, "/Soc")
            item.unit: "%"
            item.decimals: 0
            icon: "qrc:/theme/ic_battery_soc_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Power")
            item: root.power
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            id: timeToGo
            name: qsTr("Remaining time")
            bind: Utils.path(root.bindPrefix, "/TimeToGo")
            text: root.remainingTimeText(timeToGo._own, soc.item)
            show: current.show && root.currentPowerHelper.isBatteryMonitor
            icon: "qrc:/theme/ic_battery_time_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Temperature")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
            item.unitConverter: TemperatureUnitConverter
            item.unit: TemperatureUnitConverter.getDisplayUnitString()
            item.decimals: 0
            icon: "qrc:/theme/ic_temperature_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Mid point voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/MidVoltage")
            item.unit: "V"
            item.decimals: 1
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Starter battery")
            bind: Utils.path(root.bindPrefix, "/Dc/1/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_starter_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Consumed Ah")
            bind: Utils.path(root.bindPrefix, "/ConsumedAmphours")
            item.unit: "Ah"
            item.decimals: 0
            icon: "qrc:/theme/ic_battery_amphours_solid_gray.svg"
        }
    ]
}
