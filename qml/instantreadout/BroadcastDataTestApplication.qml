import QtQml
import qml

// Instant readout of the development and test products: uptime and
// temperature, without alarms.
BroadcastData {
    id: root

    values: [
        BroadcastDataValue {
            name: qsTr("Uptime")
            bind: Utils.path(root.bindPrefix, "/Uptime")
            item.unit: "s"
            item.decimals: 0
            icon: "qrc:/theme/ic_battery_time_solid_gray.svg"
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
