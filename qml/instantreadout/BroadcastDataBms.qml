import QtQml
import qml

// Instant readout of the compact BMS: voltage, current, state of charge,
// remaining time, temperature and consumed charge, with the BMS's alarm
// items and error code. The modular BMS shows the same values over a table
// and alarm items of its own, which it sets in place of these.
BroadcastData {
    id: root

    property string temperatureName: qsTr("Battery temp.")
    property QtObject alarmsAndErrors: AlarmsAndErrorsBms {
        drawer: null
    }
    readonly property ZUdiItem bmsError: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    property ZUdiItemGroup alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem lowCellVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowCellVoltage") }
        readonly property ZUdiItem highCurrent: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighCurrent") }
        readonly property ZUdiItem highInternalTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighInternalTemperature") }
        readonly property ZUdiItem contactor: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/Contactor") }
        readonly property ZUdiItem bmsCable: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/BmsCable") }
        readonly property ZUdiItem loadDisconnect: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LoadDisconnect") }
        readonly property ZUdiItem lowSoc: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowSoc") }
        readonly property ZUdiItem lowBankVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowBankVoltage") }
        readonly property ZUdiItem highBatteryTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighBatteryTemperature") }
    }

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, bmsError, alarmsAndErrors.bmsErrors, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Battery voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            id: current
            name: qsTr("Current")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Current")
            item.unit: "A"
            item.decimals: 2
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
            id: timeToGo
            name: qsTr("Remaining time")
            bind: Utils.path(root.bindPrefix, "/TimeToGo")
            text: root.remainingTimeText(timeToGo._own, soc.item)
            show: current.show
            icon: "qrc:/theme/ic_battery_time_solid_gray.svg"
        },
        BroadcastDataValue {
            name: root.temperatureName
            bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
            item.unitConverter: TemperatureUnitConverter
            item.unit: TemperatureUnitConverter.getDisplayUnitString()
            item.decimals: 0
            icon: "qrc:/theme/ic_temperature_solid_gray.svg"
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
