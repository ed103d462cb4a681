import QtQml
import qml

// Instant readout of the load-disconnect switches: battery voltage, state
// and output, with the switch's alarm items and error code.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsSmartGuldren alarmsAndErrors: AlarmsAndErrorsSmartGuldren {
        drawer: null
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property ZUdiItemGroup alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem lowVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowVoltage") }
        readonly property ZUdiItem highVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighVoltage") }
        readonly property ZUdiItem shortCircuit: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/ShortCircuit") }
        readonly property ZUdiItem highTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighTemperature") }
        readonly property ZUdiItem bmsLockout: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/BmsLockout") }
        readonly property ZUdiItem highStarterVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighStarterVoltage") }
    }

    function stateText(value) {
        switch (value) {
        case 0x00:
            return qsTr("Off")
        case 0xF9:
            return qsTr("On")
        case 0xFB:
            return qsTr("Test")
        }
        return qsTr("Unknown")
    }

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, errorCode, alarmsAndErrors.errors, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Battery Voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            name: qsTr("State")
            bind: Utils.path(root.bindPrefix, "/State")
            text: root.stateText(Number(value))
            icon: "qrc:/theme/ic_status_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Output")
            bind: Utils.path(root.bindPrefix, "/Load/State")
            text: Number(value) === 0x01 ? qsTr("On") : qsTr("Off")
            icon: "qrc:/theme/ic_status_solid_gray.svg"
        }
    ]
}
