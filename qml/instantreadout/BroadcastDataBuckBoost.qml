import QtQml
import qml

// Instant readout of the buck-boost DC-DC converters: state, output and
// input. The input current carries the output current's sign.
BroadcastData {
    id: root

    readonly property AlarmsAndErrorsSmartBuckBoost alarmsAndErrors: AlarmsAndErrorsSmartBuckBoost {
        drawer: null
    }
    readonly property ZUdiItem errorCode: ZUdiItem {
        bind: Utils.path(root.bindPrefix, "/ErrorCode")
    }
    readonly property SystemState systemState: SystemState {}

    // The converter reports 1 while it waits for input; the read-out says Off.
    function getStateTextSBB(value) {
        return systemState.getStateText(value === 0x01 ? 0x00 : value)
    }

    function getAlarms() {
        return collectAlarms(null, null, errorCode, alarmsAndErrors.errors, [])
    }

    values: [
        BroadcastDataValue {
            name: qsTr("State")
            bind: Utils.path(root.bindPrefix, "/State")
            text: root.getStateTextSBB(value)
            icon: "qrc:/theme/ic_status_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Output voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 2
        },
        BroadcastDataValue {
            id: outputCurrent
            name: qsTr("Output current")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Current")
            item.unit: "A"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Input voltage")
            bind: Utils.path(root.bindPrefix, "/Dc/In/V")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Input current")
            bind: Utils.path(root.bindPrefix, "/Dc/In/I")
            text: Utils.fixed(Utils.matchSign(Number(value), Number(outputCurrent.value)), 2) + "A"
            icon: "qrc:/theme/ic_battery_current_solid_gray.svg"
        }
    ]
}
