import QtQml
import qml

// Instant readout of the irradiance sensor: estimated power, irradiance,
// yield and cell temperature; three more values for debug builds only.
BroadcastData {
    id: root

    readonly property bool _debugBuild: PlatformHelper.isDebugBuild === true
    readonly property AlarmsAndErrorsBrevan alarmsAndErrors: AlarmsAndErrorsBrevan {
        notifications: null
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property ZUdiItemGroup alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem lowVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowVoltage") }
        readonly property ZUdiItem highVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighVoltage") }
        readonly property ZUdiItem lowTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowTemperature") }
        readonly property ZUdiItem highTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighTemperature") }
    }

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, errorCode, alarmsAndErrors.errors, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Estimated Power")
            bind: Utils.path(root.bindPrefix, "/InstallationPower")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Irradiance")
            bind: Utils.path(root.bindPrefix, "/Irradiance")
            item.unit: "W/m2"
            item.decimals: 1
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            name: qsTr("Yield today")
            bind: Utils.path(root.bindPrefix, "/TodaysYield")
            text: Utils.scaleEnergyUnitFromKwh(value)
            icon: "qrc:/theme/ic_pv_yield_today_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Temperature")
            bind: Utils.path(root.bindPrefix, "/CellTemperature")
            item.unitConverter: TemperatureUnitConverter
            item.unit: TemperatureUnitConverter.getDisplayUnitString()
            item.decimals: 1
            icon: "qrc:/theme/ic_temperature_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Time last sun")
            bind: Utils.path(root.bindPrefix, "/TimeSinceLastSun")
            item.unit: "min"
            show: root._debugBuild && item.valid
            icon: "qrc:/theme/ic_battery_time_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Battery voltage")
            bind: Utils.path(root.bindPrefix, "/BatteryVoltage")
            item.unit: "V"
            item.decimals: 2
            show: root._debugBuild && item.valid
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Tx power")
            bind: Utils.path(root.bindPrefix, "/TxPowerLevel")
            item.unit: "dBm"
            item.decimals: 0
            show: root._debugBuild && item.valid
            icon: "qrc:/theme/ic_temperature_solid_gray.svg"
        }
    ]
}
