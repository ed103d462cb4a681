import QtQml
import qml

// The alternator sensor's live values: its voltage, temperature and speed,
// and how long it has been running.
SensorZUdiItems {
    id: root

    readonly property ZUdiItemGroup live_data: ZUdiItemGroup {
        readonly property ZUdiItem alternatorVoltage: ZUdiItem { bind: root._p("/Alternator/Voltage"); unit: "V"; decimals: 2 }
        readonly property ZUdiItem alternatorTemp: ZUdiItem {
            bind: root._p("/Alternator/Temperature")
            unitConverter: TemperatureUnitConverter
            unit: TemperatureUnitConverter.getDisplayUnitString()
            decimals: 0
        }
        readonly property ZUdiItem alternatorSpeed: ZUdiItem { bind: root._p("/Speed"); unit: "RPM"; decimals: 0 }
        readonly property ZUdiItem uptime: ZUdiItem { bind: root._p("/Uptime"); text: root._uptimeText(self) }
    }
}
