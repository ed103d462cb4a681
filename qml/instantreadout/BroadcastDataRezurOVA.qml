import QtQml
import qml

// Instant readout of the compact BMS with alternator input: voltages, the
// charge current's share and the states of its control lines, with the
// BMS's alarm items, error code and flag bits. The current-limiting model
// shows the same over a table of its own, which it sets in place of this.
BroadcastData {
    id: root

    property AlarmsAndErrorsRezurOva alarmsAndErrors: AlarmsAndErrorsRezurOva {
        drawer: null
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property ZUdiItem bmsFlags: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Bms/Flags")
    }
    readonly property ZUdiItemGroup alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem lowCellVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowCellVoltage") }
        readonly property ZUdiItem highInternalTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighInternalTemperature") }
        readonly property ZUdiItem shortCircuit: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/ShortCircuit") }
    }

    function onOffText(value) {
        if (value === undefined || value === null)
            return "--"
        return Number(value) !== 0 ? qsTr("On") : qsTr("Off")
    }

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, errorCode, alarmsAndErrors.chargerErrors,
                             [{ "item": bmsFlags, "map": alarmsAndErrors.bmsFlags }])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Battery voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Charge current")
            bind: Utils.path(root.bindPrefix, "/Load/CurrentPercentage")
            item.unit: "%"
            item.decimals: 0
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            name: qsTr("Alternator/Starter")
            bind: Utils.path(root.bindPrefix, "/Pv/V")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_starter_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Ziviru+")
            bind: Utils.path(root.bindPrefix, "/Dc/1/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("BMS ATC")
            bind: Utils.path(root.bindPrefix, "/Io/AllowToCharge")
            text: root.onOffText(value)
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("BMS ATD")
            bind: Utils.path(root.bindPrefix, "/Io/AllowToDischarge")
            text: root.onOffText(value)
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("BMS remote")
            bind: Utils.path(root.bindPrefix, "/Io/RemoteEnabled")
            text: root.onOffText(value)
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Alternator ATC")
            bind: Utils.path(root.bindPrefix, "/Io/AlternatorAllowToCharge")
            text: root.onOffText(value)
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Ziviru+ On")
            bind: Utils.path(root.bindPrefix, "/Io/AuxOutputEnabled")
            text: root.onOffText(value)
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        }
    ]
}
