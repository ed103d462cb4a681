import QtQml
import qml

// Instant readout of the wireless battery sensors; they report no alarms.
BroadcastData {
    id: root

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
            name: qsTr("Temperature")
            bind: Utils.path(root.bindPrefix, "/Dc/0/Temperature")
            item.unitConverter: TemperatureUnitConverter
            item.unit: TemperatureUnitConverter.getDisplayUnitString()
            item.decimals: 0
            icon: "qrc:/theme/ic_temperature_solid_gray.svg"
            summary: 2
        }
    ]
}
