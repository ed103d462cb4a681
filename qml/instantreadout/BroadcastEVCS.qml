import QtQml
import qml

// Instant readout of the EV charging stations: status, charging current by
// mode and total power, with the station's error and warning bits.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsEVCS alarmsAndErrors: AlarmsAndErrorsEVCS {
        drawer: null
    }
    readonly property EVCSStateTexts stateTexts: EVCSStateTexts {}
    readonly property ZUdiItem errors: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Devices/0/Errors")
    }
    readonly property ZUdiItem warnings: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Devices/0/Warnings")
    }
    readonly property ZUdiItem mode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Mode")
    }
    readonly property bool isManualMode: mode.valid && Number(mode.value) === 0
    readonly property bool isAutoMode: mode.valid && Number(mode.value) === 1
    readonly property bool isScheduledMode: mode.valid && Number(mode.value) === 2
    readonly property ZUdiItem status: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Status")
        text: value !== undefined && value !== null
              ? root.getStateString(value, qsTr("Unknown state (%1)").arg(value)) : ""
    }
    readonly property ZUdiItem powerL1: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L1/Power")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem powerL2: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L2/Power")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem powerL3: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Ac/L3/Power")
        unit: "W"
        decimals: 0
    }
    readonly property ZUdiItem powerTotal: ZUdiItem {
        value: (Number(root.powerL1.value) + Number(root.powerL2.value) + Number(root.powerL3.value)) / 1000.0
        valid: root.powerL1.valid && root.powerL2.valid && root.powerL3.valid
        unit: "kW"
        decimals: 2
    }

    function getStateString(state, str) {
        return stateTexts.getStateString(state, str, true)
    }

    function _setBits(item, table) {
        const list = []
        if (item.value === undefined || item.value === null)
            return list
        const value = parseInt(item.value, 10)
        if (isNaN(value))
            return list
        for (let bit = 0; bit <= alarmsAndErrors.lastBit; ++bit) {
            if (Utils.hasFlagExtended(value, bit) && Object.prototype.hasOwnProperty.call(table, bit))
                list.push(table[bit])
        }
        return list
    }

    function getErrors() {
        return _setBits(errors, alarmsAndErrors.evcsErrors)
    }

    function getWarnings() {
        return _setBits(warnings, alarmsAndErrors.evcsWarnings)
    }

    function getAlarms() {
        return getErrors().concat(getWarnings())
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Status")
            item: root.status
        },
        BroadcastDataValue {
            name: qsTr("Charging current")
            bind: Utils.path(root.bindPrefix, "/SetCurrent")
            item.unit: "A"
            item.decimals: 0
            show: item.valid && root.isManualMode
            icon: "qrc:/theme/ic_charge_current.svg"
        },
        BroadcastDataValue {
            name: qsTr("Charging current")
            bind: Utils.path(root.bindPrefix, "/Current")
            text: !item.valid ? "--" : Utils.scaleValueToText(value, "A", root.isAutoMode ? 2 : 0)
            show: item.valid && (root.isAutoMode || root.isScheduledMode)
            icon: "qrc:/theme/ic_charge_current.svg"
        },
        BroadcastDataValue {
            name: qsTr("Power")
            item: root.powerTotal
            icon: "qrc:/theme/ic_battery_power.svg"
        }
    ]
}
