import QtQml
import qml

// Instant readout of the modular BMS: the compact BMS's values, over the
// modular BMS's table and the first seven of its alarm items.
BroadcastDataBms {
    id: root

    temperatureName: qsTr("Temperature")
    alarmsAndErrors: AlarmsAndErrorsTavokRezurOVA {
        drawer: null
    }
    alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem lowCellVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowCellVoltage") }
        readonly property ZUdiItem highCurrent: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighCurrent") }
        readonly property ZUdiItem highInternalTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighInternalTemperature") }
        readonly property ZUdiItem contactor: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/Contactor") }
        readonly property ZUdiItem bmsCable: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/BmsCable") }
        readonly property ZUdiItem loadDisconnect: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LoadDisconnect") }
        readonly property ZUdiItem lowSoc: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowSoc") }
    }
}
