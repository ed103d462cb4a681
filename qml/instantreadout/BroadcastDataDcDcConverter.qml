import QtQml
import qml

// Instant readout of the DC-DC converters: output and input voltage and the
// converter's state; its error code as its only alarm.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsQuendoSmart alarmsAndErrors: AlarmsAndErrorsQuendoSmart {
        drawer: null
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property SystemState systemState: SystemState {}

    function getAlarms() {
        return collectAlarms(null, null, errorCode, alarmsAndErrors.errors, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("Output voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            name: qsTr("Input voltage")
            bind: Utils.path(root.bindPrefix, "/Pv/V")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("State")
            bind: Utils.path(root.bindPrefix, "/State")
            text: root.systemState.getStateText(value)
            icon: "qrc:/theme/ic_status_solid_gray.svg"
            summary: 1
        }
    ]
}
