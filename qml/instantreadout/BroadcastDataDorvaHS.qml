import QtQml
import qml

// Instant readout of the HS-series inverter/chargers: solar power, AC input
// and output (the totals of a three-phase system, else L1), yield, battery
// and state, with the unit's alarm items and error code.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsDorvaHS alarmsAndErrors: AlarmsAndErrorsDorvaHS {
        drawer: null
    }
    readonly property ZUdiItemGroup alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem lowVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowVoltage") }
        readonly property ZUdiItem highVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighVoltage") }
        readonly property ZUdiItem highTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighTemperature") }
        readonly property ZUdiItem lowTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowTemperature") }
        readonly property ZUdiItem overload: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/Overload") }
        readonly property ZUdiItem ripple: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/Ripple") }
        readonly property ZUdiItem lowVoltageAcOut: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/LowVoltageAcOut") }
        readonly property ZUdiItem highVoltageAcOut: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighVoltageAcOut") }
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property SystemState systemState: SystemState {}

    readonly property ZUdiItem acOutL1Power: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/Out/L1/P")
        text: Utils.scaleValueToText(value, "W", 1)
    }
    readonly property ZUdiItem acOutL2Power: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Ac/Out/L2/P") }
    readonly property ZUdiItem acOutL3Power: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Ac/Out/L3/P") }
    readonly property ZUdiItem acOutPower: ZUdiItem {
        value: root.phaseSum([root.acOutL1Power, root.acOutL2Power, root.acOutL3Power])
        valid: root.allValid([root.acOutL1Power, root.acOutL2Power, root.acOutL3Power])
        text: Utils.scaleValueToText(value, "W", 1)
    }
    readonly property ZUdiItem acIn1L1Power: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/In/1/L1/P")
        text: Utils.scaleValueToText(value, "W", 1)
    }
    readonly property ZUdiItem acIn1L2Power: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Ac/In/1/L2/P") }
    readonly property ZUdiItem acIn1L3Power: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Ac/In/1/L3/P") }
    readonly property ZUdiItem acIn1Power: ZUdiItem {
        value: root.phaseSum([root.acIn1L1Power, root.acIn1L2Power, root.acIn1L3Power])
        valid: root.allValid([root.acIn1L1Power, root.acIn1L2Power, root.acIn1L3Power])
        text: Utils.scaleValueToText(value, "W", 1)
    }

    // An invalid phase counts as 0; the sum is valid only while every phase is.
    function phaseSum(items) {
        return items.reduce((sum, item) => sum + (item.valid ? Number(item.value) : 0), 0)
    }

    function allValid(items) {
        return items.every(item => item.valid)
    }

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, errorCode, alarmsAndErrors.errors, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Solar")
            bind: Utils.path(root.bindPrefix, "/Yield/Power")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("AC Input")
            item: root.acIn1Power
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("AC Input")
            item: root.acIn1L1Power
            show: item.valid && !root.acIn1Power.valid
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("AC Output")
            item: root.acOutPower
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("AC Output")
            item: root.acOutL1Power
            show: item.valid && !root.acOutPower.valid
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Yield today")
            bind: Utils.path(root.bindPrefix, "/History/Daily/0/Yield")
            text: Utils.scaleEnergyUnitFromKwh(value)
            icon: "qrc:/theme/ic_pv_yield_today_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Battery voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/HighVoltage")
            item.unit: "V"
            item.decimals: 0
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            name: qsTr("State")
            bind: Utils.path(root.bindPrefix, "/State")
            text: root.systemState.getStateText(value)
            icon: "qrc:/theme/ic_status_solid_gray.svg"
        }
    ]
}
