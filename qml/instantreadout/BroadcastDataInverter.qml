import QtQml
import qml

// Instant readout of the inverters and inverter/chargers: battery, AC load
// and input of the unit's own phase, yield and state; a unit that works as a
// PV inverter behind a gateway shows its PV-inverter totals and phases
// instead.
BroadcastData {
    id: root

    property InverterAlarmTable alarmsAndErrors: AlarmsAndErrorsRodavaviDA {
        drawer: null
    }
    readonly property SystemState systemState: SystemState {}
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
    readonly property ZUdiItem systemAcPhase: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Settings/System/AcPhase")
    }
    readonly property ZUdiItem inPowerL1: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/In/1/L1/P")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem inPowerL2: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/In/1/L2/P")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem inPowerL3: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/In/1/L3/P")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem outPowerL1: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/Out/L1/P")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem outPowerL2: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/Out/L2/P")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem outPowerL3: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/Out/L3/P")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem pviPower: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/Power")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem pviAcEnergyForward: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/Energy/Forward")
        unit: "kWh"
        decimals: 0
    }
    readonly property ZUdiItem pviAcL1Power: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L1/Power")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem pviAcL2Power: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L2/Power")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem pviAcL3Power: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L3/Power")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem pviAcL1EnergyForward: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L1/Energy/Forward")
        unit: "kWh"
        decimals: 0
    }
    readonly property ZUdiItem pviAcL2EnergyForward: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L2/Energy/Forward")
        unit: "kWh"
        decimals: 0
    }
    readonly property ZUdiItem pviAcL3EnergyForward: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L3/Energy/Forward")
        unit: "kWh"
        decimals: 0
    }
    readonly property ZUdiItem pviPosition: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Position")
    }
    readonly property ZUdiItem pviStatusCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/StatusCode")
    }
    // Over Bluetooth the unit publishes its power under L1 whatever phase it
    // is set to, and its phase setting is not part of the readout.
    readonly property int phasePathNumber: systemAcPhase.valid ? Number(systemAcPhase.value) : 0
    // A phase setting without a phase item leaves both rows hidden.
    readonly property ZUdiItem acInPower: [inPowerL1, inPowerL2, inPowerL3][phasePathNumber] || null
    readonly property ZUdiItem acOutPower: [outPowerL1, outPowerL2, outPowerL3][phasePathNumber] || null
    readonly property bool isMqttConnection: bindPrefix.indexOf(".mqtt") !== -1
    readonly property ZUdiItem essMode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Settings/Ess/Mode")
    }
    readonly property bool showPvInverterData: isMqttConnection && essMode.valid && Number(essMode.value) === 4

    function pvInverterStatusText(item) {
        if (!item || !item.valid)
            return "--"
        const code = Number(item.value)
        if (Number.isInteger(code) && code >= 0 && code <= 6)
            return qsTr("Startup %1").arg(code)
        switch (code) {
        case 7:
            return qsTr("Running")
        case 8:
            return qsTr("Standby")
        case 9:
            return qsTr("Boot loading")
        case 10:
            return qsTr("Error")
        }
        return "--"
    }

    function pvInverterPositionText(item) {
        if (!item || !item.valid)
            return "--"
        switch (Number(item.value)) {
        case 0:
            return qsTr("AC input 1")
        case 1:
            return qsTr("AC output")
        case 2:
            return qsTr("AC input 2")
        }
        return "--"
    }

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, errorCode, alarmsAndErrors.errors, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Battery voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 2
            show: !root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("Power")
            bind: Utils.path(root.bindPrefix, "/Yield/Power")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
            show: !root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("AC Load")
            bind: Utils.path(root.bindPrefix, "/Ac/Out/L1/S")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            summary: 1
            show: !root.showPvInverterData && item.valid && !(acLoad.item && acLoad.item.valid)
        },
        BroadcastDataValue {
            id: acLoad
            name: qsTr("AC Load")
            item: root.acOutPower
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            summary: 1
            show: !root.showPvInverterData && item !== null && item.valid
        },
        BroadcastDataValue {
            name: qsTr("Yield today")
            bind: Utils.path(root.bindPrefix, "/History/Daily/0/Yield")
            text: Utils.scaleEnergyUnitFromKwh(value)
            icon: "qrc:/theme/ic_pv_yield_today_solid_gray.svg"
            show: !root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("AC Input")
            item: root.acInPower
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            show: !root.showPvInverterData && item !== null && item.valid
        },
        BroadcastDataValue {
            name: qsTr("AC Input")
            bind: Utils.path(root.bindPrefix, "/Ac/In/2/L1/P")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            show: !root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("State")
            bind: Utils.path(root.bindPrefix, "/State")
            text: root.systemState.getStateText(value)
            icon: "qrc:/theme/ic_status_solid_gray.svg"
            show: !root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("Total Power")
            item: root.pviPower
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
            summary: 1
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("Total Energy")
            item: root.pviAcEnergyForward
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("L1 Power")
            item: root.pviAcL1Power
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("L1 Energy")
            item: root.pviAcL1EnergyForward
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("L2 Power")
            item: root.pviAcL2Power
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("L2 Energy")
            item: root.pviAcL2EnergyForward
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("L3 Power")
            item: root.pviAcL3Power
            icon: "qrc:/theme/ic_panel_power_solid_gray.svg"
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("L3 Energy")
            item: root.pviAcL3EnergyForward
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("Status")
            item: root.pviStatusCode
            text: root.pvInverterStatusText(item)
            show: root.showPvInverterData && item.valid
        },
        BroadcastDataValue {
            name: qsTr("Position")
            item: root.pviPosition
            text: root.pvInverterPositionText(item)
            show: root.showPvInverterData && item.valid
        }
    ]
}
