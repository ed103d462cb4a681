import QtQml
import qml

// Instant readout of the alternator sensor; it reports no alarms.
BroadcastData {
    id: root

    values: [
        BroadcastDataValue {
            name: qsTr("Alternator voltage")
            bind: Utils.path(root.bindPrefix, "/Alternator/Voltage")
            item.unit: "V"
            item.decimals: 2
            icon: "qrc:/theme/ic_battery_voltage_solid_gray.svg"
            summary: 1
        },
        BroadcastDataValue {
            name: qsTr("Temperature")
            bind: Utils.path(root.bindPrefix, "/Alternator/Temperature")
            item.unitConverter: TemperatureUnitConverter
            item.unit: TemperatureUnitConverter.getDisplayUnitString()
            item.decimals: 0
            icon: "qrc:/theme/ic_temperature_solid_gray.svg"
        },
        BroadcastDataValue {
            name: qsTr("Alternator speed")
            bind: Utils.path(root.bindPrefix, "/Speed")
            item.unit: "RPM"
            item.decimals: 0
            icon: "qrc:/theme/ic_timeline_black.svg"
            summary: 2
        }
    ]
}
