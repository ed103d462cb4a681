import QtQml
import qml

// The battery sensor's live values: the battery's voltage and temperature,
// and how long the sensor has been running.
SensorZUdiItems {
    id: root

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem batteryVoltage: ZUdiItem { bind: root._p("/Dc/0/Voltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem batteryTemp: ZUdiItem {
            bind: root._p("/Dc/0/Temperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
        }
        readonly property ZUdiItem uptime: ZUdiItem { bind: root._p("/Uptime"); text: root._uptimeText(self) }
    }
}
