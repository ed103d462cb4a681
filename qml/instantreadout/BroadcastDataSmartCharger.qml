import QtQml
import qml

// Instant readout of the AC battery chargers: up to three outputs, their
// currents, the charge state and the temperature. The labels number the
// outputs only where a second one reports.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsSmartCharger alarmsAndErrors: AlarmsAndErrorsSmartCharger {
        drawer: null
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property CurrentMaHelper currentHelper: CurrentMaHelper {
        bindPrefix: root.bindPrefix
    }
    readonly property SystemState systemState: SystemState {}

    function getAlarms() {
        return collectAlarms(null, null, errorCode, alarmsAndErrors.errors, [])
    }

    values: [
        BroadcastDataValue {
            id: output1
            name: output2.show ? qsTr("Output 1") : qsTr("Battery voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            id: output2
            name: qsTr("Output 2")
            bind: Utils.path(root.bindPrefix, "/Dc/1/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Output 3")
            bind: Utils.path(root.bindPrefix, "/Dc/2/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: current2.show ? qsTr("Current 1") : qsTr("Current")
            item: root.currentHelper.batteryCurrent
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
        },
        BroadcastDataValue {
            id: current2
            name: qsTr("Current 2")
            bind: Utils.path(root.bindPrefix, "/Dc/1/Current")
            item.unit: "A"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Current 3")
            bind: Utils.path(root.bindPrefix, "/Dc/2/Current")
            item.unit: "A"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("State")
            bind: Utils.path(root.bindPrefix, "/State")
            text: root.systemState.getStateText(value)
            icon: "qrc:/theme/ic_status_solid_gray.svg"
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
