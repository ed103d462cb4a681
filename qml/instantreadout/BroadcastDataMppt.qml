import QtQml
import qml

// Instant readout of the solar charge controllers: battery, solar power,
// state and yield; the charger's error code as its only alarm.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsSolarCharger alarmsAndErrors: AlarmsAndErrorsSolarCharger {
        drawer: null
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property SystemState systemState: SystemState {}
    readonly property CurrentMaHelper currentHelper: CurrentMaHelper {
        bindPrefix: root.bindPrefix
    }

    function getAlarms() {
        return collectAlarms(null, null, errorCode, alarmsAndErrors.errors, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Battery voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Power")
            bind: Utils.path(root.bindPrefix, "/Yield/Power")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("State")
            bind: Utils.path(root.bindPrefix, "/State")
            text: root.systemState.getStateText(value)
            icon: "qrc:/theme/ic_status_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            name: qsTr("Yield today")
            bind: Utils.path(root.bindPrefix, "/History/Daily/0/Yield")
            text: Utils.scaleEnergyUnitFromKwh(value)
            icon: "qrc:/theme/ic_pv_yield_today_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Current")
            item: root.currentHelper.batteryCurrent
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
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
            name: qsTr("Load current")
            bind: Utils.path(root.bindPrefix, "/Load/I")
            item.unit: "A"
            item.decimals: 1
            icon: "qrc:/theme/ic_output_solid_gray.svg"
        }
    ]
}
