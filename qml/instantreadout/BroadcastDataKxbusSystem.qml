import QtQml
import qml

// Instant readout of the bus inverter/chargers: battery, AC input (total
// and of the active input), AC load, state, state of charge and
// temperature, with the system's alarm items.
BroadcastData {
    id: root

    // One phase, so that the L1 rows read without a phase prefix.
    readonly property AlarmsAndErrorsKxBus alarmsAndErrors: AlarmsAndErrorsKxBus {
        numOfPhases: 1
        drawer: null
    }
    readonly property ZUdiItemGroup alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem temperatureSensor: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/TemperatureSensor") }
        readonly property ZUdiItem voltageSensor: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/VoltageSensor") }
        readonly property ZUdiItem phaseRotation: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/PhaseRotation") }
        readonly property ZUdiItem highDcCurrent: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighDcCurrent") }
        readonly property ZUdiItem highDcVoltage: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/HighDcVoltage") }
        readonly property ZUdiItem l1HighTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L1/HighTemperature") }
        readonly property ZUdiItem l1LowBattery: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L1/LowBattery") }
        readonly property ZUdiItem l1Overload: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L1/Overload") }
        readonly property ZUdiItem l1Ripple: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L1/Ripple") }
        readonly property ZUdiItem l2HighTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L2/HighTemperature") }
        readonly property ZUdiItem l2LowBattery: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L2/LowBattery") }
        readonly property ZUdiItem l2Overload: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L2/Overload") }
        readonly property ZUdiItem l2Ripple: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L2/Ripple") }
        readonly property ZUdiItem l3HighTemperature: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L3/HighTemperature") }
        readonly property ZUdiItem l3LowBattery: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L3/LowBattery") }
        readonly property ZUdiItem l3Overload: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L3/Overload") }
        readonly property ZUdiItem l3Ripple: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/L3/Ripple") }
    }
    readonly property ZUdiItem activeInput: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/ActiveIn/ActiveInput")
    }
    readonly property ZUdiItem preferRenewable: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Dc/0/PreferRenewableEnergy")
    }
    // A charging unit that prefers renewable energy sustains the battery,
    // whatever charge state it reports.
    readonly property SystemStateKxBus systemState: SystemStateKxBus {
        overrideState: state.item.valid && Number(state.value) >= 3 && Number(state.value) <= 7
                       && root.preferRenewable.valid && Number(root.preferRenewable.value) === 1 ? 0x101 : -1
    }

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, null, null, [])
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
            name: qsTr("AC Input")
            bind: Utils.path(root.bindPrefix, "/Ac/ActiveIn/P")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("AC Input 1")
            bind: Utils.path(root.bindPrefix, "/Ac/In/1/L1/P")
            item.unit: "W"
            item.decimals: 0
            show: item.valid && root.activeInput.valid && Number(root.activeInput.value) === 0
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("AC Input 2")
            bind: Utils.path(root.bindPrefix, "/Ac/In/2/L1/P")
            item.unit: "W"
            item.decimals: 0
            show: item.valid && root.activeInput.valid && Number(root.activeInput.value) === 1
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("AC Load")
            bind: Utils.path(root.bindPrefix, "/Ac/Out/L1/P")
            item.unit: "W"
            item.decimals: 0
            show: item.valid && !totalLoad.item.valid
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            id: totalLoad
            name: qsTr("AC Load")
            bind: Utils.path(root.bindPrefix, "/Ac/Out/P")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            id: state
            name: qsTr("State")
            bind: Utils.path(root.bindPrefix, "/State")
            text: root.systemState.getStateText(value)
            icon: "qrc:/theme/ic_status_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Battery current")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Current")
            item.unit: "A"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("State of charge")
            bind: Utils.path(root.bindPrefix, "/Soc")
            item.unit: "%"
            item.decimals: 0
            icon: "qrc:/theme/ic_battery_soc_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Temperature")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
            item.unitConverter: TemperatureUnitConverter
            item.unit: TemperatureUnitConverter.getDisplayUnitString()
            item.decimals: 0
            icon: "qrc:/theme/ic_temperature_solid_gray.svg"
        }
    ]
}
