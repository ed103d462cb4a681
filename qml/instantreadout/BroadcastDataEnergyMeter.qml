import QtQml
import qml

// Instant readout of the energy meters: the power of each configured phase
// and the total, with the meter's phase-rotation alarm and error code.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsEnergyMeter alarmsAndErrors: AlarmsAndErrorsEnergyMeter {
        drawer: null
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property ZUdiItem phaseConfiguration: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/Settings/EnergyMeter/PhaseConfiguration")
        isUserSetting: false
    }
    readonly property ZUdiItemGroup alarmItems: ZUdiItemGroup {
        readonly property ZUdiItem phaseRotation: ZUdiItem { bind: Utils.path(root.bindPrefix, "/Alarms/PhaseRotation") }
    }
    readonly property int phaseConfigurationValue: phaseConfiguration.value !== undefined && phaseConfiguration.value !== null
                                                   ? Number(phaseConfiguration.value) : -1

    function getAlarms() {
        return collectAlarms(alarmsAndErrors, alarmItems, errorCode, alarmsAndErrors.errors, [])
    }

    // The phase rows follow the configuration alone: a configured phase
    // without a value still shows its row.
    values: [
        BroadcastDataValue {
            name: qsTr("L1 Power")
            bind: Utils.path(root.bindPrefix, "/Ac/L1/Power")
            item.unit: "W"
            item.decimals: 0
            show: [0, 3, 4].indexOf(root.phaseConfigurationValue) !== -1
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("L2 Power")
            bind: Utils.path(root.bindPrefix, "/Ac/L2/Power")
            item.unit: "W"
            item.decimals: 0
            show: [1, 3, 4].indexOf(root.phaseConfigurationValue) !== -1
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("L3 Power")
            bind: Utils.path(root.bindPrefix, "/Ac/L3/Power")
            item.unit: "W"
            item.decimals: 0
            show: [2, 3].indexOf(root.phaseConfigurationValue) !== -1
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Total Power")
            bind: Utils.path(root.bindPrefix, "/Ac/Power")
            item.unit: "W"
            item.decimals: 0
            icon: "qrc:/theme/ic_ac_power_solid_gray.svg"
            summary: 1
        }
    ]
}
